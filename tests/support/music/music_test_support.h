// Shared by the music tests: tiny Standard MIDI Files built in memory, a scratch folder, a
// virtual clock, and the log lines the music wrote.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/clock.h"

using Bytes = std::vector<std::uint8_t>;

inline void Append(Bytes& out, const Bytes& more) {
  out.insert(out.end(), more.begin(), more.end());
}

inline Bytes Big(std::uint32_t value, int bytes) {
  Bytes out;
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  return out;
}

inline Bytes Header(int format, int tracks, int division) {
  Bytes out = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
  Append(out, Big(static_cast<std::uint32_t>(format), 2));
  Append(out, Big(static_cast<std::uint32_t>(tracks), 2));
  Append(out, Big(static_cast<std::uint32_t>(division), 2));
  return out;
}

inline Bytes Chunk(const Bytes& events) {
  Bytes out = {'M', 'T', 'r', 'k'};
  Append(out, Big(static_cast<std::uint32_t>(events.size()), 4));
  Append(out, events);
  return out;
}

// A file of the given header and tracks (each given as its event bytes).
inline Bytes Smf(int format, int division, const std::vector<Bytes>& tracks) {
  Bytes out = Header(format, static_cast<int>(tracks.size()), division);
  for (const Bytes& track : tracks) Append(out, Chunk(track));
  return out;
}

inline const Bytes kEndOfTrack = {0x00, 0xFF, 0x2F, 0x00};

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pw-music-XXXXXX").string();
    m_path = mkdtemp(pattern.data());
  }
  ~ScratchFolder() { std::filesystem::remove_all(m_path); }
  std::string Write(const std::string& name, const Bytes& bytes) const {
    std::string path = m_path + "/" + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};

// Sleep jumps; the recording device stamps every message with this time.
class VirtualClock : public platform::core::Clock {
 public:
  std::uint64_t now_us() override { return m_now; }
  void sleep_until_us(std::uint64_t deadline) override {
    if (deadline > m_now) m_now = deadline;
  }

 private:
  std::atomic<std::uint64_t> m_now{1'000'000};
};

// Every line the music logged (LogMessage of the test binary).
std::vector<std::string>& LoggedLines();
