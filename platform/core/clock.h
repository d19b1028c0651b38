// The clock behind GetTickCount, timeGetTime, Sleep and every timer. Tests replace it with a
// virtual clock so that nothing sleeps for real.
#pragma once

#include <cstdint>

namespace platform::core {

class Clock {
 public:
  virtual ~Clock() = default;
  // Microseconds on a monotonic time line; only differences matter.
  virtual std::uint64_t now_us() = 0;
  // Returns once now_us() >= deadline (a virtual clock may simply jump there).
  virtual void sleep_until_us(std::uint64_t deadline) = 0;
};

Clock& clock();                // the clock in force: CLOCK_MONOTONIC unless replaced
void set_clock(Clock* clock);  // null restores the real clock
bool clock_replaced();         // a test's clock is in force

// The classic system tick behind GetTickCount: 1/64 s.
inline constexpr std::uint64_t kTickUs = 15625;

// The clock in force at the start of its current 1/64 s tick, for the message checks: they see
// timers and input within a tick of when they are due, as the classic platform does. A replaced
// clock is read as it is. It also corrects the tick count that GetTickCount reads
// (detail::g_sharedTick), so that count never shows an earlier tick afterwards.
std::uint64_t coarse_now_us();

// What a thread does before it sleeps on the tick count: the user interface puts what was drawn
// on the screen (on the classic platform drawing shows at once, and a wait that processes no
// messages, like the flash of a pressed button, must still show it). Set once by the user
// interface; called by SleepUntilTick.
void set_before_tick_sleep(void (*hook)());
void before_tick_sleep();

// Tells the shared count that the clock has been seen at `us` (a sleeper that woke there), so
// that GetTickCount does not show an earlier tick afterwards.
void note_now_us(std::uint64_t us);

}  // namespace platform::core
