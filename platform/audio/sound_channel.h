// The one sound channel of PlaySoundA: a mixer source that plays one converted sound, once or
// over and over. Every request replaces what plays, at the next buffer the mixer renders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/audio/mixer.h"
#include "platform/audio/wave.h"

namespace platform::audio {

enum class Repeat { Once, Loop };

class SoundChannel final : public Source {
 public:
  // The lock is held only to swap the sound, and by render() for one buffer; the old sound is
  // released on the calling thread, never on the audio thread.
  void play(std::shared_ptr<const Pcm> sound, Repeat repeat);
  void stop();
  // Whether a sound is still meant to be heard: a loop until it is replaced, a single play for
  // its length on the clock since the request (so the answer is the same with or without an
  // audio device).
  bool playing();

  void render(float* stereo, int frames) override;

 private:
  std::mutex m_mutex;
  std::shared_ptr<const Pcm> m_sound;
  std::size_t m_position = 0;  // next frame of m_sound
  Repeat m_repeat = Repeat::Once;
  std::uint64_t m_startUs = 0;  // clock time of the request
};

}  // namespace platform::audio
