// PlaySoundA: RIFF WAVE images from memory on the one sound channel. Each image is converted to
// the output format the first time it is played and kept, keyed by where it lies and how long
// it is (resource images never move and never change); for an image elsewhere in memory a
// fingerprint of its bytes guards against a different image later placed at the same address.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <new>
#include <utility>

#include "platform/audio/mixer.h"
#include "platform/audio/sound_channel.h"
#include "platform/audio/sound_effects.h"
#include "platform/audio/sound_log.h"
#include "platform/audio/wave.h"
#include "platform/core/clock.h"
#include "platform/mmsystem.h"
#include "platform/resources.h"

namespace platform {
namespace {

std::uint64_t Fingerprint(const std::uint8_t* bytes, std::size_t size) {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  return hash;
}

struct CachedSound {
  std::uint64_t fingerprint = 0;
  std::shared_ptr<const audio::Pcm> pcm;  // null: the image is not a sound we play
};

std::mutex g_cacheMutex;
std::map<std::pair<const void*, std::size_t>, CachedSound> g_cache;

struct ImageExtent {
  std::size_t size = 0;   // 0: not a RIFF image
  bool resource = false;  // lies in the program's read-only resource data
};

// The length the image declares, but never past the end of the resource it lies in: a resource
// whose header claims more than it holds is read no further than its own bytes.
ImageExtent Extent(const std::uint8_t* image) {
  ImageExtent extent;
  if (image == nullptr) return extent;
  std::size_t limit = SIZE_MAX;
  std::size_t count = 0;
  const RESOURCE_ENTRY* entries = GetModuleResources(&count);
  for (std::size_t i = 0; entries != nullptr && i < count; ++i) {
    const std::uint8_t* begin = entries[i].data;
    if (begin != nullptr && image >= begin && image < begin + entries[i].size) {
      limit = static_cast<std::size_t>(begin + entries[i].size - image);
      extent.resource = true;
    }
  }
  if (limit >= 12) extent.size = std::min(limit, audio::WaveImageSize(image));
  return extent;
}

std::shared_ptr<const audio::Pcm> ConvertedSound(const std::uint8_t* image) {
  const ImageExtent extent = Extent(image);
  if (extent.size == 0) return nullptr;
  const std::uint64_t fingerprint = extent.resource ? 0 : Fingerprint(image, extent.size);
  std::lock_guard lock(g_cacheMutex);
  auto [entry, added] = g_cache.try_emplace({image, extent.size});
  CachedSound& cached = entry->second;
  if (added || cached.fingerprint != fingerprint) {
    const auto wave = audio::ParseWave(image, extent.size);
    cached.fingerprint = fingerprint;
    try {
      cached.pcm = wave ? audio::ConvertWave(*wave) : nullptr;
    } catch (const std::bad_alloc&) {
      cached.pcm = nullptr;  // no memory for it: the request fails like an unplayable image
    }
  }
  return cached.pcm;
}

std::atomic<bool> g_effectsHeard{true};

audio::SoundChannel& Channel() {
  // Created and put into the mix on the first request; it lives for the rest of the process.
  // Silenced, it plays and answers as ever but never reaches the mix.
  static audio::SoundChannel* channel = [] {
    auto* c = new audio::SoundChannel;
    if (g_effectsHeard) audio::AddSource(c);
    return c;
  }();
  return *channel;
}

BOOL Play(LPCSTR sound, DWORD flags) {
  audio::SoundChannel& channel = Channel();
  if (sound == nullptr) {
    channel.stop();
    return TRUE;
  }
  if ((flags & SND_NOSTOP) && channel.playing()) return FALSE;
  // Only images in memory are played; file names and aliases are not part of this platform.
  std::shared_ptr<const audio::Pcm> pcm;
  if (flags & SND_MEMORY) pcm = ConvertedSound(reinterpret_cast<const std::uint8_t*>(sound));
  if (!pcm) {
    channel.stop();
    return FALSE;
  }
  const bool loop = (flags & SND_LOOP) != 0;
  channel.play(pcm, loop ? audio::Repeat::Loop : audio::Repeat::Once);
  // A looped sound never ends, so it is always played asynchronously.
  if (!(flags & SND_ASYNC) && !loop) {
    core::Clock& clock = core::clock();
    clock.sleep_until_us(clock.now_us() + pcm->frames * 1000000ull / audio::kSampleRate);
  }
  return TRUE;
}

}  // namespace

void audio::SilenceSoundEffects() {
  g_effectsHeard = false;
}

void audio::SetSoundEffectsVolume(int percent) {
  Channel().set_volume(static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f);
}

void audio::HearSoundEffects(bool heard) {
  // Only the user-interface thread plays and changes this, so the channel's place in the mix
  // follows the flag without a race; the mixer's own lock guards its render.
  if (g_effectsHeard == heard) return;
  audio::SoundChannel& channel = Channel();  // made first, under the flag as it was
  g_effectsHeard = heard;
  if (heard)
    audio::AddSource(&channel);
  else
    audio::RemoveSource(&channel);
}

BOOL PlaySoundA(LPCSTR sound, HMODULE, DWORD flags) {
  const DWORD time = timeGetTime();
  const BOOL result = Play(sound, flags);
  audio::RecordSoundRequest({time, sound, flags, result});
  return result;
}

}  // namespace platform
