// GetTickCount and Sleep on the replaceable clock.
#include <chrono>
#include <thread>

#include "platform/core/clock.h"
#include "platform/kernel.h"
#include "platform/mm/timer_control.h"

namespace platform {
namespace {

using core::kTickUs;

// Whole milliseconds of the last 1/64 s tick before `us`: 0, 15, 31, 46, 62, ...
std::uint64_t TickMsAt(std::uint64_t us) {
  return us / kTickUs * kTickUs / 1000;
}

}  // namespace

DWORD SleepUntilTick(DWORD tick) {
  core::Clock& clock = core::clock();
  for (;;) {
    const std::uint64_t now = clock.now_us();
    const std::uint64_t nowMs = TickMsAt(now);
    const DWORD current = static_cast<DWORD>(nowMs);
    const DWORD ahead = tick - current;
    if (ahead == 0 || ahead > 0x7FFFFFFFu) {
      core::note_now_us(now);  // GetTickCount must not show an earlier count after this
      return current;
    }
    // The first tick boundary k * 15.625 ms at or past the target: k = ceil(target * 8 / 125).
    const std::uint64_t targetMs = nowMs + ahead;
    const std::uint64_t boundary = (targetMs * 8 + 124) / 125;
    core::before_tick_sleep();
    clock.sleep_until_us(boundary * kTickUs);
  }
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
  const std::uint64_t deadline = clock.now_us() + static_cast<std::uint64_t>(ms) * 1000;
  clock.sleep_until_us(deadline);
  core::note_now_us(deadline);  // the tick count shows the time slept, whoever else is late
}

}  // namespace platform
