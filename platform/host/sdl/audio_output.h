// The real audio output, on SDL2: one device (44.1 kHz stereo float, 512 frames), opened once
// on a thread of its own so that nothing waits for the sound servers. It needs nothing of the
// window: SDL's audio starts and ends on its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/core/host.h"

namespace platform::sdl_host {

class AudioOutput final : public host::AudioDevice {
 public:
  AudioOutput() = default;
  ~AudioOutput() override { close_audio(); }
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  bool open_audio(host::AudioCallback callback, void* user) override;
  // Ends the device and its threads; before SDL itself ends (the window's host shuts down).
  void close_audio() override;

  struct Target {
    host::AudioCallback callback = nullptr;
    void* user = nullptr;
  };

 private:
  enum class State { Closed, Opening, Open, Failed };
  void open_device();  // on m_opener

  std::mutex m_mutex;
  std::thread m_opener;
  std::atomic<State> m_state{State::Closed};
  std::uint32_t m_device = 0;  // written by the opener before the state says Open
  Target m_target;
};

}  // namespace platform::sdl_host
