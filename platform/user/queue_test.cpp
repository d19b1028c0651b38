/*
 * Exercises the message queue from the caller's side: messages are posted, timers armed or pixels
 * drawn, and then the tests check what PeekMessageA and GetMessageA hand back, in which order and
 * after how many host waits. The bodies run through Isolated, which passes in a headless host.
 * Most timer tests advance that host's clock by hand, so a period can be checked to the
 * millisecond without really waiting. The last tests cover presenting frames, direct sends and the
 * handles of remote windows.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/core/clock.h"
#include "platform/core/surface.h"
#include "platform/kernel.h"
#include "platform/kernel/single_instance.h"
#include "platform/user/user_internal.h"
#include "tests/support/platform/user/user_test_support.h"

namespace platform::test {
namespace {

constexpr UINT kFirst = WM_USER + 1;
constexpr UINT kSecond = WM_USER + 2;

TEST(Queue, PostedMessagesComeInOrderBeforePaintAndTimer) {
  Isolated([](headless::HeadlessHost&) {
    HWND w = Popup(0, 0, 100, 100);
    ShowWindow(w, SW_SHOW);
    Drain();
    SetTimer(w, 5, 10, nullptr);
    core::clock().sleep_until_us(core::clock().now_us() + 20'000);  // the timer is due
    // The paint is asked for before the two posts, so receiving it after them shows that rank
    // decides the order, not age.
    InvalidateRect(w, nullptr, FALSE);
    PostMessageA(w, kFirst, 1, 0);
    PostMessageA(w, kSecond, 2, 0);
    std::vector<UINT> order;
    MSG msg;
    // The limit of four keeps the loop finite even if the timer or the paint keeps coming back.
    while (order.size() < 4 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      order.push_back(msg.message);
      DispatchMessageA(&msg);  // validates the paint, so the timer comes next
    }
    EXPECT_EQ(order, (std::vector<UINT>{kFirst, kSecond, WM_PAINT, WM_TIMER}));
  });
}

TEST(Queue, PeekHonoursWindowFilterRangeAndRemoval) {
  Isolated([](headless::HeadlessHost&) {
    HWND a = Popup(0, 0, 10, 10);
    HWND b = Popup(0, 0, 10, 10);
    HWND child = Child(a, "static", 0, 0, 0, 5, 5, 3);
    PostMessageA(b, kFirst, 0, 0);
    PostMessageA(child, kSecond, 0, 0);
    // Posted last, so the key range below has to pass over the child's older kSecond to reach it.
    PostMessageA(a, WM_KEYDOWN, 'A', 0);
    MSG msg;
    // The window filter takes the window and its children.
    ASSERT_TRUE(PeekMessageA(&msg, a, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, kSecond);
    ASSERT_TRUE(PeekMessageA(&msg, a, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    EXPECT_FALSE(PeekMessageA(&msg, a, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
    // Without a window filter the oldest message wins: b's kFirst was posted before the child's
    // kSecond, which PM_NOREMOVE left in the queue.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, kFirst);
    EXPECT_EQ(msg.hwnd, b);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, kSecond);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    // No window has this handle, so the post must fail instead of queueing a message nobody can
    // receive.
    EXPECT_FALSE(PostMessageA(reinterpret_cast<HWND>(std::uintptr_t(0x7777)), kFirst, 0, 0));
  });
}

TEST(Queue, TimerFiresOnTheClockWithoutBurstsAndStopsWhenKilled) {
  Isolated([](headless::HeadlessHost& host) {
    HWND w = Popup(0, 0, 10, 10);
    // The advances below must be the only movement of the clock, or the 49 ms check could already
    // find the timer due.
    host.clock().set_step_us(0);
    const UINT_PTR id = SetTimer(w, 1, 50, nullptr);
    ASSERT_EQ(id, 1u);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    host.clock().advance_us(49'000);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    // 49 ms plus this 1 ms makes exactly the 50 ms period, so a timer is due at its time and not
    // only after it.
    host.clock().advance_us(1'000);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.wParam, 1u);
    // Late by many periods: still one message, then a full period to the next.
    host.clock().advance_us(500'000);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    host.clock().advance_us(50'000);
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_TRUE(KillTimer(w, 1));
    // The first call removed the timer, so a second one has nothing to kill and reports it.
    EXPECT_FALSE(KillTimer(w, 1));
    host.clock().advance_us(200'000);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  });
}

int g_timer_calls = 0;
void CountingTimerProc(HWND, UINT message, UINT_PTR, DWORD) {
  if (message == WM_TIMER) ++g_timer_calls;
}

TEST(Queue, TimerProcedureRunsOnDispatch) {
  Isolated([](headless::HeadlessHost& host) {
    HWND w = Popup(0, 0, 10, 10);
    SetTimer(w, 2, 10, CountingTimerProc);
    host.clock().advance_us(10'000);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    DispatchMessageA(&msg);
    EXPECT_EQ(g_timer_calls, 1);
    // The timer procedure takes the place of the window procedure, which must not see the message
    // as well.
    EXPECT_EQ(Count(w, WM_TIMER), 0);
  });
}

TEST(Queue, GetMessageSleepsUntilTheTimerInsteadOfSpinning) {
  Isolated([](headless::HeadlessHost& host) {
    HWND w = Popup(0, 0, 10, 10);
    SetTimer(w, 1, 50, nullptr);
    // The step jumps the clock as a real sleep would; it runs once, on the one wait.
    host.then([&host] { host.clock().advance_us(60'000); });
    MSG msg;
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_TIMER);
    // A polling loop would give another count: the queue has to sleep once and find the timer due
    // on waking, 60 ms into a 50 ms period.
    EXPECT_EQ(host.waits(), 1u);
  });
}

TEST(Queue, QuitEndsGetMessageWithItsCode) {
  Isolated([](headless::HeadlessHost&) {
    PostQuitMessage(7);
    MSG msg;
    EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 7u);
  });
}

TEST(Queue, OtherThreadsPostAndRunWorkThatGetMessageWakesFor) {
  Isolated([](headless::HeadlessHost& host) {
    HWND w = Popup(0, 0, 10, 10);
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);  // this thread becomes the UI thread
    bool ran = false;
    // Joining before GetMessageA means that both the work and the message are already there, which
    // is why no host wait is expected below. It also makes the captured references safe to use.
    std::thread([&] {
      user::RunOnUiThread([&] { ran = true; });
      PostMessageA(w, kFirst, 42, 0);
    }).join();
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, kFirst);
    EXPECT_EQ(msg.wParam, 42u);
    EXPECT_TRUE(ran);
    EXPECT_EQ(host.waits(), 0u);
  });
}

// What was drawn reaches the host once: at the next message check, or before a sleep on the
// tick count (a wait that processes no messages, like the flash of a button pressed by its key,
// must still show what was drawn before it).
TEST(Queue, WhatChangedIsPresentedByAMessageCheckOrBeforeATickSleep) {
  struct Case {
    const char* name;
    void (*show)();
  };
  const Case cases[] = {
      {"message check",
       [] {
         MSG msg;
         PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
       }},
      {"sleep on the tick count", [] { SleepUntilTick(GetTickCount() + 125); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Isolated([&](headless::HeadlessHost& host) {
      MSG msg;
      // Presents whatever is still outstanding, so that the count taken next is a fair baseline.
      PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
      const int before = host.frames_presented();
      HDC screen = GetDC(nullptr);
      SetPixel(screen, 5, 5, RGB(1, 2, 3));
      ReleaseDC(nullptr, screen);
      // Drawing only marks the screen as changed; no frame goes out until the case's own step
      // runs.
      EXPECT_FALSE(core::screen().dirty->empty());
      c.show();
      EXPECT_EQ(host.frames_presented(), before + 1);
      EXPECT_TRUE(core::screen().dirty->empty());
      PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);  // nothing new: nothing more
      EXPECT_EQ(host.frames_presented(), before + 1);
    });
  }
}

TEST(Queue, SendMessageRunsAtOnceAndRemoteHandlesAreTheirOwnRange) {
  Isolated([](headless::HeadlessHost&) {
    HWND w = Popup(0, 0, 10, 10);
    // Answers kFirst with twice its wParam, so 21 must come back as 42 directly from the send,
    // with no message loop involved.
    Rec().hook = [](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
      if (m == kFirst) return LRESULT(wp * 2);
      return std::nullopt;
    };
    EXPECT_EQ(SendMessageA(w, kFirst, 21, 0), 42);
    // A remote handle wraps the other side's handle value. The value comes back unchanged, yet
    // IsWindow refuses the wrapper even though the value inside names a live local window.
    HWND remote = kernel::MakeRemoteWindow(reinterpret_cast<UINT_PTR>(w));
    EXPECT_TRUE(kernel::IsRemoteWindow(remote));
    EXPECT_FALSE(kernel::IsRemoteWindow(w));
    EXPECT_EQ(kernel::RemoteWindowValue(remote), reinterpret_cast<UINT_PTR>(w));
    EXPECT_FALSE(IsWindow(remote));
    // Local handles fit the 4-byte slot another copy reads them from.
    EXPECT_LE(reinterpret_cast<std::uintptr_t>(w), 0xFFFFFFFFu);
  });
}

}  // namespace
}  // namespace platform::test
