#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "platform/core/clock.h"
#include "platform/kernel.h"

using namespace platform;

namespace {

class ManualClock : public core::Clock {
 public:
  std::uint64_t now_us() override { return now; }
  void sleep_until_us(std::uint64_t deadline) override {
    ++sleeps;
    if (deadline > now) now = deadline;
  }
  std::uint64_t now = 0;
  int sleeps = 0;
};

class TimeTest : public ::testing::Test {
 protected:
  void SetUp() override { core::set_clock(&clock_); }
  void TearDown() override { core::set_clock(nullptr); }
  ManualClock clock_;
};

TEST_F(TimeTest, TickCountAdvancesIn64thsOfASecond) {
  struct Case {
    std::uint64_t us;
    DWORD ticks;
  };
  const Case cases[] = {
      {0, 0},      {15624, 0},    {15625, 15},     {31249, 15},     {31250, 31},       {46875, 46},
      {62500, 62}, {999999, 984}, {1000000, 1000}, {1015625, 1015}, {64000000, 64000},
  };
  for (const Case& c : cases) {
    clock_.now = c.us;
    EXPECT_EQ(GetTickCount(), c.ticks) << c.us;
  }
}

TEST_F(TimeTest, SleepWaitsOnTheClock) {
  clock_.now = 1000;
  Sleep(250);
  EXPECT_EQ(clock_.now, 251000u);
  EXPECT_EQ(clock_.sleeps, 1);
  Sleep(0);  // only yields
  EXPECT_EQ(clock_.now, 251000u);
}

TEST_F(TimeTest, SleepUntilTickSleepsToTheFirstBoundaryShowingTheTick) {
  struct Case {
    std::uint64_t startUs;
    DWORD tick;
    std::uint64_t wakeUs;  // the first 1/64 s boundary whose count reaches the tick
    DWORD returned;
    int sleeps;
  };
  const Case cases[] = {
      {0, 1, 15625, 15, 1},               // the next tick
      {15624, 15, 15625, 15, 1},          // one microsecond short of it
      {20000, 16, 31250, 31, 1},          // between two counts: the next one past it
      {1000000, 1125, 1125000, 1125, 1},  // a 125 ms wait from a whole second
      {1000000, 1000, 1000000, 1000, 0},  // already there: no sleep
      {1000000, 900, 1000000, 1000, 0},   // in the past: no sleep
  };
  for (const Case& c : cases) {
    clock_.now = c.startUs;
    clock_.sleeps = 0;
    EXPECT_EQ(SleepUntilTick(c.tick), c.returned) << c.startUs << " " << c.tick;
    EXPECT_EQ(clock_.now, c.wakeUs) << c.startUs << " " << c.tick;
    EXPECT_EQ(clock_.sleeps, c.sleeps) << c.startUs << " " << c.tick;
  }
}

TEST_F(TimeTest, SleepUntilTickWaitsAcrossTheWrapOfTheCount) {
  // 2^32 ms after the start the count is back at 0; a tick just past the wrap lies ahead.
  const std::uint64_t wrapUs = 4294967296ull * 1000;
  clock_.now = wrapUs - 20000;  // count 4294967281, just before the wrap
  const DWORD before = GetTickCount();
  const DWORD target = before + 40;  // wraps to a small number
  ASSERT_LT(target, before);
  const DWORD reached = SleepUntilTick(target);
  EXPECT_LT(reached - target, 16u);  // at or just past the target
  EXPECT_GT(clock_.now, wrapUs);
  EXPECT_EQ(clock_.sleeps, 1);
}

TEST(RealClock, SleepUntilTickReturnsOnceTheCountHasMoved) {
  const DWORD start = GetTickCount();
  const DWORD reached = SleepUntilTick(start + 1);
  EXPECT_NE(reached, start);
  EXPECT_LT(reached - start, 0x7FFFFFFFu);
  EXPECT_LT(GetTickCount() - reached, 0x7FFFFFFFu);  // the count never runs back behind it
}

DWORD TickOfClock() {
  return static_cast<DWORD>(core::clock().now_us() / 15625 * 15625 / 1000);
}

// GetTickCount reads a shared count, not the clock: it must still never run ahead of the clock,
// never fall behind a tick a sleeper woke in, and keep moving; on one thread, and on several
// reading it at once.
TEST(RealClock, TickCountFollowsTheClockWithoutRunningAheadOrBack) {
  auto follow = [](int rounds) {
    DWORD last = GetTickCount();
    for (int round = 0; round < rounds; ++round) {
      const DWORD woke = SleepUntilTick(last + 1);
      for (int i = 0; i < 100000; ++i) {
        const DWORD tick = GetTickCount();
        ASSERT_LT(tick - woke, 0x7FFFFFFFu) << "behind the tick slept to";
        ASSERT_LT(TickOfClock() - tick, 0x7FFFFFFFu) << "ahead of the clock";
        ASSERT_LT(tick - last, 0x7FFFFFFFu) << "ran back";
        last = tick;
      }
    }
  };
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    std::vector<std::thread> readers;
    for (int i = 1; i < threads; ++i) readers.emplace_back(follow, 10);
    follow(threads == 1 ? 20 : 10);
    for (std::thread& t : readers) t.join();
  }
  const DWORD before = GetTickCount();
  Sleep(50);  // no reads for three ticks
  EXPECT_GE(GetTickCount() - before, 46u);
}

// A keeper that has fallen behind (a machine too busy to run it on time, made here by putting
// the shared count back) holds no reader back for long: each thread's 64th read looks at the
// clock, which is at most one system timer interrupt behind the exact one.
TEST(RealClock, ACountLeftBehindIsOvertakenWithinSixtyFourReads) {
  for (int i = 0; i < 10; ++i) GetTickCount();  // the count is kept
  ASSERT_NE(detail::g_sharedTick.tick.load(), detail::kNoSharedTick);
  const DWORD clockBefore = TickOfClock();
  detail::g_sharedTick.tick.store(detail::g_sharedTick.tick.load() - 1000);
  DWORD best = 0;
  for (int i = 0; i < 64; ++i) best = std::max(best, GetTickCount());
  EXPECT_GE(best, clockBefore - 16);
}

// Replacing the clock takes the shared count away at once, in both directions.
TEST(RealClock, AReplacedClockIsReadAtOnceAndTheRealOneAgainAfterIt) {
  for (int i = 0; i < 10; ++i) GetTickCount();  // the count is kept
  ManualClock manual;
  manual.now = 5'000'000;
  core::set_clock(&manual);
  EXPECT_EQ(GetTickCount(), 5000u);
  manual.now = 5'015'625;
  EXPECT_EQ(GetTickCount(), 5015u);
  const DWORD realBefore = TickOfClock();
  core::set_clock(nullptr);
  const DWORD back = GetTickCount();
  EXPECT_GE(back, realBefore);
  EXPECT_LE(back, TickOfClock());
}

// A forked child has no ticker thread of its parent's: its count must move all the same.
TEST(RealClock, TickCountMovesInAForkedChild) {
  for (int i = 0; i < 1000; ++i) GetTickCount();  // the parent's count is being moved
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Two reads 100 ms apart, with a sleep that is not the platform's.
    const DWORD start = GetTickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    _exit(GetTickCount() - start >= 90 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(RealClock, IsMonotonicAndSleepsToItsDeadline) {
  core::Clock& c = core::clock();
  std::uint64_t a = c.now_us();
  c.sleep_until_us(a + 2000);
  std::uint64_t b = c.now_us();
  EXPECT_GE(b, a + 2000);
  c.sleep_until_us(a);  // a past deadline returns at once
  EXPECT_GE(c.now_us(), b);
}

TEST(Random15, MatchesTheClassicSequence) {
  // Seed 1: state 1*214013+2531011 = 2745024, and 2745024 >> 16 = 41; the next state is
  // 2745024*214013+2531011 mod 2^32 = 1210316419, giving 18467.
  srand15(1);
  const int expected[] = {41, 18467, 6334, 26500, 19169};
  for (int e : expected) EXPECT_EQ(rand15(), e);
  // Seed 0: state 2531011 >> 16 = 38.
  srand15(0);
  EXPECT_EQ(rand15(), 38);
}

TEST(Random15, SameSeedSameSequenceAndAlwaysFifteenBits) {
  srand15(12345);
  std::vector<int> first;
  int lo = RAND_MAX_15, hi = 0;
  for (int i = 0; i < 10000; ++i) {
    int v = rand15();
    first.push_back(v);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_GE(lo, 0);
  EXPECT_LE(hi, RAND_MAX_15);
  EXPECT_GT(hi - lo, 30000);  // spread over the range
  srand15(12345);
  for (int v : first) ASSERT_EQ(rand15(), v);
}

TEST(Random15, EachThreadHasItsOwnState) {
  srand15(1);
  int other = -1;
  std::thread([&] { other = rand15(); }).join();  // a new thread starts as if seeded with 1
  EXPECT_EQ(other, 41);
  EXPECT_EQ(rand15(), 41);
}

}  // namespace
