// The buttons, the colour choice and the keys of the colouring screen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/app.h"
#include "pages/pages.h"
#include "platform/printing/destination.h"
#include "platform/printing/pdf/pdf.h"
#include "platform/audio/sound_log.h"
#include "screen/screen.h"
#include "tests/support/book_run.h"

namespace book {
namespace {

// Whether a family or shade button shows `picture` in its chosen (lower) or normal look.
void ExpectButtonLook(const HeadlessHost& host, const BUTTON_DEF& button, int picture,
                      bool chosen) {
  EXPECT_EQ(ScreenDiffersFromBitmap(host, MAKEINTRESOURCE(WORD(picture)), button.x, button.y, 45,
                                    45, 0, chosen ? 45 : 0),
            0)
      << "button " << button.id << " picture " << picture << (chosen ? " chosen" : " normal");
}

void ClickButton(HeadlessHost& host, const BUTTON_DEF& button) {
  host.click(button.x + button.width / 2, button.y + button.height / 2);
}

TEST(Palette, StartsOnFamilyOneShadeZeroAndFollowsTheChoice) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  const int status = RunBook(folder, [&](HeadlessHost& host, Script&) {
    LeaveIntroByEnter(host);
    host.then([&] {
      EXPECT_EQ(nCurrentFamily, 2001);
      EXPECT_EQ(nCurrentShade, 2008);
      EXPECT_EQ(nCurrentColour, 29);
      ExpectButtonLook(host, aFamilyButtons[1], 92, true);
      ExpectButtonLook(host, aFamilyButtons[0], 91, false);
      ExpectButtonLook(host, aShadeButtons[0], 101 + 28, true);
      ExpectButtonLook(host, aShadeButtons[1], 101 + 29, false);
      EXPECT_EQ(ScreenDiffersFromBitmap(host, "QuitBtn", 12, 12, 96, 45), 0);
      EXPECT_EQ(ScreenDiffersFromBitmap(host, "DownBtn", 480, 543, 53, 45), 0);
      platform::audio::ClearSoundLog();
      ClickButton(host, aFamilyButtons[7]);
      ClickButton(host, aShadeButtons[27]);
    });
    host.then([&] {
      EXPECT_EQ(nCurrentColour, 224);
      // The shade chosen before goes back to its normal look: only one disc is shown.
      ExpectButtonLook(host, aShadeButtons[0], 101 + 28 * 7, false);
      ExpectButtonLook(host, aShadeButtons[27], 101 + 28 * 7 + 27, true);
      ClickButton(host, aFamilyButtons[0]);
    });
    host.then([&] {
      EXPECT_EQ(nCurrentFamily, 2000);
      EXPECT_EQ(nCurrentShade, 2035);
      EXPECT_EQ(nCurrentColour, 28);
      EXPECT_EQ(SoundsPlayed(), (std::vector<int>{38, 38, 38}));
      // Every shade button shows family 0's pictures; only the chosen shade its chosen look.
      for (int s = 0; s < 28; ++s) ExpectButtonLook(host, aShadeButtons[s], 101 + s, s == 27);
      ExpectButtonLook(host, aFamilyButtons[0], 91, true);
      ExpectButtonLook(host, aFamilyButtons[7], 98, false);
      // Choosing the chosen shade again only clicks.
      platform::audio::ClearSoundLog();
      ClickButton(host, aShadeButtons[27]);
    });
    host.then([&] {
      EXPECT_EQ(nCurrentColour, 28);
      EXPECT_EQ(SoundsPlayed(), (std::vector<int>{38}));
      host.click(70 + 300, 70 + 300);  // a fill paints with the colour chosen
    });
    host.then([&] { EXPECT_EQ(*PagePixel(300, 300), 28); });
  });
  EXPECT_EQ(status, 0);
}

// A family or shade chosen by its key shows its chosen look, as a click on it would, and the
// one chosen before its normal look: only one cell of each row shows the choice.
TEST(Palette, AFamilyOrShadeChosenByAKeyShowsItsChosenLook) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  const int status = RunBook(folder, [&](HeadlessHost& host, Script&) {
    LeaveIntroByEnter(host);
    host.then([&] { host.key(VK_OEM_PERIOD); });
    host.then([&] {
      EXPECT_EQ(nCurrentShade, 2009);
      ExpectButtonLook(host, aShadeButtons[1], 101 + 28 + 1, true);
      ExpectButtonLook(host, aShadeButtons[0], 101 + 28, false);
      host.type("3");
    });
    host.then([&] {
      EXPECT_EQ(nCurrentFamily, 2002);
      ExpectButtonLook(host, aFamilyButtons[2], 93, true);
      ExpectButtonLook(host, aFamilyButtons[1], 92, false);
      ExpectButtonLook(host, aShadeButtons[1], 101 + 56 + 1, true);
      host.key(VK_OEM_COMMA);
    });
    host.then([&] {
      EXPECT_EQ(nCurrentShade, 2008);
      ExpectButtonLook(host, aShadeButtons[0], 101 + 56, true);
      ExpectButtonLook(host, aShadeButtons[1], 101 + 56 + 1, false);
    });
  });
  EXPECT_EQ(status, 0);
}

// Palette cells where the design puts them, 45 x 45: a click on a cell's first or last pixel
// chooses it, one pixel beside it (frame or the gap to the next cell) chooses nothing.
struct CELL_CASE {
  const char* name;
  bool family;  // a family button, else a shade button
  int id;       // its command, which the choice takes
  int x, y;
};

const CELL_CASE kCells[] = {
    {"Shade1LeftColumn", false, 2009, 12, 135},
    {"Shade9Corner", false, 2017, 12, 543},
    {"Shade14BottomRow", false, 2022, 539, 543},
    {"Shade27RightColumn", false, 2035, 743, 84},
    {"Family4", true, 2004, 488, 12},
    {"Family7", true, 2007, 641, 12},
};

void PrintTo(const CELL_CASE& c, std::ostream* os) {
  *os << c.name;
}

class PaletteCells : public testing::TestWithParam<CELL_CASE> {};

TEST_P(PaletteCells, EndAtTheirDesignedEdges) {
  const CELL_CASE& c = GetParam();
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  const auto chosen = [&] { return c.family ? nCurrentFamily : nCurrentShade; };
  // The choice every run starts with: family 1, shade 0; clicking its cell's middle goes back.
  const int start = c.family ? 2001 : 2008;
  const int startX = c.family ? 165 + 22 : 12 + 22, startY = c.family ? 12 + 22 : 84 + 22;
  const int beside[4][2] = {
      {c.x - 1, c.y + 22}, {c.x + 45, c.y + 22}, {c.x + 22, c.y - 1}, {c.x + 22, c.y + 45}};
  const int corners[2][2] = {{c.x, c.y}, {c.x + 44, c.y + 44}};
  const int status = RunBook(folder, [&](HeadlessHost& host, Script&) {
    LeaveIntroByEnter(host);
    for (const auto& at : beside) {
      host.then([&] { host.click(at[0], at[1]); });
      host.then([&] {
        EXPECT_EQ(chosen(), start) << "a click at " << at[0] << "," << at[1] << " chose a cell";
      });
    }
    for (const auto& at : corners) {
      host.then([&] { host.click(at[0], at[1]); });
      host.then([&] {
        EXPECT_EQ(chosen(), c.id) << "a click at " << at[0] << "," << at[1] << " missed the cell";
        host.click(startX, startY);
      });
      host.then([&] { EXPECT_EQ(chosen(), start); });
    }
  });
  EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(Palette, PaletteCells, testing::ValuesIn(kCells),
                         [](const testing::TestParamInfo<CELL_CASE>& info) {
                           return std::string(info.param.name);
                         });

// Up and Down where the design puts them, 53 x 45 at 267, 543 and 480, 543: a click on a
// corner pixel turns the page, one pixel beside either button (frame, or the gaps to the shades
// and to the title plate) does not.
TEST(Buttons, UpAndDownEndAtTheirDesignedEdges) {
  struct Turn {
    const char* name;
    int x, y, w, h, step;
  };
  std::vector<CLICK_CHECK> clicks;
  int page = 0;
  for (const Turn& t : {Turn{"Down", 480, 543, 53, 45, 1}, Turn{"Up", 267, 543, 53, 45, 5}}) {
    const auto shows = [](int p) { return [p] { return nCurrentPage == p; }; };
    const int beside[4][2] = {
        {t.x - 1, t.y + 22}, {t.x + t.w, t.y + 22}, {t.x + 26, t.y - 1}, {t.x + 26, t.y + t.h}};
    for (const auto& at : beside)
      clicks.push_back({std::string("beside ") + t.name, at[0], at[1], shows(page)});
    for (const auto& at : {std::pair{t.x, t.y}, std::pair{t.x + t.w - 1, t.y + t.h - 1}}) {
      page = (page + t.step) % 6;
      clicks.push_back({std::string("on ") + t.name, at.first, at.second, shows(page)});
    }
  }
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  const int status = RunBook(folder, [&](HeadlessHost& host, Script&) {
    LeaveIntroByEnter(host);
    ClickInTurn(host, clicks);
  });
  EXPECT_EQ(status, 0);
}

// Clear where the design puts it, 79 x 45 at 403, 12: on a coloured page a click on a corner
// pixel wipes it, one pixel beside the button (the gaps to Print and to family 4, the frame
// above and below) does not.
TEST(Buttons, ClearEndsAtItsDesignedEdges) {
  const auto coloured = [] { return PageHeader.bfReserved1 == 0; };
  const auto clean = [] { return PageHeader.bfReserved1 == 1; };
  const std::vector<CLICK_CHECK> clicks = {
      {"on the page", 70 + 300, 70 + 300, coloured}, {"beside Clear", 402, 34, coloured},
      {"beside Clear", 482, 34, coloured},           {"beside Clear", 442, 11, coloured},
      {"beside Clear", 442, 57, coloured},           {"on Clear", 403, 12, clean},
      {"on the page", 70 + 300, 70 + 300, coloured}, {"on Clear", 481, 56, clean},
  };
  BOOK_FOLDER folder;
  WriteFixtureBook(folder, 1);
  const int status = RunBook(folder, [&](HeadlessHost& host, Script&) {
    LeaveIntroByEnter(host);
    ClickInTurn(host, clicks);
  });
  EXPECT_EQ(status, 0);
}

// Info where the design puts it, 96 x 45 at 692, 12: a click on a corner pixel opens its
// dialog, one pixel beside the button (the gap to family 7, the frame around it) does not.
TEST(Buttons, InfoEndsAtItsDesignedEdges) {
  const auto dialogUp = [] { return GetActiveWindow() != hWndMain; };
  const auto noDialog = [] { return GetActiveWindow() == hWndMain && !bBusy; };
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  const int status = RunBook(folder, [&](HeadlessHost& host, Script&) {
    LeaveIntroByEnter(host);
    ClickInTurn(host, {{"beside Info", 691, 34, noDialog},
                       {"beside Info", 788, 34, noDialog},
                       {"beside Info", 740, 11, noDialog},
                       {"beside Info", 740, 57, noDialog},
                       {"on Info", 692, 12, dialogUp}});
    host.then([&host] { host.key(VK_ESCAPE); });
    ClickInTurn(host, {{"on Info", 787, 56, dialogUp}});
    host.then([&host] { host.key(VK_ESCAPE); });
    host.then([&] { EXPECT_TRUE(noDialog()) << "Escape did not close Info"; });
  });
  EXPECT_EQ(status, 0);
}

// Print where the design puts it, 79 x 45 at 318, 12: a click on a corner pixel asks where the
// page shall go, one pixel beside the button (the gaps to family 4 and to Clear, the frame above
// and below) does not.
TEST(Buttons, PrintEndsAtItsDesignedEdges) {
  const auto dialogUp = [] { return GetActiveWindow() != hWndMain; };
  const auto noDialog = [] { return GetActiveWindow() == hWndMain && !bBusy; };
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  const int status = RunBook(folder, [&](HeadlessHost& host, Script&) {
    platform::printing::InstallDestinationSource([] {
      std::vector<std::unique_ptr<platform::printing::Destination>> destinations;
      destinations.push_back(platform::printing::pdf::SaveAsPdf());
      return destinations;
    });
    LeaveIntroByEnter(host);
    ClickInTurn(host, {{"beside Print", 317, 34, noDialog},
                       {"beside Print", 397, 34, noDialog},
                       {"beside Print", 357, 11, noDialog},
                       {"beside Print", 357, 57, noDialog},
                       {"on Print", 318, 12, dialogUp}});
    host.then([&host] { host.key(VK_ESCAPE); });
    ClickInTurn(host, {{"on Print", 396, 56, dialogUp}});
    host.then([&host] { host.key(VK_ESCAPE); });
    host.then([&] { EXPECT_TRUE(noDialog()) << "Escape did not close the print dialog"; });
  });
  EXPECT_EQ(status, 0);
}

// Quit where the design puts it, 96 x 45 at 12, 12: a click on either corner pixel brings the
// closing screen, one pixel beside the button (the gap to family 1, the frame around it) does not.
class QuitCorner : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(QuitCorner, EndsTheBookAndBesideItNothingDoes) {
  const auto [x, y] = GetParam();
  const auto colouring = [] { return !ClosingScreenUp(); };
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  const int status = RunBook(
      folder,
      [&, x = x, y = y](HeadlessHost& host, Script&) {
        LeaveIntroByEnter(host);
        ClickInTurn(host, {{"beside Quit", 11, 34, colouring},
                           {"beside Quit", 108, 34, colouring},
                           {"beside Quit", 60, 11, colouring},
                           {"beside Quit", 60, 57, colouring},
                           {"on Quit", x, y, ClosingScreenUp}});
        host.then([&host] { host.key(VK_RETURN); });
      },
      END::BY_THE_STEPS);
  EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(Buttons, QuitCorner,
                         testing::Values(std::pair{12, 12}, std::pair{107, 56}),
                         [](const testing::TestParamInfo<std::pair<int, int>>& info) {
                           return "At" + std::to_string(info.param.first) + "x" +
                                  std::to_string(info.param.second);
                         });

struct KEY_CASE {
  const char* name;
  bool typed;  // WM_CHAR (typed text) or WM_KEYDOWN (a key)
  const char* text;
  UINT vk;
  int page;             // the page shown afterwards
  DWORD atLeastMs;      // how long the flash keeps the program
  const char* pressed;  // the pressed picture of the button it flashes, and where it sits
  int x, y, width, height;
};

const KEY_CASE kKeys[] = {
    {"LetterC", true, "c", 0, 0, 125, "ClearBtnDn", 403, 12, 79, 45},
    {"CapitalC", true, "C", 0, 0, 125, "ClearBtnDn", 403, 12, 79, 45},
    {"PageDown", false, "", VK_NEXT, 1, 125, "DownBtnDn", 480, 543, 53, 45},
    {"DownArrow", false, "", VK_DOWN, 1, 125, "DownBtnDn", 480, 543, 53, 45},
    {"PageUp", false, "", VK_PRIOR, 5, 125, "UpBtnDn", 267, 543, 53, 45},
    {"UpArrow", false, "", VK_UP, 5, 125, "UpBtnDn", 267, 543, 53, 45},
};

void PrintTo(const KEY_CASE& c, std::ostream* os) {
  *os << c.name;
}

class Keys : public testing::TestWithParam<KEY_CASE> {};

TEST_P(Keys, FlashTheirButtonAndPostTheCommand) {
  const KEY_CASE& c = GetParam();
  BOOK_FOLDER folder;
  WriteFixtureBook(folder, 1);  // clean pages: C flashes the button, the clear does nothing
  DWORD start = 0;
  std::optional<SCREEN_WATCH> watch;
  const int status = RunBook(folder, [&](HeadlessHost& host, Script&) {
    LeaveIntroByEnter(host);
    host.then([&] {
      platform::audio::ClearSoundLog();
      watch.emplace(host, c.pressed, c.x, c.y, c.width, c.height);
      start = GetTickCount();
      if (c.typed) {
        host.type(c.text);
      } else {
        host.key(c.vk);
      }
    });
    host.then([&] {
      EXPECT_GE(GetTickCount() - start, c.atLeastMs);
      EXPECT_THAT(watch->shown_us(), FlashLength())
          << "the key shows its button pressed for 125 ms";
      watch.reset();
      EXPECT_EQ(nCurrentPage, c.page);
      EXPECT_TRUE(SoundsPlayed().empty());
      EXPECT_EQ(GetFocus(), hWndMain);
      // The button is raised again.
      EXPECT_EQ(ScreenDiffersFromBitmap(host, "ClearBtn", 403, 12, 79, 45), 0);
      EXPECT_EQ(ScreenDiffersFromBitmap(host, "UpBtn", 267, 543, 53, 45), 0);
      EXPECT_EQ(ScreenDiffersFromBitmap(host, "DownBtn", 480, 543, 53, 45), 0);
      // A key that is not a shortcut does nothing and takes no time to speak of.
      start = GetTickCount();
      host.type("x");
      host.key(VK_RETURN);
    });
    host.then([&] {
      EXPECT_LT(GetTickCount() - start, 100u);
      EXPECT_EQ(nCurrentPage, c.page);
    });
  });
  EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(Buttons, Keys, testing::ValuesIn(kKeys),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Buttons, QuitKeyHoldsThePressedAndRaisedButtonThenQuits) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  DWORD start = 0;
  std::optional<SCREEN_WATCH> pressed;
  const int status = RunBook(
      folder,
      [&](HeadlessHost& host, Script&) {
        LeaveIntroByEnter(host);
        host.then([&] {
          pressed.emplace(host, "QuitBtnDn", 12, 12, 96, 45);
          start = GetTickCount();
          host.type("q");
        });
        host.then([&] {
          // The closing screen is up: pressed 125 ms, raised 125 ms, then the command.
          EXPECT_GE(GetTickCount() - start, 250u);
          EXPECT_THAT(pressed->shown_us(), FlashLength())
              << "the q key shows the Quit button pressed for 125 ms";
          pressed.reset();
          EXPECT_EQ(bBusy, 1);
          host.key(VK_RETURN);
        });
      },
      END::BY_THE_STEPS);
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace book
