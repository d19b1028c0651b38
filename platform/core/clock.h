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

// The classic system tick behind GetTickCount: 1/64 s.
inline constexpr std::uint64_t kTickUs = 15625;

// The clock in force read cheaply, for checks made once per pixel: on the real clock, the start
// of the current 1/64 s tick from a shared count (one memory read; the count is moved by a
// thread of its own at every boundary while it is being read, and is at most a few hundred
// microseconds late, more only on a machine too busy to run that thread). A replaced clock is
// read as it is. Never runs backwards, and never behind a time note_now_us() was given.
std::uint64_t coarse_now_us();
// The same reading as a count of whole 1/64 s ticks.
std::uint64_t coarse_tick();
// What a thread does before it sleeps on the tick count: the user interface puts what was drawn
// on the screen (on the classic platform drawing shows at once, and a wait that processes no
// messages, like the flash of a pressed button, must still show it). Set once by the user
// interface; called by SleepUntilTick.
void set_before_tick_sleep(void (*hook)());
void before_tick_sleep();

// Tells the shared count that the clock has been seen at `us` (a sleeper that woke there), so
// that coarse_now_us() does not show an earlier tick afterwards.
void note_now_us(std::uint64_t us);

}  // namespace platform::core
