// Page turning through the six pages of the book, with missing and unwritable pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/app.h"
#include "pages/pages.h"
#include "platform/audio/sound_log.h"
#include "screen/screen.h"
#include "tests/support/book_run.h"

namespace book {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTitles[6] = {"Computer Game",   "Doll House", "Farm Set",
                                    "Stuffed Animals", "Tricycle",   "Toy Train"};

void ClickUp(HeadlessHost& host) {
  host.click(267 + 26, 543 + 22);
}
void ClickDown(HeadlessHost& host) {
  host.click(480 + 26, 543 + 22);
}

// Page n of the fixture book has boxes 0..n along the top; box k's ink starts at x 20 + 60k.
void ExpectPageShown(const HeadlessHost& host, int page) {
  EXPECT_EQ(nCurrentPage, page);
  EXPECT_EQ(ScreenDiffersFromTitle(host, kTitles[page]), 0) << "title of page " << page;
  EXPECT_EQ(ShownIndex(host, 20 + 60 * page, 40), INDEX_INK) << "page " << page;
  if (page < 5) {
    EXPECT_NE(ShownIndex(host, 20 + 60 * (page + 1), 40), INDEX_INK) << page;
  }
}

std::vector<std::string> BoxTexts(const HeadlessHost& host) {
  std::vector<std::string> texts;
  for (const auto& box : host.message_boxes()) texts.push_back(box.text);
  return texts;
}

TEST(PageTurning, GoesRoundTheRingBothWays) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  const int status = RunBook(folder, [&](HeadlessHost& host, Script&) {
    LeaveIntroByEnter(host);
    host.then([&] {
      // A colour other than the one every run starts with: family 5, shade 13.
      host.click(aFamilyButtons[5].x + 22, aFamilyButtons[5].y + 22);
      host.click(aShadeButtons[13].x + 22, aShadeButtons[13].y + 22);
    });
    host.then([&] {
      platform::audio::ClearSoundLog();
      ClickUp(host);
    });
    host.then([&] {
      ExpectPageShown(host, 5);
      ClickDown(host);
    });
    for (int page = 0; page < 6; ++page) {
      host.then([&host, page] {
        ExpectPageShown(host, page);
        ClickDown(host);
      });
    }
    host.then([&] {
      ExpectPageShown(host, 0);
      EXPECT_EQ(nCurrentFamily, 2005) << "turning the page changed the colour choice";
      EXPECT_EQ(nCurrentShade, 2021) << "turning the page changed the colour choice";
      EXPECT_EQ(nCurrentColour, 28 * 5 + 13 + 1) << "turning the page changed the colour choice";
      // The buttons still show the choice: family 5's shades, shade 13 chosen.
      EXPECT_EQ(ScreenDiffersFromBitmap(host, MAKEINTRESOURCE(WORD(101 + 28 * 5 + 13)),
                                        aShadeButtons[13].x, aShadeButtons[13].y, 45, 45, 0, 45),
                0);
      EXPECT_EQ(ScreenDiffersFromBitmap(host, MAKEINTRESOURCE(WORD(101 + 28 * 5)),
                                        aShadeButtons[0].x, aShadeButtons[0].y, 45, 45),
                0);
      EXPECT_TRUE(SoundsPlayed().empty()) << "turning the page played a sound";
      EXPECT_TRUE(host.message_boxes().empty());
    });
  });
  EXPECT_EQ(status, 0);
}

TEST(PageTurning, SkipsAMissingPageWithItsMessage) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  fs::remove(folder / "dollhous.pw7");
  const int status = RunBook(folder, [&](HeadlessHost& host, Script&) {
    LeaveIntroByEnter(host);
    host.then([&] { ClickDown(host); });
    host.then([&] {
      ExpectPageShown(host, 2);
      EXPECT_EQ(BoxTexts(host), std::vector<std::string>{"The file dollhous.pw7 is missing."});
      ClickUp(host);
    });
    host.then([&] {
      ExpectPageShown(host, 0);
      EXPECT_EQ(BoxTexts(host).size(), 2u);
    });
  });
  EXPECT_EQ(status, 0);
}

// The book ending while a page turn's "missing" box is up (by the end of the session, by the
// desktop's close, or by Cancel in an assertion's box, each of which saves the page): the
// colouring in memory belongs to the page left, so it goes into that page's file, and the
// missing or damaged page's file is left alone.
TEST(PageTurning, EndingInsideATurnsBoxSavesThePageLeftInItsOwnFile) {
  enum class End { Session, Close, AssertionCancel };
  for (const bool damaged : {false, true}) {
    for (const End end : {End::Session, End::Close, End::AssertionCancel}) {
      SCOPED_TRACE(std::string(damaged ? "damaged" : "missing") +
                   (end == End::Session ? ", end of the session"
                    : end == End::Close ? ", the desktop's close"
                                        : ", Cancel in an assertion's box"));
      BOOK_FOLDER folder;
      WriteFixtureBook(folder);
      if (damaged) {
        std::ofstream(folder / kPageFiles[1], std::ios::binary | std::ios::trunc) << "not a page";
      } else {
        fs::remove(folder / kPageFiles[1]);
      }
      const int status = RunBook(
          folder,
          [&](HeadlessHost& host, Script& script) {
            // The turn's box runs its own loop, and the book ends inside it.
            host.set_message_box_policy([](const platform::headless::MessageBoxRecord& box) {
              return (box.type & MB_OKCANCEL) ? std::optional<int>(IDCANCEL) : std::nullopt;
            });
            LeaveIntroByEnter(host);
            host.then([&] { host.click(70 + 300, 70 + 300); });  // colour page 0
            host.then([&] { ClickDown(host); });
            host.then([&] {
              ASSERT_EQ(host.message_boxes().size(), 1u);
              if (end == End::Session) {
                host.end_session();
              } else if (end == End::AssertionCancel) {
                // Failing inside the box's loop, as a repaint behind it might.
                AssertFailed("DeleteObject ( HBMSave )", "Drawbrdr", 97);
              } else {
                host.request_close();
                EndOnClosingScreen(host, script);
              }
            });
          },
          END::BY_THE_STEPS);
      EXPECT_EQ(status, 0);
      PAGE_BITS saved;
      int mark = -1;
      ASSERT_TRUE(ReadPage(folder / kPageFiles[0], &saved, &mark));
      EXPECT_EQ(saved.at(300, 300), 29) << "the colouring of the page left was lost";
      EXPECT_EQ(mark, 0);
      if (damaged) {
        std::ifstream in(folder / kPageFiles[1], std::ios::binary);
        const std::string content((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
        EXPECT_TRUE(content == "not a page")
            << "the damaged page's file was overwritten (" << content.size() << " bytes)";
      } else {
        EXPECT_FALSE(fs::exists(folder / kPageFiles[1])) << "the missing page's file was made";
      }
    }
  }
}

TEST(PageTurning, WithOnlyTheCurrentPageComesBackToItFromItsFile) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  for (int n = 1; n < 6; ++n) fs::remove(folder / kPageFiles[n]);
  const int status = RunBook(folder, [&](HeadlessHost& host, Script&) {
    LeaveIntroByEnter(host);
    host.then([&] { host.click(70 + 300, 70 + 300); });  // colour it
    host.then([&] { ClickDown(host); });
    host.then([&] {
      EXPECT_EQ(BoxTexts(host).size(), 5u);
      ExpectPageShown(host, 0);
      EXPECT_EQ(ShownIndex(host, 300, 300), 29);
      EXPECT_EQ(PageHeader.bfReserved1, 0);
    });
  });
  EXPECT_EQ(status, 0);
}

TEST(PageTurning, ColouringComesBackFromThePageFile) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder, 1);
  const int status = RunBook(folder, [&](HeadlessHost& host, Script&) {
    LeaveIntroByEnter(host);
    host.then([&] { host.click(70 + 300, 70 + 300); });
    host.then([&] { ClickDown(host); });
    host.then([&] {
      ExpectPageShown(host, 1);
      // The colouring went into the file of page 0, with its mark.
      PAGE_BITS saved;
      int mark = -1;
      EXPECT_TRUE(ReadPage(folder / kPageFiles[0], &saved, &mark));
      EXPECT_EQ(saved.at(300, 300), 29);
      EXPECT_EQ(mark, 0);
      ClickUp(host);
    });
    host.then([&] {
      ExpectPageShown(host, 0);
      EXPECT_EQ(*PagePixel(300, 300), 29);
      EXPECT_EQ(ShownIndex(host, 300, 300), 29);
      EXPECT_EQ(PageHeader.bfReserved1, 0);
    });
  });
  EXPECT_EQ(status, 0);
}

TEST(PageTurning, StopsAfterOnePassWhenNoPageLoadsAndKeepsThePageLeft) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  const int status = RunBook(folder, [&](HeadlessHost& host, Script&) {
    LeaveIntroByEnter(host);
    host.then([&] { host.click(70 + 300, 70 + 300); });
    host.then([&] {
      // Every page file goes away, and the current one cannot be written back either: a
      // folder stands where its file was.
      for (const char* name : kPageFiles) fs::remove(folder / name);
      fs::create_directory(folder / kPageFiles[0]);
      ClickDown(host);
    });
    host.then([&] {
      EXPECT_EQ(BoxTexts(host).size(), 6u);
      EXPECT_EQ(nCurrentPage, 0);
      EXPECT_EQ(*PagePixel(300, 300), 29);  // the page left is still in memory and shown
      EXPECT_EQ(ShownIndex(host, 300, 300), 29);
      EXPECT_EQ(ShownIndex(host, 20, 40), INDEX_INK);
      EXPECT_EQ(ScreenDiffersFromTitle(host, "Computer Game"), 0);
      fs::remove(folder / kPageFiles[0]);
    });
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace book
