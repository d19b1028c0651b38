#include "platform/audio/sound_channel.h"

#include <utility>

#include "platform/core/clock.h"

namespace platform::audio {

void SoundChannel::play(std::shared_ptr<const Pcm> sound, Repeat repeat) {
  const std::uint64_t now = core::clock().now_us();
  {
    std::lock_guard lock(m_mutex);
    m_startUs = now;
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
  const std::uint64_t now = core::clock().now_us();
  std::lock_guard lock(m_mutex);
  if (m_sound == nullptr || m_sound->frames == 0) return false;
  if (m_repeat == Repeat::Loop) return true;
  return now - m_startUs < m_sound->frames * 1000000ull / kSampleRate;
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
