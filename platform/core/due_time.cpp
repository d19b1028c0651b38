/*
 * Time comes from the thread's own due value while a DueTime lives there, otherwise from the clock
 * plus a shared gain.
 */
#include "platform/core/due_time.h"

#include <atomic>

#include "platform/core/clock.h"

namespace platform::core {
namespace {

constinit thread_local bool t_hasDue = false;
constinit thread_local std::uint64_t t_dueUs = 0;
constinit std::atomic<std::int64_t> g_gainUs{0};

}  // namespace

std::uint64_t due_now_us() {
  return t_hasDue ? t_dueUs : music_now_us();
}

bool has_due_time() {
  return t_hasDue;
}

std::uint64_t music_now_us() {
  // A negative gain wraps in the cast and the sum wraps back: 100 with gain -5 gives 95.
  return clock().now_us() + static_cast<std::uint64_t>(g_gainUs.load(std::memory_order_relaxed));
}

std::int64_t music_gain_us() {
  return g_gainUs.load(std::memory_order_relaxed);
}

void add_music_gain_us(std::int64_t us) {
  g_gainUs.fetch_add(us, std::memory_order_relaxed);
}

DueTime::DueTime(std::uint64_t us) : m_had(t_hasDue), m_previous(t_dueUs) {
  t_hasDue = true;
  t_dueUs = us;
}

// Puts back the outer scope's pair, so nested scopes must end innermost first, on their own
// thread.
DueTime::~DueTime() {
  t_hasDue = m_had;
  t_dueUs = m_previous;
}

}  // namespace platform::core
