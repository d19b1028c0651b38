/*
 * Successful opens, messages, resets and closes all go through one private method that appends a
 * stamped record under a mutex, and readers get copies taken under the same mutex.
 */
#include "platform/midi/recording_device.h"

#include "platform/core/clock.h"
#include "platform/core/due_time.h"

namespace platform::midi {

bool RecordingDevice::caps(std::string& name) {
  if (m_failCaps) return false;
  name = m_name;
  return true;
}

// A refused open leaves no record, so an Open record means the caller got true.
bool RecordingDevice::open() {
  if (m_failOpen) return false;
  add(Kind::Open, 0);
  return true;
}

void RecordingDevice::short_message(DWORD message) {
  add(Kind::Short, message);
}
void RecordingDevice::reset() {
  add(Kind::Reset, 0);
}
void RecordingDevice::close() {
  add(Kind::Close, 0);
}

void RecordingDevice::add(Kind kind, DWORD message) {
  // Both times are read before the lock, so waiting for a reader cannot make them late.
  const std::uint64_t now = core::clock().now_us();
  const std::uint64_t due = core::due_now_us();
  std::lock_guard lock(m_mutex);
  m_records.push_back({kind, message, now, due});
}

std::vector<RecordingDevice::Record> RecordingDevice::records() const {
  std::lock_guard lock(m_mutex);
  return m_records;
}

std::vector<DWORD> RecordingDevice::short_messages() const {
  std::lock_guard lock(m_mutex);
  std::vector<DWORD> out;
  for (const Record& record : m_records)
    if (record.kind == Kind::Short) out.push_back(record.message);
  return out;
}

// Forgets the records only; the failure switches stay as set.
void RecordingDevice::clear() {
  std::lock_guard lock(m_mutex);
  m_records.clear();
}

}  // namespace platform::midi
