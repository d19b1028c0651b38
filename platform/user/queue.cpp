// The one message queue of the user-interface thread: posted messages and input in arrival
// order, then the quit message, then WM_PAINT and WM_TIMER when nothing else waits. Every
// message check also drains the cross-thread inbox, presents what changed on the screen and,
// at most every 2 ms of clock time, asks the host for new input.
#include <atomic>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>

#include "platform/core/clock.h"
#include "platform/core/host.h"
#include "platform/core/quiet.h"
#include "platform/core/surface.h"
#include "platform/user/user_internal.h"
#include "platform/user/wm.h"

namespace platform::user {
namespace {

constexpr std::uint64_t kPumpIntervalUs = 2000;
constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();
constexpr UINT kMinTimerMs = 10;

struct Queued {
  MSG msg;
  unsigned keys;  // modifier state when a key message was made
};

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  std::uint64_t period_us;
  std::uint64_t due_us;
  TIMERPROC proc;
};

// What other threads hand to the user-interface thread.
struct Inbox {
  std::mutex mutex;
  std::vector<MSG> posted;
  std::vector<std::function<void()>> work;
  std::atomic<bool> pending{false};
  std::atomic<bool> ui_thread_known{false};
  std::thread::id ui_thread;
};

struct Queue {
  std::deque<Queued> fifo;
  std::vector<Timer> timers;
  std::uint64_t next_due = kNever;
  bool quit = false;
  int quit_code = 0;
  std::uint64_t last_pump = 0;
  bool pumped = false;
  unsigned key_state = 0;
  UINT_PTR next_thread_timer = 0x7F00;
};

// The queue and the inbox are read as they are and changed only through ChangeQ and
// ChangeIn, which make the next message check look (core/quiet.h).
core::Awaited<Queue>* g_queue = nullptr;  // never destroyed: windows may still post during the exit

inline core::Awaited<Queue>& QueueState() {
  if (g_queue == nullptr) g_queue = new core::Awaited<Queue>;
  return *g_queue;
}
inline const Queue& Q() {
  return *QueueState();
}
template <class Change>
decltype(auto) ChangeQ(Change&& change) {
  return QueueState().change(std::forward<Change>(change));
}

core::Awaited<Inbox>& InboxState() {
  static auto* in = new core::Awaited<Inbox>;
  return *in;
}
const Inbox& In() {
  return *InboxState();
}
template <class Change>
decltype(auto) ChangeIn(Change&& change) {
  return InboxState().change(std::forward<Change>(change));
}

void DrainInbox() {
  std::vector<MSG> posted;
  std::vector<std::function<void()>> work;
  ChangeIn([&](Inbox& in) {
    std::lock_guard lock(in.mutex);
    posted.swap(in.posted);
    work.swap(in.work);
    in.pending.store(false, std::memory_order_relaxed);
  });
  ChangeQ([&](Queue& q) {
    for (const MSG& m : posted) q.fifo.push_back({m, 0});
  });
  for (auto& w : work) w();
}

bool Matches(const MSG& m, HWND filter, UINT lo, UINT hi) {
  if (filter && m.hwnd != filter && !IsSelfOrDescendant(filter, m.hwnd)) return false;
  return (lo == 0 && hi == 0) || (m.message >= lo && m.message <= hi);
}

bool InRange(UINT message, UINT lo, UINT hi) {
  return (lo == 0 && hi == 0) || (message >= lo && message <= hi);
}

bool IsKeyMessage(UINT m) {
  return m >= WM_KEYFIRST && m <= WM_KEYLAST;
}

bool TakeFromFifo(MSG* out, HWND filter, UINT lo, UINT hi, bool remove) {
  const auto& fifo = Q().fifo;
  for (auto it = fifo.begin(); it != fifo.end(); ++it) {
    if (!Matches(it->msg, filter, lo, hi)) continue;
    *out = it->msg;
    if (remove) {
      ChangeQ([&](Queue& q) {
        if (IsKeyMessage(it->msg.message)) q.key_state = it->keys;
        q.fifo.erase(it);
      });
    }
    return true;
  }
  return false;
}

// Called by every change of the timers, inside it.
void RecomputeNextDue(Queue& q) {
  std::uint64_t next = kNever;
  for (const Timer& t : q.timers) next = std::min(next, t.due_us);
  q.next_due = next;
}

bool TakeTimer(MSG* out, HWND filter, std::uint64_t now, bool remove) {
  for (std::size_t i = 0; i < Q().timers.size(); ++i) {
    const Timer& t = Q().timers[i];
    if (t.due_us > now) continue;
    if (filter && t.hwnd != filter && !IsSelfOrDescendant(filter, t.hwnd)) continue;
    *out = {t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), DWORD(now / 1000), {}};
    if (remove) {
      // One message however late the timer is: no burst after a long paint.
      ChangeQ([&](Queue& q) {
        q.timers[i].due_us = now + q.timers[i].period_us;
        RecomputeNextDue(q);
      });
    }
    return true;
  }
  return false;
}

void Present() {
  core::Screen& s = core::screen();
  if (s.dirty->empty()) return;
  if (host::window().present(s.surface, *s.dirty)) s.dirty.change([](auto& area) { area = {}; });
}

// Before the user-interface thread sleeps on the tick count: what it drew goes on the screen
// now, flipped at once, not at the next message check after the sleep.
void ShowBeforeSleep() {
  const Inbox& in = In();
  if (in.ui_thread_known.load(std::memory_order_acquire) &&
      in.ui_thread != std::this_thread::get_id())
    return;  // the screen is the user-interface thread's
  if (host::detail::g_window == nullptr) return;
  Present();
  host::window().flush();
}

[[maybe_unused]] const bool g_showBeforeSleep =
    (core::set_before_tick_sleep(&ShowBeforeSleep), true);

MSG Stamp(MSG m) {
  m.time = DWORD(core::clock().now_us() / 1000);
  m.pt = host::cursor().cursor_pos();
  return m;
}

// One look at everything that may wait, in priority order, at clock time `now`.
// Nothing waits, the host was asked lately and no timer is due: the usual answer to the fill's
// check after every pixel, found with a few loads and no work.
inline bool NothingWaiting(const Queue& q, std::uint64_t now) {
  return q.fifo.empty() && !q.quit && q.pumped && now - q.last_pump < kPumpIntervalUs &&
         now < q.next_due && !host::window().events_waiting() &&
         !In().pending.load(std::memory_order_acquire) && core::screen().dirty->empty() &&
         !AnyUpdatePending();
}

// Nothing waited at `now`, the start of a tick of the real clock. The host was asked for input
// in this tick and no timer is due before its end, so until the next tick a check would find
// nothing again, unless something changes: say so to the inline check (which every change
// clears).
void NothingWaitsBeforeNextTick(std::uint64_t now) {
  detail::g_quietBefore.store(now / core::kTickUs + 1);
  // A post from another thread may have come between the look and the store: it cleared the
  // word before the store, or is seen by this second look.
  std::atomic_thread_fence(std::memory_order_seq_cst);
  if (In().pending.load() || host::window().events_waiting()) detail::g_quietBefore.store(0);
}

bool Check(MSG* msg, HWND filter, UINT lo, UINT hi, bool remove, std::uint64_t now) {
  const Queue& q = Q();
  host::WindowDevice& host = host::window();
  if (NothingWaiting(q, now)) return false;
  if (In().pending.load(std::memory_order_acquire)) DrainInbox();
  Present();
  if (!q.pumped || now - q.last_pump >= kPumpIntervalUs) {
    ChangeQ([&](Queue& changed) {
      changed.pumped = true;
      changed.last_pump = now;
    });
    host.pump();
  }
  if (!q.fifo.empty() && TakeFromFifo(msg, filter, lo, hi, remove)) return true;
  if (q.quit) {
    *msg = Stamp(MSG{nullptr, WM_QUIT, WPARAM(q.quit_code), 0, 0, {}});
    if (remove) ChangeQ([](Queue& changed) { changed.quit = false; });
    return true;
  }
  // Input becomes messages one event at a time, when it is wanted: a button pressed by the
  // previous event holds the capture before the next one is aimed.
  host::Event e;
  while (host.next_event(e)) {
    TranslateHostEvent(e);
    if (In().pending.load(std::memory_order_acquire)) DrainInbox();
    if (!q.fifo.empty() && TakeFromFifo(msg, filter, lo, hi, remove)) return true;
    if (q.quit) return Check(msg, filter, lo, hi, remove, now);
  }
  if (AnyUpdatePending() && InRange(WM_PAINT, lo, hi)) {
    if (HWND h = NextWindowToPaint(filter)) {
      *msg = Stamp(MSG{h, WM_PAINT, 0, 0, 0, {}});
      return true;
    }
  }
  if (now >= q.next_due && InRange(WM_TIMER, lo, hi)) {
    if (TakeTimer(msg, filter, now, remove)) {
      msg->pt = host::cursor().cursor_pos();
      return true;
    }
  }
  return false;
}

}  // namespace

void NoteUiThread() {
  if (In().ui_thread_known.load(std::memory_order_acquire)) return;
  ChangeIn([](Inbox& in) {
    std::lock_guard lock(in.mutex);
    in.ui_thread = std::this_thread::get_id();
    in.ui_thread_known.store(true, std::memory_order_release);
  });
}

void QueueInput(const MSG& msg, unsigned key_state) {
  const MSG stamped = Stamp(msg);
  ChangeQ([&](Queue& q) { q.fifo.push_back({stamped, key_state}); });
}

void QueueInputFront(const MSG& msg, unsigned key_state) {
  const MSG stamped = Stamp(msg);
  ChangeQ([&](Queue& q) { q.fifo.push_front({stamped, key_state}); });
}

unsigned CurrentKeyState() {
  return Q().key_state;
}

void RemoveTimersOf(HWND hwnd) {
  ChangeQ([&](Queue& q) {
    std::erase_if(q.timers, [&](const Timer& t) { return t.hwnd == hwnd; });
    RecomputeNextDue(q);
  });
}

void RunOnUiThread(std::function<void()> work) {
  ChangeIn([&](Inbox& in) {
    std::lock_guard lock(in.mutex);
    in.work.push_back(std::move(work));
    in.pending.store(true);
  });
  host::window().wake();
}

bool PumpOne() {
  MSG msg;
  if (!GetMessageA(&msg, nullptr, 0, 0)) {
    PostQuitMessage(int(msg.wParam));  // for the loop outside this one
    return false;
  }
  if (!HandleDialogKeys(msg)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return true;
}

}  // namespace platform::user

namespace platform {
using namespace user;

BOOL detail::PeekMessageLooking(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax,
                                UINT removeMsg) {
  // The tick is clock enough for timers and for asking the host for input: both are seen within
  // a tick of when they are due.
  const std::uint64_t now = core::coarse_now_us();
  // Most checks that come here only had to correct the tick count (a thread's 64th read): the
  // quiet word, never set on a replaced clock, may still answer for the corrected tick.
  if (now / core::kTickUs < detail::g_quietBefore.load(std::memory_order_acquire)) return FALSE;
  if (NothingWaiting(Q(), now)) {
    // A replaced clock is read as it is, to the microsecond: its checks always look.
    if (!core::clock_replaced()) NothingWaitsBeforeNextTick(now);
    return FALSE;
  }
  MSG local;
  return Check(msg ? msg : &local, hwnd, filterMin, filterMax, (removeMsg & PM_REMOVE) != 0, now)
             ? TRUE
             : FALSE;
}

BOOL GetMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  NoteUiThread();
  MSG local;
  MSG* out = msg ? msg : &local;
  for (;;) {
    if (Check(out, hwnd, filterMin, filterMax, true, core::clock().now_us()))
      return out->message == WM_QUIT ? FALSE : TRUE;
    std::optional<std::uint64_t> deadline;
    if (Q().next_due != kNever) deadline = Q().next_due;
    if (!core::screen().dirty->empty()) {
      // The host refused a present (too soon after the last): come back for it shortly.
      const std::uint64_t soon = core::clock().now_us() + kPumpIntervalUs;
      deadline = deadline ? std::min(*deadline, soon) : soon;
    }
    host::window().wait(deadline);
    // Whatever woke us, look at the host's input at once.
    ChangeQ([](Queue& q) { q.pumped = false; });
  }
}

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const Inbox& in = In();
  // The window table belongs to the user-interface thread; others post without looking.
  const bool on_ui = in.ui_thread_known.load(std::memory_order_acquire) &&
                     in.ui_thread == std::this_thread::get_id();
  if (on_ui && hwnd && !Find(hwnd)) return FALSE;
  const MSG m{hwnd, msg, wParam, lParam, DWORD(core::clock().now_us() / 1000), {}};
  ChangeIn([&](Inbox& changed) {
    std::lock_guard lock(changed.mutex);
    changed.posted.push_back(m);
    changed.pending.store(true);
  });
  if (!on_ui) host::window().wake();
  return TRUE;
}

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hwnd);
  if (!w || !w->proc) return 0;
  return w->proc(hwnd, msg, wParam, lParam);
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
    return 0;
  }
  Window* w = Find(msg->hwnd);
  if (!w || !w->proc) return 0;
  if (msg->message != WM_PAINT) return w->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  const unsigned paints = w->paint_count;
  const LRESULT r = w->proc(msg->hwnd, WM_PAINT, msg->wParam, msg->lParam);
  // A procedure that ignores WM_PAINT would be asked again and again; its window counts as
  // painted.
  if ((w = Find(msg->hwnd)) && w->paint_count == paints) Validate(*w);
  return r;
}

void PostQuitMessage(int exitCode) {
  ChangeQ([&](Queue& q) {
    q.quit = true;
    q.quit_code = exitCode;
  });
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  if (hwnd && !Find(hwnd)) return 0;
  const std::uint64_t period = std::uint64_t(std::max(elapseMs, kMinTimerMs)) * 1000;
  const std::uint64_t due = core::clock().now_us() + period;
  ChangeQ([&](Queue& q) {
    if (!hwnd) id = ++q.next_thread_timer;
    std::erase_if(q.timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    q.timers.push_back({hwnd, id, period, due, proc});
    RecomputeNextDue(q);
  });
  return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  const std::size_t n = ChangeQ([&](Queue& q) {
    const std::size_t taken =
        std::erase_if(q.timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    RecomputeNextDue(q);
    return taken;
  });
  return n ? TRUE : FALSE;
}

}  // namespace platform
