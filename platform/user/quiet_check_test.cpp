// The message check on the real clock, where an empty PeekMessageA answers from the quiet word
// without looking at the queue. These run in the test's own process (a forked child never keeps
// the shared tick, so the quick answer would never be given there).
#include <gtest/gtest.h>

#include <thread>

#include "platform/core/clock.h"
#include "platform/user/user_internal.h"
#include "tests/support/platform/user/user_test_support.h"

namespace platform::test {
namespace {

constexpr UINT kPosted = WM_USER + 7;

class RealClockQueue : public ::testing::Test {
 public:
  void SetUp() override {
    core::set_clock(nullptr);  // the host installs a virtual clock: the real one is wanted
    Rec().hook = nullptr;
    m_window = Popup(0, 0, 100, 100);
    ShowWindow(m_window, SW_SHOW);
    Drain();
  }
  void TearDown() override {
    DestroyWindow(m_window);
    Drain();
  }

  // Checks until an empty check has said "nothing before the next tick" and the quick answer
  // is in force (a tick boundary in between takes it away: try again).
  void MakeQuiet() {
    MSG msg;
    for (int i = 0; i < 1000; ++i) {
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
      // Two looks: one of them may be the thread's 64th read, which always looks.
      if (detail::NothingCanWait() || detail::NothingCanWait()) return;
    }
    FAIL() << "an empty check never gave the quick answer";
  }

  headless::HeadlessHost m_host;
  HWND m_window = nullptr;
};

// A clock that stands still, to be put in force for a moment.
class StillClock final : public core::Clock {
 public:
  std::uint64_t now_us() override { return 1'000'000; }
  void sleep_until_us(std::uint64_t) override {}
};

// Each change that makes something wait must make the very next check look, and find it: the
// quick answer must be gone at once, whichever thread made the change.
TEST_F(RealClockQueue, EveryChangeMakesTheNextCheckLook) {
  struct Case {
    const char* name;
    std::function<void(RealClockQueue&)> change;
    UINT expected;  // the message the next check must return; 0: it finds nothing but ...
    std::function<bool(RealClockQueue&)> done;  // ... this must hold after it
  };
  static bool workRan = false;
  static int framesBefore = 0;
  static StillClock still;
  const Case cases[] = {
      {"posted on this thread", [](RealClockQueue& t) { PostMessageA(t.m_window, kPosted, 0, 0); },
       kPosted, nullptr},
      {"posted from another thread",
       [](RealClockQueue& t) {
         std::thread([&] { PostMessageA(t.m_window, kPosted, 0, 0); }).join();
       },
       kPosted, nullptr},
      {"work from another thread",
       [](RealClockQueue&) {
         workRan = false;
         std::thread([] { user::RunOnUiThread([] { workRan = true; }); }).join();
       },
       0, [](RealClockQueue&) { return workRan; }},
      {"a key", [](RealClockQueue& t) { t.m_host.key_down('A'); }, WM_KEYDOWN, nullptr},
      {"the pointer moved by another thread",
       [](RealClockQueue& t) { std::thread([&] { t.m_host.move(50, 50); }).join(); }, WM_MOUSEMOVE,
       nullptr},
      {"a paint needed", [](RealClockQueue& t) { InvalidateRect(t.m_window, nullptr, FALSE); },
       WM_PAINT, nullptr},
      {"the quit message", [](RealClockQueue&) { PostQuitMessage(3); }, WM_QUIT, nullptr},
      {"drawing on the screen",
       [](RealClockQueue& t) {
         framesBefore = t.m_host.frames_presented();
         HDC screen = GetDC(nullptr);
         SetPixel(screen, 5, 5, RGB(1, 2, 3));
         ReleaseDC(nullptr, screen);
       },
       0, [](RealClockQueue& t) { return t.m_host.frames_presented() == framesBefore + 1; }},
      {"a timer set", [](RealClockQueue& t) { SetTimer(t.m_window, 9, 5000, nullptr); }, 0,
       [](RealClockQueue& t) { return KillTimer(t.m_window, 9) == TRUE; }},
      {"a timer killed",
       [](RealClockQueue& t) {
         SetTimer(t.m_window, 9, 5000, nullptr);
         t.MakeQuiet();
         KillTimer(t.m_window, 9);
       },
       0, [](RealClockQueue&) { return true; }},
      {"the clock replaced", [](RealClockQueue&) { core::set_clock(&still); }, 0,
       [](RealClockQueue&) {
         core::set_clock(nullptr);
         return true;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeQuiet();
    c.change(*this);
    EXPECT_EQ(detail::g_quietBefore.load(), 0u) << "the quick answer outlived the change";
    MSG msg{};
    const BOOL got = PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
    if (c.expected != 0) {
      ASSERT_TRUE(got);
      EXPECT_EQ(msg.message, c.expected);
    } else {
      EXPECT_TRUE(c.done(*this));
    }
    Drain();
  }
}

// The quick answer never reaches past the end of the tick the check was made in: then the host
// must be asked for input again and timers looked at.
TEST_F(RealClockQueue, AnEmptyCheckAnswersForTheRestOfItsTickAtMost) {
  for (int round = 0; round < 20; ++round) {
    const std::uint64_t before = detail::ReadTick();
    MakeQuiet();
    const std::uint64_t after = detail::ReadTick();
    const std::uint64_t quietBefore = detail::g_quietBefore.load();
    EXPECT_GE(quietBefore, before + 1);
    EXPECT_LE(quietBefore, after + 1);
  }
}

// A window timer is returned by the first check made in a tick that has begun at or after its
// due time, however many quick answers came before. Timers set at different moments of a tick.
TEST_F(RealClockQueue, ATimerIsSeenByTheFirstCheckOfTheTickItIsDueIn) {
  constexpr UINT kPeriodMs = 10;
  int emptyChecks = 0;
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    SetTimer(m_window, 9, kPeriodMs, nullptr);
    const std::uint64_t latestDue = core::clock().now_us() + kPeriodMs * 1000;
    const std::uint64_t dueTick = (latestDue + core::kTickUs - 1) / core::kTickUs;
    for (;;) {
      // The tick the check can see at least: the shared count only moves forward.
      const std::uint64_t tick = detail::ReadTick();
      MSG msg;
      if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_TIMER) break;
        DispatchMessageA(&msg);
        continue;
      }
      ++emptyChecks;
      ASSERT_LT(tick, dueTick) << "a check in the timer's tick found nothing";
    }
    KillTimer(m_window, 9);
    // The next timer is set a little later in the tick each round.
    std::this_thread::sleep_for(std::chrono::microseconds(1300 * (round % 4)));
  }
  EXPECT_GT(emptyChecks, 0);
}

}  // namespace
}  // namespace platform::test
