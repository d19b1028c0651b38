// Test helpers for the sound subsystem: a resource table of 38 small WAVE images (one of them
// missing, to show what a lost resource does), and a fixture with a virtual clock and the
// request record.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/platform/audio/audio_test_support.h"
#include "platform/audio/mixer.h"
#include "platform/audio/sound_log.h"
#include "sound/sound.h"

namespace sound_testing {

using platform::audio::SoundRequest;

inline constexpr int kMissingSound = 20;  // not in the test table

// The image of sound `id` in the test table (null for the missing one).
const BYTE* TestImage(int id);

// Gives every test the same starting point: the test table loaded, a virtual clock at 1 s, the
// channel silent, nothing recorded.
class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::audio::testing::InstallTestAudioOutput();
    platform::core::set_clock(&clock);
    LoadSounds(nullptr);
    StopSound();
    platform::audio::ClearSoundLog();
  }
  void TearDown() override {
    StopSound();
    platform::core::set_clock(nullptr);
  }
  void SetTimeMs(std::uint64_t ms) { clock.now = ms * 1000; }
  platform::audio::testing::ManualClock clock;
};

}  // namespace sound_testing
