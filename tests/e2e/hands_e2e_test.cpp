// The book under a child's hands on a real X server: the Undo and Redo buttons after fills and
// a Clear, and a long session with the keyboard alone in which every key must show its effect.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "tests/e2e/book_screen.h"
#include "tests/e2e/x_session.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

// The Undo and Redo buttons: the frame's top corners, under Quit and under Info.
constexpr int kUndoX = 12, kRedoX = 743, kButtonsY = 59, kButtonW = 45, kButtonH = 24;

bool Shows(const Image& shot, const char* art, int x, int y, int w, int h) {
  const Image picture = Art(art);
  return !picture.empty() && RegionMismatches(shot, x, y, picture, 0, 0, w, h) == 0;
}

bool UndoLooks(const Image& shot, const char* undo, const char* redo) {
  return Shows(shot, (std::string("UndoBtn") + undo).c_str(), kUndoX, kButtonsY, kButtonW,
               kButtonH) &&
         Shows(shot, (std::string("RedoBtn") + redo).c_str(), kRedoX, kButtonsY, kButtonW,
               kButtonH);
}

bool SamePage(const Image& a, const Image& b) {
  return RegionMismatches(a, kPageX, kPageY, b, kPageX, kPageY, kPageW, kPageH) == 0;
}

int Files(const fs::path& dir) {
  int n = 0;
  if (fs::is_directory(dir))
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) ++n;
  return n;
}

}  // namespace

TEST(Book, UndoAndRedoButtonsTakeBackFillsAndAClear) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "Xvfb is needed";
  const fs::path home = FreshFolder("undo-buttons");
  const fs::path artefacts = FreshFolder("undo-buttons-artefacts");
  KillOnLeaving book{-1};
  const auto page0 = StartOnPage0(x, home, {}, {}, book);
  ASSERT_TRUE(page0) << "the book did not reach page 0";
  Image shot;
  ASSERT_TRUE(WaitFor(x, 10, shot, [](const Image& s) { return UndoLooks(s, "Off", "Off"); }))
      << "both buttons greyed on a page not yet coloured";
  const Image blank = shot;
  x.Click(kUndoX + 22, kButtonsY + 12);  // greyed: nothing happens
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_TRUE(SamePage(x.Screenshot(), blank));

  const auto area = PickArea(*page0);
  ASSERT_FALSE(area.empty());
  ASSERT_TRUE(ColourArea(x, area, shot));
  ASSERT_TRUE(WaitFor(x, 10, shot, [](const Image& s) { return UndoLooks(s, "", "Off"); }));
  const Image coloured = shot;
  x.SavePng((artefacts / "undo-available.png").string());

  x.Click(403 + 40, 12 + 22);  // Clear
  ASSERT_TRUE(WaitFor(x, 15, shot, [&](const Image& s) { return SamePage(s, blank); }))
      << "Clear did not wipe the page";
  x.Click(kUndoX + 22, kButtonsY + 12);
  EXPECT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) {
    return SamePage(s, coloured) && UndoLooks(s, "", "");
  })) << "Undo did not bring back the colouring the Clear wiped";
  x.SavePng((artefacts / "undo-redo.png").string());
  x.Click(kUndoX + 22, kButtonsY + 12);
  EXPECT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) {
    return SamePage(s, blank) && UndoLooks(s, "Off", "");
  })) << "Undo did not take back the fill";
  x.Click(kRedoX + 22, kButtonsY + 12);
  EXPECT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) {
    return SamePage(s, coloured) && UndoLooks(s, "", "");
  })) << "Redo did not bring the fill again";
  EXPECT_EQ(Quit(x, book), std::optional<int>(0));
  // The page saved is the page shown: the fill, not the Clear.
  const auto saved = ReadPage(home / "data" / "paintwick" / "compgam.pw7");
  ASSERT_TRUE(saved);
  const auto [ax, ay] = area.front();
  EXPECT_NE(saved->pixels[std::size_t(ay) * kPageW + std::size_t(ax)],
            page0->pixels[std::size_t(ay) * kPageW + std::size_t(ax)]);
}

// One click on a shade button (which takes the focus in the platform), then only keys with the
// pointer still: Info, the print dialog cancelled, "Save as PDF" with the box that tells where
// it went, page turns, Ctrl+Z and Ctrl+Y. Each key must change the screen; a key the book
// ignores leaves the screen as it was and fails the run. Each step waits for what it brings
// on the page (the dialogs are centred over it, the buttons' flash lies outside it), and the
// next begins once the screen has settled.
TEST(Book, EveryKeyOfALongKeyboardOnlySessionActs) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "Xvfb is needed";
  const fs::path home = FreshFolder("keys-only");
  const fs::path documents = home / "Dokumente";
  fs::create_directories(documents);
  KillOnLeaving book{-1};
  const auto page0 = StartOnPage0(
      x, home, {}, {{"XDG_DOCUMENTS_DIR", documents.string()}, {"CUPS_SERVER", "/nonexistent"}},
      book);
  ASSERT_TRUE(page0);
  const auto area = PickArea(*page0);
  ASSERT_FALSE(area.empty());
  Image shot;
  ASSERT_TRUE(ColourArea(x, area, shot));
  const Image coloured = shot;
  x.Click(12 + 22, 135 + 22);  // a shade button, then the pointer stays where it is
  ASSERT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) {
    return RegionMismatches(s, 12, 84, coloured, 12, 84, 45, 45 + 51) > 0;
  })) << "the click on a shade button did not choose it";

  const auto pageDiffers = [](const Image& a, const Image& b) {
    return RegionMismatches(a, kPageX, kPageY, b, kPageX, kPageY, kPageW, kPageH) > 200;
  };
  std::mt19937 random(31);
  int page = 0;         // the page shown, by its place in the ring of six
  bool undone = false;  // page 0's fill is taken back
  for (int step = 0; step < 30; ++step) {
    const Image before = SettledScreenshot(x);
    const auto changed = [&](const Image& s) { return pageDiffers(s, before); };
    const auto back = [&](const Image& s) {
      return RegionMismatches(s, 0, 0, before, 0, 0, 800, 600) == 0;
    };
    const unsigned kind = random() % 6;
    SCOPED_TRACE("step " + std::to_string(step) + ", kind " + std::to_string(kind));
    switch (kind) {
      case 0:  // Info, closed with Escape
        x.Type("i");
        ASSERT_TRUE(WaitFor(x, 10, shot, changed)) << "i did not open Info";
        x.Key("Escape");
        ASSERT_TRUE(WaitFor(x, 10, shot, back)) << "Escape did not close Info";
        break;
      case 1:  // the print dialog, cancelled
        x.Type("p");
        ASSERT_TRUE(WaitFor(x, 10, shot, changed)) << "p did not open the print dialog";
        x.Key("Escape");
        ASSERT_TRUE(WaitFor(x, 10, shot, back)) << "Escape did not cancel the print dialog";
        break;
      case 2: {  // "Save as PDF", then Return on the box that says where it went
        const int files = Files(documents);
        x.Type("p");
        ASSERT_TRUE(WaitFor(x, 10, shot, changed)) << "p did not open the print dialog";
        const Image dialog = SettledScreenshot(x);
        x.Key("Return");
        ASSERT_TRUE(WaitUntil(10, [&] { return Files(documents) == files + 1; }))
            << "Return in the print dialog saved no PDF";
        ASSERT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) {
          return pageDiffers(s, dialog) && pageDiffers(s, before);
        })) << "no box after the PDF";
        SettledScreenshot(x);
        x.Key("Return");
        ASSERT_TRUE(WaitFor(x, 10, shot, back)) << "Return did not close the box";
        break;
      }
      case 3:    // a page turn forward
      case 4: {  // or back
        const bool forward = kind == 3;
        x.Key(forward ? (random() % 2 ? "Next" : "Down") : (random() % 2 ? "Prior" : "Up"));
        ASSERT_TRUE(WaitFor(x, 10, shot, changed)) << "the page did not turn";
        page = (page + (forward ? 1 : 5)) % 6;
        break;
      }
      case 5:  // on page 0, Ctrl+Z or Ctrl+Y takes the fill back or brings it again
        if (page != 0) {
          x.Key("Prior");
          ASSERT_TRUE(WaitFor(x, 10, shot, changed)) << "the page did not turn";
          page = (page + 5) % 6;
          break;
        }
        x.Key(undone ? "ctrl+y" : "ctrl+z");
        ASSERT_TRUE(WaitFor(x, 10, shot,
                            [&](const Image& s) {
                              return undone ? ShowsColour29(s, area)
                                            : std::all_of(area.begin(), area.end(), [&](auto p) {
                                                return s.at(kPageX + p.first, kPageY + p.second) ==
                                                       kPaper;
                                              });
                            }))
            << (undone ? "Ctrl+Y" : "Ctrl+Z") << " did nothing";
        undone = !undone;
        break;
    }
  }
  EXPECT_EQ(Quit(x, book), std::optional<int>(0));
}

namespace {

// The page's areas as the book steps through them with Tab: pieces of paper the ink closes
// off, of 12 pixels or more, in the order their first pixels come reading from the top.
std::vector<std::vector<std::pair<int, int>>> AreasInReadingOrder(const Page& page) {
  std::vector<std::uint8_t> done(page.pixels.size());
  std::vector<std::vector<std::pair<int, int>>> areas;
  for (int y = 0; y < kPageH; ++y)
    for (int x = 0; x < kPageW; ++x) {
      const std::size_t k = std::size_t(y) * kPageW + std::size_t(x);
      if (done[k] || page.pixels[k] != 225) continue;
      auto area = AreaAt(page, x, y);
      for (auto [ax, ay] : area) done[std::size_t(ay) * kPageW + std::size_t(ax)] = 1;
      if (area.size() >= 12) areas.push_back(std::move(area));
    }
  return areas;
}

bool NoPaperIn(const Image& shot, const std::vector<std::pair<int, int>>& area) {
  for (auto [ax, ay] : area)
    if (shot.at(kPageX + ax, kPageY + ay) == kPaper) return false;
  return true;
}

// The part of an area's pixels the screen shows in `colour`.
double Share(const Image& shot, const std::vector<std::pair<int, int>>& area, Rgb colour) {
  int n = 0;
  for (auto [ax, ay] : area) n += shot.at(kPageX + ax, kPageY + ay) == colour;
  return area.empty() ? 0 : double(n) / double(area.size());
}

// The marker's outline lies on the marked area's edge and on the ink just beyond it, in one
// of its two pulse colours, which no shade of the palette has.
constexpr Rgb kPulse[2] = {{255, 214, 0}, {226, 0, 122}};

bool IsPulse(const Rgb& p) {
  return p == kPulse[0] || p == kPulse[1];
}

// An area as the marker shows it: its edge (its pixels beside one not of it, or beside the
// page's border), which the outline covers, and the rest, which shows the area's own colour.
// A thin area is all edge: while the marker is on it, the screen cannot show whether it is
// filled.
struct MarkedArea {
  std::vector<std::pair<int, int>> edge, inside;
};

MarkedArea Split(const std::vector<std::pair<int, int>>& area) {
  std::vector<std::uint8_t> in(std::size_t(kPageW) * kPageH);
  for (auto [x, y] : area) in[std::size_t(y) * kPageW + std::size_t(x)] = 1;
  MarkedArea out;
  for (auto [x, y] : area) {
    const int nx[4] = {x, x, x - 1, x + 1}, ny[4] = {y - 1, y + 1, y, y};
    bool edge = false;
    for (int i = 0; i < 4; ++i)
      edge = edge || nx[i] < 0 || ny[i] < 0 || nx[i] >= kPageW || ny[i] >= kPageH ||
             !in[std::size_t(ny[i]) * kPageW + std::size_t(nx[i])];
    (edge ? out.edge : out.inside).push_back({x, y});
  }
  return out;
}

bool OutlineOn(const Image& shot, const MarkedArea& area) {
  for (auto [ax, ay] : area.edge)
    if (!IsPulse(shot.at(kPageX + ax, kPageY + ay))) return false;
  return true;
}

// The page's 97 areas are coloured in this many parts, each by a book of its own, side by
// side: one book would take over twenty seconds for them.
constexpr int kKeyboardParts = 4;

}  // namespace

// The whole first page coloured with the keyboard alone: a family key, then for every area
// Tab to it, a shade key and Space (or Enter), pressed in one go as a quick hand would. Keys
// pressed during a fill are dropped with it, so the next keys wait until the fill has ended:
// the area's colour shows inside the marker's outline, which comes back once the fill is
// over. A thin area is all outline: there the next Tab is pressed until the marker leaves it,
// which it can only do once the fill has ended, and its colour shows. Each part Tabs past the
// areas of the parts before it and colours its own; the saved page has colour in each of them and
// in no area of another part, its ink is untouched, and once the pointer moves no trace of the
// marker is left on the screen.
class KeyboardPage : public testing::TestWithParam<int> {};

TEST_P(KeyboardPage, AWholePageColouredWithTheKeyboardAlone) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "Xvfb is needed";
  const std::string name = "keyboard-page-" + std::to_string(GetParam());
  const fs::path home = FreshFolder(name);
  KillOnLeaving book{-1};
  const auto page0 = StartOnPage0(x, home, {}, {}, book);
  ASSERT_TRUE(page0);
  const auto areas = AreasInReadingOrder(*page0);
  ASSERT_GT(areas.size(), 20u);
  const std::size_t first = areas.size() * std::size_t(GetParam()) / kKeyboardParts;
  const std::size_t last = areas.size() * std::size_t(GetParam() + 1) / kKeyboardParts;
  x.Type("5");
  // The first Tab shows the marker on the first area, each further one moves it on by one.
  std::vector<std::string> keys(first, "Tab");
  Image shot = SettledScreenshot(x);
  const auto failed = [&](const char* what) {
    x.SavePng((ArtefactFolder(name) / "failed.png").string());
    return std::string(what) + " (the screen: tests/e2e/artefacts/" + name + "/failed.png)";
  };
  bool markerThere = false;  // a Tab after the last thin area's fill brought the marker on
  for (std::size_t i = first; i < last; ++i) {
    SCOPED_TRACE("area " + std::to_string(i));
    const MarkedArea area = Split(areas[i]);
    if (!markerThere) keys.push_back("Tab");
    keys.insert(keys.end(), {i % 3 == 0 ? "period" : "comma", i % 2 ? "space" : "Return"});
    x.Keys(keys);
    keys.clear();
    // Inside the outline the area's colour shows once it has been filled, and the outline
    // comes back only once the fill has ended.
    ASSERT_TRUE(WaitFor(x, 15, shot, [&](const Image& s) {
      return OutlineOn(s, area) && NoPaperIn(s, areas[i]);
    })) << failed("the marker did not come to the area, or the area did not fill");
    markerThere = false;
    if (!area.inside.empty()) continue;
    // A thin area is all outline: Tab, until the marker is on the next area, which can only
    // happen once the fill has ended (a Tab pressed during it is dropped with it), and the
    // area's own colour shows. A Tab taken late, after another was pressed, is taken back.
    const MarkedArea next = Split(areas[(i + 1) % areas.size()]);
    const MarkedArea beyond = Split(areas[(i + 2) % areas.size()]);
    for (int press = 0; press < 20 && !markerThere; ++press) {
      x.Key("Tab");
      WaitFor(x, 0.5, shot,
              [&](const Image& s) { return OutlineOn(s, next) || OutlineOn(s, beyond); });
      if (OutlineOn(shot, beyond)) {
        x.Key("shift+Tab");
        WaitFor(x, 10, shot, [&](const Image& s) { return OutlineOn(s, next); });
      }
      markerThere = OutlineOn(shot, next);
    }
    ASSERT_TRUE(markerThere) << failed("Tab did not move the marker on after a thin area's fill");
    for (auto [ax, ay] : areas[i]) {
      const Rgb& p = shot.at(kPageX + ax, kPageY + ay);
      ASSERT_FALSE(p == kPaper || IsPulse(p)) << failed("a thin area did not fill");
    }
  }
  x.SavePng((ArtefactFolder(name) / "coloured-with-keys.png").string());
  // The next move of the pointer takes the marker away: every ink pixel shows ink again, and
  // every area of this part shows colour.
  x.Run({"xdotool", "mousemove", "5", "5"});
  EXPECT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) {
    for (int y = 0; y < kPageH; ++y)
      for (int px = 0; px < kPageW; ++px)
        if (page0->at(px, y) == 0 && !(s.at(kPageX + px, kPageY + y) == kInk)) return false;
    for (std::size_t i = first; i < last; ++i)
      for (auto [ax, ay] : areas[i]) {
        const Rgb& p = s.at(kPageX + ax, kPageY + ay);
        if (p == kPaper || IsPulse(p)) return false;
      }
    return true;
  })) << failed("the marker stayed on the screen after the pointer moved, or an area is blank");
  EXPECT_EQ(Quit(x, book), std::optional<int>(0));
  const auto saved = ReadPage(home / "data" / "paintwick" / "compgam.pw7");
  ASSERT_TRUE(saved);
  int inkChanged = 0;
  for (std::size_t k = 0; k < saved->pixels.size(); ++k)
    inkChanged += (page0->pixels[k] == 0) != (saved->pixels[k] == 0);
  EXPECT_EQ(inkChanged, 0) << "the marker reached the page";
  std::vector<std::uint8_t> others(saved->pixels.size());
  for (std::size_t i = 0; i < areas.size(); ++i) {
    const bool own = i >= first && i < last;
    int paper = 0;
    for (auto [ax, ay] : areas[i]) {
      const std::size_t k = std::size_t(ay) * kPageW + std::size_t(ax);
      paper += saved->pixels[k] == 225;
      if (!own) others[k] = 1;
    }
    if (own)
      EXPECT_EQ(paper, 0) << "area " << i << " is not coloured all over in the saved page";
    else
      EXPECT_EQ(paper, int(areas[i].size())) << "area " << i << " of another part was coloured";
  }
  int paperLeft = 0;
  for (std::size_t k = 0; k < saved->pixels.size(); ++k)
    paperLeft += !others[k] && saved->pixels[k] == 225;
  EXPECT_LT(paperLeft, 200) << "paper left outside the areas of 12 pixels or more";
}

INSTANTIATE_TEST_SUITE_P(Parts, KeyboardPage, testing::Range(0, kKeyboardParts));

// One switch on the real program, set up in the settings file: the book shows the marker by
// itself, Space chooses the area, the family and the shade offered, the area fills; after the
// time set the marker has moved on to the next area, and Space alone colours that one too.
TEST(Book, OneSwitchFromTheSettingsColoursAreaAfterArea) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "Xvfb is needed";
  const fs::path home = FreshFolder("one-switch");
  fs::create_directories(home / ".config" / "paintwick");
  {
    std::ofstream settings(home / ".config" / "paintwick" / "settings.ini");
    settings << "scanning = areas\nscanning speed = 2\n";
  }
  KillOnLeaving book{-1};
  book.pid = x.Spawn({Launcher()}, {{"HOME", home.string()},
                                    {"XDG_DATA_HOME", (home / "data").string()},
                                    {"XDG_CONFIG_HOME", (home / ".config").string()}});
  Image shot;
  ASSERT_TRUE(WaitFor(x, 10, shot, ShowsIntro));
  x.Key("Return");
  const auto page0 = ReadPage(home / "data" / "paintwick" / "compgam.pw7");
  ASSERT_TRUE(page0);
  const auto areas = AreasInReadingOrder(*page0);
  ASSERT_GT(areas.size(), 3u);
  ASSERT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) {
    for (int y = kPageY; y < kPageY + kPageH; ++y)
      for (int x2 = kPageX; x2 < kPageX + kPageW; ++x2)
        if (s.at(x2, y) == kPulse[0] || s.at(x2, y) == kPulse[1]) return true;
    return false;
  })) << "no marker came by itself";  // on the first area, for two seconds
  for (int area = 0; area < 2; ++area) {
    SCOPED_TRACE("area " + std::to_string(area));
    // Each Space comes well inside the two seconds an offer stays: the area offered, then the
    // family and the shade shown now.
    for (int press = 0; press < 3; ++press) {
      x.Key("space");
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    // Filled in the colour every run starts with, the first family and shade offered (the
    // marker's outline lies over the area's edge, which is most of a thin area).
    const bool ok = WaitFor(x, 15, shot, [&](const Image& s) {
      return NoPaperIn(s, areas[area]) && Share(s, areas[area], kColour29) > 0;
    });
    ASSERT_TRUE(ok) << "the offered area did not fill";
    const auto filled = std::chrono::steady_clock::now();
    // The marker comes back on the filled area when the fill ends, and the next area is offered
    // two seconds later (the book's clock moves in steps of 15.6 ms; the screen is looked at
    // every 50 ms), not sooner and not much later.
    if (area == 0) {
      const MarkedArea next = Split(areas[1]);
      ASSERT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) { return OutlineOn(s, next); }))
          << "the marker did not move on to the next area";
      const std::chrono::duration<double> offered = std::chrono::steady_clock::now() - filled;
      EXPECT_GE(offered.count(), 1.9) << "the next area came before the time set";
      EXPECT_LE(offered.count(), 2.5) << "the next area came long after the time set";
    }
  }
  EXPECT_EQ(Share(x.Screenshot(), areas[2], kColour29), 0.0) << "an area not offered filled";
  EXPECT_EQ(Quit(x, book), std::optional<int>(0));
}

// On a desktop the window carries the book's icon and the window class its desktop entry
// names, so a dock shows the book once, with its own picture.
TEST(Book, TheWindowCarriesTheIconAndTheClassOfItsDesktopEntry) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "Xvfb is needed";
  const fs::path home = FreshFolder("window-class");
  KillOnLeaving book{-1};
  ASSERT_TRUE(StartOnPage0(x, home, {}, {}, book));
  const std::string klass = x.Output({"xprop", "-name", "Paintwick 7", "WM_CLASS"});
  EXPECT_EQ(klass, "WM_CLASS(STRING) = \"paintwick\", \"Paintwick\"\n");
  std::ifstream entry(PW_DESKTOP_ENTRY);
  std::string line, wmClass;
  while (std::getline(entry, line))
    if (line.rfind("StartupWMClass=", 0) == 0) wmClass = line.substr(15);
  EXPECT_EQ(wmClass, "Paintwick") << "the desktop entry names another class";
  // 32 x 32 pixels, not all of them clear: the values as numbers, not xprop's picture.
  const std::string icon = x.Output(
      {"xprop", "-name", "Paintwick 7", "-f", "_NET_WM_ICON", "32c", " = $0+\n", "_NET_WM_ICON"});
  ASSERT_EQ(icon.rfind("_NET_WM_ICON(CARDINAL) = 32, 32, ", 0), 0u) << icon.substr(0, 80);
  std::istringstream values(icon.substr(icon.find('=') + 1));
  std::vector<unsigned long> pixels;
  for (std::string v; std::getline(values, v, ',');) pixels.push_back(std::stoul(v));
  ASSERT_EQ(pixels.size(), 2u + 32u * 32u);
  EXPECT_GT(std::count_if(pixels.begin() + 2, pixels.end(),
                          [](unsigned long p) { return (p >> 24) != 0; }),
            200);
  EXPECT_EQ(Quit(x, book), std::optional<int>(0));
}

// The book's window may be resized: the window manager is told it may be made larger or
// smaller (down to half the picture), and in a window of any size the picture is letterboxed
// into it and a click lands where it is seen.
TEST(Book, AResizedWindowLetterboxesThePictureAndClicksLandOnIt) {
  XSession x(1200, 900);
  ASSERT_TRUE(x.ok()) << "Xvfb is needed";
  const fs::path home = FreshFolder("resized-window");
  KillOnLeaving book{-1};
  book.pid = x.Spawn({Launcher(), "--window"}, {{"HOME", home.string()},
                                                {"XDG_DATA_HOME", (home / "data").string()},
                                                {"XDG_CONFIG_HOME", (home / ".config").string()}});
  const Image ok = Shown("OKButtonUp");
  const auto okAt = [&](int left, int top) {
    return [&, left, top](const Image& s) {
      return RegionMismatches(s, left + 344, top + 420, ok, 0, 0, 96, 46) == 0;
    };
  };
  Image shot;
  ASSERT_TRUE(WaitFor(x, 10, shot, okAt(200, 150))) << "the 800 x 600 window, centred";
  const std::string hints = x.Output({"xprop", "-name", "Paintwick 7", "WM_NORMAL_HINTS"});
  EXPECT_NE(hints.find("minimum size: 400 by 300"), std::string::npos) << hints;
  // No maximum, or one no screen reaches.
  const std::size_t max = hints.find("maximum size: ");
  if (max != std::string::npos) {
    EXPECT_GE(std::stol(hints.substr(max + 14)), 16384) << hints;
  }

  std::string id = x.Output({"xdotool", "search", "--name", "Paintwick 7"});
  id = id.substr(0, id.find('\n'));
  ASSERT_FALSE(id.empty());
  ASSERT_EQ(x.Run({"xdotool", "windowsize", id, "1100", "700"}), 0);
  // 1100 x 700 holds the picture once: centred in it, 150 and 50 pixels in.
  ASSERT_TRUE(WaitFor(x, 10, shot, okAt(200 + 150, 150 + 50))) << "not letterboxed after resizing";
  x.SavePng((FreshFolder("resized-window-artefacts") / "resized.png").string());
  x.Click(200 + 150 + 344 + 48, 150 + 50 + 420 + 23);
  const Image quit = Shown("QuitBtn");
  EXPECT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) {
    return RegionMismatches(s, 350 + 12, 200 + 12, quit, 0, 0, 96, 45) == 0;
  })) << "the click on OK did not reach it";
  x.Type("q");
  const Image ending = Shown("EndingScrn");
  EXPECT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) {
    return RegionMismatches(s, 350, 200, ending, 0, 0, 800, 500) == 0;
  })) << "no closing screen in the resized window";
  x.Key("Return");
  EXPECT_EQ(WaitExit(book.pid, 15), std::optional<int>(0));
  book.ended = true;
}
