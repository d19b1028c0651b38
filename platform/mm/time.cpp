// timeGetTime, timeGetDevCaps and the timer resolution requests.
#include <map>
#include <mutex>

#include "platform/core/clock.h"
#include "platform/mm/timer_control.h"
#include "platform/mmsystem.h"

namespace platform {
namespace {

// The open resolution requests, period -> count. Never destroyed: the music player ends its
// request from its destructor, which may run after this file's statics would be gone.
struct Periods {
  std::mutex mutex;
  std::map<UINT, int> open;
};

Periods& ThePeriods() {
  static Periods* periods = new Periods;
  return *periods;
}

}  // namespace

DWORD timeGetTime() {
  return static_cast<DWORD>(core::clock().now_us() / 1000);
}

MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size) {
  if (caps == nullptr || size < sizeof(TIMECAPS)) return TIMERR_NOCANDO;
  // The timer thread sleeps to absolute deadlines on the monotonic clock, which keeps 1 ms.
  caps->wPeriodMin = 1;
  caps->wPeriodMax = 1000000;
  return TIMERR_NOERROR;
}

// Linux needs no change of the system tick for 1 ms deadlines; the requests are only counted so
// that an unmatched end is refused, as on the classic platform.
MMRESULT timeBeginPeriod(UINT periodMs) {
  if (periodMs < 1) return TIMERR_NOCANDO;
  Periods& periods = ThePeriods();
  std::lock_guard lock(periods.mutex);
  ++periods.open[periodMs];
  return TIMERR_NOERROR;
}

MMRESULT timeEndPeriod(UINT periodMs) {
  Periods& periods = ThePeriods();
  std::lock_guard lock(periods.mutex);
  auto it = periods.open.find(periodMs);
  if (periodMs < 1 || it == periods.open.end()) return TIMERR_NOCANDO;
  if (--it->second == 0) periods.open.erase(it);
  return TIMERR_NOERROR;
}

namespace mm {
int OpenPeriodRequests() {
  Periods& periods = ThePeriods();
  std::lock_guard lock(periods.mutex);
  int count = 0;
  for (const auto& [period, open] : periods.open) count += open;
  return count;
}
}  // namespace mm

}  // namespace platform
