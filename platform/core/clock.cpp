// The real clock: CLOCK_MONOTONIC, so that time never runs backwards when the wall clock is set,
// and absolute-deadline sleeps, so that a wake-up late by some microseconds does not push the
// next deadline back (no drift for periodic work).
#include "platform/core/clock.h"

#include <time.h>

#include <atomic>
#include <cerrno>

namespace platform::core {
namespace {

class MonotonicClock final : public Clock {
 public:
  std::uint64_t now_us() override {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000000u +
           static_cast<std::uint64_t>(ts.tv_nsec) / 1000u;
  }

  void sleep_until_us(std::uint64_t deadline) override {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(deadline / 1000000u);
    ts.tv_nsec = static_cast<long>((deadline % 1000000u) * 1000u);
    // A signal handler interrupts the sleep; the deadline is absolute, so simply sleep again.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
  }
};

std::atomic<Clock*> g_clock{nullptr};

}  // namespace

Clock& clock() {
  Clock* c = g_clock.load(std::memory_order_acquire);
  if (c) return *c;
  // Local, so that clocks read by constructors of other globals exist already; never destroyed,
  // so that destructors of other globals (a pause while the music stops) can still read it.
  static MonotonicClock* monotonic = new MonotonicClock;
  return *monotonic;
}

void set_clock(Clock* replacement) {
  g_clock.store(replacement, std::memory_order_release);
}

}  // namespace platform::core
