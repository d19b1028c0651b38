// The real program on a real X server, driven as a parent and a child would: start it in a fresh
// book folder, leave the intro, colour an area of the first page, turn the page, quit.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "platform/gdi/gdi_internal.h"
#include "platform/host/headless/network_namespace.h"
#include "platform/printing/png/png.h"
#include "tests/e2e/book_screen.h"
#include "tests/e2e/x_session.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

// Where a larger screen shows the 800x600 picture: scaled by one factor to fill the height or
// the width, centred between black bars.
struct ScaledScreen {
  double scale = 1;
  int left = 0, top = 0, width = 800, height = 600;
  // The screen pixel at the centre of picture pixel (x, y).
  int X(int x) const { return left + int((x + 0.5) * scale); }
  int Y(int y) const { return top + int((y + 0.5) * scale); }
};

ScaledScreen ScaledFor(int screenW, int screenH) {
  ScaledScreen s;
  s.scale = std::min(screenW / 800.0, screenH / 600.0);
  s.width = int(800 * s.scale);
  s.height = int(600 * s.scale);
  s.left = (screenW - s.width) / 2;
  s.top = (screenH - s.height) / 2;
  return s;
}

bool Near(const Rgb& a, const Rgb& b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

// How much of a picture region the scaled screen shows. Smooth scaling makes every screen pixel
// a blend of the picture pixels around its place, so a pixel counts as shown when each of its
// channels lies within the range of the 3x3 picture pixels around it.
double ScaledMatch(const Image& shot, const ScaledScreen& s, int x, int y, const Image& art, int ax,
                   int ay, int w, int h) {
  int good = 0, total = 0;
  for (int j = 1; j + 1 < h; ++j)
    for (int i = 1; i + 1 < w; ++i) {
      int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const Rgb p = art.at(ax + i + dx, ay + j + dy);
          const int c[3] = {p.r, p.g, p.b};
          for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
        }
      const Rgb seen = shot.at(s.X(x + i), s.Y(y + j));
      const int c[3] = {seen.r, seen.g, seen.b};
      bool inside = true;
      for (int k = 0; k < 3; ++k) inside = inside && c[k] >= lo[k] - 6 && c[k] <= hi[k] + 6;
      ++total;
      if (inside) ++good;
    }
  return total == 0 ? 0.0 : double(good) / total;
}

// Every pixel of the bars beside or above and below the picture is black.
int BarPixelsNotBlack(const Image& shot, const ScaledScreen& s) {
  int bad = 0;
  for (int y = 0; y < shot.height; y += 3)
    for (int x = 0; x < shot.width; x += 3) {
      const bool inPicture =
          x >= s.left && x < s.left + s.width && y >= s.top && y < s.top + s.height;
      if (!inPicture && !(shot.at(x, y) == Rgb{0, 0, 0})) ++bad;
    }
  return bad;
}

// A tiny file system for a book folder: a tmpfs of `size` in a mount namespace of this test
// process's own (the programs it starts share it, nothing outside sees it). Must be called
// before any thread starts.
bool MountTinyDisk(const fs::path& dir, const std::string& size) {
  static const std::string why = platform::headless::EnterOwnMountNamespace();
  if (!why.empty()) {
    ADD_FAILURE() << "no mount namespace of our own: " << why;
    return false;
  }
  fs::create_directories(dir);
  const std::string options = "size=" + size + ",mode=0755";
  return mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

// Frees space on the tiny disk, as a parent deleting other files would.
bool GrowTinyDisk(const fs::path& dir, const std::string& size) {
  const std::string options = "size=" + size;
  return mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT, options.c_str()) == 0;
}

std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The files the launcher puts into a new book folder: every page and the song.
std::vector<fs::path> DeliveredFiles() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(PW_BOOK_DIR))
    if (entry.path().extension() == ".pw7" || entry.path().filename() == "pwick7.mid")
      files.push_back(entry.path());
  return files;
}

// What they take on a tmpfs, which gives each file whole pages of 4 KiB, in KiB.
long DeliveredKiB() {
  long kib = 0;
  for (const fs::path& file : DeliveredFiles())
    kib += static_cast<long>((fs::file_size(file) + 4095) / 4096 * 4);
  return kib;
}

}  // namespace

// On a screen larger than the picture the book runs full screen: the picture scaled to fill the
// height (or the width), centred with black bars, and clicks land where they are seen.
class ScaledBook : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(ScaledBook, FillsTheScreenAndClicksLandOnWhatIsShown) {
  const auto [screenW, screenH] = GetParam();
  XSession x(screenW, screenH);
  ASSERT_TRUE(x.ok()) << "Xvfb is needed (scripts/install-deps.sh installs it)";
  const std::string name = "scaled-" + std::to_string(screenW) + "x" + std::to_string(screenH);
  const fs::path home = FreshFolder(name);
  const fs::path artefacts = ArtefactFolder(name);
  const std::map<std::string, std::string> env = {{"HOME", home.string()},
                                                  {"XDG_DATA_HOME", (home / "data").string()}};
  const Image ok = Shown("OKButtonUp");
  const Image frame = Art("TopBottomBorder");
  ASSERT_FALSE(ok.empty() || frame.empty()) << "art missing in " PW_ART_DIR;
  const ScaledScreen s = ScaledFor(screenW, screenH);
  ASSERT_TRUE(s.width == screenW || s.height == screenH);

  const pid_t book = x.Spawn({Launcher()}, env);
  ASSERT_GT(book, 0);
  // The book ends with the test, however the test ends.
  KillOnLeaving ender{book};
  Image shot;
  const bool intro = WaitFor(x, 10, shot, [&](const Image& i) {
    return ScaledMatch(i, s, 344, 420, ok, 0, 0, 96, 46) > 0.97;
  });
  x.SavePng((artefacts / "intro.png").string());
  ASSERT_TRUE(intro) << "no scaled OK button; " << ScaledMatch(shot, s, 344, 420, ok, 0, 0, 96, 46)
                     << " of it seen";
  EXPECT_EQ(BarPixelsNotBlack(shot, s), 0);
  // The intro's dotted background reaches the picture's edges: nothing of it is cut off.
  EXPECT_FALSE(shot.at(s.left + 2, s.top + 2) == (Rgb{0, 0, 0}));
  EXPECT_FALSE(shot.at(s.left + s.width - 3, s.top + s.height - 3) == (Rgb{0, 0, 0}));

  // A click on the scaled OK button leaves the intro for the colouring screen.
  x.Click(s.X(344 + 48), s.Y(420 + 23));
  ASSERT_TRUE(WaitFor(x, 10, shot, [&](const Image& i) {
    return ScaledMatch(i, s, 0, 0, frame, 0, 0, 800, 12) > 0.97;
  })) << "the click on OK did not leave the intro";
  EXPECT_LT(ScaledMatch(shot, s, 344, 420, ok, 0, 0, 96, 46), 0.5);

  // A click inside an area of the page colours that area, and only that one.
  const auto page0 = ReadPage(home / "data" / "paintwick" / "compgam.pw7");
  ASSERT_TRUE(page0);
  const auto area = PickArea(*page0);
  ASSERT_FALSE(area.empty());
  std::vector<std::pair<int, int>> inner, paperOutside;
  {
    std::vector<std::uint8_t> in(page0->pixels.size());
    for (auto [ax, ay] : area) in[std::size_t(ay) * kPageW + std::size_t(ax)] = 1;
    auto inside = [&](int px, int py) {
      return px >= 0 && py >= 0 && px < kPageW && py < kPageH &&
             in[std::size_t(py) * kPageW + std::size_t(px)];
    };
    for (auto [ax, ay] : area)
      if (inside(ax - 1, ay) && inside(ax + 1, ay) && inside(ax, ay - 1) && inside(ax, ay + 1) &&
          inside(ax - 1, ay - 1) && inside(ax + 1, ay + 1) && inside(ax + 1, ay - 1) &&
          inside(ax - 1, ay + 1))
        inner.push_back({ax, ay});
    for (int py = 1; py + 1 < kPageH; py += 5)
      for (int px = 1; px + 1 < kPageW; px += 5) {
        bool flatPaper = true;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            flatPaper =
                flatPaper && page0->at(px + dx, py + dy) == 225 && !inside(px + dx, py + dy);
        if (flatPaper) paperOutside.push_back({px, py});
      }
  }
  ASSERT_GT(inner.size(), 500u);
  const auto [cx, cy] = inner[inner.size() / 2];
  x.Click(s.X(kPageX + cx), s.Y(kPageY + cy));
  auto coloured = [&](const Image& i) {
    for (auto [ax, ay] : inner)
      if (!Near(i.at(s.X(kPageX + ax), s.Y(kPageY + ay)), kColour29, 12)) return false;
    return true;
  };
  const bool filled = WaitFor(x, 15, shot, coloured);
  x.SavePng((artefacts / "coloured.png").string());
  EXPECT_TRUE(filled) << "the click did not colour the area under it";
  int changed = 0;
  for (auto [px, py] : paperOutside)
    if (!Near(shot.at(s.X(kPageX + px), s.Y(kPageY + py)), kPaper, 12)) ++changed;
  EXPECT_EQ(changed, 0) << "paper outside the clicked area changed";
}

INSTANTIATE_TEST_SUITE_P(LargerScreens, ScaledBook,
                         testing::Values(std::pair{1280, 1024}, std::pair{1920, 1080}),
                         [](const testing::TestParamInfo<std::pair<int, int>>& info) {
                           return std::to_string(info.param.first) + "x" +
                                  std::to_string(info.param.second);
                         });

// A whole session with the terminal watched: start, colour, open the print dialog and cancel
// it, quit. Nothing is printed: no word from the program, nor from the libraries below it
// (the X libraries, the synthesizer, the printing libraries; its sound goes to SDL's silent
// driver, as every test's does that does not listen).
TEST(Book, AWholeSessionPrintsNothing) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "Xvfb is needed (scripts/install-deps.sh installs it)";
  const fs::path home = FreshFolder("quiet");
  const fs::path output = home / "terminal.txt";
  const Image ok = Shown("OKButtonUp");
  ASSERT_FALSE(ok.empty()) << "art missing in " PW_ART_DIR;
  const pid_t book =
      x.Spawn({Launcher()}, {{"HOME", home.string()}, {"XDG_DATA_HOME", (home / "data").string()}},
              output.string());
  ASSERT_GT(book, 0);
  KillOnLeaving ender{book};

  Image shot;
  ASSERT_TRUE(WaitFor(x, 10, shot, ShowsIntro));
  x.Key("Return");
  const auto page0 = ReadPage(home / "data" / "paintwick" / "compgam.pw7");
  ASSERT_TRUE(page0);
  ASSERT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) { return PageMismatches(s, *page0) == 0; }));
  const auto area = PickArea(*page0);
  ASSERT_FALSE(area.empty());
  ASSERT_TRUE(ColourArea(x, area, shot));
  const Image coloured = shot;

  // The print button opens the print dialog over the page; Escape cancels it.
  x.Click(357, 33);
  auto pageCovered = [&](const Image& s) {
    return RegionMismatches(s, 230, 240, coloured, 230, 240, 340, 120) > 1000;
  };
  ASSERT_TRUE(WaitFor(x, 10, shot, pageCovered)) << "no print dialog";
  x.Key("Escape");
  ASSERT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) {
    return RegionMismatches(s, 70, 70, coloured, 70, 70, 660, 460) == 0;
  })) << "the print dialog stayed";

  EXPECT_EQ(Quit(x, ender), std::optional<int>(0)) << "no closing screen, or the book did not end";

  std::ifstream in(output);
  const std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(printed, "");
}

// The book says it, so in the book's language too; nothing is copied into the book folder.
TEST(Book, WithoutADisplayTheLauncherSaysSoAndFails) {
  struct Case {
    const char* language;
    const char* line;
  };
  const Case cases[] = {
      {"en_GB.UTF-8",
       "paintwick: cannot reach the graphical display: start Paintwick from your desktop."},
      {"de_DE.UTF-8",
       "paintwick: der grafische Bildschirm ist nicht erreichbar: starten Sie Paintwick von "
       "Ihrem Desktop aus."},
  };
  for (const Case& c : cases) {
    const fs::path home = FreshFolder(std::string("no-display-") + c.language);
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u LANGUAGE -u LC_ALL "
                                "-u LC_MESSAGES -u XDG_DATA_HOME -u XDG_CONFIG_HOME LANG=" +
                                std::string(c.language) +
                                " HOME=" + home.string() + " " + Launcher() + " 2>" +
                                (home / "err.txt").string();
    const int status = std::system(command.c_str());
    EXPECT_NE(status, 0);
    std::ifstream err(home / "err.txt");
    std::string line, extra;
    std::getline(err, line);
    EXPECT_EQ(line, c.line);
    EXPECT_FALSE(std::getline(err, extra)) << "more than one line: " << extra;
    EXPECT_FALSE(fs::exists(home / ".local/share/paintwick")) << "the book folder was filled";
  }
}

TEST(Book, WithADisplayThatDoesNotAnswerTheBookSaysSoInOneLine) {
  // A display number no server of this machine holds (another test's Xvfb may hold one).
  int number = 4093;
  while (fs::exists("/tmp/.X11-unix/X" + std::to_string(number))) ++number;
  const std::string display = ":" + std::to_string(number);
  const fs::path home = FreshFolder("dead-display");
  const std::string command = "env -u WAYLAND_DISPLAY DISPLAY=" + display +
                              " HOME=" + home.string() + " " + Launcher() + " >" +
                              (home / "out.txt").string() + " 2>&1";
  const int status = std::system(command.c_str());
  EXPECT_NE(status, 0);
  std::ifstream out(home / "out.txt");
  std::string line, extra;
  std::getline(out, line);
  EXPECT_NE(line.find("cannot reach the graphical display " + display), std::string::npos) << line;
  EXPECT_FALSE(std::getline(out, extra)) << "more than one line: " << extra;
}

TEST(Book, AChildColoursAPageTurnsItAndQuits) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "Xvfb is needed (scripts/install-deps.sh installs it)";
  const fs::path home = FreshFolder("home");
  const fs::path artefacts = ArtefactFolder("child-session");
  const std::map<std::string, std::string> env = {{"HOME", home.string()},
                                                  {"XDG_DATA_HOME", (home / "data").string()}};
  const fs::path book = home / "data" / "paintwick";

  const Image ok = Shown("OKButtonUp");
  const Image frame = Art("TopBottomBorder");
  const Image title0 = Shown("title-compgam"), title1 = Shown("title-dollhous");
  ASSERT_FALSE(ok.empty() || frame.empty() || title0.empty() || title1.empty())
      << "art missing in " PW_ART_DIR " or " PW_E2E_SHOWN_DIR;

  // The intro appears within 2 seconds with its OK button at 344, 420.
  const auto started = std::chrono::steady_clock::now();
  const pid_t book_pid = x.Spawn({Launcher()}, env);
  ASSERT_GT(book_pid, 0);
  KillOnLeaving ender{book_pid};
  Image shot;
  const bool intro = WaitFor(x, 10, shot, ShowsIntro);
  const double intro_seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  x.SavePng((artefacts / "intro.png").string());
  ASSERT_TRUE(intro) << "no intro with its OK button";
  EXPECT_LT(intro_seconds, 2.0);
  // In English the button shows its word exactly as the real program lettered it.
  EXPECT_EQ(RegionMismatches(shot, 344, 420, ok, 0, 0, 96, 46), 0) << "the OK button's word";

  // The book folder was filled the first time.
  for (const char* name : {"compgam.pw7", "dollhous.pw7", "farmset.pw7", "stuffed.pw7",
                           "tricycle.pw7", "buy_me7.pw7", "pwick7.mid"})
    EXPECT_TRUE(fs::exists(book / name)) << name;
  const auto page0 = ReadPage(book / "compgam.pw7");
  const auto page1 = ReadPage(book / "dollhous.pw7");
  ASSERT_TRUE(page0 && page1);

  // Enter leads to the colouring screen: the frame, page 0 and its title (row 11).
  x.Key("Return");
  ASSERT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) { return PageMismatches(s, *page0) == 0; }))
      << PageMismatches(shot, *page0) << " page pixels differ";
  EXPECT_EQ(RegionMismatches(shot, 0, 0, frame, 0, 0, 800, 12), 0) << "top frame";
  EXPECT_EQ(RegionMismatches(shot, 0, 590, frame, 0, 130, 800, 10), 0) << "bottom frame";
  EXPECT_EQ(RegionMismatches(shot, kTitleBandX, kTitleBandY, title0, 0, 0, kTitleBandW, kTitleBandH),
            0)
      << "the title of page 0";

  // A click inside a known area paints exactly that area in colour 29.
  const auto area = PickArea(*page0);
  ASSERT_FALSE(area.empty());
  auto filled = [&](const Image& s) { return ShowsColour29(s, area); };
  ASSERT_TRUE(ColourArea(x, area, shot)) << "the area was not filled";
  shot = SettledScreenshot(x);
  x.SavePng((artefacts / "colouring.png").string());
  EXPECT_TRUE(filled(shot));
  Page expected = *page0;
  for (auto [ax, ay] : area) expected.pixels[std::size_t(ay) * kPageW + std::size_t(ax)] = 29;
  EXPECT_EQ(PageMismatches(shot, expected), 0) << "pixels outside the area changed";

  // Page Down shows page 1 with its title (row 13).
  x.Key("Next");
  EXPECT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) { return PageMismatches(s, *page1) == 0; }));
  EXPECT_EQ(RegionMismatches(shot, kTitleBandX, kTitleBandY, title1, 0, 0, kTitleBandW, kTitleBandH),
            0)
      << "the title of page 1";

  // A second copy started meanwhile ends with 0 and opens no second window.
  const pid_t second = x.Spawn({Launcher()}, env);
  ASSERT_GT(second, 0);
  EXPECT_EQ(WaitExit(second, 15), std::optional<int>(0));
  EXPECT_EQ(x.WindowsNamed("Paintwick 7"), 1);

  // Back to page 0, "q" shows the closing screen; its button ends the program with 0.
  x.Key("Prior");
  EXPECT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) { return filled(s); }));
  x.Type("q");
  ASSERT_TRUE(WaitFor(x, 10, shot, ClosingScreenUp)) << "no closing screen";
  x.SavePng((artefacts / "closing.png").string());
  EXPECT_EQ(LeaveClosingScreen(x, ender), std::optional<int>(0));

  // compgam.pw7 is now an 8-bit page holding the fill.
  int bits = 0;
  const auto saved = ReadPage(book / "compgam.pw7", &bits);
  ASSERT_TRUE(saved);
  EXPECT_EQ(bits, 8);
  EXPECT_EQ(fs::file_size(book / "compgam.pw7"), 304678u);
  int unfilled = 0;
  for (auto [ax, ay] : area)
    if (saved->at(ax, ay) != 29) ++unfilled;
  EXPECT_EQ(unfilled, 0);
}

namespace {

// A line drawing as a parent might save it from a drawing program: a grid of boxes, each with a
// shape inside (`circles` picks circles or diamonds, so two pictures differ).
std::string GridSvg(bool circles) {
  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"300\">"
      "<g fill=\"none\" stroke=\"black\" stroke-width=\"2\">";
  for (int k = 0; k < 12; ++k) {
    const int x = 20 + 92 * (k % 4), y = 20 + 92 * (k / 4);
    svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\" width=\"80\" height=\"80\"/>";
    if (circles)
      svg += "<circle cx=\"" + std::to_string(x + 40) + "\" cy=\"" + std::to_string(y + 40) +
             "\" r=\"25\"/>";
    else
      svg += "<path d=\"M" + std::to_string(x + 40) + " " + std::to_string(y + 10) + " l30 30 " +
             "l-30 30 l-30 -30 z\"/>";
  }
  return svg + "</g></svg>";
}

std::vector<Rgb> TitleRowOnScreen(const Image& shot) {
  std::vector<Rgb> row;
  for (int y = 561; y < 571; ++y)
    for (int x = 330; x < 470; ++x) row.push_back(shot.at(x, y));
  return row;
}

// A page after the six has its title lettered on the plate, and not the first pages' titles.
bool ShowsLetteringOfItsOwn(const Image& shot) {
  for (const char* title : {"title-compgam", "title-dollhous"})
    if (RegionMismatches(shot, kTitleBandX, kTitleBandY, Shown(title), 0, 0, kTitleBandW,
                         kTitleBandH) == 0)
      return false;
  int dark = 0;
  for (const Rgb& p : TitleRowOnScreen(shot)) dark += p.r < 140 && p.g < 100 && p.b < 60;
  return dark > 20;
}

}  // namespace

namespace {

// The page file holds the colouring: an 8-bit working page with the area in colour 29.
void ExpectSavedWithAreaFilled(const fs::path& file, const std::vector<std::pair<int, int>>& area) {
  int bits = 0;
  const auto saved = ReadPage(file, &bits);
  ASSERT_TRUE(saved) << file;
  EXPECT_EQ(bits, 8) << file;
  int unfilled = 0;
  for (auto [ax, ay] : area) unfilled += saved->at(ax, ay) != 29;
  EXPECT_EQ(unfilled, 0) << file;
}

}  // namespace

// A title in Chinese, or in Arabic (joined, read right to left), is lettered on the plate by the
// real program with the glyphs of a face that has them (not the missing-glyph box): the plate on
// screen is, pixel for pixel, the platform's shaped drawing of the title (which the platform's
// tests compare with HarfBuzz's own shaping) in the plate's lettering, bold at 10 pixels,
// centred in its band.
struct SCRIPT_TITLE {
  const char* name;
  std::string title;     // UTF-8
  std::u16string wide;   // the same characters
};

class ScriptTitle : public testing::TestWithParam<SCRIPT_TITLE> {};

TEST_P(ScriptTitle, IsLetteredOnThePlateWithItsOwnGlyphs) {
  const SCRIPT_TITLE& c = GetParam();
  XSession x;
  ASSERT_TRUE(x.ok()) << "Xvfb is needed (scripts/install-deps.sh installs it)";
  const fs::path home = FreshFolder(std::string(c.name) + "-title");
  const fs::path data = home / "data", book = data / "paintwick";
  std::ofstream(home / "cat.svg") << GridSvg(true);
  const std::string& title = c.title;
  const std::string command = "XDG_DATA_HOME=" + data.string() + " " PW_IMPORT " " +
                              (home / "cat.svg").string() + " --title '" + title + "' >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const auto own = ReadPage(book / "own-001.pw7");
  ASSERT_TRUE(own);

  const pid_t pid =
      x.Spawn({Launcher()}, {{"HOME", home.string()}, {"XDG_DATA_HOME", data.string()}});
  ASSERT_GT(pid, 0);
  KillOnLeaving ender{pid};
  Image shot;
  ASSERT_TRUE(WaitFor(x, 10, shot, ShowsIntro));
  x.Key("Return");
  const auto page0 = ReadPage(book / "compgam.pw7");
  ASSERT_TRUE(page0);
  ASSERT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) { return PageMismatches(s, *page0) == 0; }));
  x.Key("Prior");
  ASSERT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) { return PageMismatches(s, *own) == 0; }));
  x.SavePng((ArtefactFolder(std::string(c.name) + "-title") / "plate.png").string());

  // The band of the plate the title is lettered in, drawn here by the platform alone.
  constexpr int kLeft = 338, kTop = 559, kWidth = 124, kHeight = 14;
  const Rgb plate = shot.at(kLeft, kTop);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, kWidth, kHeight);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  HBRUSH paper = CreateSolidBrush(RGB(plate.r, plate.g, plate.b));
  RECT band{0, 0, kWidth, kHeight};
  FillRect(dc, &band, paper);
  HFONT font = CreateFontA(-10, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "arial bold");
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(77, 41, 15));
  DrawTextA(dc, title.c_str(), -1, &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  const platform::core::Surface& drawn = *platform::gdi::BitmapSurface(bitmap);
  int differ = 0, ink = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x0 = 0; x0 < kWidth; ++x0) {
      const std::uint32_t p = drawn.at(x0, y);
      const Rgb& s = shot.at(kLeft + x0, kTop + y);
      differ += s.r != ((p >> 16) & 0xFF) || s.g != ((p >> 8) & 0xFF) || s.b != (p & 0xFF);
      ink += s.r != plate.r || s.g != plate.g || s.b != plate.b;
    }
  SelectObject(dc, oldFont);
  DeleteObject(font);
  DeleteObject(paper);
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  EXPECT_GT(ink, 60) << "four characters lettered";
  EXPECT_EQ(differ, 0) << "the plate is not the platform's drawing of the title";
  WORD glyphs[4] = {};
  const std::u16string& wide = c.wide;
  HDC probe = CreateCompatibleDC(nullptr);
  HFONT probeFont = CreateFontA(-10, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "arial bold");
  HGDIOBJ oldProbe = SelectObject(probe, probeFont);
  ASSERT_EQ(GetGlyphIndicesW(probe, reinterpret_cast<LPCWSTR>(wide.c_str()), 4, glyphs,
                             GGI_MARK_NONEXISTING_GLYPHS),
            4u);
  SelectObject(probe, oldProbe);
  DeleteObject(probeFont);
  DeleteDC(probe);
  for (const WORD g : glyphs) EXPECT_NE(g, 0xFFFF) << "a face with the characters was found";

  EXPECT_EQ(Quit(x, ender), std::optional<int>(0)) << "no closing screen, or the book did not end";
}

INSTANTIATE_TEST_SUITE_P(
    Book, ScriptTitle,
    testing::Values(
        SCRIPT_TITLE{"chinese", "\xE5\xB0\x8F\xE7\x8C\xAB\xE7\x9A\x84\xE7\x94\xBB",  // 小猫的画
                     u"\u5C0F\u732B\u7684\u753B"},
        SCRIPT_TITLE{"arabic", "\xD9\x82\xD8\xB7\xD8\xAA\xD9\x8A",  // قطتي, "my cat"
                     u"\u0642\u0637\u062A\u064A"}),
    [](const testing::TestParamInfo<SCRIPT_TITLE>& info) { return std::string(info.param.name); });

// A parent imports two pictures with titles of their own; the child finds them by Page Up from
// the first page, each with its title on the plate, colours the second one, and Quit keeps the
// colouring in its file.
TEST(Book, PagesImportedByAParentJoinTheBook) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "Xvfb is needed (scripts/install-deps.sh installs it)";
  const fs::path home = FreshFolder("own-pages");
  const fs::path data = home / "data", book = data / "paintwick";
  const Image ok = Shown("OKButtonUp");
  ASSERT_FALSE(ok.empty()) << "missing in " PW_E2E_SHOWN_DIR;
  std::ofstream(home / "cat.svg") << GridSvg(true);
  std::ofstream(home / "dog.svg") << GridSvg(false);
  // Titles in UTF-8 beyond Latin-1: the plate letters "Zoë’s cat" and "Łukasz’s dog".
  for (const auto& [picture, title] : {std::pair{"cat.svg", "Zo\xC3\xAB\xE2\x80\x99s cat"},
                                       {"dog.svg", "\xC5\x81ukasz\xE2\x80\x99s dog"}}) {
    const std::string command = "XDG_DATA_HOME=" + data.string() + " " PW_IMPORT " " +
                                (home / picture).string() + " --title '" + title + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  const auto own1 = ReadPage(book / "own-001.pw7");
  const auto own2 = ReadPage(book / "own-002.pw7");
  ASSERT_TRUE(own1 && own2);

  const pid_t pid =
      x.Spawn({Launcher()}, {{"HOME", home.string()}, {"XDG_DATA_HOME", data.string()}});
  ASSERT_GT(pid, 0);
  KillOnLeaving ender{pid};
  Image shot;
  ASSERT_TRUE(WaitFor(x, 10, shot, ShowsIntro));
  x.Key("Return");
  const auto page0 = ReadPage(book / "compgam.pw7");  // the launcher added the six meanwhile
  ASSERT_TRUE(page0);
  ASSERT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) { return PageMismatches(s, *page0) == 0; }));

  // Page Up from page 0: the second own page, with its own title.
  x.Key("Prior");
  ASSERT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) { return PageMismatches(s, *own2) == 0; }))
      << PageMismatches(shot, *own2) << " pixels differ from own-002.pw7";
  EXPECT_TRUE(ShowsLetteringOfItsOwn(shot));
  const std::vector<Rgb> dogTitle = TitleRowOnScreen(shot);

  const auto area = PickArea(*own2);
  ASSERT_FALSE(area.empty());
  auto filled = [&](const Image& s) { return ShowsColour29(s, area); };
  ASSERT_TRUE(ColourArea(x, area, shot)) << "the area was not filled";
  x.SavePng((ArtefactFolder("own-pages") / "coloured.png").string());

  // Up once more: the first own page and the other title; Down: back to the coloured page.
  x.Key("Prior");
  ASSERT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) { return PageMismatches(s, *own1) == 0; }));
  EXPECT_TRUE(ShowsLetteringOfItsOwn(shot));
  EXPECT_NE(TitleRowOnScreen(shot), dogTitle) << "both own pages show the same title";
  x.Key("Next");
  ASSERT_TRUE(WaitFor(x, 10, shot, filled));
  EXPECT_EQ(TitleRowOnScreen(shot), dogTitle);

  EXPECT_EQ(Quit(x, ender), std::optional<int>(0)) << "no closing screen, or the book did not end";

  ExpectSavedWithAreaFilled(book / "own-002.pw7", area);
  const std::string check = std::string(PW_PAGECHECK " ") + (book / "own-002.pw7").string() +
                            " > " + (home / "check.txt").string();
  EXPECT_EQ(std::system(check.c_str()), 0);
  std::ifstream in(home / "check.txt");
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, (book / "own-002.pw7").string() +
                      ": a Paintwick page, 8-bit working page, coloured (clean mark 0), title "
                      "\xE2\x80\x9C\xC5\x81ukasz\xE2\x80\x99s dog\xE2\x80\x9D")
      << "the save kept the title";
}

namespace {

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// The further pages on the real book: the launcher puts them into a new book folder, Page Down
// from the last of the six reaches the first of them and Page Up from page 0 the last, each
// titled in lettering on the plate; the colouring of one is in its file after Quit and on the
// screen again at the next start.
TEST(Book, TheFurtherPagesFollowTheSixAndKeepTheirColouring) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "Xvfb is needed (scripts/install-deps.sh installs it)";
  const fs::path home = FreshFolder("further-pages");
  const fs::path book = home / "data" / "paintwick";
  auto shows = [](const Page& page) {
    return [&page](const Image& s) { return PageMismatches(s, page) == 0; };
  };
  std::vector<std::pair<int, int>> area;
  {
    KillOnLeaving ender{0};
    const auto page0 = StartOnPage0(x, home, {}, {}, ender);
    ASSERT_TRUE(page0) << "the book did not come to page 0";
    const auto whale = ReadPage(book / "whale.pw7");
    const auto tower = ReadPage(book / "tower.pw7");
    ASSERT_TRUE(whale && tower) << "the launcher did not put the further pages in";
    Image shot;
    for (int turn = 0; turn < 6; ++turn) x.Key("Next");
    ASSERT_TRUE(WaitFor(x, 10, shot, shows(*whale)))
        << PageMismatches(shot, *whale) << " pixels differ from whale.pw7";
    EXPECT_TRUE(ShowsLetteringOfItsOwn(shot));
    const std::vector<Rgb> whaleTitle = TitleRowOnScreen(shot);
    for (int turn = 0; turn < 6; ++turn) x.Key("Prior");
    ASSERT_TRUE(WaitFor(x, 10, shot, shows(*page0)));
    x.Key("Prior");
    ASSERT_TRUE(WaitFor(x, 10, shot, shows(*tower)))
        << PageMismatches(shot, *tower) << " pixels differ from tower.pw7";
    EXPECT_TRUE(ShowsLetteringOfItsOwn(shot));
    EXPECT_NE(TitleRowOnScreen(shot), whaleTitle);
    area = PickArea(*tower);
    ASSERT_FALSE(area.empty());
    ASSERT_TRUE(ColourArea(x, area, shot)) << "the area was not filled";
    EXPECT_EQ(Quit(x, ender), std::optional<int>(0))
        << "no closing screen, or the book did not end";
  }
  ExpectSavedWithAreaFilled(book / "tower.pw7", area);

  KillOnLeaving again{0};
  ASSERT_TRUE(StartOnPage0(x, home, {}, {}, again));
  x.Key("Prior");
  Image shot;
  EXPECT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) { return ShowsColour29(s, area); }))
      << "the colouring did not come back after a restart";
  EXPECT_EQ(Quit(x, again), std::optional<int>(0));
}

namespace {

// The page chooser's grid in the opening: three pictures a row at three tenths of the page.
constexpr int kChooserCellW = 220, kChooserCellH = 172;
constexpr Rgb kChooserCream{255, 243, 208};

// Where page point (x, y) of page `page` shows in the chooser scrolled by `scroll` pixels.
std::pair<int, int> ChooserSpot(int page, int x, int y, int scroll) {
  return {kPageX + (page % 3) * kChooserCellW + 11 + x * 3 / 10,
          kPageY + (page / 3) * kChooserCellH - scroll + 8 + y * 3 / 10};
}

// A point of the area whose whole patch in the chooser's picture lies in the area.
std::pair<int, int> InnerPointOf(const std::vector<std::pair<int, int>>& area) {
  std::set<std::pair<int, int>> in(area.begin(), area.end());
  for (auto [x, y] : area) {
    const int tx = x * 3 / 10, ty = y * 3 / 10;
    bool whole = true;
    for (int py = ty * kPageH / 138; py <= (ty + 1) * kPageH / 138 && whole; ++py)
      for (int px = tx * kPageW / 198; px <= (tx + 1) * kPageW / 198 && whole; ++px)
        whole = in.count({px, py}) > 0;
    if (whole) return {x, y};
  }
  return {-1, -1};
}

bool ChooserUp(const Image& shot) {
  return shot.at(kPageX + 3, kPageY + 3) == kChooserCream;
}

}  // namespace

// The page chooser on the real book: Home shows it, the keys open the twentieth page, which is
// coloured; back in the chooser its picture shows the colour; the wheel and a click open it
// again; and after a restart the chooser still shows the colouring.
TEST(Book, ThePageChooserOpensTheTwentiethPageAndShowsItsColouring) {
  XSession x;
  if (!x.ok()) GTEST_SKIP() << "Xvfb is not installed";
  const fs::path home = FreshFolder("chooser");
  const fs::path book = home / "data" / "paintwick";
  const auto twentieth = ReadPage(fs::path(PW_BOOK_DIR) / "spacetrp.pw7");  // page 19
  ASSERT_TRUE(twentieth);
  const auto area = PickArea(*twentieth);
  ASSERT_FALSE(area.empty());
  const auto [ix, iy] = InnerPointOf(area);
  ASSERT_GE(ix, 0) << "no area big enough to show in the picture";
  auto shows = [](const Page& page) {
    return [&page](const Image& s) { return PageMismatches(s, page) == 0; };
  };
  auto colouredAt = [&, ix = ix, iy = iy](int scroll) {
    return [=](const Image& s) {
      const auto [sx, sy] = ChooserSpot(19, ix, iy, scroll);
      return ChooserUp(s) && s.at(sx, sy) == kColour29;
    };
  };
  {
    KillOnLeaving ender{0};
    const auto page0 = StartOnPage0(x, home, {}, {}, ender);
    ASSERT_TRUE(page0);
    Image shot;
    x.Key("Home");
    ASSERT_TRUE(WaitFor(x, 10, shot, ChooserUp)) << "no chooser";
    for (int row = 0; row < 6; ++row) x.Key("Down");
    x.Key("Right");
    x.Key("Return");
    ASSERT_TRUE(WaitFor(x, 10, shot, shows(*twentieth))) << "the twentieth page is not shown";
    ASSERT_TRUE(ColourArea(x, area, shot));
    x.Key("Home");
    // The marked twentieth page is scrolled into the opening: its row at the bottom.
    ASSERT_TRUE(WaitFor(x, 10, shot, colouredAt(7 * kChooserCellH - kPageH)))
        << "its picture does not show the colouring";
    x.SavePng((home / "chooser.png").string());
    // Back to page 0 from the chooser, then the chooser again, scrolled by the wheel.
    x.Key("Home");  // marks the first page
    x.Key("Return");
    ASSERT_TRUE(WaitFor(x, 10, shot, shows(*page0)));
    x.Key("Home");
    ASSERT_TRUE(WaitFor(x, 10, shot, ChooserUp));
    x.Run({"xdotool", "mousemove", "400", "300"});
    for (int notch = 0; notch < 13; ++notch) x.Run({"xdotool", "click", "5"});
    ASSERT_TRUE(WaitFor(x, 10, shot, colouredAt(13 * 60))) << "the wheel did not scroll";
    const auto [cx, cy] = ChooserSpot(19, ix, iy, 13 * 60);
    x.Click(cx, cy);
    ASSERT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) { return ShowsColour29(s, area); }))
        << "the click did not open the twentieth page";
    EXPECT_EQ(Quit(x, ender), std::optional<int>(0));
  }
  ExpectSavedWithAreaFilled(book / "spacetrp.pw7", area);
  KillOnLeaving again{0};
  ASSERT_TRUE(StartOnPage0(x, home, {}, {}, again));
  x.Key("Home");
  for (int row = 0; row < 6; ++row) x.Key("Down");
  Image shot;
  EXPECT_TRUE(WaitFor(x, 10, shot, colouredAt(7 * kChooserCellH - kPageH)))
      << "after a restart the picture does not show the colouring";
  x.Key("Escape");
  EXPECT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) { return !ChooserUp(s); }));
  EXPECT_EQ(Quit(x, again), std::optional<int>(0));
}

TEST(Book, CtrlZAfterAFillRestoresTheExactPixelsAndCtrlYBringsTheFillBack) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "Xvfb is needed";
  const fs::path home = FreshFolder("undo");
  KillOnLeaving book{-1};
  const auto page0 = StartOnPage0(x, home, {}, {}, book);
  ASSERT_TRUE(page0) << "the book did not reach page 0";
  Image shot = x.Screenshot();
  const Image before = shot;
  const auto area = PickArea(*page0);
  ASSERT_FALSE(area.empty());
  ASSERT_TRUE(ColourArea(x, area, shot));
  const Image coloured = SettledScreenshot(x);

  x.Key("ctrl+z");
  EXPECT_TRUE(WaitFor(x, 10, shot,
                      [&](const Image& s) {
                        return RegionMismatches(s, kPageX, kPageY, before, kPageX, kPageY, kPageW,
                                                kPageH) == 0;
                      }))
      << RegionMismatches(shot, kPageX, kPageY, before, kPageX, kPageY, kPageW, kPageH)
      << " page pixels differ from before the fill";
  x.Key("ctrl+y");
  EXPECT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) {
    return RegionMismatches(s, kPageX, kPageY, coloured, kPageX, kPageY, kPageW, kPageH) == 0;
  })) << "redo did not bring the fill back";
  x.Key("ctrl+z");
  EXPECT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) {
    return RegionMismatches(s, kPageX, kPageY, before, kPageX, kPageY, kPageW, kPageH) == 0;
  }));
  EXPECT_EQ(Quit(x, book), std::optional<int>(0));
  // Quit saved the page as it was undone to: no colour in it.
  const auto saved = ReadPage(home / "data" / "paintwick" / "compgam.pw7");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->pixels, page0->pixels);
}

// --window, or display = window in the settings file: a window of 800 x 600 or the largest
// whole multiple that fits, centred, the picture scaled sharp; scaling = sharp does the same on
// the full screen.
struct WindowCase {
  int screenW, screenH;
  const char* file;  // the settings file's text, or none: the first run makes it
  const char* option;
  int scale;
  int windowW, windowH;
  const char* printed;  // on the terminal, after "paintwick: <file>"
};

class BookWindow : public testing::TestWithParam<WindowCase> {};

// Named by its screen, so a test's name stays the same from one build to the next.
void PrintTo(const WindowCase& c, std::ostream* out) {
  *out << c.screenW << "x" << c.screenH << " " << c.option;
}

std::string WindowCaseName(const testing::TestParamInfo<WindowCase>& info) {
  const char* names[] = {"OptionWindow", "SettingsWindowTwice", "SharpFullScreenTwice",
                         "SharpFullScreenOnce"};
  return names[info.index];
}

TEST_P(BookWindow, AWindowOfWholeMultiplesFromTheOptionOrTheSettingsFile) {
  const WindowCase& c = GetParam();
  XSession x(c.screenW, c.screenH);
  ASSERT_TRUE(x.ok()) << "Xvfb is needed";
  const fs::path home = FreshFolder("window");
  const fs::path output = home / "terminal.txt";
  const fs::path settings = home / ".config" / "paintwick" / "settings.ini";
  if (c.file) {
    fs::create_directories(settings.parent_path());
    std::ofstream(settings) << c.file;
  }
  KillOnLeaving book{-1};
  book.pid = x.Spawn({Launcher(), c.option},
                     {{"HOME", home.string()},
                      {"XDG_CONFIG_HOME", (home / ".config").string()},
                      {"XDG_DATA_HOME", (home / "data").string()}},
                     output.string());
  ASSERT_GT(book.pid, 0);
  const int w = 800 * c.scale, h = 600 * c.scale;
  const int left = (c.screenW - w) / 2, top = (c.screenH - h) / 2;
  // Each picture pixel of the art is a square of scale x scale screen pixels.
  auto shows = [&](const Image& s, const Image& art, int x0, int y0, int step, int rows = 0) {
    for (int j = 0; j < (rows ? rows : art.height); j += step)
      for (int i = 0; i < art.width; i += step)
        for (int dy = 0; dy < c.scale; ++dy)
          for (int dx = 0; dx < c.scale; ++dx)
            if (!(s.at(left + (x0 + i) * c.scale + dx, top + (y0 + j) * c.scale + dy) ==
                  art.at(i, j)))
              return false;
    return true;
  };
  const Image ok = Shown("OKButtonUp");
  const Image ending = Shown("EndingScrn");
  const Image frame = Art("TopBottomBorder");
  ASSERT_FALSE(ok.empty() || ending.empty() || frame.empty()) << "art missing in " PW_ART_DIR;
  Image shot;
  ASSERT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) { return shows(s, ok, 344, 420, 1); }))
      << "no sharp intro in the window";
  const std::string geometry = x.Output(
      {"xdotool", "search", "--onlyvisible", "--name", "^Paintwick 7$", "getwindowgeometry"});
  EXPECT_NE(
      geometry.find("Geometry: " + std::to_string(c.windowW) + "x" + std::to_string(c.windowH)),
      std::string::npos)
      << geometry;
  // Outside the picture: the root window's black, or the full screen's bars.
  EXPECT_EQ(shot.at(left - 1, top), (Rgb{0, 0, 0}));
  x.Key("Return");
  const auto page0 = ReadPage(home / "data" / "paintwick" / "compgam.pw7");
  ASSERT_TRUE(page0);
  // A click lands on the picture pixel under it: the fill reaches the window's picture.
  const auto area = PickArea(*page0);
  ASSERT_FALSE(area.empty());
  const auto [cx, cy] = area[area.size() / 2];
  ASSERT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) {
    return shows(s, frame, 0, 0, 4, 12) && !shows(s, ok, 344, 420, 1);
  })) << "no colouring screen";
  x.Click(left + (kPageX + cx) * c.scale + c.scale / 2,
          top + (kPageY + cy) * c.scale + c.scale / 2);
  EXPECT_TRUE(WaitFor(x, 15, shot, [&](const Image& s) {
    return s.at(left + (kPageX + cx) * c.scale, top + (kPageY + cy) * c.scale) == kColour29;
  }));
  x.Type("q");
  EXPECT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) { return shows(s, ending, 0, 0, 8, 500); }))
      << "no closing screen";
  x.Click(left + (354 + 48) * c.scale, top + (544 + 23) * c.scale);
  const auto status = WaitExit(book.pid, 15);
  book.ended = status.has_value();
  EXPECT_EQ(status, std::optional<int>(0));
  // The file made on the first run, or the parent's own, untouched, with one line about a key
  // the book does not know.
  EXPECT_EQ(Slurp(output), c.printed ? "paintwick: " + settings.string() + c.printed : "");
  if (c.file) {
    EXPECT_EQ(Slurp(settings), c.file);
  } else {
    EXPECT_NE(Slurp(settings).find("\ndisplay = fullscreen\n"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Book, BookWindow,
    testing::Values(
        WindowCase{1280, 1024, nullptr, "--window", 1, 800, 600, nullptr},
        WindowCase{1700, 1300, "display = window\nvolume = 11\n", "--no-sounds", 2, 1600, 1200,
                   ", line 2: unknown key \"volume\"; ignored\n"},
        WindowCase{1700, 1300, "scaling = sharp\n", "--no-music", 2, 1700, 1300, nullptr},
        // Full screen where twice the picture does not fit: the picture 1:1 in the middle.
        WindowCase{1280, 1024, "scaling = sharp\n", "--no-music", 1, 1280, 1024, nullptr}),
    WindowCaseName);

// The disk audio driver records what the book plays. With the song in the book folder the music
// is heard on the colouring screen; with --no-music nothing is heard until the first sound
// effect; with --no-sounds as well the fill is silent too. Nothing heard is only worth saying
// over a time in which something would have been: the run with music and sounds measures how
// long the song takes to be heard on the colouring screen, the run without music how long the
// fill takes after its click, and the silent runs listen twice as long (and a quarter of a
// second) before they call it silence.
TEST(Book, NoMusicAndNoSoundsAreHeardAsSilence) {
  struct Case {
    std::vector<std::string> args;
    bool musicHeard;
    bool fillHeard;
  };
  const Case cases[] = {{{}, true, true},
                        {{"--no-music"}, false, true},
                        {{"--no-music", "--no-sounds"}, false, false}};
  using Clock = std::chrono::steady_clock;
  double musicAfter = 0, fillAfter = 0;  // seconds, from the run with both
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    XSession x;
    ASSERT_TRUE(x.ok()) << "Xvfb is needed";
    const fs::path home = FreshFolder("audio-" + std::to_string(++n));
    const fs::path audio = home / "audio.raw";
    KillOnLeaving book{-1};
    const auto page0 =
        StartOnPage0(x, home, c.args,
                     {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", audio.string()}}, book);
    ASSERT_TRUE(page0);
    const auto onPage = Clock::now();
    // The loudest sample recorded from byte `from` on.
    std::size_t size = 0;
    auto loudest = [&](std::size_t from) { return LoudestRecorded(audio, from, size); };
    auto since = [](Clock::time_point t) {
      return std::chrono::duration<double>(Clock::now() - t).count();
    };
    // Without music the output opens only for the first effect: until then nothing at all is
    // recorded, or silence.
    if (c.musicHeard) {
      EXPECT_TRUE(WaitUntil(10, [&] { return loudest(0) > 0.01f; })) << "the song was not heard";
      musicAfter = since(onPage);
    } else {
      WaitUntil(2 * musicAfter + 0.25, [&] { return loudest(0) > 1e-5f; });
      EXPECT_LE(loudest(0), 1e-5f) << "something was heard before any sound effect";
    }
    const std::size_t before = size;
    const auto area = PickArea(*page0);
    ASSERT_FALSE(area.empty());
    Image shot;
    const auto clicked = Clock::now();
    ASSERT_TRUE(ColourArea(x, area, shot));
    if (c.fillHeard) {
      EXPECT_TRUE(WaitUntil(5, [&] { return loudest(before) > 0.01f; }))
          << "the fill was not heard";
      if (!c.musicHeard) fillAfter = since(clicked);
    } else {
      WaitUntil(2 * fillAfter + 0.25, [&] { return loudest(before) > 1e-5f; });
      EXPECT_LE(loudest(before), 1e-5f) << "a sound was heard with --no-sounds";
    }
    EXPECT_EQ(Quit(x, book), std::optional<int>(0));
  }
}

struct TimerCase {
  const char* name;
  std::vector<std::string> args;
  const char* settings;  // the settings file's text, or none
  bool songIsAFolder;
  bool timer;
};

void PrintTo(const TimerCase& c, std::ostream* out) {
  *out << c.name;
}

class BookTimer : public testing::TestWithParam<TimerCase> {};

TEST_P(BookTimer, WithoutMusicNoTimerThreadRunsAndWithMusicItWakesInBatches) {
  const TimerCase& c = GetParam();
  XSession x;
  ASSERT_TRUE(x.ok()) << "Xvfb is needed";
  const fs::path home = FreshFolder("timer");
  if (c.settings) {
    const fs::path settings = home / ".config" / "paintwick" / "settings.ini";
    fs::create_directories(settings.parent_path());
    std::ofstream(settings) << c.settings;
  }
  // The launcher copies only what is missing: a folder in the song's place is kept, and the
  // book cannot read it.
  if (c.songIsAFolder) fs::create_directories(home / "data" / "paintwick" / "pwick7.mid");
  KillOnLeaving book{-1};
  ASSERT_TRUE(StartOnPage0(x, home, c.args, {{"SDL_AUDIODRIVER", "dummy"}}, book));
  const long before = ThreadWakeups(book.pid, "pw-mm-timer");
  std::this_thread::sleep_for(std::chrono::seconds(2));  // the time the wake-ups are counted in
  const long after = ThreadWakeups(book.pid, "pw-mm-timer");
  if (c.timer) {
    ASSERT_GE(before, 0) << "no timer thread with the music on";
    // 1000 ticks a second in batches of 10 ms: about 100 wake-ups a second.
    EXPECT_LE(after - before, 2 * 150);
  } else {
    EXPECT_EQ(before, -1) << "the timer thread runs without music";
    EXPECT_EQ(after, -1);
  }
  EXPECT_EQ(Quit(x, book), std::optional<int>(0));
}

std::string TimerCaseName(const testing::TestParamInfo<TimerCase>& info) {
  const char* names[] = {"MusicOn", "NoMusicOption", "MusicOffInTheSettings", "NoSong"};
  return names[info.index];
}

// Music off in every way a parent can switch it off (the option, the settings file) or a book
// folder can leave it out (no readable song): the multimedia timer's thread never runs. With
// music on it wakes once for a batch of ticks, not at every millisecond tick. Each case on its
// own, so they run side by side.
INSTANTIATE_TEST_SUITE_P(
    Book, BookTimer,
    testing::Values(TimerCase{"music on", {}, nullptr, false, true},
                    TimerCase{"--no-music", {"--no-music"}, nullptr, false, false},
                    TimerCase{"music = off", {}, "music = off\n", false, false},
                    TimerCase{"no song", {}, nullptr, true, false}),
    TimerCaseName);

// Print, "Save as picture", Print: the page at twice its size in the Pictures folder, every
// pixel the colour the screen shows, and the message box that says where it went.
TEST(Book, SaveAsPictureWritesThePageAsAPng) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "Xvfb is needed";
  const fs::path home = FreshFolder("picture");
  const fs::path pictures = home / "Bilder";
  KillOnLeaving book{-1};
  // No print server: the dialog offers "Save as PDF" and "Save as picture" only.
  const auto page0 = StartOnPage0(
      x, home, {}, {{"XDG_PICTURES_DIR", pictures.string()}, {"CUPS_SERVER", "/nonexistent"}},
      book);
  ASSERT_TRUE(page0);
  const auto area = PickArea(*page0);
  ASSERT_FALSE(area.empty());
  Image shot;
  ASSERT_TRUE(ColourArea(x, area, shot));
  const Image coloured = SettledScreenshot(x);

  // The dialog of two choices: 460 x 174 pixels, centred; the second choice 82 pixels down.
  x.Type("p");
  ASSERT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) {
    return RegionMismatches(s, 230, 240, coloured, 230, 240, 340, 120) > 1000;
  })) << "no print dialog";
  x.Click(170 + 40 + 10, 213 + 82 + 11);
  x.Key("Return");
  // Until the picture is there and reads whole.
  std::vector<fs::path> files;
  platform::core::Surface picture;
  WaitUntil(10, [&] {
    files.clear();
    std::error_code none;
    for (const auto& entry : fs::directory_iterator(pictures, none)) files.push_back(entry.path());
    return files.size() == 1 && platform::printing::png::ReadPng(files[0].string(), picture);
  });
  ASSERT_EQ(files.size(), 1u) << "one picture in the Pictures folder";
  EXPECT_EQ(files[0].filename().string().rfind("Computer Game 20", 0), 0u) << files[0];
  EXPECT_EQ(files[0].extension(), ".png");
  x.Key("Return");  // the message box that says where it went
  ASSERT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) {
    return RegionMismatches(s, 70, 70, coloured, 70, 70, 660, 460) == 0;
  })) << "the message box stayed";

  ASSERT_TRUE(platform::printing::png::ReadPng(files[0].string(), picture));
  ASSERT_EQ(picture.width, 1320);
  ASSERT_EQ(picture.height, 920);
  int wrong = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x2 = 0; x2 < picture.width; ++x2) {
      const Rgb seen = coloured.at(kPageX + x2 / 2, kPageY + y / 2);
      const std::uint32_t want = std::uint32_t(seen.r) << 16 | std::uint32_t(seen.g) << 8 | seen.b;
      wrong += picture.at(x2, y) != want;
    }
  EXPECT_EQ(wrong, 0) << "picture pixels differ from the page on the screen";
  EXPECT_EQ(Quit(x, book), std::optional<int>(0));
}

// --help and --version answer at once, without a display, touching no book folder and no
// settings; a wrong option says so and fails as every Linux program does.
TEST(Book, HelpVersionAndAWrongOptionNeedNoDisplay) {
  struct Case {
    const char* args;
    int status;
    std::string out, err;  // the first line of each
    const char* vars = "";  // the environment's, over the test's own
  };
  const Case cases[] = {
      {"--version", 0, "paintwick " PW_VERSION, ""},
      {"--help", 0, "Usage: paintwick [OPTION]...", ""},
      {"--no-music --help", 0, "Usage: paintwick [OPTION]...", ""},
      // The help speaks the language asked for, or the desktop's.
      {"--help --language pl", 0, "Użycie: paintwick [OPCJA]...", ""},
      {"--language=fr --help", 0, "Usage\u00a0: paintwick [OPTION]...", ""},
      {"--help", 0, "Uso: paintwick [OPCIÓN]...", "", "LANG=es_ES.UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const fs::path home = FreshFolder("options");
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY HOME=" + home.string() + " " +
                                c.vars + " " + Launcher() + " " + c.args + " >" +
                                (home / "out.txt").string() + " 2>" + (home / "err.txt").string();
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.status);
    const std::string out = Slurp(home / "out.txt");
    EXPECT_EQ(out.substr(0, out.find('\n')), c.out);
    EXPECT_EQ(Slurp(home / "err.txt"), c.err);
    EXPECT_FALSE(fs::exists(home / ".config")) << "no settings file for --help or --version";
    EXPECT_FALSE(fs::exists(home / ".local")) << "no book folder for --help or --version";
  }
  // The program itself, as a display would reach it: a wrong option is one line and status 2.
  const fs::path home = FreshFolder("wrong-option");
  const std::string command =
      "HOME=" + home.string() + " " PW_BOOK_PROGRAM " --colour 2>" + (home / "err.txt").string();
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(Slurp(home / "err.txt"),
            "paintwick: unknown option \"--colour\"\nTry 'paintwick --help'.\n");
}

// The launcher's first fill: every file of the book whole, with the modes the user's umask
// gives and no execute bit, nothing temporary left, and a file already there (a page coloured
// before) kept as it is. Cases: two umasks.
TEST(Book, LauncherFillsTheBookFolderWithTheUmasksModesAndKeepsWhatIsThere) {
  const struct {
    const char* umask;
    fs::perms expected;
  } cases[] = {
      {"022", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read},
      {"077", fs::perms::owner_read | fs::perms::owner_write},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.umask);
    const fs::path home = FreshFolder(std::string("launcher-fill-") + c.umask);
    const fs::path book = home / "data" / "paintwick";
    fs::create_directories(book);
    std::ofstream(book / "compgam.pw7") << "coloured before";
    const std::string command = "umask " + std::string(c.umask) +
                                " && env -u WAYLAND_DISPLAY DISPLAY=:4093 HOME=" + home.string() +
                                " XDG_DATA_HOME=" + (home / "data").string() + " " + Launcher() +
                                " >/dev/null 2>&1";
    std::system(command.c_str());  // fails later, at the display nobody runs
    EXPECT_EQ(FileBytes(book / "compgam.pw7"), "coloured before");
    int copied = 0;
    for (const auto& entry : fs::directory_iterator(book)) {
      const std::string name = entry.path().filename();
      EXPECT_EQ(name.find(".tmp"), std::string::npos) << "left behind: " << name;
      if (name == "compgam.pw7") continue;
      ++copied;
      EXPECT_EQ(FileBytes(entry.path()), FileBytes(fs::path(PW_BOOK_DIR) / name)) << name;
      EXPECT_EQ(fs::status(entry.path()).permissions(), c.expected) << name;
    }
    EXPECT_EQ(copied, int(DeliveredFiles().size()) - 1);
  }
}

// The launcher's first fill on a disk too small for it: every page in the folder is whole (a
// later start keeps what is there, so a page cut short would never load), nothing temporary is
// left, and once there is room the next start fills in the rest.
TEST(Book, LauncherOnAFullDiskLeavesNoPageCutShort) {
  const fs::path home = FreshFolder("launcher-full");
  const fs::path book = home / "data" / "paintwick";
  ASSERT_TRUE(MountTinyDisk(book, "100k")) << "no private tmpfs: " << std::strerror(errno);
  const std::string command = "env -u WAYLAND_DISPLAY DISPLAY=:4093 HOME=" + home.string() +
                              " XDG_DATA_HOME=" + (home / "data").string() + " " + Launcher() +
                              " >/dev/null 2>&1";
  auto wholeOrAbsent = [&](bool allThere) {
    int whole = 0;
    for (const auto& entry : fs::directory_iterator(book)) {
      const std::string name = entry.path().filename();
      const fs::path source = fs::path(PW_BOOK_DIR) / name;
      ASSERT_TRUE(fs::exists(source)) << "not the book's: " << name;
      EXPECT_EQ(FileBytes(entry.path()), FileBytes(source)) << name << " is cut short";
      ++whole;
    }
    const int delivered = int(DeliveredFiles().size());
    if (allThere) {
      EXPECT_EQ(whole, delivered);
    } else {
      EXPECT_LT(whole, delivered);
    }
  };
  EXPECT_NE(std::system(command.c_str()), 0);
  wholeOrAbsent(false);
  ASSERT_TRUE(GrowTinyDisk(book, "2m"));
  std::system(command.c_str());  // fails later, at the display nobody runs
  wholeOrAbsent(true);
  umount2(book.c_str(), MNT_DETACH);
}

// The book folder on a tiny full disk: the colouring of a page cannot be saved as it is left.
// The book says so in a box (and turns the page once it is answered), every page file still
// loads, turning back shows the colouring from memory, and once there is room again leaving
// the page saves it.
TEST(Book, OnAFullDiskAFailedSaveIsToldAndNothingIsLost) {
  const fs::path home = FreshFolder("full-disk");
  const fs::path book = home / "data" / "paintwick";
  // Room for the pages as delivered (1-bit) and the song, not for a coloured 8-bit page (300 KiB).
  ASSERT_TRUE(MountTinyDisk(book, std::to_string(DeliveredKiB() + 48) + "k"))
      << "no private tmpfs: " << std::strerror(errno);
  XSession x;
  ASSERT_TRUE(x.ok()) << "Xvfb is needed (scripts/install-deps.sh installs it)";
  const fs::path artefacts = ArtefactFolder("full-disk");
  const Image ok = Shown("OKButtonUp");
  ASSERT_FALSE(ok.empty()) << "art missing in " PW_ART_DIR;
  const pid_t pid =
      x.Spawn({Launcher()}, {{"HOME", home.string()}, {"XDG_DATA_HOME", (home / "data").string()}});
  ASSERT_GT(pid, 0);
  KillOnLeaving ender{pid};

  Image shot;
  ASSERT_TRUE(WaitFor(x, 10, shot, ShowsIntro)) << "no intro";
  const auto page0 = ReadPage(book / "compgam.pw7");
  const auto page1 = ReadPage(book / "dollhous.pw7");
  ASSERT_TRUE(page0 && page1);
  const std::string delivered0 = FileBytes(book / "compgam.pw7");
  const std::string delivered1 = FileBytes(book / "dollhous.pw7");
  x.Key("Return");
  ASSERT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) { return PageMismatches(s, *page0) == 0; }));

  const auto area = PickArea(*page0);
  ASSERT_FALSE(area.empty());
  auto coloured = [&](const Image& s) { return ShowsColour29(s, area); };
  ASSERT_TRUE(ColourArea(x, area, shot));
  const Image colouredPage0 = shot;

  // Down: the save fails and a box covers the middle of the page, which is not turned yet.
  auto boxUp = [&](const Image& s, const Image& under) {
    return RegionMismatches(s, 230, 240, under, 230, 240, 340, 120) > 1000;
  };
  x.Key("Down");
  ASSERT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) { return boxUp(s, colouredPage0); }))
      << "no box for the failed save";
  x.SavePng((artefacts / "save-failed.png").string());
  EXPECT_GT(PageMismatches(shot, *page1), 1000) << "the page turned under the box";
  EXPECT_EQ(FileBytes(book / "compgam.pw7"), delivered0);
  for (const auto& entry : fs::directory_iterator(book))
    EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << "left behind: " << entry;
  x.Key("Return");
  ASSERT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) { return PageMismatches(s, *page1) == 0; }));

  // Up: nobody coloured page 1, so there is nothing to save and no box; page 0 comes back with
  // its colouring.
  x.Key("Up");
  ASSERT_TRUE(WaitFor(x, 10, shot, coloured)) << "the colouring did not come back";
  EXPECT_EQ(FileBytes(book / "dollhous.pw7"), delivered1);
  for (const char* name :
       {"compgam.pw7", "dollhous.pw7", "farmset.pw7", "stuffed.pw7", "tricycle.pw7", "buy_me7.pw7"})
    EXPECT_TRUE(ReadPage(book / name)) << name << " no longer loads";

  // Room again: leaving page 0 saves it, without a box.
  ASSERT_TRUE(GrowTinyDisk(book, "4m"));
  x.Key("Down");
  ASSERT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) { return PageMismatches(s, *page1) == 0; }));
  int bits = 0;
  const auto saved = ReadPage(book / "compgam.pw7", &bits);
  ASSERT_TRUE(saved);
  EXPECT_EQ(bits, 8);
  int colouredPixels = 0;
  for (auto [ax, ay] : area) colouredPixels += saved->at(ax, ay) != 225 && saved->at(ax, ay) != 0;
  EXPECT_EQ(colouredPixels, int(area.size()));

  EXPECT_EQ(Quit(x, ender), std::optional<int>(0)) << "no closing screen, or the book did not end";
  umount2(book.c_str(), MNT_DETACH);
}
