// Multimedia timers: one timer thread runs every callback at absolute deadlines on the music's
// time (the real monotonic clock plus what the audio output's clock gained on it,
// core/due_time.h). It never uses the replaceable clock: under the headless host the
// user-interface thread's virtual clock must not be driven from here.
//
// The thread wakes at the earliest deadline and then runs every callback due within one batch
// (kBatch) of it, in deadline order, each with its own deadline published as the thread's due
// time (platform/core/due_time.h). So the music's 1 ms timer wakes the process 100 times a
// second instead of 1000, and a message sent from a callback that ran early still carries the
// time it was due. The thread starts with the first timer: a program without one has none.
#include <time.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/due_time.h"
#include "platform/core/thread_name.h"
#include "platform/mm/timer_control.h"
#include "platform/mmsystem.h"

namespace platform {
namespace {

using Nanos = std::int64_t;
constexpr Nanos kMs = 1'000'000;
// About one audio block (512 frames at 44.1 kHz are 11.6 ms): the synthesizer holds what comes
// early until the block it belongs to.
constexpr Nanos kBatch = 10 * kMs;
// A thread woken late (a busy machine) still runs the ticks it missed within this much, at
// once and in order, each with its own deadline: the synthesizer places what they send where it
// was due (up to 19 ms late; later, as soon as it can), so the song never loses the time, which
// would put every note after it late. Older ticks (the process was stopped) are skipped, never
// fired in a burst.
constexpr Nanos kCatchUp = 200 * kMs;

thread_local bool t_onTimerThread = false;

Nanos MonotonicNow() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<Nanos>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// The music's time (core::music_now_us) on this thread's clock: the deadlines are kept on it,
// so the song's callbacks come at the pace of the audio output that plays it.
Nanos MusicNow() {
  return MonotonicNow() + core::music_gain_us() * 1000;
}

struct Timer {
  UINT id = 0;
  Nanos period = 0;
  Nanos deadline = 0;
  LPTIMECALLBACK callback = nullptr;
  DWORD_PTR user = 0;
  bool periodic = false;
  bool dead = false;
};

class TimerService {
 public:
  UINT Start(UINT delayMs, LPTIMECALLBACK callback, DWORD_PTR user, bool periodic) {
    std::lock_guard lock(m_mutex);
    Timer timer;
    timer.id = m_nextId++;
    if (m_nextId == 0) m_nextId = 1;
    timer.period = static_cast<Nanos>(delayMs) * kMs;
    timer.deadline = Now() + timer.period;
    timer.callback = callback;
    timer.user = user;
    timer.periodic = periodic;
    m_timers.push_back(timer);
    if (!m_threadStarted) {
      // The service lives as long as the process (it is never destroyed), so its thread may
      // outlast every static object.
      std::thread([this] { Run(); }).detach();
      m_threadStarted = true;
    }
    m_wake.notify_all();
    return timer.id;
  }

  MMRESULT Kill(UINT id) {
    std::unique_lock lock(m_mutex);
    Timer* timer = Find(id);
    if (timer == nullptr || timer->dead) return MMSYSERR_INVALPARAM;
    timer->dead = true;
    if (m_runningId == id) {
      // From its own callback: only mark it, the firing code drops it once the callback returns.
      if (m_runningThread == std::this_thread::get_id()) return TIMERR_NOERROR;
      m_done.wait(lock, [&] { return m_runningId != id; });
    } else {
      Erase(id);
    }
    m_wake.notify_all();
    return TIMERR_NOERROR;
  }

  void SetManual(bool manual) {
    std::lock_guard lock(m_mutex);
    m_manual = manual;
    m_manualNow = MonotonicNow();
    // Deadlines restart from now, so that leaving manual mode fires no burst.
    for (Timer& timer : m_timers) timer.deadline = m_manualNow + timer.period;
    m_wake.notify_all();
  }

  int FireAll() {
    std::unique_lock lock(m_mutex);
    std::vector<UINT> ids;
    for (const Timer& timer : m_timers)
      if (!timer.dead) ids.push_back(timer.id);
    int fired = 0;
    for (UINT id : ids) {
      Timer* timer = Find(id);
      if (timer == nullptr || timer->dead) continue;
      Fire(id, lock, false);
      ++fired;
    }
    return fired;
  }

  int Advance(Nanos by) {
    std::unique_lock lock(m_mutex);
    const Nanos until = m_manualNow + by;
    int fired = 0;
    for (Timer* next = Earliest(); next != nullptr && next->deadline <= until; next = Earliest()) {
      if (next->deadline > m_manualNow) m_manualNow = next->deadline;
      Fire(next->id, lock, true);
      ++fired;
    }
    if (until > m_manualNow) m_manualNow = until;
    return fired;
  }

  void Pass(Nanos by) {
    std::lock_guard lock(m_mutex);
    m_manualNow += by;
  }

  Nanos ManualNow() {
    std::lock_guard lock(m_mutex);
    return m_manualNow;
  }

  int LiveCount() {
    std::lock_guard lock(m_mutex);
    int count = 0;
    for (const Timer& timer : m_timers) count += timer.dead ? 0 : 1;
    return count;
  }

  std::int64_t Wakeups() {
    std::lock_guard lock(m_mutex);
    return m_wakeups;
  }

 private:
  Timer* Find(UINT id) {
    for (Timer& timer : m_timers)
      if (timer.id == id) return &timer;
    return nullptr;
  }

  // With the lock held: the time the deadlines are kept on.
  Nanos Now() const { return m_manual ? m_manualNow : MusicNow(); }

  Timer* Earliest() {
    Timer* next = nullptr;
    for (Timer& timer : m_timers)
      if (!timer.dead && (next == nullptr || timer.deadline < next->deadline)) next = &timer;
    return next;
  }

  void Erase(UINT id) {
    std::erase_if(m_timers, [id](const Timer& timer) { return timer.id == id; });
  }

  // Runs one callback without holding the lock, then schedules the timer's next deadline or
  // drops it.
  // `due` is the callback's deadline on the real clock, published for it as the thread's due
  // time on the clock in force; 0 publishes none (manual mode: the test's own clock says when).
  void Fire(UINT id, std::unique_lock<std::mutex>& lock, bool schedule, Nanos due = 0) {
    Timer* timer = Find(id);
    LPTIMECALLBACK callback = timer->callback;
    DWORD_PTR user = timer->user;
    m_runningId = id;
    m_runningThread = std::this_thread::get_id();
    lock.unlock();
    if (due != 0) {
      // The real clock is this thread's own; a test's clock in force gets the same distance
      // from its now.
      std::int64_t dueUs = due / 1000;
      if (core::clock_replaced())
        dueUs = static_cast<std::int64_t>(core::music_now_us()) + (due - MusicNow()) / 1000;
      core::DueTime published(static_cast<std::uint64_t>(dueUs > 0 ? dueUs : 0));
      callback(id, 0, user, 0, 0);
    } else {
      callback(id, 0, user, 0, 0);
    }
    lock.lock();
    m_runningId = 0;
    m_runningThread = {};
    m_done.notify_all();
    timer = Find(id);
    if (timer == nullptr) return;
    if (timer->dead || !timer->periodic) {
      Erase(id);
      return;
    }
    if (!schedule) return;
    timer->deadline += timer->period;
    const Nanos late = Now() - timer->deadline;
    if (late > kCatchUp)
      timer->deadline += (late - kCatchUp + timer->period - 1) / timer->period * timer->period;
  }

  void Run() {
    core::NameThisThread("pw-mm-timer");
    t_onTimerThread = true;
    std::unique_lock lock(m_mutex);
    Nanos batchEnd = 0;  // deadlines before it run in the batch under way
    for (;;) {
      Timer* next = m_manual ? nullptr : Earliest();
      if (next == nullptr) {
        m_wake.wait(lock);
        ++m_wakeups;
        continue;
      }
      Nanos deadline = next->deadline;
      if (deadline < batchEnd) {
        Fire(next->id, lock, true, deadline);
        continue;
      }
      Nanos now = MusicNow();
      if (deadline > now) {
        // Stays interruptible, so a new or killed timer is seen at once. The wait ends on the
        // monotonic clock, as precisely as a sleep would: one wake-up a batch.
        auto until = std::chrono::steady_clock::time_point(
            std::chrono::nanoseconds(deadline - (now - MonotonicNow())));
        m_wake.wait_until(lock, until);
        ++m_wakeups;
        continue;
      }
      // A batch begins at the deadline that woke the thread, or at now when the thread is late,
      // so a late batch is not cut short.
      batchEnd = (now > deadline ? now : deadline) + kBatch;
      Fire(next->id, lock, true, deadline);
    }
  }

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_done;
  std::vector<Timer> m_timers;  // in the order they were started
  UINT m_nextId = 1;
  UINT m_runningId = 0;
  std::thread::id m_runningThread;
  bool m_manual = false;
  Nanos m_manualNow = 0;  // manual mode's time
  bool m_threadStarted = false;
  std::int64_t m_wakeups = 0;  // the thread's returns from a sleep or wait
};

TimerService& Service() {
  static TimerService* service = new TimerService;
  return *service;
}

}  // namespace

UINT timeSetEvent(UINT delayMs, UINT resolutionMs, LPTIMECALLBACK callback, DWORD_PTR user,
                  UINT flags) {
  (void)resolutionMs;  // every deadline is kept to the clock's precision
  constexpr UINT kKnownFlags = TIME_PERIODIC | TIME_CALLBACK_FUNCTION;
  if (callback == nullptr || delayMs < 1 || (flags & ~kKnownFlags) != 0) return 0;
  return Service().Start(delayMs, callback, user, (flags & TIME_PERIODIC) != 0);
}

MMRESULT timeKillEvent(UINT timerId) {
  return Service().Kill(timerId);
}

namespace mm {
void SetManualTimers(bool manual) {
  Service().SetManual(manual);
}
int FireTimers() {
  return Service().FireAll();
}
int AdvanceTimers(int ms) {
  return Service().Advance(static_cast<Nanos>(ms) * kMs);
}
void PassTimerTime(int ms) {
  Service().Pass(static_cast<Nanos>(ms) * kMs);
}
std::int64_t TimerTimeMs() {
  return Service().ManualNow() / kMs;
}
int LiveTimerCount() {
  return Service().LiveCount();
}
std::int64_t TimerThreadWakeups() {
  return Service().Wakeups();
}
bool OnTimerThread() {
  return t_onTimerThread;
}
}  // namespace mm

}  // namespace platform
