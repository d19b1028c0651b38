// The parent's corner's Language row on the real program: a language chosen there is the whole
// book's at once and after a restart (the parent's own lines of the settings file kept), Arabic
// turns the corner to read right to left, and a language the administrator locked stays; and
// the page chooser's age bands hidden from the corner, unless they are locked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/host/headless/host.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "tests/e2e/book_screen.h"
#include "tests/e2e/corner_door.h"
#include "tests/e2e/x_session.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

constexpr Rgb kCream = kCornerCream, kEdge = kCornerInk;
// The right end of the corner's rows, in the book's 800 x 600 picture, which the window shows
// 1:1 at the top left.
constexpr int kRowRight = kRowLeft + kNotesW;

// The colouring screen: the frame's top edge, with no screen of the book's own over it.
bool ColouringUp(const Image& s) {
  const Image frame = Art("TopBottomBorder");
  return !DoorOrCornerUp(s) && RegionMismatches(s, 0, 0, frame, 0, 0, 800, 12) == 0;
}

bool IntoTheCorner(const XSession& x) {
  return OpenCornerWithKeys(x, kOneToOne);
}

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Book {
  fs::path home;
  fs::path settings() const { return home / ".config" / "paintwick" / "settings.ini"; }
  void Write(const fs::path& path, const std::string& text) const {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  // The environment's languages left unset, so that only the settings file chooses.
  std::map<std::string, std::string> Env() const {
    return {{"XDG_CONFIG_DIRS", (home / "etc-xdg").string()}, {"CUPS_SERVER", "/nonexistent"},
            {"LANGUAGE", ""}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", ""}};
  }
};

// Pixels of a row's plate, inside its edge, between x `from` and `to` that are not the plate's
// cream: the words' ink.
int InkInRow(const Image& s, int row, int from, int to) {
  int ink = 0;
  const int top = kRowTop + row * kRowH;
  for (int y = top + 2; y < top + kRowH - 6; ++y)
    for (int x = from; x < to; ++x) ink += !(s.at(x, y) == kCream);
  return ink;
}

int Differing(const Image& a, const Image& b) {
  int n = 0;
  for (std::size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
    n += !(a.pixels[i] == b.pixels[i]);
  return n;
}

// The English words of the colouring screen: the Quit button's and the first page's title, as
// the real program showed them.
bool EnglishWords(const Image& s) {
  return RegionMismatches(s, 12, 12, Shown("QuitBtn"), 0, 0, 96, 45) == 0 &&
         RegionMismatches(s, kTitleBandX, kTitleBandY, Shown("title-compgam"), 0, 0, kTitleBandW,
                          kTitleBandH) == 0;
}

}  // namespace

// German chosen in the corner: the colouring screen's words are German as soon as the corner
// is left, and the same after a restart, which reads it from the settings file; the parent's
// own line stays in the file.
TEST(CornerLanguage, GermanIsTheBooksAtOnceAndAfterARestart) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "Xvfb is needed";
  const Book b{FreshFolder("corner-german")};
  b.Write(b.settings(), "# our children's book\nmusic = off\n");
  const fs::path artefacts = ArtefactFolder("corner-language-de");
  Image english, atOnce, restarted;
  {
    KillOnLeaving book{-1};
    ASSERT_TRUE(StartOnPage0(x, b.home, {}, b.Env(), book));
    english = SettledScreenshot(x);
    ASSERT_TRUE(EnglishWords(english)) << "the book did not start in English";
    ASSERT_TRUE(IntoTheCorner(x));
    x.Key("Home");
    for (int row = 0; row < kLanguage; ++row) x.Key("Down");
    const Image before = SettledScreenshot(x);
    x.Key("Return");  // the language after English
    Image shot;
    // The corner's own words change at once.
    ASSERT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) {
      return CornerUp(s) && Differing(s, before) > 500;
    })) << "the corner stayed in English";
    x.SavePng((artefacts / "corner-de.png").string());
    x.Key("Escape");
    ASSERT_TRUE(WaitFor(x, 10, shot, ColouringUp));
    atOnce = SettledScreenshot(x);
    x.SavePng((artefacts / "colouring-de-at-once.png").string());
    EXPECT_FALSE(EnglishWords(atOnce)) << "the colouring screen kept English words";
    EXPECT_EQ(Slurp(b.settings()), "# our children's book\nmusic = off\nlanguage = de\n");
    EXPECT_EQ(Quit(x, book), std::optional<int>(0));
  }
  KillOnLeaving book{-1};
  ASSERT_TRUE(StartOnPage0(x, b.home, {}, b.Env(), book));
  restarted = SettledScreenshot(x);
  x.SavePng((artefacts / "colouring-de-restarted.png").string());
  EXPECT_EQ(Differing(restarted, atOnce), 0)
      << "the colouring screen after a restart is not the one the change showed at once";
  EXPECT_GT(Differing(restarted, english), 0);
  EXPECT_EQ(Quit(x, book), std::optional<int>(0));
}

// Arabic chosen in the corner: the corner reads right to left at once, each row's name on the
// right and its value on the left, where English had them the other way round.
TEST(CornerLanguage, ArabicTurnsTheCornerToReadRightToLeft) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "Xvfb is needed";
  const Book b{FreshFolder("corner-arabic")};
  b.Write(b.settings(), "music = off\n");
  KillOnLeaving book{-1};
  ASSERT_TRUE(StartOnPage0(x, b.home, {}, b.Env(), book));
  ASSERT_TRUE(IntoTheCorner(x));
  const Image ltr = SettledScreenshot(x);
  // The Sounds row, the third (the first is marked): its name from the row's left end, its
  // value from the column at 380, nothing near the right end.
  constexpr int kLeftEnd = kRowLeft + 4, kRightEnd = kRowRight - 4, kValues = 380;
  EXPECT_GT(InkInRow(ltr, kSounds, kLeftEnd, kLeftEnd + 100), 0);
  EXPECT_EQ(InkInRow(ltr, kSounds, kRightEnd - 150, kRightEnd), 0);
  // Back from English three languages: Italian, Chinese, Arabic.
  x.Key("Home");
  for (int row = 0; row < kLanguage; ++row) x.Key("Down");
  for (int step = 0; step < 3; ++step) x.Key("Left");
  Image rtl;
  const bool turned = WaitFor(x, 10, rtl, [&](const Image& s) {
    return CornerUp(s) && InkInRow(s, kSounds, kRightEnd - 150, kRightEnd) > 0;
  });
  x.SavePng((ArtefactFolder("corner-language-ar") / "corner-ar.png").string());
  ASSERT_TRUE(turned) << "the corner did not turn to read right to left";
  rtl = SettledScreenshot(x);
  // Mirrored: the name ends at the row's right end (where its left end was, 102), the value
  // at 420 (where the column began, 380), and nothing starts on the left.
  EXPECT_EQ(InkInRow(rtl, kSounds, kLeftEnd, kLeftEnd + 100), 0) << "a word still starts on the left";
  EXPECT_GT(InkInRow(rtl, kSounds, 800 - kLeftEnd - 20, 800 - kLeftEnd), 0) << "the name does not end on the right";
  EXPECT_GT(InkInRow(rtl, kSounds, 800 - kValues - 16, 800 - kValues), 0) << "the value does not end where the column began";
  EXPECT_EQ(InkInRow(rtl, kSounds, 800 - kValues, 800 - kValues + 6), 0);
  EXPECT_EQ(Slurp(b.settings()), "music = off\nlanguage = ar\n");
  x.Key("Escape");
  EXPECT_EQ(Quit(x, book), std::optional<int>(0));
}

// A language the administrator locked: the user's file cannot change it, nor can the corner;
// the file stays as the parent wrote it and the book in the locked language.
TEST(CornerLanguage, ALockedLanguageCannotBeChanged) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "Xvfb is needed";
  const Book b{FreshFolder("corner-language-locked")};
  b.Write(b.home / "etc-xdg" / "paintwick" / "settings.ini", "[locked]\nlanguage = en\n");
  b.Write(b.settings(), "music = off\nlanguage = de\n");
  KillOnLeaving book{-1};
  ASSERT_TRUE(StartOnPage0(x, b.home, {}, b.Env(), book));
  const Image start = SettledScreenshot(x);
  EXPECT_TRUE(EnglishWords(start)) << "the user's file beat the administrator's lock";
  ASSERT_TRUE(IntoTheCorner(x));
  x.Key("Home");
  for (int row = 0; row < kLanguage; ++row) x.Key("Down");
  const Image before = SettledScreenshot(x);
  // The locked row says so: its value is longer than "English" alone.
  EXPECT_GT(InkInRow(before, kLanguage, 560, kRowRight - 4), 0);
  x.Key("Return");
  x.Key("Left");
  const Image after = SettledScreenshot(x);
  EXPECT_EQ(Differing(after, before), 0) << "the locked row changed";
  x.Key("Escape");
  Image shot;
  ASSERT_TRUE(WaitFor(x, 10, shot, ColouringUp));
  EXPECT_EQ(Differing(SettledScreenshot(x), start), 0) << "the language changed";
  EXPECT_EQ(Slurp(b.settings()), "music = off\nlanguage = de\n");
  EXPECT_EQ(Quit(x, book), std::optional<int>(0));
}

namespace {

// The page chooser, all pages chosen: its first tab filled with the lettering's brown over the
// frame. Five tabs leave the middle of the strip (x 398) inside the third, cream; two tabs
// leave the gap between them there, and the second's cream beyond.
bool ChooserUp(const Image& s) {
  return !DoorOrCornerUp(s) && s.at(71, 30) == kEdge && s.at(80, 30) == kEdge;
}
bool FiveTabs(const Image& s) {
  return ChooserUp(s) && s.at(398, 24) == kCream;
}
bool TwoTabs(const Image& s) {
  return ChooserUp(s) && !(s.at(398, 24) == kCream) && s.at(567, 24) == kCream;
}

// Home opens the chooser; `tabs` tells whether it shows the tabs wanted; Escape goes back.
bool ChooserShows(const XSession& x, bool (*tabs)(const Image&)) {
  Image shot;
  x.Key("Home");
  const bool shown = WaitFor(x, 10, shot, ChooserUp) && tabs(shot);
  x.Key("Escape");
  return WaitFor(x, 10, shot, ColouringUp) && shown;
}

}  // namespace

// The age bands hidden from the corner: the page chooser offers two tabs at once and after a
// restart; with the administrator's lock on them the corner cannot hide them.
TEST(CornerAgeBands, HiddenAtOnceAndAfterARestartUnlessLocked) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "Xvfb is needed";
  const Book b{FreshFolder("corner-age-bands")};
  b.Write(b.settings(), "music = off\n");
  {
    KillOnLeaving book{-1};
    ASSERT_TRUE(StartOnPage0(x, b.home, {}, b.Env(), book));
    ASSERT_TRUE(ChooserShows(x, FiveTabs));
    ASSERT_TRUE(IntoTheCorner(x));
    x.Key("Home");
    for (int row = 0; row < kAgeBands; ++row) x.Key("Down");
    x.Key("Return");
    x.Key("Escape");
    Image shot;
    ASSERT_TRUE(WaitFor(x, 10, shot, ColouringUp));
    EXPECT_TRUE(ChooserShows(x, TwoTabs)) << "the bands' tabs stayed";
    EXPECT_EQ(Slurp(b.settings()), "music = off\nage bands = off\n");
    EXPECT_EQ(Quit(x, book), std::optional<int>(0));
  }
  {
    KillOnLeaving book{-1};
    ASSERT_TRUE(StartOnPage0(x, b.home, {}, b.Env(), book));
    EXPECT_TRUE(ChooserShows(x, TwoTabs)) << "the bands' tabs came back after a restart";
    EXPECT_EQ(Quit(x, book), std::optional<int>(0));
  }
  // Locked on: the user's file and the corner both say off, and the tabs stay.
  b.Write(b.home / "etc-xdg" / "paintwick" / "settings.ini", "[locked]\nage bands = on\n");
  KillOnLeaving book{-1};
  ASSERT_TRUE(StartOnPage0(x, b.home, {}, b.Env(), book));
  EXPECT_TRUE(ChooserShows(x, FiveTabs)) << "the user's file beat the administrator's lock";
  ASSERT_TRUE(IntoTheCorner(x));
  x.Key("Home");
  for (int row = 0; row < kAgeBands; ++row) x.Key("Down");
  x.Key("Return");
  x.Key("Escape");
  Image shot;
  ASSERT_TRUE(WaitFor(x, 10, shot, ColouringUp));
  EXPECT_TRUE(ChooserShows(x, FiveTabs)) << "the corner changed a locked setting";
  EXPECT_EQ(Slurp(b.settings()), "music = off\nage bands = off\n");
  EXPECT_EQ(Quit(x, book), std::optional<int>(0));
}
