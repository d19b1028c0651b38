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

#include "platform/host/headless/host.h"
#include "platform/platform.h"
#include "tests/platform_instance/two_copies_test_support.h"

using namespace platform;

namespace {

SHARED_HWND hWndFirstInstance;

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

  // This thread is the first copy's interface thread: it keeps checking its messages, which
  // runs the calls the second copy sends.
  const std::string report = two_copies::RunSecondCopy(name, [] {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  });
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
  return two_copies::Main(argc, argv, SecondCopy);
}
