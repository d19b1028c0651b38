/*
 * Checks the folder rules against a changed environment, then the path from an installed
 * ProgramStart to the calls the program makes. The folder tests run tables of cases, each under
 * scoped variables that put the old values back. The last test installs a record with a failing
 * start callback, reads everything back, and ends by installing an empty one, because the record
 * is shared by the whole process.
 */
#include "platform/kernel/program_start.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Sets or unsets a variable for one scope.
class ScopedEnv {
 public:
  // The old value is copied because setenv may overwrite or free the string getenv returned. The
  // name is kept only as a pointer, so it must outlive the object; the tests pass literals.
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    if (const char* old = getenv(name)) m_old = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  // An empty m_old means the variable was not set at all, which differs from being set to "", so
  // it is unset again.
  ~ScopedEnv() { m_old ? setenv(m_name, m_old->c_str(), 1) : unsetenv(m_name); }

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

}  // namespace

TEST(ProgramStart, TheConfigurationFolderFollowsTheXdgRules) {
  struct Case {
    const char* home;
    const char* config;
    const char* want;
  };
  const Case cases[] = {
      {"/home/p", "/cfg", "/cfg"},
      {"/home/p", "relative/cfg", "/home/p/.config"},  // only an absolute folder counts
      {"/home/p", nullptr, "/home/p/.config"},
      {"/home/p", "", "/home/p/.config"},
      {nullptr, nullptr, ""},
      {"", nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.home ? c.home : "(no HOME)") + " " + (c.config ? c.config : "-"));
    // Both variables are restored at the end of each pass, so no case sees the values of the one
    // before.
    ScopedEnv home("HOME", c.home);
    ScopedEnv config("XDG_CONFIG_HOME", c.config);
    EXPECT_EQ(platform::kernel::UserConfigFolder(), c.want);
  }
}

TEST(ProgramStart, TheSystemConfigurationFoldersFollowTheXdgRules) {
  using Folders = std::vector<std::string>;
  struct Case {
    const char* dirs;
    Folders want;
  };
  const Case cases[] = {
      {nullptr, {"/etc/xdg"}},
      {"", {"/etc/xdg"}},
      {"/school:/etc/xdg", {"/school", "/etc/xdg"}},  // most important first, as listed
      {"relative:/school::", {"/school"}},           // only absolute folders count
      {"relative", {"/etc/xdg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dirs ? c.dirs : "(unset)");
    ScopedEnv dirs("XDG_CONFIG_DIRS", c.dirs);
    EXPECT_EQ(platform::kernel::SystemConfigFolders(), c.want);
  }
}

// What the entry installs is what the program is handed; without it, nothing and a start that
// needs nothing opened.
TEST(ProgramStart, TheProgramGetsWhatTheEntryInstalled) {
  platform::kernel::ProgramStart start;
  start.args = {"--window", "--no-music"};
  start.config_folder = "/home/p/.config";
  platform::START_DEVICES asked{};
  // The callback refers to the local `asked`, and the installed copy does too; the empty install
  // further down drops it before the local goes away.
  start.start = [&](const platform::START_DEVICES& devices, std::string& error) {
    asked = devices;
    error = "cannot reach the graphical display :9: start Paintwick from your desktop.";
    return false;
  };
  platform::kernel::InstallProgramStart(start);
  ASSERT_EQ(platform::GetProgramArgCount(), 2);
  EXPECT_STREQ(platform::GetProgramArg(0), "--window");
  EXPECT_STREQ(platform::GetProgramArg(1), "--no-music");
  EXPECT_EQ(platform::GetProgramArg(2), nullptr);
  EXPECT_EQ(platform::GetProgramArg(-1), nullptr);

  char folder[15];  // one short of the terminator
  EXPECT_EQ(platform::GetConfigFolderA(sizeof folder, folder), 16u) << "too small: size needed";
  char big[64];
  EXPECT_EQ(platform::GetConfigFolderA(sizeof big, big), 15u);
  EXPECT_STREQ(big, "/home/p/.config");

  const platform::START_DEVICES devices{platform::TRUE, platform::FALSE, platform::FALSE,
                                        platform::TRUE};
  // Twenty bytes hold 19 characters of the message and the terminator, which is why the text
  // expected below stops inside a word.
  char error[20];
  EXPECT_FALSE(platform::StartDevicesA(&devices, error, sizeof error));
  EXPECT_TRUE(asked.bWindow && !asked.bSharpScaling && !asked.bMusic && asked.bSounds);
  EXPECT_STREQ(error, "cannot reach the gr") << "cut to the buffer";

  platform::kernel::InstallProgramStart({});
  EXPECT_EQ(platform::GetProgramArgCount(), 0);
  EXPECT_EQ(platform::GetConfigFolderA(sizeof big, big), 0u);
  // The buffer still holds the cut message from the failed start, so the empty string expected
  // next shows that it is cleared even when there is no callback to run.
  EXPECT_TRUE(platform::StartDevicesA(&devices, error, sizeof error));
  EXPECT_STREQ(error, "");
}
