// The one sound channel of PlaySoundA: a mixer source that plays one converted sound, once or
// over and over. Every request replaces what plays, at the next buffer the mixer renders; the
// replaced sound is faded out over the first 3 ms instead of being cut off mid-wave, which would
// click (a loop stopped at the end of a fill, say).
#pragma once

#include <cstddef>
#include <cstdint>
#include <atomic>
#include <memory>
#include <mutex>

#include "platform/audio/mixer.h"
#include "platform/audio/wave.h"

namespace platform::audio {

enum class Repeat { Once, Loop };

inline constexpr int kCutFadeFrames = 132;  // 3 ms at 44.1 kHz

class SoundChannel final : public Source {
 public:
  // The lock is held only to swap the sound, and by render() for one buffer; sounds are released
  // on the calling thread, never on the audio thread.
  void play(std::shared_ptr<const Pcm> sound, Repeat repeat);
  void stop();
  // Whether a sound is still meant to be heard: a loop until it is replaced, a single play for
  // its length on the clock since the request (so the answer is the same with or without an
  // audio device).
  bool playing();

  void render(float* stereo, int frames) override;
  // 0 (silent) to 1 (as the sound is), from any thread; taken at the next render.
  void set_volume(float volume) { m_volume.store(volume); }

  struct Voice {
    std::shared_ptr<const Pcm> sound;
    std::size_t position = 0;  // next frame of sound
    Repeat repeat = Repeat::Once;
    int fadeLeft = -1;  // frames of fade-out still to play; -1 while it plays at full level
  };

 private:
  std::mutex m_mutex;
  Voice m_current;
  Voice m_fading;               // the sound just replaced, on its way out
  std::uint64_t m_startUs = 0;  // clock time of the current request
  std::atomic<float> m_volume{1.0f};
};

}  // namespace platform::audio
