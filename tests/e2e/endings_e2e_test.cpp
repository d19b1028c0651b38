// Every way the book ends, on the real program and a real X server: each way of ending (the
// Quit button, the Q key, Alt+F4, the window manager's close, SIGTERM, SIGHUP, SIGINT, the X
// server killed) in each state where it applies (the intro, the colouring screen, a whole-page
// fill, the Info dialog, the About box, the print dialog, a page's "missing" message box, the
// page chooser, the parent's corner and its own pages' screen). Every
// case: exit status 0, nothing on the terminal, no core, every page file loads, and what was
// coloured before the end is in the page file. Each case has an X server of its own, so ctest
// runs them side by side.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "tests/e2e/book_screen.h"
#include "tests/e2e/corner_door.h"
#include "tests/e2e/x_session.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

enum class Ending { QuitButton, QKey, AltF4, WindowManagerClose, Term, Hup, Int, ServerKilled };
enum class State {
  Intro,
  Colouring,
  Filling,
  InfoDialog,
  AboutBox,
  PrintDialog,
  MissingBox,
  PageChooser,
  ParentsCorner,
  OwnPages
};

struct Case {
  Ending how;
  State where;
};

const char* Name(Ending e) {
  switch (e) {
    case Ending::QuitButton:
      return "QuitButton";
    case Ending::QKey:
      return "QKey";
    case Ending::AltF4:
      return "AltF4";
    case Ending::WindowManagerClose:
      return "WindowManagerClose";
    case Ending::Term:
      return "SIGTERM";
    case Ending::Hup:
      return "SIGHUP";
    case Ending::Int:
      return "SIGINT";
    case Ending::ServerKilled:
      return "XServerKilled";
  }
  return "";
}

const char* Name(State s) {
  switch (s) {
    case State::Intro:
      return "Intro";
    case State::Colouring:
      return "ColouringScreen";
    case State::Filling:
      return "WholePageFill";
    case State::InfoDialog:
      return "InfoDialog";
    case State::AboutBox:
      return "AboutBox";
    case State::PrintDialog:
      return "PrintDialog";
    case State::MissingBox:
      return "MissingPageBox";
    case State::PageChooser:
      return "PageChooser";
    case State::ParentsCorner:
      return "ParentsCorner";
    case State::OwnPages:
      return "OwnPages";
  }
  return "";
}

// The closes show the closing screen and wait for its button; the rest end the book at once.
bool ShowsClosingScreen(Ending e) {
  return e == Ending::QuitButton || e == Ending::QKey || e == Ending::AltF4 ||
         e == Ending::WindowManagerClose;
}

std::vector<Case> AllCases() {
  const State every[] = {State::Intro,      State::Colouring,   State::Filling,
                         State::InfoDialog, State::AboutBox,    State::PrintDialog,
                         State::MissingBox, State::PageChooser};
  // The Quit button and the Q key belong to the colouring screen; the others work everywhere.
  std::vector<Case> cases = {{Ending::QuitButton, State::Colouring},
                             {Ending::QKey, State::Colouring}};
  for (Ending how : {Ending::AltF4, Ending::WindowManagerClose, Ending::Term, Ending::Hup,
                     Ending::Int, Ending::ServerKilled})
    for (State where : every) cases.push_back({how, where});
  // Behind the door, which takes a three-second hold each time: the closes, which have to leave
  // the screen first (a signal ends the book from any screen alike, as the page chooser shows).
  for (Ending how : {Ending::AltF4, Ending::WindowManagerClose})
    cases.push_back({how, State::ParentsCorner});
  cases.push_back({Ending::WindowManagerClose, State::OwnPages});
  return cases;
}

// How long a signal or the loss of the display may take to end the book; a sanitizer build,
// whose exit checks the whole heap, is given more.
double EndSeconds() {
  const char* s = std::getenv("PAINTWICK_E2E_END_SECONDS");
  return s != nullptr && *s != '\0' ? std::atof(s) : 1.0;
}

// An 8-bit working page of paper only, clean: a click anywhere fills all of it, which lasts
// some two seconds.
void WriteBlankPage(const fs::path& file) {
  constexpr std::uint32_t kOffset = 14 + 40 + 1024, kBytes = kPageW * kPageH;
  std::string d(kOffset + kBytes, '\0');
  auto put16 = [&](std::size_t at, std::uint32_t v) {
    d[at] = char(v & 0xFF);
    d[at + 1] = char((v >> 8) & 0xFF);
  };
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
  };
  d[0] = 'P';
  d[1] = '7';
  put32(2, kOffset + kBytes);
  put16(6, 1);  // the clean mark
  put32(10, kOffset);
  put32(14, 40);
  put32(18, kPageW);
  put32(22, kPageH);
  put16(26, 1);
  put16(28, 8);
  put32(34, kBytes);
  put32(46, 256);
  // Ink black, paper light grey, and colour 29 as the screen shows it; the rest grey.
  auto colour = [&](int i, Rgb c) {
    d[54 + 4 * std::size_t(i)] = char(c.b);
    d[55 + 4 * std::size_t(i)] = char(c.g);
    d[56 + 4 * std::size_t(i)] = char(c.r);
  };
  for (int i = 0; i < 256; ++i) colour(i, Rgb{128, 128, 128});
  colour(0, kInk);
  colour(29, kColour29);
  colour(225, kPaper);
  std::fill(d.begin() + kOffset, d.end(), char(225));
  std::ofstream(file, std::ios::binary).write(d.data(), std::streamsize(d.size()));
}

int CleanMark(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  char header[8] = {};
  in.read(header, sizeof header);
  return std::uint8_t(header[6]) | std::uint8_t(header[7]) << 8;
}

std::string FileText(const fs::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Endings : public testing::TestWithParam<Case> {};

TEST_P(Endings, ExitZeroQuietlyWithEveryPageKept) {
  const Case c = GetParam();
  XSession x;
  ASSERT_TRUE(x.ok()) << "no Xvfb";
  const std::string name = std::string(Name(c.how)) + "-" + Name(c.where);
  const fs::path home = FreshFolder("endings/" + name);
  const fs::path book = home / "data" / "paintwick";
  const fs::path terminal = home / "terminal.txt";
  const std::map<std::string, std::string> env = {{"HOME", home.string()},
                                                  {"XDG_DATA_HOME", (home / "data").string()}};
  pid_t pid = -1;
  if (c.where == State::MissingBox) {
    // The first page is missing: the book itself (the launcher would copy it back) in a folder
    // of the other five.
    fs::create_directories(book);
    for (const auto& entry : fs::directory_iterator(PW_BOOK_DIR))
      if (entry.path().filename() != "compgam.pw7")
        fs::copy(entry.path(), book / entry.path().filename());
    pid = x.Spawn({"/bin/sh", "-c", "cd '" + book.string() + "' && exec '" PW_BOOK_BINARY "'"}, env,
                  terminal.string());
  } else {
    if (c.where == State::Filling) {
      fs::create_directories(book);
      WriteBlankPage(book / "compgam.pw7");
    }
    pid = x.Spawn({Launcher()}, env, terminal.string());
  }
  ASSERT_GT(pid, 0);
  KillOnLeaving ender{pid};

  Image shot;
  ASSERT_TRUE(WaitFor(x, 15, shot, ShowsIntro)) << "no intro";

  // Reach the state; colour an area first where the state allows it.
  std::vector<std::pair<int, int>> coloured;
  if (c.where != State::Intro) x.Key("Return");
  if (c.where == State::Colouring || c.where == State::InfoDialog || c.where == State::AboutBox ||
      c.where == State::PrintDialog || c.where == State::PageChooser ||
      c.where == State::ParentsCorner || c.where == State::OwnPages) {
    const auto page0 = ReadPage(book / "compgam.pw7");
    ASSERT_TRUE(page0);
    ASSERT_TRUE(
        WaitFor(x, 10, shot, [&](const Image& s) { return PageMismatches(s, *page0) == 0; }));
    coloured = PickArea(*page0);
    ASSERT_FALSE(coloured.empty());
    ASSERT_TRUE(ColourArea(x, coloured, shot)) << "the area was not filled";
  }
  const Image background = Art("IntroBackGrd");
  auto infoUp = [&](const Image& s) {
    return RegionMismatches(s, 220, 120, background, 0, 0, 360, 30) == 0;
  };
  if (c.where == State::InfoDialog || c.where == State::AboutBox) {
    x.Click(740, 34);
    ASSERT_TRUE(WaitFor(x, 10, shot, infoUp)) << "no Info dialog";
  }
  if (c.where == State::AboutBox) {
    const Image frame = Art("AboutTextFrame");
    x.Click(402, 213);
    ASSERT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) {
      return RegionMismatches(s, 238, 140, frame, 0, 0, 324, 4) == 0;
    })) << "no About box";
  }
  if (c.where == State::PrintDialog) {
    const Image page = shot;
    x.Click(357, 34);
    ASSERT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) {
      return RegionMismatches(s, 230, 240, page, 230, 240, 340, 120) > 1000;
    })) << "no print dialog";
  }
  if (c.where == State::PageChooser) {
    x.Key("Home");
    ASSERT_TRUE(WaitFor(x, 10, shot, [](const Image& s) {
      return s.at(kPageX + 3, kPageY + 3) == kCornerCream;
    })) << "no page chooser";
  }
  if (c.where == State::ParentsCorner) {
    ASSERT_TRUE(OpenCornerWithKeys(x, kOneToOne)) << "no corner";
  }
  if (c.where == State::OwnPages) {
    ASSERT_TRUE(OpenOwnPagesWithKeys(x, kOneToOne)) << "no own pages";
  }
  if (c.where == State::Filling) {
    const auto blank = ReadPage(book / "compgam.pw7");
    ASSERT_TRUE(blank);
    ASSERT_TRUE(
        WaitFor(x, 10, shot, [&](const Image& s) { return PageMismatches(s, *blank) == 0; }));
    x.Click(kPageX + 330, kPageY + 230);
    // The end comes once the fill shows, some two seconds before it is done.
    ASSERT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) {
      return s.at(kPageX + 330, kPageY + 230) == kColour29;
    })) << "no fill";
  }
  if (c.where == State::MissingBox) {
    // The box's caption bar is the only navy on the screen.
    ASSERT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) {
      int navy = 0;
      for (const Rgb& p : s.pixels) navy += p == Rgb{0, 0, 128};
      return navy > 1000;
    })) << "no message box";
  }

  // The end.
  const auto ended = std::chrono::steady_clock::now();
  switch (c.how) {
    case Ending::QuitButton:
      x.Click(60, 34);
      break;
    case Ending::QKey:
      x.Type("q");
      break;
    case Ending::AltF4:
      x.Key("alt+F4");
      break;
    case Ending::WindowManagerClose:
      ASSERT_EQ(x.Run({PW_WMCLOSE, "Paintwick 7"}), 0) << "no window to close";
      break;
    case Ending::Term:
      kill(pid, SIGTERM);
      break;
    case Ending::Hup:
      kill(pid, SIGHUP);
      break;
    case Ending::Int:
      kill(pid, SIGINT);
      break;
    case Ending::ServerKilled:
      x.KillServer();
      break;
  }
  std::optional<int> status;
  if (ShowsClosingScreen(c.how)) {
    ASSERT_TRUE(WaitFor(x, 15, shot, ClosingScreenUp)) << "no closing screen";
    status = LeaveClosingScreen(x, ender);
  } else {
    status = WaitExit(pid, 15);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - ended).count();
    EXPECT_LT(seconds, EndSeconds()) << "the book took that long to end";
  }
  ender.ended = status.has_value();
  EXPECT_EQ(status, std::optional<int>(0));
  EXPECT_EQ(FileText(terminal), "");

  // No core, and every page file there loads.
  for (const auto& entry : fs::directory_iterator(book)) {
    const std::string file = entry.path().filename().string();
    EXPECT_EQ(file.rfind("core", 0), std::string::npos) << file;
    if (entry.path().extension() != ".pw7") continue;
    const fs::path report = home / (file + ".check");
    EXPECT_EQ(std::system(("'" PW_PAGECHECK "' '" + entry.path().string() + "' > '" +
                           report.string() + "' 2>&1")
                              .c_str()),
              0)
        << FileText(report);
    EXPECT_NE(FileText(report).find(": a Paintwick page"), std::string::npos) << FileText(report);
  }

  // What was coloured before the end is in the page file.
  if (!coloured.empty()) {
    const auto saved = ReadPage(book / "compgam.pw7");
    ASSERT_TRUE(saved);
    int unfilled = 0;
    for (auto [ax, ay] : coloured) unfilled += saved->at(ax, ay) != 29;
    EXPECT_EQ(unfilled, 0);
    EXPECT_EQ(CleanMark(book / "compgam.pw7"), 0);
  }
  if (c.where == State::Filling) {
    // A close waits for the fill to end; a signal or the lost display keeps what it had done.
    const auto saved = ReadPage(book / "compgam.pw7");
    ASSERT_TRUE(saved);
    const auto filled = std::count(saved->pixels.begin(), saved->pixels.end(), 29);
    const auto paper = std::count(saved->pixels.begin(), saved->pixels.end(), 225);
    EXPECT_GT(filled, 0);
    EXPECT_EQ(filled + paper, kPageW * kPageH);
    if (ShowsClosingScreen(c.how)) {
      EXPECT_EQ(filled, kPageW * kPageH);
    }
    EXPECT_EQ(CleanMark(book / "compgam.pw7"), 0);
  }
}

// With no page at all, each page's box and then the last box are answered: the book ends with
// status 0 and prints nothing.
TEST(EndingsWithoutPages, TheLastBoxEndsTheBookWithStatusZero) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "no Xvfb";
  const fs::path home = FreshFolder("endings/no-pages");
  const fs::path book = home / "book";
  fs::create_directories(book);
  fs::copy(fs::path(PW_BOOK_DIR) / "pwick7.mid", book / "pwick7.mid");
  const fs::path terminal = home / "terminal.txt";
  const pid_t pid =
      x.Spawn({"/bin/sh", "-c", "cd '" + book.string() + "' && exec '" PW_BOOK_BINARY "'"},
              {{"HOME", home.string()}}, terminal.string());
  ASSERT_GT(pid, 0);
  KillOnLeaving ender{pid};
  Image shot;
  ASSERT_TRUE(WaitFor(x, 15, shot, ShowsIntro)) << "no intro";
  x.Key("Return");
  auto boxShown = [](const Image& s) {
    int navy = 0;
    for (const Rgb& p : s.pixels) navy += p == Rgb{0, 0, 128};
    return navy > 1000;
  };
  // Seven boxes: one for each page, then the last. A Return that falls between two boxes is
  // simply given again.
  std::optional<int> status;
  for (int answers = 0; answers < 20 && !status; ++answers) {
    if (!WaitFor(x, 10, shot, boxShown)) break;
    x.Key("Return");
    status = ExitWithin(pid, 0.3);
  }
  if (!status) status = WaitExit(pid, 10);
  ender.ended = status.has_value();
  EXPECT_EQ(status, std::optional<int>(0));
  EXPECT_EQ(FileText(terminal), "");
}

INSTANTIATE_TEST_SUITE_P(EveryWay, Endings, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<Case>& info) {
                           return std::string(Name(info.param.how)) + "_" + Name(info.param.where);
                         });

}  // namespace
