// The single-instance check between two real copies over the real window manager: the first
// copy's window is minimised and disabled; the second copy restores, raises and enables it, as
// the program's start-up does when a copy is already running.
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/host/headless/headless_host.h"
#include "platform/platform.h"

extern char** environ;

using namespace platform;

namespace {

SHARED_HWND hWndFirstInstance;
std::string g_self;

int SecondCopy(const char* name) {
  headless::HeadlessHost host;
  HANDLE mutex = CreateMutexA(nullptr, TRUE, name);
  const DWORD error = GetLastError();
  if (mutex) ReleaseMutex(mutex);
  std::printf("error=%u\n", static_cast<unsigned>(error));
  HWND first = hWndFirstInstance;
  if (error == ERROR_ALREADY_EXISTS && first) {
    if (IsIconic(first)) std::printf("was iconic\n");
    ShowWindow(first, SW_RESTORE);
    SetForegroundWindow(first);
    EnableWindow(first, TRUE);
    std::printf("iconic=%d\n", IsIconic(first));
  }
  if (mutex) CloseHandle(mutex);
  return 0;
}

TEST(SingleInstanceWithWindows, SecondCopyRestoresRaisesAndEnablesTheFirst) {
  headless::HeadlessHost host;
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "PWICKWIN7TEST";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND hwnd = CreateWindowExA(0, "PWICKWIN7TEST", "Paintwick 7", WS_POPUP, 0, 0, 800, 600, nullptr,
                              nullptr, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  ShowWindow(hwnd, SW_MINIMIZE);
  EnableWindow(hwnd, FALSE);
  ASSERT_TRUE(IsIconic(hwnd));
  ASSERT_FALSE(IsWindowEnabled(hwnd));

  const std::string name = "PWICKWIN7S-wm-test-" + std::to_string(getpid());
  HANDLE mutex = CreateMutexA(nullptr, TRUE, name.c_str());
  ASSERT_NE(mutex, nullptr);
  ReleaseMutex(mutex);
  hWndFirstInstance = hwnd;

  int out[2];
  ASSERT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string mode = "--second-copy";
  char* argv[] = {g_self.data(), mode.data(), const_cast<char*>(name.c_str()), nullptr};
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, g_self.c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  // This thread is the first copy's interface thread: it keeps checking its messages, which
  // runs the calls the second copy sends.
  std::string report;
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, 2) <= 0) continue;
    char buf[256];
    ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    report.append(buf, static_cast<std::size_t>(n));
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  EXPECT_EQ(report, "error=183\nwas iconic\niconic=0\n");
  EXPECT_FALSE(IsIconic(hwnd));
  EXPECT_TRUE(IsWindowEnabled(hwnd));
  EXPECT_EQ(GetForegroundWindow(), hwnd);
  EXPECT_FALSE(host.window_minimized());
  CloseHandle(mutex);
  DestroyWindow(hwnd);
}

}  // namespace

int main(int argc, char** argv) {
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) g_self.assign(self, static_cast<std::size_t>(n));
  if (argc == 3 && std::strcmp(argv[1], "--second-copy") == 0) return SecondCopy(argv[2]);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
