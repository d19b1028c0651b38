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

#include "platform/core/quiet.h"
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

// A replaced clock changes what is due: the next message check looks.
Awaited<std::atomic<Clock*>> g_clock{nullptr};

// The real clock as of the system's last timer interrupt: a few nanoseconds to read where the
// exact clock takes some thirty, at most one interrupt period (a few milliseconds) behind it,
// never ahead of it. Enough to move a shared count that has fallen behind by whole ticks.
std::uint64_t RecentMonotonicUs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000000u +
         static_cast<std::uint64_t>(ts.tv_nsec) / 1000u;
}

MonotonicClock& Monotonic() {
  // Local, so that clocks read by constructors of other globals exist already; never destroyed,
  // so that the ticker thread and destructors of other globals (a pause while the music stops)
  // can still read it while the process ends.
  static MonotonicClock* monotonic = new MonotonicClock;
  return *monotonic;
}

// The keeper of the shared tick (detail::g_sharedTick). It sleeps to each 1/64 s boundary and
// moves the count, and stops after a whole tick in which nobody read it, taking the count away
// from the readers, so an idle program costs nothing. The first read after that takes the real
// clock once and wakes the keeper.
struct TickKeeper {
  bool running = false;  // under the mutex
  bool threadStarted = false;
  std::mutex mutex;
  std::condition_variable wake;
};

// Never destroyed: the count is read until the process ends.
TickKeeper& Keeper() {
  static TickKeeper* keeper = new TickKeeper;
  return *keeper;
}

std::atomic<bool> g_forked{false};

// Moves the shared count forward to `index` and returns it as it then is: never backwards, and
// never while it is not kept (kNoSharedTick is the largest value, so nothing moves it).
std::uint64_t MoveTickTo(std::uint64_t index) {
  auto& tick = detail::g_sharedTick.tick;
  std::uint64_t seen = tick.load(std::memory_order_relaxed);
  while (seen < index && !tick.compare_exchange_weak(seen, index, std::memory_order_acq_rel)) {
  }
  return seen < index ? index : seen;
}

bool SharedTickAllowed() {
  return g_clock->load() == nullptr && !g_forked.load();
}

void RunKeeper(TickKeeper& k) {
  MonotonicClock& real = Monotonic();
  std::unique_lock lock(k.mutex);
  for (;;) {
    k.wake.wait(lock, [&] { return k.running; });
    lock.unlock();
    bool readLastTick = true;
    while (readLastTick) {
      const std::uint64_t index = real.now_us() / kTickUs;
      MoveTickTo(index);
      real.sleep_until_us((index + 1) * kTickUs);
      MoveTickTo(real.now_us() / kTickUs);
      readLastTick = detail::g_sharedTick.read.exchange(false);
    }
    lock.lock();
    // A reader may have come since the exchange; it found the count kept and marked a read.
    if (detail::g_sharedTick.read.load()) continue;
    k.running = false;
    detail::g_sharedTick.tick.store(detail::kNoSharedTick);
  }
}

// The count is not kept: hand it out again from `now` and make sure the keeper runs.
std::uint64_t ShareTickFrom(std::uint64_t now) {
  TickKeeper& k = Keeper();
  std::lock_guard lock(k.mutex);
  detail::g_sharedTick.read.store(true, std::memory_order_relaxed);
  if (!k.running) {
    k.running = true;
    if (!k.threadStarted) {
      k.threadStarted = true;
      std::thread([&k] {
        NameThisThread("pw-tick");
        RunKeeper(k);
      }).detach();
    }
    k.wake.notify_one();
  }
  std::uint64_t expected = detail::kNoSharedTick;
  detail::g_sharedTick.tick.compare_exchange_strong(expected, now);
  // A clock replaced meanwhile by another thread stored kNoSharedTick after its own store, or
  // is seen here: either way the count ends up not kept.
  if (!SharedTickAllowed()) detail::g_sharedTick.tick.store(detail::kNoSharedTick);
  return now;
}

// A forked child has no keeper thread, and the parent's may have held the lock. Until it execs,
// the child (a test's, as a rule) reads the clock itself rather than start threads after a
// fork.
void ForgetKeeperInChild() {
  g_forked.store(true);
  detail::g_sharedTick.tick.store(detail::kNoSharedTick);
}

[[maybe_unused]] const int g_atfork = pthread_atfork(nullptr, nullptr, ForgetKeeperInChild);

std::atomic<void (*)()> g_beforeTickSleep{nullptr};

}  // namespace

void set_before_tick_sleep(void (*hook)()) {
  g_beforeTickSleep.store(hook, std::memory_order_release);
}

void before_tick_sleep() {
  if (auto hook = g_beforeTickSleep.load(std::memory_order_acquire)) hook();
}

std::uint64_t coarse_now_us() {
  if (Clock* replaced = g_clock->load(std::memory_order_acquire)) return replaced->now_us();
  return detail::ReadTickFromClock() * kTickUs;
}

void note_now_us(std::uint64_t us) {
  if (SharedTickAllowed()) MoveTickTo(us / kTickUs);
}

Clock& clock() {
  Clock* c = g_clock->load(std::memory_order_acquire);
  if (c) return *c;
  return Monotonic();
}

bool clock_replaced() {
  return g_clock->load(std::memory_order_acquire) != nullptr;
}

void set_clock(Clock* replacement) {
  g_clock.change([&](std::atomic<Clock*>& clock) {
    clock.store(replacement);
    // The shared count and what the queue knew about it belong to the clock that was in force.
    detail::g_sharedTick.tick.store(detail::kNoSharedTick);
  });
}

}  // namespace platform::core

namespace platform::detail {

SHARED_TICK g_sharedTick;
constinit thread_local std::uint32_t t_sharedTickReads = 0;

std::uint64_t ReadTickFromClock() {
  using namespace core;
  if (Clock* replaced = g_clock->load(std::memory_order_acquire))
    return replaced->now_us() / kTickUs;
  if (g_forked.load(std::memory_order_relaxed)) return Monotonic().now_us() / kTickUs;
  g_sharedTick.read.store(true, std::memory_order_relaxed);
  // The count is kept and this is the thread's 64th read: a keeper too late by a tick or more
  // is overtaken here. Moved only forward, so a reading a little behind the exact clock
  // changes nothing when the keeper is on time.
  const std::uint64_t shared = MoveTickTo(RecentMonotonicUs() / kTickUs);
  if (shared != kNoSharedTick) return shared;
  return ShareTickFrom(Monotonic().now_us() / kTickUs);
}

}  // namespace platform::detail
