#include "platform/audio/sound_channel.h"

#include <utility>

namespace platform::audio {

void SoundChannel::play(std::shared_ptr<const Pcm> sound, Repeat repeat) {
  {
    std::lock_guard lock(m_mutex);
    std::swap(m_sound, sound);
    m_position = 0;
    m_repeat = repeat;
  }
  // `sound` now holds the replaced one, released here outside the lock.
}

void SoundChannel::stop() {
  play(nullptr, Repeat::Once);
}

bool SoundChannel::playing() {
  std::lock_guard lock(m_mutex);
  return m_sound != nullptr && m_position < m_sound->frames;
}

void SoundChannel::render(float* stereo, int frames) {
  std::lock_guard lock(m_mutex);
  const Pcm* sound = m_sound.get();
  if (sound == nullptr || sound->frames == 0) return;
  const float* samples = sound->samples.data();
  for (int i = 0; i < frames; ++i) {
    if (m_position >= sound->frames) {
      if (m_repeat == Repeat::Once) return;
      m_position = 0;
    }
    if (sound->channels == 1) {
      const float s = samples[m_position];
      stereo[2 * i] += s;
      stereo[2 * i + 1] += s;
    } else {
      stereo[2 * i] += samples[2 * m_position];
      stereo[2 * i + 1] += samples[2 * m_position + 1];
    }
    ++m_position;
  }
}

}  // namespace platform::audio
