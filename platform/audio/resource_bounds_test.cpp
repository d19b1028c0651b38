// A WAVE resource whose header claims more bytes than the resource holds is read no further than
// the resource itself. This binary's resource table holds just that one sound, cut short.
#include <gtest/gtest.h>

#include "tests/support/platform/audio/audio_test_support.h"
#include "platform/audio/mixer.h"
#include "platform/audio/sound_channel.h"
#include "platform/mmsystem.h"
#include "platform/resources.h"

namespace platform::audio {
namespace {

using namespace testing;

// 100 frames of 16-bit samples, then 400 more bytes of the same level that lie past the end of
// the resource: the resource covers the header and the first 40 frames only.
constexpr std::size_t kResourceBytes = 44 + 80;

const std::vector<std::uint8_t>& Memory() {
  static const std::vector<std::uint8_t> memory = [] {
    std::vector<std::uint8_t> image =
        WaveImage({.rate = 44100, .bits = 16}, Samples16(std::vector<int>(100, 8192)));
    image.insert(image.end(), 400, 0x20);
    return image;
  }();
  return memory;
}

TEST(ResourceBounds, AnOverlongResourceIsReadOnlyToItsEnd) {
  InstallTestAudioOutput();
  PlaySoundA(nullptr, nullptr, 0);
  std::vector<float> out(2 * 512);
  Mix(out.data(), 512);  // past the fade of anything before

  ASSERT_TRUE(
      PlaySoundA(reinterpret_cast<LPCSTR>(Memory().data()), nullptr, SND_MEMORY | SND_ASYNC));
  Mix(out.data(), 512);
  for (int i = 0; i < 40; ++i) ASSERT_FLOAT_EQ(out[2 * i], 0.25f) << i;
  for (int i = 40; i < 512; ++i) ASSERT_EQ(out[2 * i], 0.0f) << i;
  PlaySoundA(nullptr, nullptr, 0);
}

}  // namespace
}  // namespace platform::audio

namespace platform {

const RESOURCE_ENTRY* GetModuleResources(std::size_t* count) {
  static const RESOURCE_ENTRY entry{
      "WAVE", nullptr, 1, audio::Memory().data(), static_cast<DWORD>(audio::kResourceBytes), 0, 0};
  *count = 1;
  return &entry;
}

}  // namespace platform
