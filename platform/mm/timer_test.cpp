// The multimedia timer on the real clock (short periods, bounded waits) and through its manual
// seam, and the time calls.
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/due_time.h"
#include "platform/mm/timer_control.h"
#include "platform/mmsystem.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

// Polls `done` for up to two seconds of real time; the timers tick every few milliseconds.
template <typename F>
bool WaitFor(F done) {
  auto until = Steady::now() + 2s;
  while (!done()) {
    if (Steady::now() > until) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

struct Ticks {
  std::atomic<int> count{0};
  std::mutex mutex;
  std::vector<Steady::time_point> times;
  std::atomic<int> sleepOnTick{-1};  // this tick sleeps 40 ms
  std::atomic<UINT> killSelfOnTick{0};
  std::atomic<bool> inside{false};
  std::atomic<bool> onTimerThread{false};
  std::string threadName;  // under mutex
};

void Callback(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto& ticks = *reinterpret_cast<Ticks*>(user);
  ticks.inside = true;
  ticks.onTimerThread = mm::OnTimerThread();
  int n = ++ticks.count;
  {
    std::lock_guard lock(ticks.mutex);
    ticks.times.push_back(Steady::now());
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    ticks.threadName = name;
  }
  if (n == ticks.sleepOnTick) std::this_thread::sleep_for(40ms);
  if (static_cast<UINT>(n) == ticks.killSelfOnTick) {
    EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  }
  ticks.inside = false;
}

TEST(MultimediaTimer, PeriodicTicksUntilKilled) {
  Ticks ticks;
  UINT id = timeSetEvent(2, 0, Callback, reinterpret_cast<DWORD_PTR>(&ticks), TIME_PERIODIC);
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(WaitFor([&] { return ticks.count >= 5; }));
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  int after = ticks.count;
  std::this_thread::sleep_for(10ms);
  EXPECT_EQ(ticks.count, after);
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
}

TEST(MultimediaTimer, OneShotFiresOnce) {
  Ticks ticks;
  ASSERT_NE(timeSetEvent(1, 0, Callback, reinterpret_cast<DWORD_PTR>(&ticks), TIME_ONESHOT), 0u);
  ASSERT_TRUE(WaitFor([&] { return ticks.count == 1 && !ticks.inside; }));
  std::this_thread::sleep_for(10ms);
  EXPECT_EQ(ticks.count, 1);
  EXPECT_TRUE(ticks.onTimerThread);
  EXPECT_FALSE(mm::OnTimerThread());
  // By its name the timer's share of the processor is told from the other threads'.
  std::lock_guard lock(ticks.mutex);
  EXPECT_EQ(ticks.threadName, "pw-mm-timer");
}

TEST(MultimediaTimer, KillWaitsForARunningCallback) {
  Ticks ticks;
  ticks.sleepOnTick = 1;
  UINT id = timeSetEvent(1, 0, Callback, reinterpret_cast<DWORD_PTR>(&ticks), TIME_PERIODIC);
  ASSERT_TRUE(WaitFor([&] { return ticks.inside.load(); }));
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  EXPECT_FALSE(ticks.inside);  // the 40 ms callback had finished
  EXPECT_EQ(ticks.count, 1);
}

TEST(MultimediaTimer, KillFromItsOwnCallbackOnlyMarksItDead) {
  Ticks ticks;
  ticks.killSelfOnTick = 3;
  UINT id = timeSetEvent(1, 0, Callback, reinterpret_cast<DWORD_PTR>(&ticks), TIME_PERIODIC);
  ASSERT_TRUE(WaitFor([&] { return ticks.count >= 3 && !ticks.inside; }));
  std::this_thread::sleep_for(10ms);
  EXPECT_EQ(ticks.count, 3);
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
}

struct DueTicks {
  std::mutex mutex;
  std::vector<std::int64_t> lateUs;  // when each callback ran, against its due time
  std::vector<std::uint64_t> dueUs;
};

void DueCallback(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto& ticks = *reinterpret_cast<DueTicks*>(user);
  const std::uint64_t due = core::due_now_us();
  const std::uint64_t now = core::clock().now_us();
  std::lock_guard lock(ticks.mutex);
  ticks.dueUs.push_back(due);
  ticks.lateUs.push_back(static_cast<std::int64_t>(now) - static_cast<std::int64_t>(due));
}

// A 1 ms timer wakes its thread once for ten ticks: the thread runs the ticks due within 10 ms
// of the one that woke it, some ahead of time, and each callback knows its own deadline.
TEST(MultimediaTimer, TicksRunInBatchesEachWithItsOwnDueTime) {
  DueTicks ticks;
  const std::int64_t wakeupsBefore = mm::TimerThreadWakeups();
  const UINT id =
      timeSetEvent(1, 0, DueCallback, reinterpret_cast<DWORD_PTR>(&ticks), TIME_PERIODIC);
  ASSERT_NE(id, 0u);
  std::this_thread::sleep_for(300ms);
  ASSERT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  const std::int64_t wakeups = mm::TimerThreadWakeups() - wakeupsBefore;
  std::lock_guard lock(ticks.mutex);
  const auto fired = static_cast<std::int64_t>(ticks.dueUs.size());
  ASSERT_GE(fired, 50);
  // Ten ticks a wake-up; a busy machine that wakes the thread late only makes batches longer.
  EXPECT_LE(wakeups, fired / 5) << fired << " ticks";
  // The deadlines of a 1 ms grid, one after the other (a late batch may skip some, never
  // repeat one); some ran before their time.
  int early = 0;
  for (std::size_t i = 1; i < ticks.dueUs.size(); ++i) {
    const std::uint64_t step = ticks.dueUs[i] - ticks.dueUs[i - 1];
    EXPECT_TRUE(step > 0 && step % 1000 == 0) << "tick " << i << ": " << step << " us";
  }
  for (std::int64_t late : ticks.lateUs) early += late < -500 ? 1 : 0;
  EXPECT_GT(early, fired / 4);
  // Outside a callback the due time is the clock's now.
  const std::uint64_t now = core::clock().now_us();
  EXPECT_GE(core::due_now_us(), now);
  EXPECT_LT(core::due_now_us(), now + 1'000'000);
}

// A period of 4 ms on the manual time: the second tick (at 8 ms) takes `slowMs`; then
// `caughtUp` ticks come at once (at 8 + slowMs), and from `gridFrom` every 4 ms again, up to
// 300 ms. The ticks missed within the last 200 ms come at once, in order (each with its own
// deadline); older ones are skipped, never fired in a burst.
struct LateCase {
  const char* name;
  int slowMs;
  int caughtUp;
  std::int64_t gridFrom;
};

struct SlowTicks {
  int slowMs = 0;
  std::int64_t start = 0;
  std::vector<std::int64_t> times;
};

void SlowCallback(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto& ticks = *reinterpret_cast<SlowTicks*>(user);
  ticks.times.push_back(mm::TimerTimeMs() - ticks.start);
  if (ticks.times.size() == 2) mm::PassTimerTime(ticks.slowMs);
}

TEST(MultimediaTimer, LateTicksComeAtOnceUpTo200MsAndOlderOnesAreSkipped) {
  const LateCase cases[] = {
      {"on time", 0, 0, 12},
      {"within its period", 3, 0, 12},
      {"late by less than a period", 6, 1, 16},
      {"late by exactly a period", 8, 1, 16},
      {"nine ticks missed", 40, 9, 48},
      {"fifty ticks missed, the oldest 200 ms late", 204, 50, 212},
      {"fifty-one ticks missed, the oldest 201 ms late: skipped", 205, 50, 216},
  };
  mm::SetManualTimers(true);
  for (const LateCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::int64_t> expected = {4, 8};
    expected.insert(expected.end(), std::size_t(c.caughtUp), 8 + c.slowMs);
    for (std::int64_t t = c.gridFrom; t <= 300; t += 4) expected.push_back(t);
    SlowTicks ticks;
    ticks.slowMs = c.slowMs;
    ticks.start = mm::TimerTimeMs();
    UINT id = timeSetEvent(4, 0, SlowCallback, reinterpret_cast<DWORD_PTR>(&ticks), TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(mm::AdvanceTimers(300), static_cast<int>(expected.size()));
    EXPECT_EQ(ticks.times, expected);
    EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  }
  mm::SetManualTimers(false);
}

TEST(MultimediaTimer, RefusesWhatItCannotDo) {
  Ticks ticks;
  auto user = reinterpret_cast<DWORD_PTR>(&ticks);
  EXPECT_EQ(timeSetEvent(0, 0, Callback, user, TIME_PERIODIC), 0u);
  EXPECT_EQ(timeSetEvent(5, 0, nullptr, user, TIME_PERIODIC), 0u);
  EXPECT_EQ(timeSetEvent(5, 0, Callback, user, TIME_PERIODIC | 0x10), 0u);  // event callbacks
  EXPECT_EQ(timeKillEvent(0), MMSYSERR_INVALPARAM);
}

TEST(MultimediaTimer, ManualModeTicksOnlyWhenFired) {
  mm::SetManualTimers(true);
  Ticks periodic, once;
  periodic.killSelfOnTick = 3;
  timeSetEvent(1, 0, Callback, reinterpret_cast<DWORD_PTR>(&periodic), TIME_PERIODIC);
  timeSetEvent(1, 0, Callback, reinterpret_cast<DWORD_PTR>(&once), TIME_ONESHOT);
  std::this_thread::sleep_for(5ms);
  EXPECT_EQ(periodic.count, 0);
  EXPECT_EQ(mm::LiveTimerCount(), 2);
  EXPECT_EQ(mm::FireTimers(), 2);
  EXPECT_EQ(mm::FireTimers(), 1);
  EXPECT_EQ(mm::FireTimers(), 1);  // the third tick kills itself from inside
  EXPECT_EQ(mm::FireTimers(), 0);
  EXPECT_EQ(periodic.count, 3);
  EXPECT_EQ(once.count, 1);
  EXPECT_FALSE(periodic.onTimerThread);  // fired on this thread
  EXPECT_EQ(mm::LiveTimerCount(), 0);
  mm::SetManualTimers(false);
}

TEST(TimeCalls, DevCapsAndPeriodRequests) {
  TIMECAPS caps{};
  ASSERT_EQ(timeGetDevCaps(&caps, sizeof caps), TIMERR_NOERROR);
  EXPECT_EQ(caps.wPeriodMin, 1u);
  EXPECT_GE(caps.wPeriodMax, caps.wPeriodMin);
  EXPECT_EQ(timeGetDevCaps(&caps, 4), TIMERR_NOCANDO);
  EXPECT_EQ(timeGetDevCaps(nullptr, sizeof caps), TIMERR_NOCANDO);

  int open = mm::OpenPeriodRequests();
  EXPECT_EQ(timeBeginPeriod(0), TIMERR_NOCANDO);
  EXPECT_EQ(timeEndPeriod(3), TIMERR_NOCANDO);  // never begun
  EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
  EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
  EXPECT_EQ(mm::OpenPeriodRequests(), open + 2);
  EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);
  EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);
  EXPECT_EQ(timeEndPeriod(1), TIMERR_NOCANDO);
  EXPECT_EQ(mm::OpenPeriodRequests(), open);
}

class FixedClock : public core::Clock {
 public:
  std::uint64_t now_us() override { return value; }
  void sleep_until_us(std::uint64_t deadline) override { value = deadline; }
  std::uint64_t value = 0;
};

TEST(TimeCalls, TimeGetTimeIsTheClockInWholeMilliseconds) {
  FixedClock clock;
  clock.value = 5'250'999;
  core::set_clock(&clock);
  EXPECT_EQ(timeGetTime(), 5250u);
  clock.value += 1;
  EXPECT_EQ(timeGetTime(), 5251u);
  core::set_clock(nullptr);
}

}  // namespace
}  // namespace platform
