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

#include "platform/host/headless/host.h"
#include "platform/platform.h"
#include "shell/texts.h"
#include "tests/e2e/book_screen.h"
#include "tests/e2e/x_session.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

// Where things are, in the book's 800 x 600 picture.
constexpr int kInfoX = 692 + 48, kInfoY = 12 + 22;                // the Info button
constexpr int kDialogX = 220, kDialogY = 120;                     // the Info dialog, centred
constexpr int kGrownUpsX = kDialogX + 78 + 104, kGrownUpsY = kDialogY + 312 + 14;
constexpr Rgb kCream{255, 243, 208}, kMarkFace{214, 190, 140}, kInk{77, 41, 15};
// The door's three word plates and its keypad; the corner's rows.
constexpr int kWordsTop = 214, kWordH = 56, kWordW = 170, kWordGap = 20;
constexpr int kWordsLeft = (800 - (3 * kWordW + 2 * kWordGap)) / 2;
constexpr int kPadTop = 360, kPadW = 60, kPadGap = 6, kPadLeft = (800 - (10 * kPadW + 9 * kPadGap)) / 2;
constexpr int kRowLeft = 90, kRowTop = 96, kRowH = 26;
// Under the rows, the parent's notes: "Nothing went wrong." when there are none.
constexpr int kRowCount = 16, kNotesTop = kRowTop + kRowCount * kRowH + 6 + 20, kNotesW = 620;
enum Row { kMusic, kMusicVolume, kSounds, kSoundsVolume, kDisplay, kScaling, kScanning, kLanguage, kQuit, kPrint, kPrintsADay, kImport,
           kAgeBands, kOwnPages, kCloseBook, kBack };

// Where the book's picture lies on the screen: 1:1 at the top left, or a whole multiple.
struct View {
  int left = 0, top = 0, scale = 1;
  Image Picture(const XSession& x) const {
    const Image shot = x.Screenshot();
    if (scale == 1 && left == 0 && top == 0) return shot;
    Image picture{800, 600, {}};
    for (int y = 0; y < 600; ++y)
      for (int px = 0; px < 800; ++px) picture.pixels.push_back(shot.at(left + px * scale, top + y * scale));
    return picture;
  }
  void Click(const XSession& x, int px, int py) const {
    x.Click(left + px * scale + scale / 2, top + py * scale + scale / 2);
  }
};
const View kOneToOne;

// Looks until the picture shows what `ready` wants, for `seconds` at most.
bool WaitForPicture(const XSession& x, const View& view, double seconds, Image& picture,
                    const std::function<bool(const Image&)>& ready) {
  return WaitUntil(seconds, [&] {
    picture = view.Picture(x);
    return ready(picture);
  });
}

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The Info dialog's top strip of its background picture (its buttons' words are lettered by
// the program, in the book's language).
bool InfoUp(const Image& s) {
  const Image background = Art("IntroBackGrd");
  return !background.empty() &&
         RegionMismatches(s, kDialogX, kDialogY, background, 0, 0, 360, 30) == 0;
}
bool DoorOrCornerUp(const Image& s) {
  return s.at(5, 5) == kCream;
}
// The corner's first row plate has its ink edge where the door is bare cream.
bool CornerUp(const Image& s) {
  return DoorOrCornerUp(s) && s.at(kRowLeft + 1, kRowTop + 1) == kInk;
}
bool DoorUp(const Image& s) {
  return DoorOrCornerUp(s) && !CornerUp(s);
}
// The row marked in the corner, or -1.
int MarkedRow(const Image& s) {
  for (int row = 0; row <= kBack; ++row)
    if (s.at(kRowLeft + 5, kRowTop + row * kRowH + 5) == kMarkFace) return row;
  return -1;
}

// Words as the book draws them in the corner: on a plate of the door (ink edge, cream face) or
// on the bare cream, drawn here with the same platform, font and words, so that the test reads
// the screen as a parent does, by looking.
Image DrawnWords(const char* words, int w, int h, int fontHeight, bool plate, UINT format) {
  using namespace platform;
  static headless::HeadlessHost host;  // the platform's drawing needs a screen to refer to
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = SelectObject(dc, bitmap);
  auto rgb = [](Rgb c) { return RGB(c.r, c.g, c.b); };
  HBRUSH edge = CreateSolidBrush(rgb(kInk)), face = CreateSolidBrush(rgb(kCream));
  RECT all = {0, 0, w, h}, inside = {2, 2, w - 2, h - 2};
  if (plate) FillRect(dc, &all, edge);
  FillRect(dc, plate ? &inside : &all, face);
  DeleteObject(edge);
  DeleteObject(face);
  HFONT font = CreateFontA(-fontHeight, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "arial bold");
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, rgb(kInk));
  DrawTextA(dc, words, -1, &all, format | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  Image image{w, h, {}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      image.pixels.push_back({GetRValue(c), GetGValue(c), GetBValue(c)});
    }
  SelectObject(dc, oldFont);
  DeleteObject(font);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return image;
}

// The three numbers the door shows, read off its plates: each plate is the drawn word it
// matches best.
std::string NumbersShown(const Image& s) {
  static std::vector<Image> words;
  if (words.empty())
    for (int d = 0; d < 10; ++d)
      words.push_back(
          DrawnWords(EnglishText(TEXT_ID(IDS_DIGIT_0 + d)), kWordW, kWordH, 28, true, DT_CENTER));
  std::string digits;
  for (int place = 0; place < 3; ++place) {
    const int left = kWordsLeft + place * (kWordW + kWordGap);
    int best = 0, fewest = kWordW * kWordH + 1;
    for (int d = 0; d < 10; ++d) {
      const int wrong = RegionMismatches(s, left, kWordsTop, words[std::size_t(d)], 0, 0, kWordW, kWordH);
      if (wrong < fewest) fewest = wrong, best = d;
    }
    EXPECT_EQ(fewest, 0) << "plate " << place << " is none of the words";
    digits += char('0' + best);
  }
  return digits;
}

void HoldMouse(const XSession& x, int px, int py, const char* seconds) {
  x.Run({"xdotool", "mousemove", std::to_string(px), std::to_string(py), "mousedown", "1", "sleep",
         seconds, "mouseup", "1"});
}

// Info, the grown-ups' button held with the mouse: the door; false when it did not come.
bool OpenDoorWithMouse(const XSession& x, Image& shot) {
  x.Click(kInfoX, kInfoY);
  if (!WaitFor(x, 10, shot, InfoUp)) return false;
  HoldMouse(x, kGrownUpsX, kGrownUpsY, "3.3");
  return WaitFor(x, 10, shot, DoorUp);
}

// Through the door with the keys alone: i, Tab to the grown-ups' button, Space held, the digits.
bool OpenCornerWithKeys(const XSession& x, const View& view) {
  Image picture;
  x.Type("i");
  if (!WaitForPicture(x, view, 10, picture, InfoUp)) return false;
  x.Run({"xdotool", "key", "Tab", "keydown", "space", "sleep", "3.3", "keyup", "space"});
  if (!WaitForPicture(x, view, 10, picture, DoorUp)) return false;
  x.Type(NumbersShown(picture));
  return WaitForPicture(x, view, 10, picture, CornerUp);
}

// Marks the row with the keys (from wherever the mark is) and changes it once with Enter.
void ChangeRowWithKeys(const XSession& x, int row) {
  x.Key("Home");
  for (int i = 0; i < row; ++i) x.Key("Down");
  x.Key("Return");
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

// The door opens with the held button and the numbers; a short press, Escape and wrong
// numbers do not let anyone in, and wrong numbers bring new ones.
TEST(Corner, TheDoorOpensOnlyWithTheHeldButtonAndTheNumbersShownInWords) {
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

  // Wrong numbers: the door stays, with new numbers; the right ones, clicked on the keypad.
  ASSERT_TRUE(OpenDoorWithMouse(x, shot));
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

// A child's session of 10,000 random clicks, short presses and key presses (recorded, its seed
// printed) never opens the door. Quit is locked for the run, so the child stays in the book.
TEST(Corner, TenThousandRandomClicksAndKeysOfAChildNeverOpenTheDoor) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "Xvfb is needed";
  const Book b{FreshFolder("monkey")};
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
  const fs::path record = ArtefactFolder("monkey") / "events.txt";
  std::ofstream recorded(record);
  recorded << "seed " << seed << "\n";
  constexpr int kEvents = 10000, kBatch = 500;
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

// At most N prints a day, counted across a restart: with a limit of 2, two pages go out (as
// PDF files), the third print asks nothing and makes nothing, also after a restart; yesterday's
// count does not hold today.
TEST(Corner, PrintsADayHoldOnBothSidesOfTheLimitAndAcrossARestart) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "Xvfb is needed";
  const Book b{FreshFolder("prints")};
  WriteFile(b.settings(), "prints a day = 2\n");
  const fs::path documents = b.home / "Dokumente";
  auto env = b.Env();
  env["XDG_DOCUMENTS_DIR"] = documents.string();
  auto pdfs = [&] {
    int n = 0;
    std::error_code none;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(documents, none)) ++n;
    return n;
  };
  // p, "Save as PDF" (the first choice without printers), the box saying where it went.
  auto print = [&](int want) {
    Image shot;
    const Image before = SettledScreenshot(x);
    x.Type("p");
    const bool dialog = WaitFor(x, 3, shot, [&](const Image& s) {
      return RegionMismatches(s, 230, 240, before, 230, 240, 340, 120) > 1000;
    });
    if (dialog) {
      x.Key("Return");
      // The box that says where the page went comes once the file is there: Enter closes it.
      const bool saved = WaitUntil(15, [&] { return pdfs() == want; }) &&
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
  };
  KillOnLeaving book{-1};
  ASSERT_TRUE(StartOnPage0(x, b.home, {}, env, book));
  EXPECT_TRUE(print(1)) << "the first print of the day";
  EXPECT_TRUE(print(2)) << "the second print of the day";
  EXPECT_FALSE(print(3)) << "a third print past the limit of two";
  EXPECT_EQ(pdfs(), 2);
  EXPECT_EQ(Quit(x, book), std::optional<int>(0));
  ASSERT_TRUE(StartOnPage0(x, b.home, {}, env, book));
  EXPECT_FALSE(print(3)) << "a restart gave the day's prints back";
  EXPECT_EQ(Quit(x, book), std::optional<int>(0));
  // Yesterday's two prints: today starts again.
  std::ofstream(b.home / "data" / "paintwick" / ".prints-today") << "2000-01-01 2\n";
  ASSERT_TRUE(StartOnPage0(x, b.home, {}, env, book));
  EXPECT_TRUE(print(3)) << "yesterday's count held today";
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
// corner's change still acts for the run, and the parent is told.
TEST(Corner, AnUnwritableSettingsFileKeepsTheChoiceForTheRunAndSaysSo) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
  };
  const Case cases[] = {
      {"read-only",
       [](const fs::path& file) {
         WriteFile(file, "music = off\n");
         fs::permissions(file, static_cast<fs::perms>(0444));
       }},
      {"a folder in its place", [](const fs::path& file) { fs::create_directories(file); }},
      {"a full disk",
       [](const fs::path& file) {
         fs::create_directories(file.parent_path());
         fs::create_symlink("/dev/full", file);
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XSession x;
    ASSERT_TRUE(x.ok()) << "Xvfb is needed";
    const Book b{FreshFolder("unwritable-" + std::to_string(++n))};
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
}

// The sounds from the corner, as they come out (SDL's disk driver records the output): off is
// silence at once, on again with the volume at 25 per cent is a quarter as loud, and the file
// keeps both for the next start. Loudness is compared on Undo's sound, which is always the
// same (a fill picks one of several).
TEST(Corner, SoundsOffAndTheirVolumeAreHeardAtOnce) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "Xvfb is needed";
  const Book b{FreshFolder("sounds")};
  WriteFile(b.settings(), "music = off\n");
  const fs::path audio = b.home / "audio.raw";
  auto env = b.Env();
  env["SDL_AUDIODRIVER"] = "disk";
  env["SDL_DISKAUDIOFILE"] = audio.string();
  KillOnLeaving book{-1};
  const auto page0 = StartOnPage0(x, b.home, {}, env, book);
  ASSERT_TRUE(page0);
  // The loudest sample recorded from byte `from` on.
  std::size_t size = 0;
  auto loudest = [&](std::size_t from) { return LoudestRecorded(audio, from, size); };
  const auto area = PickArea(*page0);
  ASSERT_FALSE(area.empty());
  const auto [cx, cy] = area[area.size() / 2];
  auto shown = [&] { return x.Screenshot().at(kPageX + cx, kPageY + cy); };
  // A fill of the area, then (once the fill's own sound is over) its Undo: the loudest sample
  // from the Undo on.
  auto undoPeak = [&] {
    Image shot;
    const Rgb was = shown();
    x.Click(kPageX + cx, kPageY + cy);
    EXPECT_TRUE(WaitFor(x, 15, shot, [&](const Image& s) {
      return !(s.at(kPageX + cx, kPageY + cy) == was);
    })) << "no fill";
    std::this_thread::sleep_for(std::chrono::seconds(2));
    loudest(0);
    const std::size_t from = size;
    x.Key("ctrl+z");
    EXPECT_TRUE(WaitFor(x, 15, shot, [&](const Image& s) {
      return s.at(kPageX + cx, kPageY + cy) == was;
    })) << "no undo";
    WaitUntil(1.5, [&] { return loudest(from) > 0.01f; });
    std::this_thread::sleep_for(std::chrono::milliseconds(700));  // the whole of the sound
    return loudest(from);
  };
  const float full = undoPeak();
  ASSERT_GT(full, 0.01f) << "Undo was not heard";
  ASSERT_LT(full, 0.99f) << "Undo's sound is clipped: its level cannot be compared";

  ASSERT_TRUE(OpenCornerWithKeys(x, kOneToOne));
  ChangeRowWithKeys(x, kSounds);
  x.Key("Escape");
  EXPECT_LE(undoPeak(), 1e-5f) << "a sound was heard with the sounds off";

  ASSERT_TRUE(OpenCornerWithKeys(x, kOneToOne));
  ChangeRowWithKeys(x, kSounds);
  for (int i = 0; i < 3; ++i) ChangeRowWithKeys(x, kSoundsVolume);  // 100, 75, 50, 25
  x.Key("Escape");
  const float quarter = undoPeak();
  EXPECT_NEAR(quarter / full, 0.25f, 0.02f) << quarter << " against " << full;
  EXPECT_EQ(QuitWith(x, kOneToOne, book), std::optional<int>(0));
  const std::string file = Slurp(b.settings());
  EXPECT_NE(file.find("sounds = on\n"), std::string::npos) << file;
  EXPECT_NE(file.find("sounds volume = 25\n"), std::string::npos) << file;
}

// With one switch the corner offers its rows by itself, one every scanning period, and the
// switch (Space) acts on the row offered: here "Back to the book".
TEST(Corner, OneSwitchStepsThroughTheRowsAndChoosesTheOneOffered) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "Xvfb is needed";
  const Book b{FreshFolder("corner-switch")};
  // A second an offer: time enough for the switch to come while the last row is offered.
  WriteFile(b.settings(), "scanning = areas\nscanning speed = 1\nmusic = off\n");
  KillOnLeaving book{-1};
  ASSERT_TRUE(StartBook(x, kOneToOne, b, book));
  ASSERT_TRUE(OpenCornerWithKeys(x, kOneToOne));
  Image picture;
  // Row after row by itself, round to the first again: every row is offered in turn.
  std::vector<int> offered;
  EXPECT_TRUE(WaitForPicture(x, kOneToOne, 30, picture, [&](const Image& s) {
    const int row = MarkedRow(s);
    if (row >= 0 && (offered.empty() || offered.back() != row)) offered.push_back(row);
    return row == int(kBack);
  })) << "the rows were not offered by themselves";
  for (std::size_t i = 1; i < offered.size(); ++i) EXPECT_EQ(offered[i], offered[i - 1] + 1);
  x.Key("space");
  EXPECT_TRUE(WaitForPicture(x, kOneToOne, 10, picture, ColouringUp))
      << "the switch did not take the row offered";
  EXPECT_EQ(Slurp(b.settings()), "scanning = areas\nscanning speed = 1\nmusic = off\n");
  EXPECT_EQ(QuitWith(x, kOneToOne, book), std::optional<int>(0));
}

// What a parent must know is listed in the corner: with a settings line the book does not
// understand the list says more than "Nothing went wrong.", which it says for a clean file.
TEST(Corner, TheCornerListsTheTroubleOfTheSettingsFile) {
  const Image nothing =
      DrawnWords(EnglishText(IDS_CORNER_NO_NOTES), kNotesW, 18, 12, false, DT_LEFT);
  for (const bool trouble : {false, true}) {
    SCOPED_TRACE(trouble ? "a line not understood" : "a clean file");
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
}

// The own pages' screen is reached through the door only, from the corner's row, and leaving
// it comes back to the corner on that row, without the door again.
TEST(Corner, OwnPagesOpenFromTheCornerAndComeBackToIt) {
  // The own pages' screen: its frame's ink edge on the cream, over the opening's colour.
  const auto ownPagesUp = [](const Image& s) {
    return s.at(71, 40) == Rgb{77, 41, 15} && s.at(73, 40) == kCream &&
           s.at(72, 72) == Rgb{250, 232, 186};
  };
  XSession x;
  ASSERT_TRUE(x.ok()) << "Xvfb is needed";
  const Book b{FreshFolder("corner-own-pages")};
  WriteFile(b.settings(), "music = off\n");
  KillOnLeaving book{-1};
  ASSERT_TRUE(StartBook(x, kOneToOne, b, book));
  Image picture;
  EXPECT_FALSE(WaitForPicture(x, kOneToOne, 1, picture, ownPagesUp)) << "open before the door";
  ASSERT_TRUE(OpenCornerWithKeys(x, kOneToOne));
  ChangeRowWithKeys(x, kOwnPages);
  ASSERT_TRUE(WaitForPicture(x, kOneToOne, 10, picture, ownPagesUp)) << "no own pages' screen";
  x.Key("Escape");
  ASSERT_TRUE(WaitForPicture(x, kOneToOne, 10, picture, CornerUp)) << "not back in the corner";
  EXPECT_EQ(MarkedRow(picture), int(kOwnPages));
  x.Key("Escape");
  EXPECT_EQ(QuitWith(x, kOneToOne, book), std::optional<int>(0));
}
