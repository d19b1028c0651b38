// The real clock: CLOCK_MONOTONIC, so that time never runs backwards when the wall clock is set,
// and absolute-deadline sleeps, so that a wake-up late by some microseconds does not push the
// next deadline back (no drift for periodic work).
#include "platform/core/clock.h"

#include <pthread.h>
#include <time.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/core/thread_name.h"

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

MonotonicClock& Monotonic() {
  // Local, so that clocks read by constructors of other globals exist already; never destroyed,
  // so that the ticker thread and destructors of other globals (a pause while the music stops)
  // can still read it while the process ends.
  static MonotonicClock* monotonic = new MonotonicClock;
  return *monotonic;
}

// The shared tick count. Readers load `index` (the number of the current 1/64 s tick) while
// `running` says the ticker thread keeps it moving; the thread sleeps to each boundary, moves
// the count and stops after a whole tick in which nobody read it, so an idle program costs
// nothing. The first read after that takes the real clock once and wakes the thread.
struct SharedTick {
  std::atomic<std::uint64_t> index{0};
  std::atomic<bool> running{false};
  std::atomic<bool> read{false};
  std::atomic<unsigned> reads{0};  // counted loosely: every 64th read looks at the clock itself
  std::mutex mutex;
  std::condition_variable wake;
  bool threadStarted = false;
};

// Never destroyed: it is read until the process ends.
std::atomic<SharedTick*> g_tick{nullptr};

SharedTick& Tick() {
  SharedTick* t = g_tick.load(std::memory_order_acquire);
  if (t != nullptr) return *t;
  auto* made = new SharedTick;
  if (g_tick.compare_exchange_strong(t, made, std::memory_order_acq_rel)) return *made;
  delete made;  // another thread was first
  return *t;
}

void MoveTickTo(SharedTick& t, std::uint64_t index) {
  std::uint64_t seen = t.index.load(std::memory_order_relaxed);
  while (seen < index && !t.index.compare_exchange_weak(seen, index, std::memory_order_release)) {
  }
}

void RunTicker(SharedTick& t) {
  MonotonicClock& real = Monotonic();
  std::unique_lock lock(t.mutex);
  for (;;) {
    t.wake.wait(lock, [&] { return t.running.load(); });
    lock.unlock();
    bool readLastTick = true;
    while (readLastTick) {
      const std::uint64_t index = real.now_us() / kTickUs;
      MoveTickTo(t, index);
      real.sleep_until_us((index + 1) * kTickUs);
      MoveTickTo(t, real.now_us() / kTickUs);
      readLastTick = t.read.exchange(false);
    }
    lock.lock();
    // A reader may have come since the exchange; it found running set and marked a read.
    if (t.read.load()) continue;
    t.running.store(false);
  }
}

std::uint64_t WakeTickerAndRead(SharedTick& t) {
  const std::uint64_t now = Monotonic().now_us();
  MoveTickTo(t, now / kTickUs);
  std::lock_guard lock(t.mutex);
  t.read.store(true, std::memory_order_relaxed);
  if (!t.running.load()) {
    t.running.store(true);
    if (!t.threadStarted) {
      t.threadStarted = true;
      std::thread([&t] {
        NameThisThread("pw-tick");
        RunTicker(t);
      }).detach();
    }
    t.wake.notify_one();
  }
  return t.index.load(std::memory_order_acquire);
}

// A forked child has no ticker thread, and the parent's may have held the lock. Until it execs,
// the child (a test's, as a rule) reads the clock itself rather than start threads after a
// fork.
std::atomic<bool> g_forked{false};

void ForgetTickerInChild() {
  g_forked.store(true, std::memory_order_relaxed);
}

[[maybe_unused]] const int g_atfork = pthread_atfork(nullptr, nullptr, ForgetTickerInChild);

std::atomic<void (*)()> g_beforeTickSleep{nullptr};

}  // namespace

void set_before_tick_sleep(void (*hook)()) {
  g_beforeTickSleep.store(hook, std::memory_order_release);
}

void before_tick_sleep() {
  if (auto hook = g_beforeTickSleep.load(std::memory_order_acquire)) hook();
}

std::uint64_t coarse_tick() {
  if (Clock* replaced = g_clock.load(std::memory_order_acquire))
    return replaced->now_us() / kTickUs;
  if (g_forked.load(std::memory_order_relaxed)) return Monotonic().now_us() / kTickUs;
  SharedTick& t = Tick();
  if (t.running.load(std::memory_order_acquire)) {
    if (!t.read.load(std::memory_order_relaxed)) t.read.store(true, std::memory_order_relaxed);
    // A machine too busy to run the ticker on time must not hold the count back for long: a
    // loop reading it sees the clock itself every 64 reads.
    const unsigned n = t.reads.load(std::memory_order_relaxed);
    t.reads.store(n + 1, std::memory_order_relaxed);
    if ((n & 63) == 0) MoveTickTo(t, Monotonic().now_us() / kTickUs);
    return t.index.load(std::memory_order_acquire);
  }
  return WakeTickerAndRead(t);
}

std::uint64_t coarse_now_us() {
  if (Clock* replaced = g_clock.load(std::memory_order_acquire)) return replaced->now_us();
  return coarse_tick() * kTickUs;
}

void note_now_us(std::uint64_t us) {
  if (g_clock.load(std::memory_order_acquire) == nullptr &&
      !g_forked.load(std::memory_order_relaxed))
    MoveTickTo(Tick(), us / kTickUs);
}

Clock& clock() {
  Clock* c = g_clock.load(std::memory_order_acquire);
  if (c) return *c;
  return Monotonic();
}

void set_clock(Clock* replacement) {
  g_clock.store(replacement, std::memory_order_release);
}

}  // namespace platform::core
