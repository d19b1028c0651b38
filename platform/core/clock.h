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

Clock& clock();              // the clock in force: CLOCK_MONOTONIC unless replaced
void set_clock(Clock* clock);  // null restores the real clock

}  // namespace platform::core
