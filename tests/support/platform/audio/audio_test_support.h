// Test helpers for the audio module: an audio output installed alone, a virtual clock, and
// a builder of small RIFF WAVE images.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/host.h"

namespace platform::audio::testing {

// The audio output alone: no window and no cursor are installed beside it, so an audio test
// that reached for either would fail at once.
class TestAudioOutput final : public host::AudioDevice {
 public:
  bool accept_audio = false;  // no device by default, like a container without a sound card
  int open_calls = 0;
  host::AudioCallback callback = nullptr;
  void* user = nullptr;

  bool open_audio(host::AudioCallback cb, void* u) override {
    ++open_calls;
    if (!accept_audio) return false;
    callback = cb;
    user = u;
    return true;
  }
  void close_audio() override { callback = nullptr; }
};

inline TestAudioOutput& InstallTestAudioOutput() {
  static TestAudioOutput output;
  host::install_window(nullptr);
  host::install_cursor(nullptr);
  host::install_audio(&output);
  return output;
}

class ManualClock final : public core::Clock {
 public:
  std::uint64_t now = 1'000'000;
  std::uint64_t now_us() override { return now; }
  void sleep_until_us(std::uint64_t deadline) override {
    if (deadline > now) now = deadline;
  }
};

struct WaveSpec {
  std::uint16_t tag = 1;
  std::uint16_t channels = 1;
  std::uint32_t rate = 22050;
  std::uint16_t bits = 16;
  std::int32_t blockAlign = -1;  // -1: channels * bits / 8
};

inline void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

inline void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void PutChunk(std::vector<std::uint8_t>& out, const char* id,
                     const std::vector<std::uint8_t>& body) {
  out.insert(out.end(), id, id + 4);
  PutU32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  if (body.size() % 2) out.push_back(0);
}

inline std::vector<std::uint8_t> FormatChunk(const WaveSpec& spec) {
  std::vector<std::uint8_t> fmt;
  const auto block = static_cast<std::uint16_t>(
      spec.blockAlign >= 0 ? spec.blockAlign : spec.channels * (spec.bits / 8));
  PutU16(fmt, spec.tag);
  PutU16(fmt, spec.channels);
  PutU32(fmt, spec.rate);
  PutU32(fmt, spec.rate * block);
  PutU16(fmt, block);
  PutU16(fmt, spec.bits);
  return fmt;
}

// A RIFF image of the given chunks (each padded to even length); the RIFF size is right.
inline std::vector<std::uint8_t> RiffImage(
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& chunks) {
  std::vector<std::uint8_t> body;
  for (const auto& [id, bytes] : chunks) PutChunk(body, id.c_str(), bytes);
  std::vector<std::uint8_t> image{'R', 'I', 'F', 'F'};
  PutU32(image, static_cast<std::uint32_t>(4 + body.size()));
  image.insert(image.end(), {'W', 'A', 'V', 'E'});
  image.insert(image.end(), body.begin(), body.end());
  return image;
}

inline std::vector<std::uint8_t> Samples16(const std::vector<int>& values) {
  std::vector<std::uint8_t> data;
  for (int v : values) PutU16(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
  return data;
}

inline std::vector<std::uint8_t> WaveImage(const WaveSpec& spec, std::vector<std::uint8_t> data) {
  return RiffImage({{"fmt ", FormatChunk(spec)}, {"data", std::move(data)}});
}

}  // namespace platform::audio::testing
