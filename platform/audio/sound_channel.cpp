/*
 * Plays the channel's sound as two voices: the current one, and the one it replaced, which fades
 * out beneath it. A request swaps the voices under the lock and stamps the clock, and render()
 * adds both to the mixer's buffer under the same lock. Whether a sound is playing is answered from
 * that stamp, not from the rendered position.
 */
#include "platform/audio/sound_channel.h"

#include <utility>

#include "platform/core/clock.h"

namespace platform::audio {
namespace {

using Voice = SoundChannel::Voice;

bool Audible(const Voice& voice) {
  if (voice.sound == nullptr || voice.fadeLeft == 0) return false;
  return voice.repeat == Repeat::Loop || voice.position < voice.sound->frames;
}

// Adds up to `frames` frames of the voice into `stereo`; a fading voice goes down linearly and
// then falls silent.
void AddVoice(Voice& voice, float* stereo, int frames, float volume) {
  const Pcm* sound = voice.sound.get();
  if (sound == nullptr || sound->frames == 0) return;
  const float* samples = sound->samples.data();
  for (int i = 0; i < frames; ++i) {
    if (voice.position >= sound->frames) {
      // The position stays at the end, which tells Audible() that nothing is left to fade.
      if (voice.repeat == Repeat::Once) return;
      voice.position = 0;
    }
    float gain = volume;
    if (voice.fadeLeft >= 0) {
      if (voice.fadeLeft == 0) return;
      // fadeLeft runs from 132 to 1, so the gain falls from 132/133 to 1/133 of the volume and has
      // no step at either end.
      gain = volume * static_cast<float>(voice.fadeLeft) / (kCutFadeFrames + 1);
      --voice.fadeLeft;
    }
    if (sound->channels == 1) {
      const float s = gain * samples[voice.position];
      stereo[2 * i] += s;
      stereo[2 * i + 1] += s;
    } else {
      stereo[2 * i] += gain * samples[2 * voice.position];
      stereo[2 * i + 1] += gain * samples[2 * voice.position + 1];
    }
    ++voice.position;
  }
}

}  // namespace

void SoundChannel::play(std::shared_ptr<const Pcm> sound, Repeat repeat) {
  const std::uint64_t now = core::clock().now_us();
  Voice oldFading, oldCurrent;  // released at the end of the call, outside the lock
  {
    std::lock_guard lock(m_mutex);
    oldFading = std::exchange(m_fading, {});
    oldCurrent = std::exchange(m_current, {std::move(sound), 0, repeat, -1});
    // A sound that has ended, or the empty voice after a stop, gets no fade.
    if (Audible(oldCurrent)) {
      m_fading = std::move(oldCurrent);
      m_fading.fadeLeft = kCutFadeFrames;
    }
    m_startUs = now;
  }
}

void SoundChannel::stop() {
  play(nullptr, Repeat::Once);
}

bool SoundChannel::playing() {
  const std::uint64_t now = core::clock().now_us();
  std::lock_guard lock(m_mutex);
  const Pcm* sound = m_current.sound.get();
  if (sound == nullptr || sound->frames == 0) return false;
  if (m_current.repeat == Repeat::Loop) return true;
  // 200 frames, for example, count as playing for 200 * 1000000 / 44100 = 4535 microseconds.
  return now - m_startUs < sound->frames * 1000000ull / kSampleRate;
}

void SoundChannel::render(float* stereo, int frames) {
  std::lock_guard lock(m_mutex);
  const float volume = m_volume.load();
  AddVoice(m_fading, stereo, frames, volume);
  AddVoice(m_current, stereo, frames, volume);
}

}  // namespace platform::audio
