/*
 * Checks the settings from text to running book: reading lines, creating and rewriting the file,
 * system-wide locks, the command line and changes made while the book runs. Most tests are tables
 * whose rows go through one loop, with SCOPED_TRACE naming the failing row. Expected warnings are
 * compared by their English wording, so a changed message has to be changed here too. Tests that
 * touch the disk work in a folder of their own from TempFolder and remove it at the end. The
 * program start and the book's settings are shared by the whole process, so tests that install
 * them put empty or default ones back.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/kernel/program_start.h"

namespace fs = std::filesystem;

namespace {

// The path is only a label for the warnings; no such file is opened. ExpectLines repeats it in its
// expected text, so the two must stay alike.
SETTINGS Parsed(const std::string& text, std::vector<std::string>& warnings) {
  // Starts from the defaults, so a test sees a difference only in the keys its text names.
  SETTINGS settings;
  ParseSettingsText(text, "/home/p/.config/paintwick/settings.ini", settings, warnings);
  return settings;
}

// Fields without a parameter, such as the volumes and the language, keep their defaults.
SETTINGS With(bool music, bool sounds, bool window, bool sharp) {
  SETTINGS s;
  s.bMusic = music;
  s.bSounds = sounds;
  s.bWindow = window;
  s.bSharp = sharp;
  return s;
}

// Taken from the type itself instead of a copied list, so the expectations follow a changed
// default.
const SETTINGS kDefaults;
// These four only make calls of With readable: the first two are values of bWindow, the others of
// bSharp.
constexpr bool kFull = false;
constexpr bool kWindow = true;
constexpr bool kSmooth = false;
constexpr bool kSharp = true;

// A file that cannot be opened reads as an empty string, so a comparison with non-empty text fails
// instead of stopping the run.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path TempFolder(const char* name) {
  // The name separates the tests of one run, the process id separates runs going on at the same
  // time.
  fs::path dir = fs::temp_directory_path() /
                 (std::string("pw-settings-") + name + "-" + std::to_string(getpid()));
  // Clears what an aborted run with the same process id may have left.
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

}  // namespace

// Lines of a file, what the book reads from them and the warnings it gives.
struct LINES_CASE {
  const char* text;
  SETTINGS want;
  std::vector<std::string> warnings;  // after "paintwick: <file>, line "
};

// Takes the array by reference so that its length is deduced and a table needs no count.
template <std::size_t N>
void ExpectLines(const LINES_CASE (&cases)[N]) {
  for (const LINES_CASE& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> warnings;
    EXPECT_EQ(Parsed(c.text, warnings), c.want);
    // Has to be an ASSERT, as the loop below indexes both lists. It leaves this function, so the
    // remaining rows are not run after a mismatch.
    ASSERT_EQ(warnings.size(), c.warnings.size());
    for (std::size_t i = 0; i < warnings.size(); ++i)
      EXPECT_EQ(warnings[i],
                "paintwick: /home/p/.config/paintwick/settings.ini, line " + c.warnings[i]);
  }
}

TEST(SettingsFile, GoodAndBadLines) {
  const LINES_CASE cases[] = {
      {"", kDefaults, {}},
      {"music = off\n", With(false, true, kFull, kSmooth), {}},
      {"sounds=off", With(true, false, kFull, kSmooth), {}},  // no newline at the end
      {"  display =  window  \r\n", With(true, true, kWindow, kSmooth), {}},
      {"scaling = sharp\nscaling = smooth\n", kDefaults, {}},  // the last one holds
      {"MUSIC = Off\nScaling = SHARP\n", With(false, true, kFull, kSharp), {}},
      {"\xEF\xBB\xBFmusic = off\n", With(false, true, kFull, kSmooth), {}},
      {"# music = off\n; sounds = off\n\n   \n", kDefaults, {}},
      {"music = off\nvolume = 11\n",
       With(false, true, kFull, kSmooth),
       {"2: unknown key \"volume\"; ignored"}},
      {"music = loud\n",
       kDefaults,
       {"1: music cannot be \"loud\" (on or off); using the default, on"}},
      {"music = off\nmusic = maybe\n",
       kDefaults,
       {"2: music cannot be \"maybe\" (on or off); using the default, on"}},
      {"display = huge\n",
       kDefaults,
       {"1: display cannot be \"huge\" (fullscreen or window); using the default, fullscreen"}},
      {"scaling =\n",
       kDefaults,
       {"1: scaling cannot be \"\" (smooth or sharp); using the default, smooth"}},
      {"[paintwick]\nsounds = off\n",
       With(true, false, kFull, kSmooth),
       {"1: \"[paintwick]\" is not a setting (key = value); ignored"}},
      {"music = o\x01\xff\n",
       kDefaults,
       {"1: music cannot be \"o??\" (on or off); using the default, on"}},
  };
  ExpectLines(cases);
}

// Codes are given in lower case, because the parser lowers values before storing them: "pt_BR" in
// the text is expected as "pt_br".
SETTINGS InLanguage(const char* code) {
  SETTINGS s;
  s.language = code;
  return s;
}

// The book's language: a code the shell looks up, or empty for the desktop's; a value that
// could not be a code (it would name another folder) is refused with the reason.
TEST(SettingsFile, LanguageIsACodeOrTheDesktops) {
  // The last two rows sit on either side of the length limit: a to q is 17 letters and refused, a
  // to p is 16 and accepted.
  const LINES_CASE cases[] = {
      {"language = de\n", InLanguage("de"), {}},
      {"Language = pt_BR\n", InLanguage("pt_br"), {}},  // the shell takes any case
      {"language = zh-CN\n", InLanguage("zh-cn"), {}},
      {"language = x-long\n", InLanguage("x-long"), {}},
      {"language =\n", kDefaults, {}},
      {"language = de\nlanguage =\n", kDefaults, {}},  // the last one holds
      {"language = ../../etc\n",
       kDefaults,
       {"1: language cannot be \"../../etc\" (a code such as de or pt_BR); using the desktop's "
        "language"}},
      {"language = de\nlanguage = de fr\n",
       kDefaults,
       {"2: language cannot be \"de fr\" (a code such as de or pt_BR); using the desktop's "
        "language"}},
      {"language = abcdefghijklmnopq\n",
       kDefaults,
       {"1: language cannot be \"abcdefghijklmnopq\" (a code such as de or pt_BR); using the "
        "desktop's language"}},
      {"language = abcdefghijklmnop\n", InLanguage("abcdefghijklmnop"), {}},
  };
  ExpectLines(cases);
}

// Switch access: scanning on or off, one or two switches, and the speed within its range
// (both ends accepted, a step past either refused with the reason).
TEST(SettingsFile, ScanningSwitchesAndTheirSpeed) {
  struct Case {
    const char* text;
    bool scanning, twoSwitches;
    double seconds;
    const char* warning;  // after "line 1: "
  };
  // Both ends of the range, 0.5 and 10, are accepted, while 0.4 and 10.1 fall back to 1.5. The row
  // "2s" shows that nothing may follow the number.
  const Case cases[] = {
      {"scanning = areas\n", true, false, 1.5, nullptr},
      {"scanning = off\nswitches = two\n", false, true, 1.5, nullptr},
      {"scanning speed = 0.5\n", false, false, 0.5, nullptr},
      {"scanning speed = 10\n", false, false, 10, nullptr},
      {"SCANNING SPEED = 2.25\n", false, false, 2.25, nullptr},
      {"scanning speed = 0.4\n", false, false, 1.5,
       "scanning speed cannot be \"0.4\" (seconds from 0.5 to 10); using the default, 1.5"},
      {"scanning speed = 10.1\n", false, false, 1.5,
       "scanning speed cannot be \"10.1\" (seconds from 0.5 to 10); using the default, 1.5"},
      {"scanning speed = 2s\n", false, false, 1.5,
       "scanning speed cannot be \"2s\" (seconds from 0.5 to 10); using the default, 1.5"},
      {"scanning speed =\n", false, false, 1.5,
       "scanning speed cannot be \"\" (seconds from 0.5 to 10); using the default, 1.5"},
      {"scanning = everything\n", false, false, 1.5,
       "scanning cannot be \"everything\" (off or areas); using the default, off"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> warnings;
    const SETTINGS got = Parsed(c.text, warnings);
    EXPECT_EQ(got.bScanning, c.scanning);
    EXPECT_EQ(got.bTwoSwitches, c.twoSwitches);
    EXPECT_DOUBLE_EQ(got.dScanSeconds, c.seconds);
    // Stops before warnings[0] is read from an empty list.
    ASSERT_EQ(warnings.size(), c.warning ? 1u : 0u);
    if (c.warning) {
      EXPECT_EQ(
          warnings[0],
          std::string("paintwick: /home/p/.config/paintwick/settings.ini, line 1: ") + c.warning);
    }
  }
}

TEST(SettingsFile, ADamagedFileIsReportedInAFewLinesAndNeverStopsTheBook) {
  std::string garbage;
  // The first byte runs from 1 to 251, so it is never zero, which would end a C string. A few rows
  // are harmless, such as the one starting with 35, the # of a comment, but far more than five are
  // bad. The second byte, 0x80, is not printable.
  for (int i = 0; i < 1000; ++i) garbage += std::string(1, char(i % 251 + 1)) + "\x80\n";
  garbage += "sounds = off\n";
  std::vector<std::string> warnings;
  const SETTINGS settings = Parsed(garbage, warnings);
  EXPECT_FALSE(settings.bSounds) << "a good line after the damage still counts";
  // Five listed lines and the one closing message.
  ASSERT_EQ(warnings.size(), 6u);
  // The closing message names the file but no line. The loop after it checks all the warnings byte
  // by byte, as unsigned char, so that 0x80 and above count as large values and not as negative
  // ones.
  EXPECT_EQ(warnings.back(),
            "paintwick: /home/p/.config/paintwick/settings.ini: further lines not understood, not "
            "listed");
  for (const std::string& w : warnings)
    for (unsigned char c : w) ASSERT_TRUE(c >= 0x20 && c < 0x7F) << "a raw byte on the terminal";
}

// Fails when a default is changed in the type but not in the text, or the other way round.
TEST(SettingsFile, TheFileMadeOnTheFirstRunExplainsEveryKeyAndHoldsTheDefaults) {
  std::vector<std::string> warnings;
  EXPECT_EQ(Parsed(szDefaultSettings, warnings), kDefaults);
  EXPECT_TRUE(warnings.empty());
  const std::string text = szDefaultSettings;
  // The newlines around a setting make the search match a whole line, not a mention within a
  // comment. The command line's options are looked for anywhere, since they stand only in the
  // comments.
  for (const char* line : {"\nmusic = on\n", "\nsounds = on\n", "\ndisplay = fullscreen\n",
                           "\nscaling = smooth\n", "\nscanning = off\n", "\nswitches = one\n",
                           "\nscanning speed = 1.5\n", "\nlanguage =\n", "--no-music",
                           "--no-sounds", "--window", "--language"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST(SettingsFile, IsCreatedOnceReadAfterwardsAndNeverReplaced) {
  const fs::path dir = TempFolder("create");
  // Neither "config" nor "paintwick" exists yet, so the first load has to make both folders as
  // well as the file.
  const fs::path path = dir / "config" / "paintwick" / "settings.ini";
  SETTINGS settings;
  std::vector<std::string> warnings;
  LoadSettings(path.string(), settings, warnings);
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(settings, kDefaults);
  EXPECT_EQ(Slurp(path), szDefaultSettings);
  // Counts the entries of the folder: the settings file alone may be there once the load is over.
  EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()), 1)
      << "no temporary file is left beside it";

  // The unnamed stream is closed at the end of this statement, so the text is on disk before the
  // next load.
  std::ofstream(path) << "music = off\n";
  // Loads into the same SETTINGS as before; the file names only music, so only that field can
  // change.
  LoadSettings(path.string(), settings, warnings);
  EXPECT_FALSE(settings.bMusic);
  EXPECT_EQ(Slurp(path), "music = off\n") << "a parent's file is never rewritten";
  fs::remove_all(dir);
}

TEST(SettingsFile, WhatCannotBeReadLeavesTheDefaults) {
  const fs::path dir = TempFolder("unreadable");
  // `make` puts the obstacle in place for the given settings path, and `says` is a part of the
  // warning it must cause.
  struct Case {
    const char* name;
    void (*make)(const fs::path&);
    const char* says;
  };
  // The lambdas capture nothing, so they convert to plain function pointers. An ASSERT inside one
  // returns only from the lambda, not from the test.
  const Case cases[] = {
      {"a folder", [](const fs::path& p) { fs::create_directories(p); }, "is not a file"},
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, "is not a file"},
      {"a plain file where its folder should be",
       [](const fs::path& p) { std::ofstream(p.parent_path().parent_path()) << "x"; },
       "cannot read"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir / std::to_string(++n) / "paintwick" / "settings.ini";
    // Three levels up from the file is `dir` itself, so the numbered folder is not made here. The
    // last case needs that name free: it writes a plain file there, where a folder would be
    // expected.
    fs::create_directories(path.parent_path().parent_path().parent_path());
    // The folder and the FIFO take the place of settings.ini itself, so the folders above it must
    // exist first.
    if (std::string(c.says) == "is not a file") fs::create_directories(path.parent_path());
    c.make(path);
    SETTINGS settings;
    settings.bMusic = false;  // what the command line set stays
    std::vector<std::string> warnings;
    // If opening the FIFO were to block, this call would hang the test instead of failing it.
    LoadSettings(path.string(), settings, warnings);
    EXPECT_FALSE(settings.bMusic);
    // One warning per obstacle: the attempt to create the file must not add a second.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(c.says), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("using the default settings"), std::string::npos) << warnings[0];
  }
  fs::remove_all(dir);
}

// A configuration folder the user may not write: the warning names that folder and the real
// cause, not the file that could then not be found. Run as an ordinary user (root writes every
// folder).
TEST(SettingsFile, AnUnwritableConfigFolderIsToldByItsCause) {
  const fs::path dir = TempFolder("unwritable");
  const fs::path config = dir / "config";
  fs::create_directories(config);
  // As root, both folders are given to the id the child switches to, so that the mode set below is
  // what refuses it and not a foreign owner.
  if (geteuid() == 0) {
    ASSERT_EQ(chown(dir.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chown(config.c_str(), 65534, 65534), 0);
  }
  // Mode 0555 lets the child list and enter the folder but not make "paintwick" inside it.
  fs::permissions(config, static_cast<fs::perms>(0555));
  // Giving up root cannot be undone within a process, so a child does it and the test process
  // keeps its rights for the later tests.
  const pid_t child = fork();
  if (child == 0) {
    // The group goes first: once the user id is no longer root, the group ids could not be changed
    // freely. Exit code 2 tells this failure from a wrong result.
    if (geteuid() == 0 &&
        (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0))
      _exit(2);
    SETTINGS settings;
    std::vector<std::string> warnings;
    LoadSettings((config / "paintwick" / "settings.ini").string(), settings, warnings);
    const std::string expected = "paintwick: cannot create the folder " +
                                 (config / "paintwick").string() +
                                 ": Permission denied; using the default settings";
    // A failed EXPECT in the child would not reach the parent's results, so the exit code carries
    // the verdict. _exit also skips the exit handlers and the buffered output inherited from the
    // parent.
    _exit(warnings.size() == 1 && warnings[0] == expected && settings == kDefaults ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // WEXITSTATUS means something only after a normal exit, so WIFEXITED is asked first; a crashed
  // child fails the test too.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Gives the write permission back so that remove_all can also delete anything made inside.
  fs::permissions(config, fs::perms::owner_all);
  fs::remove_all(dir);
}

// The folder is the platform's to find (the user's configuration folder); the file in it is the
// book's. A test host hands over none, so a run under it never touches the user's settings.
TEST(SettingsFile, LivesInTheConfigurationFolderTheProgramIsHanded) {
  platform::kernel::ProgramStart start;
  // This folder need not exist, as SettingsFilePath only joins the strings.
  start.config_folder = "/cfg";
  platform::kernel::InstallProgramStart(start);
  EXPECT_EQ(SettingsFilePath(), "/cfg/paintwick/settings.ini");
  // An empty start has no configuration folder, so the path is empty. It also leaves the following
  // tests without "/cfg".
  platform::kernel::InstallProgramStart({});
  EXPECT_EQ(SettingsFilePath(), "");
}

TEST(CommandLine, OptionsOverTheFile) {
  struct Case {
    std::vector<std::string> args;
    SETTINGS_ACTION action;
    SETTINGS want;
    std::string error;
  };
  SETTINGS fromFile;
  // Differs from the default on purpose: a parser that began from fresh defaults, not from the
  // settings passed in, would lose the sharp scaling and fail.
  fromFile.bSharp = kSharp;
  // "--help" wins even after the unknown "--bogus". An option before a failing argument has
  // already taken effect, so the last row expects music off along with ACTION_FAIL. A language
  // keeps its spelling here, "pt_BR", while the file's reader lowers it.
  const Case cases[] = {
      {{}, ACTION_RUN, fromFile, ""},
      {{"--no-music"}, ACTION_RUN, With(false, true, kFull, kSharp), ""},
      {{"--no-sounds", "--window"}, ACTION_RUN, With(true, false, kWindow, kSharp), ""},
      {{"--window", "--no-music", "--no-sounds"},
       ACTION_RUN,
       With(false, false, kWindow, kSharp),
       ""},
      {{"--help"}, ACTION_HELP, fromFile, ""},
      {{"--no-music", "--version"}, ACTION_VERSION, fromFile, ""},
      {{"--bogus", "--help"}, ACTION_HELP, fromFile, ""},
      {{"--fast"}, ACTION_FAIL, fromFile, "unknown option \"--fast\""},
      {{"--language", "de"}, ACTION_RUN, [&] { SETTINGS s = fromFile; s.language = "de"; return s; }(), ""},
      {{"--language=pt_BR", "--no-music"},
       ACTION_RUN,
       [&] { SETTINGS s = With(false, true, kFull, kSharp); s.language = "pt_BR"; return s; }(),
       ""},
      {{"--language"}, ACTION_FAIL, fromFile, "--language needs a code, such as de or pt_BR"},
      {{"--language", "../x"},
       ACTION_FAIL,
       fromFile,
       "--language cannot be \"../x\" (a code such as de or pt_BR)"},
      {{"--language="}, ACTION_FAIL, fromFile, "--language cannot be \"\" (a code such as de or pt_BR)"},
      {{"--no-music", "page.pw7"},
       ACTION_FAIL,
       With(false, true, kFull, kSharp),
       "unexpected argument \"page.pw7\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    // Each row starts from a new copy, so options do not add up from one row to the next.
    SETTINGS settings = fromFile;
    const COMMAND_LINE line = ParseCommandLine(c.args, settings);
    EXPECT_EQ(line.nAction, c.action);
    EXPECT_EQ(line.error, c.error);
    // For help and version the settings are not compared, so `want` is only a filler in those
    // rows.
    if (c.action != ACTION_HELP && c.action != ACTION_VERSION) {
      EXPECT_EQ(settings, c.want);
    }
  }
}

// A parent's corner changes one key: the file keeps the parent's own comments, the lines the
// book does not know and its line ends; the book reads the new value back.
TEST(SettingsFile, WritingAKeyKeepsEverythingElseOfTheFile) {
  struct Case {
    const char* before;  // null: no file yet
    const char* key;
    const char* value;
    std::string after;
  };
  std::string madeAndChanged = szDefaultSettings;
  // The text "\nmusic = on\n" is 12 characters long, counting both newlines. The leading newline
  // keeps the search to the setting's own line.
  madeAndChanged.replace(madeAndChanged.find("\nmusic = on\n"), 12, "\nmusic = off\n");
  // A changed line gets the key in lower case but keeps its indentation and its "\r\n". A key the
  // file lacks is added at the end with the line end already in use, after a newline if the last
  // line has none. Where a key stands twice, the last line is changed, because that is the one the
  // reader lets win.
  const Case cases[] = {
      {"# mine\nmusic = on\nvolume = 11\n[x]\n", "music", "off",
       "# mine\nmusic = off\nvolume = 11\n[x]\n"},
      {"  MUSIC = On\r\n; sounds = off\r\nsounds = on\r\n", "music", "off",
       "  music = off\r\n; sounds = off\r\nsounds = on\r\n"},
      {"sounds = off", "display", "window", "sounds = off\ndisplay = window\n"},
      {"a = b\r\n", "scaling", "sharp", "a = b\r\nscaling = sharp\r\n"},
      {"", "sounds", "off", "sounds = off\n"},
      {"scaling = sharp\n# between\nscaling = smooth\n", "scaling", "sharp",
       "scaling = sharp\n# between\nscaling = sharp\n"},
      {"\xEF\xBB\xBFmusic = on\n", "music", "off", "\xEF\xBB\xBFmusic = off\n"},
      {"music = loud\n", "music", "on", "music = on\n"},
      {"display = window\n", "display", "window", "display = window\n"},
      {"Scanning Speed = 1.5\n", "scanning speed", "2.5", "scanning speed = 2.5\n"},
      {"switches = one\n", "scanning", "areas", "switches = one\nscanning = areas\n"},
      {nullptr, "music", "off", madeAndChanged},
      {"# mine\nlanguage =\n", "language", "fr", "# mine\nlanguage = fr\n"},
      {"music = on\n", "language", "zh_CN", "music = on\nlanguage = zh_CN\n"},
  };
  const fs::path dir = TempFolder("write");
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before ? c.before : "(no file)");
    const fs::path path = dir / std::to_string(++n) / "paintwick" / "settings.ini";
    // Without a file even the folder is left unmade, so WriteSetting has to make it and start from
    // the default text.
    if (c.before) {
      fs::create_directories(path.parent_path());
      // Binary mode on both sides, here and in Slurp, keeps "\r\n" and the byte-order mark
      // comparable byte by byte.
      std::ofstream(path, std::ios::binary) << c.before;
    }
    // Success is also expected when the file already holds the value, as in the "display = window"
    // row.
    EXPECT_EQ(WriteSetting(path.string(), c.key, c.value), 1);
    EXPECT_EQ(Slurp(path), c.after);
    SETTINGS read, expected;
    std::vector<std::string> warnings;
    LoadSettings(path.string(), read, warnings);
    // Builds the expected settings from the written key alone. Other lines of the file are missing
    // from it, such as the "sounds = off" that stays beside display, so only selected fields are
    // compared and not the whole SETTINGS.
    ParseSettingsText(std::string(c.key) + " = " + c.value, "", expected, warnings);
    EXPECT_EQ(read.bMusic, expected.bMusic);
    EXPECT_EQ(read.bWindow, expected.bWindow);
    if (std::string(c.key) == "scaling") {
      EXPECT_EQ(read.bSharp, expected.bSharp);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()),
              1)
        << "no temporary file is left beside it";
  }
  fs::remove_all(dir);
}

// What the book does not know, a file it may not write and a file too long to be read whole
// are refused, and the file stays as the parent left it.
TEST(SettingsFile, AWriteThatCannotBeDoneLeavesTheFileAlone) {
  const fs::path dir = TempFolder("refuse");
  const std::string parents = "# mine\nmusic = on\n";
  // The key stands at the start, within the first 64 KiB, so the refusal comes from the length and
  // not from a key that was not found.
  std::string longFile = parents + std::string(70 * 1024, '#') + "\n";
  struct Case {
    const char* name;
    std::string text;
    const char* key;
    const char* value;
    bool readOnly;
  };
  // Writing is stricter than reading: "OFF" is refused here, although the reader would take it in
  // any case. 10.5 lies just past the slowest speed, 10.
  const Case cases[] = {
      {"an unknown key", parents, "volume", "11", false},
      {"a word the key does not take", parents, "music", "loud", false},
      {"an upper-case word", parents, "music", "OFF", false},
      {"a scanning speed past the slowest", parents, "scanning speed", "10.5", false},
      {"a scanning speed that is not a number", parents, "scanning speed", "fast", false},
      {"a language that is no code", parents, "language", "../fr", false},
      {"a read-only file", parents, "music", "off", true},
      {"longer than 64 KiB", longFile, "music", "off", false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir / (std::to_string(++n) + ".ini");
    std::ofstream(path, std::ios::binary) << c.text;
    // Mode 0444 gives nobody write permission, the owner included.
    if (c.readOnly) fs::permissions(path, static_cast<fs::perms>(0444));
    EXPECT_EQ(WriteSetting(path.string(), c.key, c.value), 0);
    // Compares the whole content, so a partly written or shortened file would show as well as a
    // changed value.
    EXPECT_EQ(Slurp(path), c.text);
  }
  // A null key is refused like an unknown one.
  EXPECT_EQ(WriteSetting((dir / "x.ini").string(), nullptr, "on"), 0);
  EXPECT_EQ(WriteSetting("", "music", "off"), 0) << "no configuration folder";
  fs::remove_all(dir);
}

// A system-wide file sets defaults, and under [locked] locks its keys too; the user's file may
// change a default but not a locked key; every older file (no heading at all) reads as before.
TEST(SystemSettings, DefaultsAndLocksUnderTheUsersFile) {
  struct Case {
    const char* name;
    // The order matters: the first file's value stands against those after it.
    std::vector<const char*> system;  // the files, most important first; null: no such file
    const char* user;
    SETTINGS want;
    LOCKED_KEYS locked;
    int userLinesRefused;  // warnings naming a line of the user's file as the administrator's
  };
  // The expected results are named here, each differing from the defaults in just the fields its
  // row is about.
  SETTINGS quietKiosk;
  quietKiosk.bMusic = false;
  quietKiosk.bQuit = false;
  SETTINGS userMusicOff;
  userMusicOff.bMusic = false;
  SETTINGS threePrints;
  threePrints.nPrintsADay = 3;
  threePrints.bPrint = true;
  SETTINGS noImport;
  noImport.bImport = false;
  SETTINGS windowed;
  windowed.bWindow = true;
  // In the [defaults] row, prints stay locked at 3 and the user's 10 is refused, while display is
  // a mere default that the user sets back to fullscreen. In the row with two import lines, the
  // first file's off is the value that holds, yet the key is locked because the second file locks
  // it.
  const Case cases[] = {
      {"no system file", {nullptr}, "music = off\n", userMusicOff, {}, 0},
      {"a default the user changes",
       {"music = off\n"},
       "music = on\n",
       kDefaults,
       {},
       0},
      {"a locked key the user cannot change",
       {"[locked]\nmusic = off\nquit = off\n"},
       "music = on\nquit = on\n",
       quietKiosk,
       {"music", "quit"},
       2},
      {"[defaults] ends the locked lines",
       {"[Locked]\nprints a day = 3\n[defaults]\ndisplay = window\n"},
       "display = fullscreen\nprints a day = 10\n",
       threePrints,
       {"prints a day"},
       1},
      {"the more important folder wins, a lock anywhere holds",
       {"import = off\n", "[locked]\nimport = on\n"},
       "",
       noImport,
       {"import"},
       0},
      {"the less important folder's default stays where the other says nothing",
       {"music = on\n", "display = window\n"},
       "",
       windowed,
       {},
       0},
  };
  const fs::path dir = TempFolder("system");
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path root = dir / std::to_string(++n);
    // `bare` remembers the folders that were given without a file, to check afterwards that they
    // were not made.
    std::vector<std::string> folders, bare;
    int f = 0;
    for (const char* text : c.system) {
      const fs::path folder = root / ("etc" + std::to_string(++f));
      folders.push_back(folder.string());
      if (!text) {
        bare.push_back(folder.string());
        continue;
      }
      fs::create_directories(folder / "paintwick");
      std::ofstream(folder / "paintwick" / "settings.ini") << text;
    }
    const fs::path user = root / "home" / "paintwick" / "settings.ini";
    // The user's file is written for each row, if need be empty, so the load does not put the
    // default file there, whose lines would then run into the locks.
    fs::create_directories(user.parent_path());
    std::ofstream(user) << c.user;
    SETTINGS read;
    LOCKED_KEYS locked;
    std::vector<std::string> warnings;
    // Reads the system-wide files and the user's file in one call; `folders` is in order of
    // importance, as in the table.
    LoadBookSettings(user.string(), SystemSettingsPaths(folders), read, locked, warnings);
    EXPECT_EQ(read, c.want);
    // The order counts in this comparison: the keys are expected as their lines stand in the file,
    // music before quit.
    EXPECT_EQ(locked, c.locked);
    int refused = 0;
    // Each comparison adds 0 or 1. A warning counts only if it names a line of the user's file and
    // gives the administrator as the reason.
    for (const std::string& w : warnings)
      refused += w.find(user.string() + ", line ") != std::string::npos &&
                 w.find("set by the administrator") != std::string::npos;
    EXPECT_EQ(refused, c.userLinesRefused);
    // With the count above, this means that the system-wide files themselves caused no warning.
    EXPECT_EQ(static_cast<int>(warnings.size()), c.userLinesRefused) << "nothing else is warned";
    // A system folder without the book's file stays without it: nothing is made there.
    for (const std::string& folder : bare) EXPECT_FALSE(fs::exists(folder)) << folder;
  }
  fs::remove_all(dir);
}

// The numbers a parent writes: the prints of a day ("any", or 1 to 99) and the two volumes (0 to
// 100 per cent), each at both ends and past them.
TEST(SettingsFile, PrintsADayAndTheVolumesAreWholeNumbersInTheirRange) {
  // `line` has no newline at its end, so each row also goes through the parser's handling of a
  // last line.
  struct Case {
    const char* line;
    int prints, music, sounds;  // what is read: 0 prints is no limit
    bool warned;
  };
  // "prints a day = 0" is refused although 0 is what "any" is stored as, so only `warned` tells
  // the two rows apart. A refused volume goes to 100, which is why 101 and "loud" read the same.
  const Case cases[] = {
      {"prints a day = any", 0, 100, 100, false}, {"prints a day = 1", 1, 100, 100, false},
      {"prints a day = 99", 99, 100, 100, false}, {"prints a day = 0", 0, 100, 100, true},
      {"prints a day = 100", 0, 100, 100, true},  {"prints a day = -1", 0, 100, 100, true},
      {"prints a day = 2.5", 0, 100, 100, true},  {"prints a day =", 0, 100, 100, true},
      {"Prints A Day = ANY", 0, 100, 100, false}, {"music volume = 0", 0, 0, 100, false},
      {"music volume = 100", 0, 100, 100, false}, {"music volume = 101", 0, 100, 100, true},
      {"sounds volume = 50", 0, 100, 50, false},  {"sounds volume = -5", 0, 100, 100, true},
      {"sounds volume = loud", 0, 100, 100, true}, {"sounds volume = 1000", 0, 100, 100, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<std::string> warnings;
    const SETTINGS s = Parsed(c.line, warnings);
    EXPECT_EQ(s.nPrintsADay, c.prints);
    EXPECT_EQ(s.nMusicVolume, c.music);
    EXPECT_EQ(s.nSoundsVolume, c.sounds);
    // Only the number of warnings is checked here, not their wording.
    EXPECT_EQ(warnings.size(), c.warned ? 1u : 0u);
  }
}

// The corner's change: taken at once and written; a locked key or a wrong value changes
// nothing; a file that cannot be written keeps the change for the run and says so.
TEST(BookSettings, AChangeIsTakenWrittenOrRefused) {
  const fs::path dir = TempFolder("change");
  const fs::path config = dir / "config";
  platform::kernel::ProgramStart start;
  // ChangeSetting takes no path, so the file is found through the configuration folder installed
  // here.
  start.config_folder = config.string();
  platform::kernel::InstallProgramStart(start);
  const fs::path file = config / "paintwick" / "settings.ini";
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "# the parent's own words\nmusic = on\n";

  // Starts from defaults held in memory, with print as the only locked key; the file written above
  // is not loaded.
  SetBookSettings(SETTINGS{}, {"print"});
  EXPECT_EQ(ChangeSetting("music", "off"), CHANGE_WRITTEN);
  EXPECT_FALSE(BookSettings().bMusic);
  EXPECT_EQ(Slurp(file), "# the parent's own words\nmusic = off\n");
  // The file has no such line yet, so the key is added at its end, as the comparison further down
  // shows.
  EXPECT_EQ(ChangeSetting("prints a day", "3"), CHANGE_WRITTEN);
  EXPECT_EQ(BookSettings().nPrintsADay, 3);
  EXPECT_EQ(SettingWord(BookSettings(), "prints a day"), "3");
  // A language's code as the catalogues spell it, which the file reads in lower case.
  EXPECT_EQ(ChangeSetting("language", "zh_CN"), CHANGE_WRITTEN);
  EXPECT_EQ(SettingWord(BookSettings(), "language"), "zh_cn");
  EXPECT_EQ(Slurp(file), "# the parent's own words\nmusic = off\nprints a day = 3\nlanguage = zh_CN\n");
  // A refused code must leave "zh_CN" standing.
  EXPECT_EQ(ChangeSetting("language", "../de"), CHANGE_REFUSED);

  // "off" is a word print would take, so the lock alone is the reason for the refusal.
  EXPECT_EQ(ChangeSetting("print", "off"), CHANGE_LOCKED);
  EXPECT_TRUE(BookSettings().bPrint);
  EXPECT_EQ(IsLocked("print"), 1);
  EXPECT_EQ(IsLocked("music"), 0);
  // Two ways to be refused: a known key with a word it does not take, and a key the book does not
  // know.
  EXPECT_EQ(ChangeSetting("music", "loud"), CHANGE_REFUSED);
  EXPECT_EQ(ChangeSetting("volume", "11"), CHANGE_REFUSED);
  // Music is still off from the first change. The reader would turn a bad word into the default,
  // on, but a refused change must not.
  EXPECT_FALSE(BookSettings().bMusic);
  // The blank and the sign in "print =" matter: the line "prints a day = 3" does stand in the file
  // and must not match.
  EXPECT_EQ(Slurp(file).find("print ="), std::string::npos);

  // A folder where the file should be: the book takes the change for the run only.
  fs::remove(file);
  fs::create_directories(file);
  // The third outcome beside written and refused: the new value is in force although the file
  // could not take it.
  EXPECT_EQ(ChangeSetting("sounds", "off"), CHANGE_FOR_SESSION);
  EXPECT_FALSE(BookSettings().bSounds);
  // The folder must not be deleted or replaced to make room for the file.
  EXPECT_TRUE(fs::is_directory(file));

  // Removes the lock on print and the path into the folder deleted next, both of which would
  // otherwise outlast this test.
  SetBookSettings(SETTINGS{}, {});
  platform::kernel::InstallProgramStart({});
  fs::remove_all(dir);
}

// What the corner shows of each key is what the file would say.
TEST(BookSettings, EachKeysWordIsTheFilesWord) {
  // Most fields are moved away from their defaults, so a function that returned only default words
  // would fail.
  SETTINGS s;
  s.bWindow = true;
  s.bSharp = true;
  s.bScanning = true;
  s.bQuit = false;
  s.dScanSeconds = 2.5;
  s.bAgeBands = false;
  s.language = "pt_br";
  // The words are the file's, not plain on and off: scanning shows "areas" and no limit on prints
  // shows "any". The speed comes out as "2.5", without trailing zeros, and the unknown key
  // "volume" gives an empty word.
  const std::pair<const char*, const char*> want[] = {
      {"age bands", "off"}, {"language", "pt_br"},
      {"music", "on"},      {"display", "window"}, {"scaling", "sharp"},
      {"scanning", "areas"}, {"quit", "off"},       {"scanning speed", "2.5"},
      {"prints a day", "any"}, {"import", "on"},    {"volume", ""},
      {"music volume", "100"}, {"sounds volume", "100"}};
  // Prints the key on a failure, since the two words alone would not say which row it was.
  for (const auto& [key, word] : want) EXPECT_EQ(SettingWord(s, key), word) << key;
}
