// The parent's corner on the real program: its door (the Info dialog's grown-ups' button held
// three seconds, then the three numbers shown in words), which a child's random clicks and keys
// never open; each setting taken at once and after a restart; the locks, the administrator's
// ones over the user's file; and a settings file that cannot be written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "platform/platform.h"
#include "tests/e2e/book_screen.h"
#include "tests/e2e/corner_door.h"
#include "tests/e2e/x_session.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

struct Book {
  fs::path home;
  fs::path settings() const { return home / ".config" / "paintwick" / "settings.ini"; }
  fs::path system() const { return home / "etc-xdg"; }
  std::map<std::string, std::string> Env() const {
    return {{"XDG_CONFIG_DIRS", system().string()}, {"CUPS_SERVER", "/nonexistent"}};
  }
};

std::string WindowGeometry(const XSession& x) {
  return x.Output(
      {"xdotool", "search", "--onlyvisible", "--name", "^Paintwick 7$", "getwindowgeometry"});
}

}  // namespace

// The door opens only with the held button: a short press leaves the Info dialog as it was;
// Escape leaves the door for the colouring screen, nothing changed.
TEST(Corner, TheDoorOpensOnlyWithTheHeldButton) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "Xvfb is needed";
  const Book b{FreshFolder("door")};
  WriteFile(b.settings(), "# mine\nmusic = off\n");
  KillOnLeaving book{-1};
  const auto page0 = StartOnPage0(x, b.home, {}, b.Env(), book);
  ASSERT_TRUE(page0);
  Image shot;
  // A press of a second and a half: the Info dialog stays, no door.
  x.Click(kInfoX, kInfoY);
  ASSERT_TRUE(WaitFor(x, 10, shot, InfoUp));
  HoldMouse(x, kGrownUpsX, kGrownUpsY, "1.5");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  shot = x.Screenshot();
  EXPECT_TRUE(InfoUp(shot) && !DoorOrCornerUp(shot)) << "a short press opened the door";
  x.Key("Escape");
  ASSERT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) { return PageMismatches(s, *page0) == 0; }));

  // Held: the door. Escape leaves it for the colouring screen, nothing changed.
  ASSERT_TRUE(OpenDoorWithMouse(x, shot)) << "no door after the held press";
  x.Key("Escape");
  ASSERT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) { return PageMismatches(s, *page0) == 0; }))
      << "Escape did not leave the door";
  EXPECT_EQ(Slurp(b.settings()), "# mine\nmusic = off\n");
  EXPECT_EQ(Quit(x, book), std::optional<int>(0));
}

// Behind the door, the numbers shown in words: wrong ones do not let anyone in and bring new
// ones; the right ones, clicked on the keypad, open the corner, which Escape leaves with the file
// as it was.
TEST(Corner, TheDoorOpensWithTheNumbersShownInWordsAndWrongOnesBringNewOnes) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "Xvfb is needed";
  const Book b{FreshFolder("door-numbers")};
  WriteFile(b.settings(), "# mine\nmusic = off\n");
  KillOnLeaving book{-1};
  const auto page0 = StartOnPage0(x, b.home, {}, b.Env(), book);
  ASSERT_TRUE(page0);
  Image shot;
  ASSERT_TRUE(OpenDoorWithMouse(x, shot)) << "no door after the held press";
  const std::string first = NumbersShown(shot);
  std::string wrong = first;
  wrong[0] = char('0' + (first[0] - '0' + 1) % 10);
  x.Type(wrong);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(WaitFor(x, 10, shot, DoorUp)) << "wrong numbers let the parent in";
  const std::string second = NumbersShown(shot);
  for (char digit : second)
    x.Click(kPadLeft + (digit - '0') * (kPadW + kPadGap) + kPadW / 2, kPadTop + 30);
  ASSERT_TRUE(WaitFor(x, 10, shot, CornerUp)) << "the right numbers did not open the corner";
  EXPECT_EQ(MarkedRow(shot), int(kMusic));
  // Escape leaves the corner for the colouring screen; the file is as it was.
  x.Key("Escape");
  ASSERT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) { return PageMismatches(s, *page0) == 0; }));
  EXPECT_EQ(Slurp(b.settings()), "# mine\nmusic = off\n");
  EXPECT_EQ(Quit(x, book), std::optional<int>(0));
}

// A child's 10,000 random clicks, short presses and key presses (recorded, their seeds printed)
// never open the door: four sessions of 2,500 on books of their own, side by side, since the
// held presses alone take some ten seconds. Quit is locked for the run, so the child stays in
// the book.
class ChildsPlay : public testing::TestWithParam<int> {};

TEST_P(ChildsPlay, TenThousandRandomClicksAndKeysNeverOpenTheDoor) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "Xvfb is needed";
  const std::string part = "monkey-" + std::to_string(GetParam());
  const Book b{FreshFolder(part)};
  WriteFile(b.settings(), "quit = off\nprint = off\nmusic = off\nsounds = off\n");
  KillOnLeaving book{-1};
  ASSERT_TRUE(StartOnPage0(x, b.home, {}, b.Env(), book));
  const unsigned seed = std::random_device{}();
  std::printf("monkey seed %u\n", seed);
  std::fflush(stdout);
  std::mt19937 random(seed);
  const char* keys[] = {"a", "c", "i", "p", "q", "x", "1", "4", "7", "0", "space", "Return",
                        "Escape", "Tab", "Up", "Down", "Left", "Right", "Home", "End",
                        "BackSpace", "Prior", "Next", "comma", "period", "ctrl+z", "ctrl+y"};
  std::uniform_int_distribution<int> kind(0, 99), px(0, 799), py(0, 599),
      key(0, int(std::size(keys)) - 1), hold(1, 200);
  const fs::path record = ArtefactFolder(part) / "events.txt";
  std::ofstream recorded(record);
  recorded << "seed " << seed << "\n";
  constexpr int kEvents = 10000 / 4, kBatch = 500;
  Image shot;
  const auto started = std::chrono::steady_clock::now();
  for (int done = 0; done < kEvents; done += kBatch) {
    std::vector<std::string> argv{"xdotool"};
    for (int i = 0; i < kBatch; ++i) {
      std::vector<std::string> event;
      const int k = kind(random);
      if (k < 45) {  // a click anywhere
        // mousedown and mouseup: xdotool's click waits a tenth of a second after each.
        event = {"mousemove", std::to_string(px(random)), std::to_string(py(random)),
                 "mousedown", "1", "mouseup", "1"};
      } else if (k == 45) {  // a press held a moment, as small hands do
        event = {"mousemove", std::to_string(px(random)), std::to_string(py(random)),
                 "mousedown", "1", "sleep", "0." + std::to_string(1000 + hold(random)).substr(1),
                 "mouseup", "1"};
      } else {
        event = {"key", "--delay", "0", keys[key(random)]};
      }
      for (const std::string& word : event) recorded << word << ' ';
      recorded << '\n';
      argv.insert(argv.end(), event.begin(), event.end());
    }
    ASSERT_EQ(x.Run(argv), 0) << "xdotool failed";
    shot = x.Screenshot();
    ASSERT_FALSE(DoorOrCornerUp(shot)) << "the door opened by chance; seed " << seed;
    ASSERT_FALSE(ExitWithin(book.pid, 0).has_value()) << "the book ended; seed " << seed;
    std::printf("%d events, %.1f s\n", done + kBatch,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    std::fflush(stdout);
  }
  // Whatever the child left open goes with Escape; the book is still there to be used.
  for (int i = 0; i < 4; ++i) x.Key("Escape");
  EXPECT_FALSE(DoorOrCornerUp(x.Screenshot()));
  EXPECT_FALSE(ExitWithin(book.pid, 0).has_value());
}

INSTANTIATE_TEST_SUITE_P(Parts, ChildsPlay, testing::Range(0, 4));

namespace {

// The book in a window twice the picture's size on a 1700 x 1300 screen, or full screen sharp
// there: the picture at (50, 50), each of its pixels 2 x 2.
constexpr View kTwice{50, 50, 2};

bool MusicPlays(pid_t pid) {
  return ThreadWakeups(pid, "pw-mm-timer") >= 0;
}
// Playing music wakes its timer about a hundred times a second; stopped, it wakes no more.
bool MusicQuiet(pid_t pid) {
  const long before = ThreadWakeups(pid, "pw-mm-timer");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const long after = ThreadWakeups(pid, "pw-mm-timer");
  return before < 0 || after - before < 5;
}
// The keyboard's marker pulses in these two colours on the page.
bool MarkerOnPage(const Image& picture) {
  for (int y = kPageY; y < kPageY + kPageH; ++y)
    for (int px = kPageX; px < kPageX + kPageW; ++px)
      if (picture.at(px, y) == Rgb{255, 214, 0} || picture.at(px, y) == Rgb{226, 0, 122})
        return true;
  return false;
}
bool ColouringUp(const Image& picture) {
  const Image frame = Art("TopBottomBorder");
  return !frame.empty() && !DoorOrCornerUp(picture) && !InfoUp(picture) &&
         RegionMismatches(picture, 0, 0, frame, 0, 0, 40, 10) == 0;
}

// q, then the closing screen's button: the exit status.
std::optional<int> QuitWith(const XSession& x, const View& view, KillOnLeaving& book) {
  Image picture;
  x.Type("q");
  if (!WaitForPicture(x, view, 10, picture, ClosingScreenUp)) return std::nullopt;
  view.Click(x, 354 + 48, 544 + 23);
  const auto status = WaitExit(book.pid, 15);
  book.ended = status.has_value();
  return status;
}

// Starts the book and leaves its intro; false when the colouring screen did not come.
bool StartBook(const XSession& x, const View& view, const Book& b, KillOnLeaving& book,
               const fs::path& output = {}) {
  std::map<std::string, std::string> env = b.Env();
  env["HOME"] = b.home.string();
  env["XDG_CONFIG_HOME"] = (b.home / ".config").string();
  env["XDG_DATA_HOME"] = (b.home / "data").string();
  book.pid = x.Spawn({Launcher()}, env, output.string());
  Image picture;
  if (book.pid <= 0 || !WaitForPicture(x, view, 10, picture, ShowsIntro)) return false;
  x.Key("Return");
  return WaitForPicture(x, view, 10, picture, ColouringUp);
}

}  // namespace

// Each setting from the corner with the keys alone, taken at once, written with the parent's
// own lines kept, and there again after a restart: the music (its timer runs or not), switch
// access (the marker comes by itself), the display (a window or the full screen) and the
// scaling (black bars beside a sharp picture).
TEST(Corner, EachSettingActsAtOnceAndAfterARestart) {
  XSession x(1700, 1300);
  ASSERT_TRUE(x.ok()) << "Xvfb is needed";
  const Book b{FreshFolder("settings")};
  WriteFile(b.settings(), "# The parent's own note.\nmusic = off\ndisplay = window\nunknown thing\n");
  KillOnLeaving book{-1};
  ASSERT_TRUE(StartBook(x, kTwice, b, book));
  EXPECT_NE(WindowGeometry(x).find("Geometry: 1600x1200"), std::string::npos) << WindowGeometry(x);
  EXPECT_FALSE(MusicPlays(book.pid));
  ASSERT_TRUE(OpenCornerWithKeys(x, kTwice));

  ChangeRowWithKeys(x, kMusic);
  EXPECT_TRUE(WaitUntil(10, [&] { return MusicPlays(book.pid); })) << "music on did not start it";
  ChangeRowWithKeys(x, kMusic);
  EXPECT_TRUE(WaitUntil(10, [&] { return MusicQuiet(book.pid); })) << "music off did not stop it";
  ChangeRowWithKeys(x, kMusic);
  EXPECT_TRUE(WaitUntil(10, [&] { return !MusicQuiet(book.pid); })) << "music on again is silent";
  ChangeRowWithKeys(x, kScanning);

  ChangeRowWithKeys(x, kDisplay);
  EXPECT_TRUE(WaitUntil(10, [&] {
    return WindowGeometry(x).find("Geometry: 1700x1300") != std::string::npos;
  })) << "no full screen: " << WindowGeometry(x);
  // Smooth: the picture fills the screen's width; sharp: twice its size, black bars beside.
  EXPECT_TRUE(WaitUntil(10, [&] { return !(x.Screenshot().at(20, 650) == Rgb{0, 0, 0}); }));
  ChangeRowWithKeys(x, kScaling);
  EXPECT_TRUE(WaitUntil(10, [&] { return x.Screenshot().at(20, 650) == Rgb{0, 0, 0}; }))
      << "sharp scaling did not come";
  Image picture;
  EXPECT_TRUE(WaitForPicture(x, kTwice, 10, picture, CornerUp));
  x.Key("Escape");
  ASSERT_TRUE(WaitForPicture(x, kTwice, 10, picture, ColouringUp));
  EXPECT_TRUE(WaitForPicture(x, kTwice, 10, picture, MarkerOnPage)) << "no scanning marker";
  // Scanning Space chooses: Quit's key still works.
  EXPECT_EQ(QuitWith(x, kTwice, book), std::optional<int>(0));

  const std::string file = Slurp(b.settings());
  for (const char* line : {"# The parent's own note.\n", "music = on\n", "display = fullscreen\n",
                           "unknown thing\n", "scanning = areas\n", "scaling = sharp\n"})
    EXPECT_NE(file.find(line), std::string::npos) << line << " not in\n" << file;

  // After a restart: the same.
  ASSERT_TRUE(StartBook(x, kTwice, b, book));
  EXPECT_NE(WindowGeometry(x).find("Geometry: 1700x1300"), std::string::npos);
  EXPECT_EQ(x.Screenshot().at(20, 650), (Rgb{0, 0, 0}));
  EXPECT_TRUE(WaitUntil(10, [&] { return MusicPlays(book.pid); }));
  EXPECT_TRUE(WaitForPicture(x, kTwice, 10, picture, MarkerOnPage));
  EXPECT_EQ(QuitWith(x, kTwice, book), std::optional<int>(0));
}

// Quit locked: neither q, the Quit button nor the window's close ends the book; the corner's
// "Close the book" does, through the closing screen. Print locked: no print dialog.
TEST(Corner, WithQuitAndPrintLockedOnlyTheCornerClosesTheBook) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "Xvfb is needed";
  const Book b{FreshFolder("no-quit")};
  // The user's file allows both; the administrator's system-wide lock wins for Quit.
  WriteFile(b.settings(), "quit = on\nprint = off\n");
  WriteFile(b.system() / "paintwick" / "settings.ini", "# school\n[locked]\nquit = off\n");
  KillOnLeaving book{-1};
  const fs::path output = b.home / "terminal.txt";
  ASSERT_TRUE(StartBook(x, kOneToOne, b, book, output));
  const Image before = SettledScreenshot(x);
  x.Type("q");
  x.Click(12 + 48, 12 + 22);  // the Quit button
  x.Type("p");
  x.Click(318 + 40, 12 + 22);  // the Print button
  ASSERT_EQ(x.Run({PW_WMCLOSE, "Paintwick 7"}), 0) << "no window to close";
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  Image picture = x.Screenshot();
  EXPECT_FALSE(ClosingScreenUp(picture)) << "the book began to close";
  EXPECT_EQ(RegionMismatches(picture, 0, 0, before, 0, 0, 800, 600), 0)
      << "something opened: a print dialog or the closing screen";
  EXPECT_FALSE(ExitWithin(book.pid, 0).has_value());
  EXPECT_NE(Slurp(output).find("quit is set by the administrator"), std::string::npos)
      << Slurp(output);

  // In the corner, Quit shows the administrator's value, and Enter on it changes nothing.
  ASSERT_TRUE(OpenCornerWithKeys(x, kOneToOne));
  ChangeRowWithKeys(x, kQuit);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(Slurp(b.settings()), "quit = on\nprint = off\n");
  ChangeRowWithKeys(x, kCloseBook);
  ASSERT_TRUE(WaitFor(x, 10, picture, ClosingScreenUp)) << "the corner could not close the book";
  EXPECT_EQ(LeaveClosingScreen(x, book), std::optional<int>(0));
}

namespace {

// A book with "prints a day = 2" whose prints go to PDF files in its Documents folder.
struct PrintingBook {
  XSession& x;
  const Book b;
  const fs::path documents = b.home / "Dokumente";
  std::map<std::string, std::string> Env() const {
    auto env = b.Env();
    env["XDG_DOCUMENTS_DIR"] = documents.string();
    return env;
  }
  int Pdfs() const {
    int n = 0;
    std::error_code none;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(documents, none)) ++n;
    return n;
  }
  // p, "Save as PDF" (the first choice without printers), the box saying where it went: whether
  // the print dialog came, which it must not past the limit.
  bool Print(int want) const {
    Image shot;
    const Image before = SettledScreenshot(x);
    x.Type("p");
    const bool dialog = WaitFor(x, 3, shot, [&](const Image& s) {
      return RegionMismatches(s, 230, 240, before, 230, 240, 340, 120) > 1000;
    });
    if (dialog) {
      x.Key("Return");
      // The box that says where the page went comes once the file is there: Enter closes it.
      const bool saved = WaitUntil(15, [&] { return Pdfs() == want; }) &&
                         WaitFor(x, 10, shot, [&](const Image& s) {
                           return RegionMismatches(s, 230, 240, before, 230, 240, 340, 120) > 1000;
                         });
      EXPECT_TRUE(saved) << "print " << want << " made no PDF";
      x.Key("Return");
      EXPECT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) {
        return RegionMismatches(s, 0, 0, before, 0, 0, 800, 600) == 0;
      })) << "the box stayed after print " << want;
    }
    return dialog;
  }
  // Past the limit p shows nothing, so watching for a dialog that does not come proves little
  // and costs its whole wait. Instead a family key follows it: the book takes keys in order and
  // a print dialog would take that one, so its button's redraw shows the refused p was handled
  // and no dialog came. Whether the print was refused.
  bool Refused() const {
    // Two families other than the one every run starts with (2), taken in turn so that each
    // press changes its button: the key and its button's left edge on the top row.
    static constexpr std::pair<const char*, int> kFamilies[2] = {{"5", 488}, {"7", 590}};
    const auto [key, left] = kFamilies[refusals++ % 2];
    const Image before = SettledScreenshot(x);
    x.Type("p");
    x.Type(key);
    Image shot;
    const bool handled = WaitFor(x, 10, shot, [&](const Image& s) {
      return RegionMismatches(s, left, 12, before, left, 12, 45, 45) > 0;
    });
    EXPECT_TRUE(handled) << "the family key after p was not taken: a dialog has it";
    shot = SettledScreenshot(x);
    return handled && RegionMismatches(shot, 230, 240, before, 230, 240, 340, 120) == 0;
  }
  mutable int refusals = 0;
};

}  // namespace

// At most N prints a day, counted across a restart: with a limit of 2, two pages go out (as
// PDF files), the third print asks nothing and makes nothing, also after a restart.
TEST(Corner, PrintsADayHoldOnBothSidesOfTheLimitAndAcrossARestart) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "Xvfb is needed";
  const PrintingBook p{x, Book{FreshFolder("prints")}};
  WriteFile(p.b.settings(), "prints a day = 2\n");
  KillOnLeaving book{-1};
  ASSERT_TRUE(StartOnPage0(x, p.b.home, {}, p.Env(), book));
  EXPECT_TRUE(p.Print(1)) << "the first print of the day";
  EXPECT_TRUE(p.Print(2)) << "the second print of the day";
  EXPECT_TRUE(p.Refused()) << "a third print past the limit of two";
  EXPECT_EQ(p.Pdfs(), 2);
  EXPECT_EQ(Quit(x, book), std::optional<int>(0));
  ASSERT_TRUE(StartOnPage0(x, p.b.home, {}, p.Env(), book));
  EXPECT_TRUE(p.Refused()) << "a restart gave the day's prints back";
  EXPECT_EQ(Quit(x, book), std::optional<int>(0));
}

// Yesterday's two prints of two: today starts again.
TEST(Corner, PrintsADayStartAgainTheNextDay) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "Xvfb is needed";
  const PrintingBook p{x, Book{FreshFolder("prints-yesterday")}};
  WriteFile(p.b.settings(), "prints a day = 2\n");
  WriteFile(p.b.home / "data" / "paintwick" / ".prints-today", "2000-01-01 2\n");
  KillOnLeaving book{-1};
  ASSERT_TRUE(StartOnPage0(x, p.b.home, {}, p.Env(), book));
  EXPECT_TRUE(p.Print(1)) << "yesterday's count held today";
  EXPECT_EQ(Quit(x, book), std::optional<int>(0));
}

// Adding pictures switched off: paintwick-import refuses, by the user's file or by the
// administrator's lock over a user's file that allows it.
TEST(Corner, ImportOffIsRefusedByTheImportTool) {
  struct Case {
    const char* name;
    const char* user;
    const char* system;
    bool added;
  };
  const Case cases[] = {
      {"allowed", "import = on\n", nullptr, true},
      {"off in the user's file", "import = off\n", nullptr, false},
      {"locked off by the administrator", "import = on\n", "[locked]\nimport = off\n", false},
      {"the administrator's default, the user's choice", "import = on\n", "import = off\n", true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Book b{FreshFolder("import-" + std::to_string(++n))};
    WriteFile(b.settings(), c.user);
    if (c.system) WriteFile(b.system() / "paintwick" / "settings.ini", c.system);
    fs::create_directories(b.home / "data" / "paintwick");
    const fs::path picture = b.home / "picture.svg";
    std::ofstream(picture) << "<svg xmlns='http://www.w3.org/2000/svg' width='660' height='460'>"
                              "<circle cx='330' cy='230' r='150' fill='none' stroke='black' "
                              "stroke-width='8'/></svg>";
    const std::string command = "cd / && HOME='" + b.home.string() + "' XDG_CONFIG_HOME='" +
                                (b.home / ".config").string() + "' XDG_DATA_HOME='" +
                                (b.home / "data").string() + "' XDG_CONFIG_DIRS='" +
                                b.system().string() + "' " PW_IMPORT " '" + picture.string() +
                                "' > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_EQ(status == 0, c.added) << status;
    EXPECT_EQ(fs::exists(b.home / "data" / "paintwick" / "own-001.pw7"), c.added);
  }
}

// A settings file that cannot be written (read-only, a folder in its place, a full disk): the
// corner's change still acts for the run, and the parent is told. Each on a book of its own,
// side by side.
struct UnwritableCase {
  const char* name;
  void (*make)(const fs::path& file);
};
void PrintTo(const UnwritableCase& c, std::ostream* os) {
  *os << c.name;
}

class UnwritableSettings : public testing::TestWithParam<UnwritableCase> {};

TEST_P(UnwritableSettings, KeepTheChoiceForTheRunAndSaySo) {
  const UnwritableCase& c = GetParam();
  XSession x;
  ASSERT_TRUE(x.ok()) << "Xvfb is needed";
  const Book b{FreshFolder(std::string("unwritable-") + c.name)};
  c.make(b.settings());
  KillOnLeaving book{-1};
  const fs::path output = b.home / "terminal.txt";
  ASSERT_TRUE(StartBook(x, kOneToOne, b, book, output));
  ASSERT_TRUE(OpenCornerWithKeys(x, kOneToOne));
  ChangeRowWithKeys(x, kScanning);
  EXPECT_TRUE(WaitUntil(10, [&] {
    return Slurp(output).find("could not be written, so this change lasts only until the book "
                              "closes") != std::string::npos;
  })) << Slurp(output);
  x.Key("Escape");
  Image picture;
  EXPECT_TRUE(WaitForPicture(x, kOneToOne, 10, picture, MarkerOnPage))
      << "the choice was not taken for the run";
  EXPECT_EQ(QuitWith(x, kOneToOne, book), std::optional<int>(0));
}

INSTANTIATE_TEST_SUITE_P(
    Corner, UnwritableSettings,
    testing::Values(UnwritableCase{"ReadOnly",
                                   [](const fs::path& file) {
                                     WriteFile(file, "music = off\n");
                                     fs::permissions(file, static_cast<fs::perms>(0444));
                                   }},
                    UnwritableCase{"AFolderInItsPlace",
                                   [](const fs::path& file) { fs::create_directories(file); }},
                    UnwritableCase{"AFullDisk",
                                   [](const fs::path& file) {
                                     fs::create_directories(file.parent_path());
                                     fs::create_symlink("/dev/full", file);
                                   }}),
    [](const testing::TestParamInfo<UnwritableCase>& info) { return std::string(info.param.name); });

// The sounds from the corner, as they come out (SDL's disk driver records the output): off is
// silence at once; off and on again with the volume at 25 per cent is a quarter as loud at once;
// the file keeps the choice for the next start. Loudness is compared on Undo's sound, which is
// always the same (a fill picks one of several), heard first as the book starts.
struct SoundsCase {
  const char* name;
  std::vector<int> rows;  // changed in the corner, one after the other
  float ratio;            // Undo's loudness after, against before
  std::vector<const char*> lines;
};

void PrintTo(const SoundsCase& c, std::ostream* os) {
  *os << c.name;
}

class CornerSounds : public testing::TestWithParam<SoundsCase> {};

TEST_P(CornerSounds, AreHeardAtOnceAsTheCornerSetsThem) {
  const SoundsCase& c = GetParam();
  XSession x;
  ASSERT_TRUE(x.ok()) << "Xvfb is needed";
  const Book b{FreshFolder(std::string("sounds-") + c.name)};
  WriteFile(b.settings(), "music = off\n");
  const fs::path audio = b.home / "audio.raw";
  auto env = b.Env();
  env["SDL_AUDIODRIVER"] = "disk";
  env["SDL_DISKAUDIOFILE"] = audio.string();
  KillOnLeaving book{-1};
  const auto page0 = StartOnPage0(x, b.home, {}, env, book);
  ASSERT_TRUE(page0);
  // The loudest sample recorded from byte `from` on; `size` is how much is recorded.
  std::size_t size = 0;
  auto loudest = [&](std::size_t from) { return LoudestRecorded(audio, from, size); };
  // The recording's last 300 ms are silent (44,100 stereo float frames a second): a sound
  // played before is over.
  constexpr std::size_t kQuietBytes = 44100 * 8 * 3 / 10;
  auto quiet = [&] {
    loudest(0);
    return size > kQuietBytes && loudest(size - kQuietBytes) <= 1e-5f;
  };
  const auto area = PickArea(*page0);
  ASSERT_FALSE(area.empty());
  const auto [cx, cy] = area[area.size() / 2];
  auto shown = [&] { return x.Screenshot().at(kPageX + cx, kPageY + cy); };
  // A fill of the area, then (once the fill's own sound is over) its Undo: the loudest sample
  // from the Undo on, once its sound is over.
  auto undoPeak = [&] {
    Image shot;
    const Rgb was = shown();
    x.Click(kPageX + cx, kPageY + cy);
    EXPECT_TRUE(WaitFor(x, 15, shot, [&](const Image& s) {
      return !(s.at(kPageX + cx, kPageY + cy) == was);
    })) << "no fill";
    EXPECT_TRUE(WaitUntil(10, quiet)) << "the fill's sound did not end";
    loudest(0);
    const std::size_t from = size;
    x.Key("ctrl+z");
    EXPECT_TRUE(WaitFor(x, 15, shot, [&](const Image& s) {
      return s.at(kPageX + cx, kPageY + cy) == was;
    })) << "no undo";
    // Silence is waited for as long as a sound would take to begin.
    WaitUntil(1.5, [&] { return loudest(from) > 0.01f; });
    EXPECT_TRUE(WaitUntil(10, quiet)) << "Undo's sound did not end";
    return loudest(from);
  };
  const float full = undoPeak();
  ASSERT_GT(full, 0.01f) << "Undo was not heard";
  ASSERT_LT(full, 0.99f) << "Undo's sound is clipped: its level cannot be compared";

  ASSERT_TRUE(OpenCornerWithKeys(x, kOneToOne));
  for (int row : c.rows) ChangeRowWithKeys(x, row);
  x.Key("Escape");
  const float after = undoPeak();
  if (c.ratio == 0) {
    EXPECT_LE(after, 1e-5f) << "a sound was heard with the sounds off";
  } else {
    EXPECT_NEAR(after / full, c.ratio, 0.02f) << after << " against " << full;
  }
  EXPECT_EQ(QuitWith(x, kOneToOne, book), std::optional<int>(0));
  const std::string file = Slurp(b.settings());
  for (const char* line : c.lines) EXPECT_NE(file.find(line), std::string::npos) << file;
}

INSTANTIATE_TEST_SUITE_P(
    Corner, CornerSounds,
    testing::Values(SoundsCase{"Off", {kSounds}, 0, {"sounds = off\n"}},
                    // 100, 75, 50, 25
                    SoundsCase{"OnAgainAtAQuarter",
                               {kSounds, kSounds, kSoundsVolume, kSoundsVolume, kSoundsVolume},
                               0.25f,
                               {"sounds = on\n", "sounds volume = 25\n"}}),
    [](const testing::TestParamInfo<SoundsCase>& info) { return std::string(info.param.name); });

// With one switch the corner offers its rows by itself, one every scanning period, each in
// turn from the first to "Back to the book", here at the quickest period, half a second.
TEST(Corner, OneSwitchOffersEveryRowInTurn) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "Xvfb is needed";
  const Book b{FreshFolder("corner-switch-rows")};
  WriteFile(b.settings(), "scanning = areas\nscanning speed = 0.5\nmusic = off\n");
  KillOnLeaving book{-1};
  ASSERT_TRUE(StartBook(x, kOneToOne, b, book));
  ASSERT_TRUE(OpenCornerWithKeys(x, kOneToOne));
  Image picture;
  std::vector<int> offered;
  EXPECT_TRUE(WaitForPicture(x, kOneToOne, 30, picture, [&](const Image& s) {
    const int row = MarkedRow(s);
    if (row >= 0 && (offered.empty() || offered.back() != row)) offered.push_back(row);
    return row == int(kBack);
  })) << "the rows were not offered by themselves";
  ASSERT_FALSE(offered.empty());
  EXPECT_EQ(offered.front(), int(kMusic));
  for (std::size_t i = 1; i < offered.size(); ++i) EXPECT_EQ(offered[i], offered[i - 1] + 1);
  x.Key("Escape");
  EXPECT_TRUE(WaitForPicture(x, kOneToOne, 10, picture, ColouringUp));
  EXPECT_EQ(Slurp(b.settings()), "scanning = areas\nscanning speed = 0.5\nmusic = off\n");
  EXPECT_EQ(QuitWith(x, kOneToOne, book), std::optional<int>(0));
}

// The switch (Space) acts on the row offered, not on the one the corner opened on: here the
// music's volume, offered second, a second after the first.
TEST(Corner, OneSwitchChoosesTheRowOffered) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "Xvfb is needed";
  const Book b{FreshFolder("corner-switch")};
  // A second an offer: time enough for the switch to come while the row is offered.
  WriteFile(b.settings(), "scanning = areas\nscanning speed = 1\nmusic = off\n");
  KillOnLeaving book{-1};
  ASSERT_TRUE(StartBook(x, kOneToOne, b, book));
  ASSERT_TRUE(OpenCornerWithKeys(x, kOneToOne));
  Image picture;
  ASSERT_TRUE(WaitForPicture(x, kOneToOne, 10, picture,
                             [](const Image& s) { return MarkedRow(s) == int(kMusicVolume); }))
      << "the next row was not offered by itself";
  x.Key("space");
  EXPECT_TRUE(WaitUntil(10, [&] {
    return Slurp(b.settings()).find("music volume = 75\n") != std::string::npos;
  })) << "the switch did not take the row offered: " << Slurp(b.settings());
  x.Key("Escape");
  EXPECT_TRUE(WaitForPicture(x, kOneToOne, 10, picture, ColouringUp));
  const std::string file = Slurp(b.settings());
  for (const char* line : {"scanning = areas\n", "scanning speed = 1\n", "music = off\n"})
    EXPECT_NE(file.find(line), std::string::npos) << file;
  EXPECT_EQ(QuitWith(x, kOneToOne, book), std::optional<int>(0));
}

// What a parent must know is listed in the corner: with a settings line the book does not
// understand the list says more than "Nothing went wrong.", which it says for a clean file.
class CornerNotes : public testing::TestWithParam<bool> {};

TEST_P(CornerNotes, ListTheTroubleOfTheSettingsFile) {
  const bool trouble = GetParam();
  const Image nothing =
      DrawnWords(EnglishText(IDS_CORNER_NO_NOTES), kNotesW, 18, 12, false, DT_LEFT);
  XSession x;
  ASSERT_TRUE(x.ok()) << "Xvfb is needed";
  const Book b{FreshFolder(trouble ? "notes-trouble" : "notes-clean")};
  WriteFile(b.settings(), trouble ? "music = off\nmusic volume = loud\n" : "music = off\n");
  KillOnLeaving book{-1};
  ASSERT_TRUE(StartBook(x, kOneToOne, b, book));
  ASSERT_TRUE(OpenCornerWithKeys(x, kOneToOne));
  const Image picture = x.Screenshot();
  EXPECT_EQ(RegionMismatches(picture, kRowLeft, kNotesTop, nothing, 0, 0, kNotesW, 18) == 0,
            !trouble);
  x.Key("Escape");
  EXPECT_EQ(QuitWith(x, kOneToOne, book), std::optional<int>(0));
}

INSTANTIATE_TEST_SUITE_P(Corner, CornerNotes, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "ALineNotUnderstood" : "ACleanFile");
                         });

// The own pages' screen is reached through the door only, from the corner's row, and leaving
// it comes back to the corner on that row, without the door again.
TEST(Corner, OwnPagesOpenFromTheCornerAndComeBackToIt) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "Xvfb is needed";
  const Book b{FreshFolder("corner-own-pages")};
  WriteFile(b.settings(), "music = off\n");
  KillOnLeaving book{-1};
  ASSERT_TRUE(StartBook(x, kOneToOne, b, book));
  Image picture;
  EXPECT_FALSE(WaitForPicture(x, kOneToOne, 1, picture, OwnPagesUp)) << "open before the door";
  ASSERT_TRUE(OpenCornerWithKeys(x, kOneToOne));
  ChangeRowWithKeys(x, kOwnPages);
  ASSERT_TRUE(WaitForPicture(x, kOneToOne, 10, picture, OwnPagesUp)) << "no own pages' screen";
  x.Key("Escape");
  ASSERT_TRUE(WaitForPicture(x, kOneToOne, 10, picture, CornerUp)) << "not back in the corner";
  EXPECT_EQ(MarkedRow(picture), int(kOwnPages));
  x.Key("Escape");
  EXPECT_EQ(QuitWith(x, kOneToOne, book), std::optional<int>(0));
}
