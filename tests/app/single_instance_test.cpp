// Two copies of the program: the second one ends with exit code 0 and brings the first one's
// window back, to the front and enabled.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>

#include "app/app_internal.h"
#include "pages/pages.h"
#include "tests/app/book.h"
#include "tests/app/trace.h"

extern char** environ;

using platform::headless::HeadlessHost;
using platform::headless::RunIsolated;
using platform::headless::RunProgram;
namespace fs = std::filesystem;

namespace {

constexpr char kSecondCopyDir[] = "PW_SECOND_COPY_DIR";

// The second copy: a process of its own, started by the test below. Suites named SpawnedChild
// are bodies of such processes and are not registered as tests of their own.
TEST(SpawnedChild, SecondCopyEndsAtOnce) {
  const char* dir = std::getenv(kSecondCopyDir);
  if (!dir) GTEST_SKIP() << "started by SingleInstance.SecondCopyBringsTheFirstForward";
  HeadlessHost host;
  fs::current_path(dir);
  trace::Calls().clear();
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_FALSE(host.window_shown());
  // Nothing but the check: no window class, no window, no display switch.
  ASSERT_EQ(trace::Calls().size(), 1u);
  EXPECT_EQ(trace::Calls()[0].rfind("CreateMutexA PWICKWIN7S-", 0), 0u);
}

TEST(SingleInstance, SecondCopyBringsTheFirstForward) {
  auto dir = book::MakeFolder("second", {0});
  int status = RunIsolated([&] {
    HeadlessHost host;
    fs::current_path(dir);
    static pid_t second = 0;
    static int secondStatus = -1;
    book::Script script(host);
    script
        .When([] { return nScreenState == 2; },
              [&] {
                host.minimize();
                EnableWindow(hWndMain, FALSE);
              })
        .When([&] { return host.window_minimized(); },
              [&] {
                EXPECT_TRUE(IsIconic(hWndMain));
                setenv(kSecondCopyDir, dir.c_str(), 1);
                char exe[] = "/proc/self/exe";
                char filter[] = "--gtest_filter=SpawnedChild.SecondCopyEndsAtOnce";
                char* argv[] = {exe, filter, nullptr};
                ASSERT_EQ(posix_spawn(&second, exe, nullptr, nullptr, argv, environ), 0);
                unsetenv(kSecondCopyDir);
              })
        .When(
            [] {
              // The first copy keeps serving the second one's calls between these checks.
              if (waitpid(second, &secondStatus, WNOHANG) == second) return true;
              usleep(1000);
              return false;
            },
            [&] {
              ASSERT_TRUE(WIFEXITED(secondStatus));
              EXPECT_EQ(WEXITSTATUS(secondStatus), 0);
              EXPECT_FALSE(IsIconic(hWndMain));
              EXPECT_FALSE(host.window_minimized());
              EXPECT_TRUE(host.window_focused());
              EXPECT_TRUE(IsWindowEnabled(hWndMain));
              host.request_close();
            })
        .When([] { return bBusy == 1 && GetActiveWindow() != hWndMain; },
              [&] { host.key(VK_RETURN); });
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_TRUE(script.Done());
  });
  EXPECT_EQ(status, 0);
  fs::remove_all(dir);
}

// A first copy that holds the mutex but has no window yet publishes none: the second copy
// simply ends, with nothing of its own started.
TEST(SingleInstance, SecondCopyEndsSilentlyWhileTheFirstHasNoWindow) {
  auto dir = book::MakeFolder("no-window-yet", {0});
  int status = RunIsolated([&] {
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
      // The first copy, caught before its window: it holds the mutex and nothing else.
      char name[64];
      const bool held = CreateMutexA(nullptr, TRUE, BuildMutexName(name)) != nullptr;
      char byte = held ? 1 : 0;
      char done = 0;
      bool ok = write(ready[1], &byte, 1) == 1 && read(release[0], &done, 1) == 1;
      _exit(ok ? 0 : 1);
    }
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    ASSERT_EQ(held, 1);

    HeadlessHost host;
    fs::current_path(dir);
    trace::Calls().clear();
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_FALSE(host.window_shown());
    EXPECT_TRUE(host.message_boxes().empty());
    ASSERT_EQ(trace::Calls().size(), 1u);
    EXPECT_EQ(trace::Calls()[0].rfind("CreateMutexA PWICKWIN7S-", 0), 0u);

    const char done = 1;
    EXPECT_EQ(write(release[1], &done, 1), 1);
    int firstStatus = -1;
    waitpid(first, &firstStatus, 0);
    EXPECT_TRUE(WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == 0);
  });
  EXPECT_EQ(status, 0);
  fs::remove_all(dir);
}

}  // namespace
