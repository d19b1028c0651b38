#include "platform/core/due_time.h"

#include "platform/core/clock.h"

namespace platform::core {
namespace {

constinit thread_local bool t_hasDue = false;
constinit thread_local std::uint64_t t_dueUs = 0;

}  // namespace

std::uint64_t due_now_us() {
  return t_hasDue ? t_dueUs : clock().now_us();
}

DueTime::DueTime(std::uint64_t us) : m_had(t_hasDue), m_previous(t_dueUs) {
  t_hasDue = true;
  t_dueUs = us;
}

DueTime::~DueTime() {
  t_hasDue = m_had;
  t_dueUs = m_previous;
}

}  // namespace platform::core
