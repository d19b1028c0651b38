// GetTickCount and Sleep on the replaceable clock.
#include <chrono>
#include <thread>

#include "platform/core/clock.h"
#include "platform/kernel.h"
#include "platform/mm/timer_control.h"

namespace platform {

DWORD GetTickCount() {
  // Whole milliseconds of the last 1/64 s tick: 0, 15, 31, 46, 62, ... The count wraps after
  // 49.7 days like the classic one.
  constexpr std::uint64_t kTickUs = 15625;
  const std::uint64_t us = core::clock().now_us();
  return static_cast<DWORD>(us / kTickUs * kTickUs / 1000);
}

void Sleep(DWORD ms) {
  if (ms == 0) {
    std::this_thread::yield();  // gives up the rest of the time slice, as on the classic platform
    return;
  }
  // The multimedia timer thread lives on the real clock: its pauses must not move a test's
  // virtual clock under the user-interface thread.
  if (mm::OnTimerThread()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return;
  }
  core::Clock& clock = core::clock();
  clock.sleep_until_us(clock.now_us() + static_cast<std::uint64_t>(ms) * 1000);
}

}  // namespace platform
