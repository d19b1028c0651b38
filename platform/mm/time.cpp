// timeGetTime, timeGetDevCaps and the timer resolution requests.
#include <map>
#include <mutex>

#include "platform/core/clock.h"
#include "platform/mm/timer_control.h"
#include "platform/mmsystem.h"

namespace platform {
namespace {

std::mutex g_periodMutex;
std::map<UINT, int> g_periods;  // period -> open requests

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
  std::lock_guard lock(g_periodMutex);
  ++g_periods[periodMs];
  return TIMERR_NOERROR;
}

MMRESULT timeEndPeriod(UINT periodMs) {
  std::lock_guard lock(g_periodMutex);
  auto it = g_periods.find(periodMs);
  if (periodMs < 1 || it == g_periods.end()) return TIMERR_NOCANDO;
  if (--it->second == 0) g_periods.erase(it);
  return TIMERR_NOERROR;
}

namespace mm {
int OpenPeriodRequests() {
  std::lock_guard lock(g_periodMutex);
  int count = 0;
  for (const auto& [period, open] : g_periods) count += open;
  return count;
}
}  // namespace mm

}  // namespace platform
