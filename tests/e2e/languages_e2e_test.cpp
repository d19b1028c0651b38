// The book in each of its languages on the real program: the same tour through every screen a
// child and a parent meet, in each language and once in English for all of them (the English
// case is the others' fixture in ctest), the screenshots kept; and
// the book with catalogues that are damaged, missing or wrong, which must still start in
// English with one line saying why.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/book_screen.h"
#include "tests/e2e/x_session.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// A message box's caption bar is the only navy on the screen.
bool BoxUp(const Image& s) {
  int navy = 0;
  for (const Rgb& p : s.pixels) navy += p == Rgb{0, 0, 128};
  return navy > 1000;
}

int Differing(const Image& a, const Image& b) {
  if (a.width != b.width || a.height != b.height) return a.width * a.height;
  int n = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) n += !(a.pixels[i] == b.pixels[i]);
  return n;
}

// The same over the rows from `top` to `bottom` only.
int DifferingRows(const Image& a, const Image& b, int top, int bottom) {
  if (a.width != b.width || a.height != b.height) return a.width * a.height;
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < a.width; ++x) n += !(a.at(x, y) == b.at(x, y));
  return n;
}

// How the book is started for one run: its environment's language variables (each one given,
// the others empty), its settings file, its options, and the program (the build's, or a copy
// with catalogues of the test's own beside it).
struct START {
  std::map<std::string, std::string> locale;
  std::string settings;  // the settings file's text; empty: the file the book makes
  std::vector<std::string> args;
  std::string program = PW_BOOK_BINARY;
};

struct TOUR {
  std::map<std::string, Image> shots;  // by screen
  std::string terminal;
  std::optional<int> status;
  bool titled = false;  // a window carried the expected title
};

constexpr const char* kScreens[] = {"intro", "box", "colouring", "info", "about", "print",
                                    "closing"};

// Starts the book in a book folder without its first page (so that a message box says so),
// and goes through every screen: the intro, the box, the colouring screen, Info, About, the
// print dialog and the closing screen, then leaves. `boxOnly` stops after the box (then Quit).
// Screenshots go into `artefacts` when given.
TOUR Tour(const XSession& x, const fs::path& home, const START& start, const fs::path& artefacts,
          bool boxOnly = false, const std::string& title = "Paintwick 7") {
  TOUR tour;
  const fs::path book = home / "data" / "paintwick";
  fs::create_directories(book);
  for (const auto& entry : fs::directory_iterator(PW_BOOK_DIR))
    if (entry.path().filename() != "compgam.pw7")
      fs::copy(entry.path(), book / entry.path().filename(), fs::copy_options::skip_existing);
  if (!start.settings.empty()) {
    fs::create_directories(home / ".config" / "paintwick");
    std::ofstream(home / ".config" / "paintwick" / "settings.ini") << start.settings;
  }
  std::map<std::string, std::string> env = {{"HOME", home.string()},
                                            {"XDG_CONFIG_HOME", (home / ".config").string()},
                                            {"XDG_DATA_HOME", (home / "data").string()},
                                            {"LANGUAGE", ""},
                                            {"LC_ALL", ""},
                                            {"LC_MESSAGES", ""},
                                            {"LANG", ""}};
  for (const auto& [k, v] : start.locale) env[k] = v;
  std::string command = "cd '" + book.string() + "' && exec '" + start.program + "' --no-music";
  for (const std::string& arg : start.args) command += " '" + arg + "'";
  const fs::path terminal = home / "terminal.txt";
  KillOnLeaving ender{x.Spawn({"/bin/sh", "-c", command}, env, terminal.string())};
  if (ender.pid <= 0) return tour;
  auto keep = [&](const char* screen) {
    tour.shots[screen] = SettledScreenshot(x);
    if (!artefacts.empty()) x.SavePng((artefacts / (std::string(screen) + ".png")).string());
  };
  auto finish = [&] {
    tour.terminal = FileText(terminal);
    return tour;
  };
  Image shot;
  if (!WaitFor(x, 15, shot, ShowsIntro)) return finish();
  tour.titled = x.WindowsNamed(title) == 1;
  keep("intro");
  x.Key("Return");
  if (!WaitFor(x, 10, shot, BoxUp)) return finish();
  keep("box");
  x.Key("Return");
  const Image frame = Art("TopBottomBorder");
  auto colouring = [&](const Image& s) {
    return !BoxUp(s) && RegionMismatches(s, 0, 0, frame, 0, 0, 800, 12) == 0 &&
           RegionMismatches(s, 0, 590, frame, 0, 130, 800, 10) == 0;
  };
  if (!WaitFor(x, 10, shot, colouring)) return finish();
  if (!boxOnly) {
    keep("colouring");
    const Image page = tour.shots["colouring"];
    const Image background = Art("IntroBackGrd");
    const Image aboutFrame = Art("AboutTextFrame");
    auto infoUp = [&](const Image& s) {
      return RegionMismatches(s, 220, 120, background, 0, 0, 360, 30) == 0;
    };
    auto aboutUp = [&](const Image& s) {
      return RegionMismatches(s, 238, 140, aboutFrame, 0, 0, 324, 4) == 0;
    };
    auto back = [&](const Image& s) { return colouring(s) && Differing(s, page) == 0; };
    x.Click(740, 34);
    if (!WaitFor(x, 10, shot, infoUp)) return finish();
    keep("info");
    x.Click(402, 213);
    if (!WaitFor(x, 10, shot, aboutUp)) return finish();
    keep("about");
    x.Key("Escape");
    if (!WaitFor(x, 10, shot, [&](const Image& s) { return infoUp(s) && !aboutUp(s); }))
      return finish();
    x.Key("Escape");
    if (!WaitFor(x, 10, shot, back)) return finish();
    x.Click(357, 34);
    if (!WaitFor(x, 10, shot, [&](const Image& s) {
          return RegionMismatches(s, 230, 240, page, 230, 240, 340, 120) > 1000;
        }))
      return finish();
    keep("print");
    x.Key("Escape");
    if (!WaitFor(x, 10, shot, back)) return finish();
  }
  x.Type("q");
  if (!WaitFor(x, 15, shot, ClosingScreenUp)) return finish();
  keep("closing");
  tour.status = LeaveClosingScreen(x, ender);
  ender.ended = tour.status.has_value();
  return finish();
}

struct LANGUAGE_CASE {
  const char* name;
  START start;
  const char* title = "Paintwick 7";  // the window's, as the desktop shows it (a pattern)
};

// Where the English tour keeps its screens for the language cases to compare with.
fs::path EnglishReferenceFolder() {
  return fs::path(PW_E2E_WORK_DIR) / "artefacts" / "languages" / "en";
}
// Written last by the English case, once every screen is kept and the book has ended.
constexpr const char* kReferenceDone = "ended";

// The English tour every language is compared with, each screen kept for them.
TEST(EnglishTour, IsTheOneEveryLanguageIsComparedWith) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "no Xvfb";
  const fs::path folder = EnglishReferenceFolder();
  fs::remove_all(folder);
  fs::create_directories(folder);
  const TOUR english = Tour(x, FreshFolder("en"), {}, folder);
  for (const char* screen : kScreens)
    EXPECT_EQ(english.shots.count(screen), 1u) << "never reached " << screen;
  EXPECT_TRUE(english.titled) << "no window titled Paintwick 7";
  EXPECT_EQ(english.terminal, "");
  ASSERT_EQ(english.status, std::optional<int>(0)) << "the English tour did not end";
  ASSERT_FALSE(HasFailure());
  std::ofstream(folder / kReferenceDone) << "every screen kept\n";
}

// The English case's screens when it ran to its end with this build's book (ctest runs it
// first, as the language cases' fixture); otherwise, as when a case is run by hand, the
// English tour made here.
std::map<std::string, Image> EnglishScreens(const XSession& x, const std::string& name) {
  const fs::path folder = EnglishReferenceFolder();
  std::error_code error;
  const auto done = fs::last_write_time(folder / kReferenceDone, error);
  if (!error && done >= fs::last_write_time(PW_BOOK_BINARY)) {
    std::map<std::string, Image> shots;
    for (const char* screen : kScreens)
      if (auto image = ReadPng((folder / (std::string(screen) + ".png")).string()))
        shots[screen] = *image;
    if (shots.size() == std::size(kScreens)) return shots;
  }
  const TOUR english =
      Tour(x, FreshFolder("en-" + name), {}, ArtefactFolder("languages/en-" + name));
  EXPECT_EQ(english.status, std::optional<int>(0)) << "the English tour did not end";
  return english.shots;
}

class LanguageTour : public testing::TestWithParam<LANGUAGE_CASE> {};

// Every screen is reached in the language as in English, nothing is said on the terminal, and
// each screen with words of the table (the box, About, the print dialog) shows other pixels
// than in English. The intro, the colouring screen, Info's buttons and the closing screen draw
// their words from the artwork, so they are kept to be looked at.
TEST_P(LanguageTour, EveryScreenIsReachedAndSpeaksTheLanguage) {
  const LANGUAGE_CASE& c = GetParam();
  XSession x;
  ASSERT_TRUE(x.ok()) << "no Xvfb";
  const std::map<std::string, Image> english = EnglishScreens(x, c.name);
  ASSERT_EQ(english.size(), std::size(kScreens)) << "no English screens to compare with";
  const TOUR tour = Tour(x, FreshFolder(c.name), c.start,
                         ArtefactFolder(std::string("languages/") + c.name), false, c.title);
  for (const char* screen : kScreens)
    EXPECT_EQ(tour.shots.count(screen), 1u) << "never reached " << screen;
  EXPECT_EQ(tour.status, std::optional<int>(0));
  EXPECT_TRUE(tour.titled) << "no window titled " << c.title;
  EXPECT_EQ(tour.terminal, "");
  for (const char* screen : {"box", "about", "print"}) {
    if (!tour.shots.count(screen)) continue;
    EXPECT_GT(Differing(tour.shots.at(screen), english.at(screen)), 200)
        << screen << " looks as in English";
  }
}

// Each language chosen another way, so that each way reaches the real program.
INSTANTIATE_TEST_SUITE_P(
    EveryLanguage, LanguageTour,
    testing::Values(LANGUAGE_CASE{"de", {{}, "", {"--language", "de"}}},
                    LANGUAGE_CASE{"fr", {{}, "language = fr\n", {}}},
                    LANGUAGE_CASE{"es", {{{"LANG", "es_ES.UTF-8"}}, "", {}}},
                    LANGUAGE_CASE{"pt_BR", {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "pt_BR:pt"}}, "", {}}},
                    LANGUAGE_CASE{"pl", {{{"LC_ALL", "pl_PL.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, "", {}}},
                    LANGUAGE_CASE{"ar", {{{"LC_MESSAGES", "ar_EG.UTF-8"}}, "", {}}},
                    LANGUAGE_CASE{"zh_CN", {{{"LANG", "fr_FR.UTF-8"}}, "language = fr\n", {"--language=zh_CN"}}},
                    LANGUAGE_CASE{"it", {{{"LANG", "it_IT.UTF-8"}}, "", {}}},
                    // xdotool matches a title by its bytes in the test's C locale: the accents as any.
                    LANGUAGE_CASE{"x_long", {{}, "language = x-long\n", {}}, "~.+ ~7 ~.+"}),
    [](const testing::TestParamInfo<LANGUAGE_CASE>& info) { return std::string(info.param.name); });

// A copy of the program with a locale folder of the test's own beside it.
fs::path ProgramWithCatalogues(const fs::path& dir) {
  fs::create_directories(dir / "locale");
  fs::copy_file(PW_BOOK_BINARY, dir / "paintwick-book");
  return dir / "paintwick-book";
}

fs::path MoOf(const fs::path& program, const std::string& code) {
  const fs::path folder = program.parent_path() / "locale" / code / "LC_MESSAGES";
  fs::create_directories(folder);
  return folder / "paintwick.mo";
}

const fs::path kBuildLocale = fs::path(PW_BOOK_BINARY).parent_path() / "locale";

struct BAD_CASE {
  const char* name;
  // Puts the fault beside the program; returns the settings file's text.
  std::string (*setUp)(const fs::path& program, const fs::path& work);
  const char* told;  // what the one line on the terminal says
  const char* title;  // the window's title
};

class BadCatalogue : public testing::TestWithParam<BAD_CASE> {};

// The book starts, the box a missing page gives is the English one (as the English tour
// showed it), one line says what was wrong, and the book ends as always.
TEST_P(BadCatalogue, TheBookStartsInEnglishForWhatIsWrongAndSaysSoInOneLine) {
  const BAD_CASE& c = GetParam();
  XSession x;
  ASSERT_TRUE(x.ok()) << "no Xvfb";
  const fs::path work = FreshFolder(std::string("bad-") + c.name);
  const fs::path program = ProgramWithCatalogues(work / "program");
  START start;
  start.program = program.string();
  start.settings = c.setUp(program, work);
  const std::map<std::string, Image> english = EnglishScreens(x, c.name);
  ASSERT_TRUE(english.count("box")) << "no English box to compare with";
  const TOUR tour = Tour(x, work / "home", start,
                         ArtefactFolder(std::string("languages/bad-") + c.name), true, c.title);
  ASSERT_TRUE(tour.shots.count("intro")) << "the book did not start: " << tour.terminal;
  EXPECT_TRUE(tour.titled) << "no window titled " << c.title;
  ASSERT_TRUE(tour.shots.count("box")) << tour.terminal;
  // The box over the page, between the frame's rows of buttons: those letter their words in
  // the catalogue's language, which is used for all but what it breaks.
  EXPECT_EQ(DifferingRows(tour.shots.at("box"), english.at("box"), 60, 530), 0)
      << "the box is not the English one";
  EXPECT_EQ(tour.status, std::optional<int>(0));
  const std::vector<std::string> lines = Lines(tour.terminal);
  ASSERT_EQ(lines.size(), 1u) << tour.terminal;
  EXPECT_NE(lines[0].find(c.told), std::string::npos) << lines[0];
  EXPECT_EQ(lines[0].rfind("paintwick: ", 0), 0u) << lines[0];
}

// A catalogue made by msgfmt from `po` without its checks, as a careless translator's would be.
void MakeMo(const std::string& po, const fs::path& mo, const fs::path& work) {
  const fs::path source = work / "faulty.po";
  std::ofstream(source) << po;
  const std::string command = "msgfmt -o '" + mo.string() + "' '" + source.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

INSTANTIATE_TEST_SUITE_P(
    EveryFault, BadCatalogue,
    testing::Values(
        BAD_CASE{"damaged",
                 [](const fs::path& program, const fs::path&) {
                   // The German catalogue cut in the middle, as a broken download leaves it.
                   const fs::path mo = MoOf(program, "de");
                   fs::copy_file(kBuildLocale / "de" / "LC_MESSAGES" / "paintwick.mo", mo);
                   fs::resize_file(mo, fs::file_size(mo) / 2);
                   return std::string("language = de\n");
                 },
                 "cannot be read", "Paintwick 7"},
        BAD_CASE{"missing",
                 [](const fs::path& program, const fs::path&) {
                   MoOf(program, "de");  // the folder is there, the catalogue is not
                   return std::string("language = de\n");
                 },
                 "no catalogue of the language \"de\"", "Paintwick 7"},
        BAD_CASE{"unknown",
                 [](const fs::path&, const fs::path&) { return std::string("language = xx\n"); },
                 "no catalogue of the language \"xx\"", "Paintwick 7"},
        BAD_CASE{"conversions",
                 [](const fs::path& program, const fs::path& work) {
                   // The German catalogue with the missing page's text given conversions printf
                   // would read past its arguments with; the title shows the rest is used.
                   std::string po = FileText(PW_SOURCE_DIR "/po/de.po");
                   for (const auto& [from, to] :
                        {std::pair<std::string, std::string>{"msgstr \"Die Datei %s fehlt.\"",
                                                             "msgstr \"Die Datei %s%s%s%n fehlt.\""},
                         {"msgid \"Paintwick 7\"\nmsgstr \"Paintwick 7\"",
                          "msgid \"Paintwick 7\"\nmsgstr \"Malbuch 7\""}}) {
                     const std::size_t at = po.find(from);
                     EXPECT_NE(at, std::string::npos) << from;
                     if (at != std::string::npos) po.replace(at, from.size(), to);
                   }
                   MakeMo(po, MoOf(program, "de"), work);
                   return std::string("language = de\n");
                 },
                 "IDS_PAGE_MISSING", "Malbuch 7"}),
    [](const testing::TestParamInfo<BAD_CASE>& info) { return std::string(info.param.name); });

}  // namespace
