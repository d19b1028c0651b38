/*
 * Checks how settings are read from text, from a file on disk and from the command line. The
 * parsing tests feed small texts through one helper that starts from default settings, then
 * compare the resulting struct and the exact warning lines. The loading tests build real folders,
 * FIFOs and unwritable directories under the system's temporary folder and remove them when they
 * finish. Two tests touch state of the whole process: one changes environment variables and puts
 * them back, the other forks so that dropping root rights stays in the child.
 */
#include "platform/entry/settings/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using namespace platform::settings;

namespace {

// Starts from default settings on each call, so cases cannot influence one another. The path is a
// fixed label that the expected warnings repeat; the text itself comes from the argument.
Settings Parsed(const std::string& text, std::vector<std::string>& warnings) {
  Settings settings;
  ParseSettings(text, "/home/p/.config/paintwick/settings.ini", settings, warnings);
  return settings;
}

// The scanning fields keep their defaults, so comparing against this value also checks that a line
// about music or the display left switch access alone.
Settings With(bool music, bool sounds, Display display, Scaling scaling) {
  Settings s;
  s.music = music;
  s.sounds = sounds;
  s.display = display;
  s.scaling = scaling;
  return s;
}

const Settings kDefaults;
constexpr auto kFull = Display::FullScreen;
constexpr auto kWindow = Display::Window;
constexpr auto kSmooth = Scaling::Smooth;
constexpr auto kSharp = Scaling::Sharp;

// Reads in binary mode so that comparisons are byte for byte. A file that cannot be opened comes
// back as an empty string, which then fails the comparison in the caller.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The process id keeps test runs going on at the same time out of each other's folders, and the
// removal clears anything left by an earlier process that had the same id. Callers delete the
// folder themselves.
fs::path TempFolder(const char* name) {
  fs::path dir = fs::temp_directory_path() /
                 (std::string("pw-settings-") + name + "-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

}  // namespace

TEST(SettingsFile, GoodAndBadLines) {
  struct Case {
    const char* text;
    Settings want;
    std::vector<std::string> warnings;  // after "paintwick: <file>, line "
  };
  const Case cases[] = {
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> warnings;
    // The defaulted equality compares every field of Settings, so an unwanted side effect on
    // another key fails here too.
    EXPECT_EQ(Parsed(c.text, warnings), c.want);
    // This has to be a fatal check: the loop below indexes the expected list by the number of
    // actual warnings and would run past its end if there were more of them.
    ASSERT_EQ(warnings.size(), c.warnings.size());
    for (std::size_t i = 0; i < warnings.size(); ++i)
      EXPECT_EQ(warnings[i],
                "paintwick: /home/p/.config/paintwick/settings.ini, line " + c.warnings[i]);
  }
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
  // Besides the range, the rows cover the form of the number. "2s" is refused as a whole instead
  // of being read as 2, and an empty value counts as a bad value, not as a missing key. The key
  // itself contains a space and is matched without regard to case.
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
    const Settings got = Parsed(c.text, warnings);
    EXPECT_EQ(got.scanning, c.scanning);
    EXPECT_EQ(got.twoSwitches, c.twoSwitches);
    EXPECT_DOUBLE_EQ(got.scanSeconds, c.seconds);
    // A null warning in the table means that the line must be accepted silently, so the count is
    // checked in both directions before the first entry is read.
    ASSERT_EQ(warnings.size(), c.warning ? 1u : 0u);
    if (c.warning) {
      EXPECT_EQ(warnings[0],
                std::string("paintwick: /home/p/.config/paintwick/settings.ini, line 1: ") +
                    c.warning);
    }
  }
}

TEST(SettingsFile, ADamagedFileIsReportedInAFewLinesAndNeverStopsTheBook) {
  std::string garbage;
  // The first byte runs from 1 to 251 and starts again, so control characters, the comment signs
  // and a stray newline all turn up at the start of a line. The 0x80 after it keeps the lines from
  // forming a known key.
  for (int i = 0; i < 1000; ++i) garbage += std::string(1, char(i % 251 + 1)) + "\x80\n";
  garbage += "sounds = off\n";
  std::vector<std::string> warnings;
  const Settings settings = Parsed(garbage, warnings);
  EXPECT_FALSE(settings.sounds) << "a good line after the damage still counts";
  // Five lines are reported one by one and the sixth warning closes the list, however many bad
  // lines follow. Parsing goes on after that, which is why the final sounds line still takes
  // effect.
  ASSERT_EQ(warnings.size(), 6u);
  EXPECT_EQ(warnings.back(),
            "paintwick: /home/p/.config/paintwick/settings.ini: further lines not understood, not "
            "listed");
  // Only 0x20 to 0x7E may appear. That also rules out a newline, so each warning stays a single
  // line on the terminal.
  for (const std::string& w : warnings)
    for (unsigned char c : w) ASSERT_TRUE(c >= 0x20 && c < 0x7F) << "a raw byte on the terminal";
}

TEST(SettingsFile, TheFileMadeOnTheFirstRunExplainsEveryKeyAndHoldsTheDefaults) {
  std::vector<std::string> warnings;
  // An empty text would pass this comparison as well, so the search further down is what proves
  // that the keys are really written out.
  EXPECT_EQ(Parsed(kDefaultSettingsText, warnings), kDefaults);
  EXPECT_TRUE(warnings.empty());
  const std::string text = kDefaultSettingsText;
  // The newlines on both sides demand a complete, active line: a key that is commented out or
  // followed by other text would not match.
  for (const char* line : {"\nmusic = on\n", "\nsounds = on\n", "\ndisplay = fullscreen\n",
                           "\nscaling = smooth\n", "\nscanning = off\n", "\nswitches = one\n",
                           "\nscanning speed = 1.5\n", "--no-music", "--no-sounds", "--window"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST(SettingsFile, IsCreatedOnceReadAfterwardsAndNeverReplaced) {
  const fs::path dir = TempFolder("create");
  const fs::path path = dir / "config" / "paintwick" / "settings.ini";
  Settings settings;
  std::vector<std::string> warnings;
  // Neither config nor paintwick exists yet, so this first load has to create both folders as well
  // as the file.
  LoadSettings(path.string(), settings, warnings);
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(settings, kDefaults);
  EXPECT_EQ(Slurp(path), kDefaultSettingsText);
  EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()), 1)
      << "no temporary file is left beside it";

  // The content now differs from the default text, so a second load that wrote the file again
  // would show up in both checks below.
  std::ofstream(path) << "music = off\n";
  LoadSettings(path.string(), settings, warnings);
  EXPECT_FALSE(settings.music);
  EXPECT_EQ(Slurp(path), "music = off\n") << "a parent's file is never rewritten";
  fs::remove_all(dir);
}

TEST(SettingsFile, WhatCannotBeReadLeavesTheDefaults) {
  const fs::path dir = TempFolder("unreadable");
  struct Case {
    const char* name;
    void (*make)(const fs::path&);
    const char* says;
  };
  // The FIFO has no writer, so a plain blocking open for reading would hang the test here. The
  // last row writes a regular file where the folder above paintwick should be, which makes the
  // path impossible to walk rather than merely absent. The lambdas capture nothing, as they must
  // to convert to function pointers.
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
    // Each case gets its own numbered folder, so what one puts in the way does not reach the next.
    const fs::path path = dir / std::to_string(++n) / "paintwick" / "settings.ini";
    fs::create_directories(path.parent_path().parent_path().parent_path());
    // The paintwick folder is made only for the cases that put something at the path itself. In
    // the last case the numbered name must stay free, because a regular file is created there.
    if (std::string(c.says) == "is not a file") fs::create_directories(path.parent_path());
    c.make(path);
    Settings settings;
    settings.music = false;  // what the command line set stays
    std::vector<std::string> warnings;
    LoadSettings(path.string(), settings, warnings);
    EXPECT_FALSE(settings.music);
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
  // Root ignores permission bits, so under root the folders are handed to the unprivileged id
  // 65534, which the child then takes on.
  if (geteuid() == 0) {
    ASSERT_EQ(chown(dir.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chown(config.c_str(), 65534, 65534), 0);
  }
  // Mode 0555 allows listing and entering but not writing, so creating paintwick inside fails with
  // permission denied.
  fs::permissions(config, static_cast<fs::perms>(0555));
  // Giving up root cannot be undone within a process, so the load runs in a child and the parent
  // keeps the rights it needs to clean up.
  const pid_t child = fork();
  if (child == 0) {
    // The group ids are changed first, because once the user id is dropped the process may no
    // longer change its groups.
    if (geteuid() == 0 &&
        (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0))
      _exit(2);
    Settings settings;
    std::vector<std::string> warnings;
    LoadSettings((config / "paintwick" / "settings.ini").string(), settings, warnings);
    const std::string expected = "paintwick: cannot create the folder " +
                                 (config / "paintwick").string() +
                                 ": Permission denied; using the default settings";
    // A failed expectation in the child would be unknown to the parent, so the result travels as
    // the exit status. _exit skips the exit handlers and buffered output inherited from the
    // parent, which would otherwise run or be written twice.
    _exit(warnings.size() == 1 && warnings[0] == expected && settings == kDefaults ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // Checking for a normal exit first makes a child killed by a signal count as a failure.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  fs::permissions(config, fs::perms::owner_all);
  fs::remove_all(dir);
}

TEST(SettingsFile, LivesInTheConfigurationFolder) {
  const char* home = getenv("HOME");
  const char* config = getenv("XDG_CONFIG_HOME");
  // The values are copied because setenv may invalidate what getenv returned. Afterwards the two
  // pointers only tell whether a variable was set.
  const std::string oldHome = home ? home : "", oldConfig = config ? config : "";
  setenv("HOME", "/home/p", 1);
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(SettingsPath(), "/cfg/paintwick/settings.ini");
  setenv("XDG_CONFIG_HOME", "relative/cfg", 1);  // only an absolute folder counts
  EXPECT_EQ(SettingsPath(), "/home/p/.config/paintwick/settings.ini");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(SettingsPath(), "/home/p/.config/paintwick/settings.ini");
  unsetenv("HOME");
  EXPECT_EQ(SettingsPath(), "");
  // Both variables are unset at this point, so one that did not exist at the start needs nothing
  // more.
  if (home) setenv("HOME", oldHome.c_str(), 1);
  if (config) setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
}

TEST(CommandLine, OptionsOverTheFile) {
  struct Case {
    std::vector<std::string> args;
    Action action;
    Settings want;
    std::string error;
  };
  // Sharp scaling differs from the built-in default, so a parser that started again from defaults
  // instead of applying options over the file would be caught.
  Settings fromFile;
  fromFile.scaling = kSharp;
  // Help wins even when an unknown option comes before it. A failure does not roll back options
  // already applied: in the last row music stays off although the next argument is refused.
  const Case cases[] = {
      {{}, Action::Run, fromFile, ""},
      {{"--no-music"}, Action::Run, With(false, true, kFull, kSharp), ""},
      {{"--no-sounds", "--window"}, Action::Run, With(true, false, kWindow, kSharp), ""},
      {{"--window", "--no-music", "--no-sounds"},
       Action::Run,
       With(false, false, kWindow, kSharp),
       ""},
      {{"--help"}, Action::Help, fromFile, ""},
      {{"--no-music", "--version"}, Action::Version, fromFile, ""},
      {{"--bogus", "--help"}, Action::Help, fromFile, ""},
      {{"--fast"}, Action::Fail, fromFile, "unknown option \"--fast\""},
      {{"--no-music", "page.pw7"},
       Action::Fail,
       With(false, true, kFull, kSharp),
       "unexpected argument \"page.pw7\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Settings settings = fromFile;
    const CommandLine line = ParseCommandLine(c.args, settings);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.error, c.error);
    // After Help or Version the settings are left unchecked, so the value in those rows only fills
    // the column.
    if (c.action != Action::Help && c.action != Action::Version) {
      EXPECT_EQ(settings, c.want);
    }
  }
}
