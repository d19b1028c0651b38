// A MIDI out device that keeps everything it is sent, with the clock's time and its due time, for
// tests of the player and of the whole program. Safe to read from the test while the timer thread
// sends.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/midi/device.h"

namespace platform::midi {

class RecordingDevice : public Device {
 public:
  enum class Kind { Open, Short, Reset, Close };
  struct Record {
    Kind kind;
    DWORD message;         // Short only
    std::uint64_t timeUs;  // core::clock() when it arrived
    std::uint64_t dueUs;   // core::due_now_us(): when it was due
  };

  explicit RecordingDevice(std::string name) : m_name(std::move(name)) {}

  bool caps(std::string& name) override;
  bool open() override;
  void short_message(DWORD message) override;
  void reset() override;
  void close() override;

  // Test controls.
  void fail_caps(bool fail) { m_failCaps = fail; }
  void fail_open(bool fail) { m_failOpen = fail; }

  std::vector<Record> records() const;
  std::vector<DWORD> short_messages() const;  // the Short records' messages only
  void clear();

 private:
  void add(Kind kind, DWORD message);

  std::string m_name;
  bool m_failCaps = false;
  bool m_failOpen = false;
  mutable std::mutex m_mutex;
  std::vector<Record> m_records;
};

}  // namespace platform::midi
