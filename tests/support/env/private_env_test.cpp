// The private world of a test: built from nothing whatever the caller has set, the same for
// every program the test starts, and gone when the test ends, however it ends.
#include "tests/support/env/private_env.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tests/support/env/other_user.h"

namespace fs = std::filesystem;

namespace {

struct RUN_RESULT {
  int status = -1;
  std::string out;
};

// Runs `script` with sh under pw-test-env, with the caller's environment `caller` (and PATH).
RUN_RESULT InWorld(const std::string& script, const std::string& caller = {}) {
  const std::string command = "env -i PATH=/usr/bin:/bin " + caller +
                              " " PW_TEST_ENV_PROGRAM " /bin/sh -c '" + script + "' 2>/dev/null";
  RUN_RESULT run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::map<std::string, std::string> Variables(const std::string& envOutput) {
  std::map<std::string, std::string> vars;
  std::istringstream in(envOutput);
  std::string line;
  while (std::getline(in, line))
    if (const auto eq = line.find('='); eq != std::string::npos)
      vars[line.substr(0, eq)] = line.substr(eq + 1);
  return vars;
}

TEST(PrivateEnv, EveryFolderIsTheWorldsOwnWhateverTheCallerSet) {
  const fs::path caller = testenv::TempFolder("pw-caller-");
  ASSERT_FALSE(caller.empty());
  const std::string c = caller.string();
  struct Case {
    const char* name;
    std::string callerVariables;
  };
  const Case cases[] = {
      {"nothing set", ""},
      {"a desktop's session", "HOME=" + c + " XDG_CONFIG_HOME=" + c + "/.config XDG_DATA_HOME=" +
                                  c + "/share XDG_RUNTIME_DIR=" + c + " XDG_PICTURES_DIR=" + c +
                                  " DISPLAY=:0 "
                                  "WAYLAND_DISPLAY=wayland-0 SDL_AUDIODRIVER=pulseaudio TMPDIR=" +
                                  c},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const RUN_RESULT run = InWorld("env", k.callerVariables);
    ASSERT_EQ(run.status, 0);
    auto vars = Variables(run.out);
    const std::string home = vars["HOME"];
    ASSERT_EQ(home.rfind('/'), home.size() - 5) << home;
    const fs::path root = fs::path(home).parent_path();
    EXPECT_NE(root.string().find("/pw-test-"), std::string::npos) << root;
    for (const char* name :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR",
          "XDG_PICTURES_DIR", "XDG_DOCUMENTS_DIR", "TMPDIR"}) {
      EXPECT_EQ(vars[name].rfind(root.string() + "/", 0), 0u) << name << "=" << vars[name];
    }
    EXPECT_EQ(vars.count("DISPLAY"), 0u);
    EXPECT_EQ(vars.count("WAYLAND_DISPLAY"), 0u);
    EXPECT_EQ(vars["SDL_AUDIODRIVER"], "dummy");
    EXPECT_FALSE(fs::exists(root)) << "the world outlived its test";
  }
  EXPECT_TRUE(fs::is_empty(caller)) << "something was written into the caller's folders";
  fs::remove_all(caller);
}

TEST(PrivateEnv, TheRuntimeFolderIsPrivateAndTheFoldersExist) {
  const RUN_RESULT run = InWorld(
      "stat -c %a \"$XDG_RUNTIME_DIR\"; for d in \"$XDG_CONFIG_HOME\" \"$XDG_DATA_HOME\" "
      "\"$XDG_CACHE_HOME\" \"$XDG_STATE_HOME\" \"$XDG_PICTURES_DIR\" \"$XDG_DOCUMENTS_DIR\" "
      "\"$TMPDIR\"; do test -d \"$d\" && test -w \"$d\" || echo missing $d; done");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "700\n");
}

// A test that fails, crashes or leaves a folder no one may write still leaves nothing behind,
// and its status is the run's.
TEST(PrivateEnv, TheWorldIsRemovedHoweverTheTestEnds) {
  const struct {
    const char* how;
    std::string end;
    int status;
  } cases[] = {
      {"passes", "exit 0", 0},
      {"fails", "exit 3", 3},
      {"crashes", "kill -SEGV $$", 128 + SIGSEGV},
      {"locks a folder",
       "mkdir -p $TMPDIR/ro/in && touch $TMPDIR/ro/in/f && chmod 500 "
       "$TMPDIR/ro/in $TMPDIR/ro",
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    const RUN_RESULT run = InWorld("echo $HOME; touch $HOME/.config/settings.ini; " + c.end);
    EXPECT_EQ(run.status, c.status);
    ASSERT_FALSE(run.out.empty());
    const fs::path root = fs::path(run.out.substr(0, run.out.find('\n'))).parent_path();
    EXPECT_FALSE(fs::exists(root)) << root << " was left";
  }
}

// Whatever a test started and left running is ended when the test ends, however it ends: a
// program of its own process group, one in a session of its own whose parent is gone, one that
// ignores SIGTERM.
TEST(PrivateEnv, NoProgramOfATestOutlivesIt) {
  // The script prints the id of what it leaves.
  const struct {
    const char* how;
    const char* script;
    int status;
  } cases[] = {
      {"passes, leaving a program of its group", "sleep 300 </dev/null >/dev/null 2>&1 & echo $!",
       0},
      {"fails, leaving an orphan in a session of its own",
       "( setsid sh -c \"echo \\$\\$ > \\$TMPDIR/p; exec sleep 300\" </dev/null >/dev/null "
       "2>&1 & ); while [ ! -s $TMPDIR/p ]; do sleep 0.01; done; cat $TMPDIR/p; exit 3",
       3},
      {"crashes, leaving a program deaf to SIGTERM",
       "( trap \"\" TERM; exec sleep 300 </dev/null >/dev/null 2>&1 ) & echo $!; kill -SEGV $$",
       128 + SIGSEGV},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    const RUN_RESULT run = InWorld(c.script);
    EXPECT_EQ(run.status, c.status);
    const long id = std::atol(run.out.c_str());
    ASSERT_GT(id, 1) << run.out;
    if (kill(pid_t(id), 0) == 0 || errno != ESRCH) {
      ADD_FAILURE() << "process " << id << " outlived its test";
      kill(pid_t(id), SIGKILL);
    }
  }
}

// The second user is another user seen from here: what it makes is not ours.
TEST(OtherUser, IsAnotherUserSeenFromOutside) {
  const fs::path shared = testenv::TempFolder("pw-shared-");
  ASSERT_FALSE(shared.empty());
  ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
  const fs::path file = shared / "stranger";
  std::string why;
  const int status = testenv::AsOtherUser(
      [&] {
        std::ofstream(file) << "x";
        return fs::exists(file) ? 7 : 1;
      },
      why);
  ASSERT_EQ(status, 7) << why;
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_NE(st.st_uid, getuid());
  EXPECT_NE(st.st_gid, getgid());
  fs::remove_all(shared);
}

}  // namespace
