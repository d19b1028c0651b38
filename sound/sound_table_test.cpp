// The sound table and the playing operations, over this binary's own resource table: WAVE
// 1..38 (without kMissingSound) and CLEARWAVE, each a tiny 22050 Hz image of its own level.
#include <vector>

#include "tests/support/sound/sound_test_support.h"

namespace sound_testing {
namespace {

using platform::audio::testing::Samples16;
using platform::audio::testing::WaveImage;

constexpr int kClearWave = SOUND_COUNT + 1;  // index of CLEARWAVE's bytes in Images()

const std::vector<std::vector<std::uint8_t>>& Images() {
  static const std::vector<std::vector<std::uint8_t>> images = [] {
    std::vector<std::vector<std::uint8_t>> all;
    for (int id = 0; id <= SOUND_COUNT; ++id)
      all.push_back(WaveImage({.bits = 16}, Samples16(std::vector<int>(64, 100 * id))));
    all.push_back(all[SOUND_CLEAR_START]);  // a copy of 37's bytes, somewhere else
    return all;
  }();
  return images;
}

}  // namespace

const BYTE* TestImage(int id) {
  return id == kMissingSound ? nullptr : Images()[id].data();
}

namespace {

using platform::audio::SoundLog;

TEST_F(SoundTest, LoadSoundsFindsEveryWaveById) {
  for (int id = 1; id <= SOUND_COUNT; ++id) {
    SCOPED_TRACE(id);
    EXPECT_EQ(lpWave[id], TestImage(id));
    EXPECT_EQ(hWave[id] != nullptr, id != kMissingSound);
  }
  EXPECT_EQ(lpWave[0], nullptr);
  for (const BYTE* image : lpWave) EXPECT_NE(image, Images()[kClearWave].data());
  ReleaseSounds();  // changes nothing
  EXPECT_EQ(lpWave[SOUND_CLICK], TestImage(SOUND_CLICK));
}

TEST_F(SoundTest, PlayingOperationsMakeTheirRequests) {
  SetTimeMs(2000);
  PlaySoundOnce(SOUND_CLICK);
  PlaySoundLooped(SOUND_FILL_LOOP);
  StopSound();
  PlaySoundOnce(kMissingSound);  // a lost resource: no sound, which stops the channel
  PlaySoundOnce(0);              // outside the table: the same
  PlaySoundLooped(SOUND_COUNT + 1);

  struct Expected {
    const void* image;
    DWORD flags;
    BOOL result;
  };
  const Expected expected[] = {{TestImage(SOUND_CLICK), 5, TRUE},
                               {TestImage(SOUND_FILL_LOOP), 13, TRUE},
                               {nullptr, 0, TRUE},
                               {nullptr, 5, TRUE},
                               {nullptr, 5, TRUE},
                               {nullptr, 13, TRUE}};
  const auto log = SoundLog();
  ASSERT_EQ(log.size(), std::size(expected));
  for (std::size_t i = 0; i < log.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(log[i].image, expected[i].image);
    EXPECT_EQ(log[i].flags, expected[i].flags);
    EXPECT_EQ(log[i].result, expected[i].result);
    EXPECT_EQ(log[i].time, 2000u);
  }
}

TEST_F(SoundTest, ThePlayedSoundIsHeard) {
  PlaySoundLooped(SOUND_CLICK);
  float out[2 * 512];
  platform::audio::Mix(out, 512);
  EXPECT_FLOAT_EQ(out[0], 100.0f * SOUND_CLICK / 32768);
  EXPECT_FLOAT_EQ(out[2 * 511], 100.0f * SOUND_CLICK / 32768);
  StopSound();
  platform::audio::Mix(out, 512);
  EXPECT_EQ(out[2 * 511], 0.0f);  // silent once the 3 ms fade-out of the cut is over
}

}  // namespace
}  // namespace sound_testing

namespace platform {

const RESOURCE_ENTRY* GetModuleResources(std::size_t* count) {
  static const std::vector<RESOURCE_ENTRY> table = [] {
    const auto& images = sound_testing::Images();
    std::vector<RESOURCE_ENTRY> entries;
    for (int id = 1; id <= SOUND_COUNT; ++id) {
      if (id == sound_testing::kMissingSound) continue;
      entries.push_back({"WAVE", nullptr, static_cast<WORD>(id), images[id].data(),
                         static_cast<DWORD>(images[id].size()), 0, 0});
    }
    const auto& clearWave = images[sound_testing::kClearWave];
    entries.push_back(
        {"WAVE", "CLEARWAVE", 0, clearWave.data(), static_cast<DWORD>(clearWave.size()), 0, 0});
    return entries;
  }();
  *count = table.size();
  return table.data();
}

}  // namespace platform
