// The effect-sound schedule, driven like the fill and the clear drive it: one frame at every new
// tick of GetTickCount (1/64 s) on a virtual clock.
#include <vector>

#include "tests/support/sound/sound_test_support.h"

namespace sound_testing {
namespace {

using platform::audio::SoundLog;

constexpr std::uint64_t kTickUs = 15625;

struct Animation {
  std::uint64_t startUs;  // clock at the start, on a tick boundary
  int frames;             // frames drawn, one per tick
};

// Runs an animation's schedule and returns the tick BeginEffectSound read.
DWORD Animate(platform::audio::testing::ManualClock& clock, const Animation& a, int startSound,
              int loopSound) {
  clock.now = a.startUs;
  const DWORD first = BeginEffectSound(startSound);
  for (int frame = 1; frame <= a.frames; ++frame) {
    clock.now = a.startUs + frame * kTickUs;
    TickEffectSound(GetTickCount(), loopSound);
  }
  EndEffectSound();
  return first;
}

TEST_F(SoundTest, ShortAnimationsKeepTheirStartSoundOnly) {
  struct Case {
    const char* name;
    int start;
    int loop;
    int frames;
  };
  // 28 frames end 437 ms after the start; 28.8 ticks are 450 ms, so frame 28 is the last one
  // at or before the loop time.
  const Case cases[] = {{"fill, no frame at all", 7, SOUND_FILL_LOOP, 0},
                        {"fill of 437 ms", 12, SOUND_FILL_LOOP, 28},
                        {"clear of 437 ms", SOUND_CLEAR_START, SOUND_CLEAR_LOOP, 28}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::audio::ClearSoundLog();
    Animate(clock, {64 * kTickUs, c.frames}, c.start, c.loop);
    const auto log = SoundLog();
    ASSERT_EQ(log.size(), 1u);  // no loop, no stop: the start sound plays to its end
    EXPECT_EQ(log[0].image, TestImage(c.start));
    EXPECT_EQ(log[0].flags, DWORD(SND_MEMORY | SND_ASYNC));
    EXPECT_EQ(log[0].time, 1000u);
    EXPECT_EQ(bSoundLooping, 0);
  }
}

TEST_F(SoundTest, LongAnimationsLoopFromTheFirstFrameAfter450msUntilTheirEnd) {
  struct Case {
    const char* name;
    int start;
    int loop;
  };
  const Case cases[] = {{"fill", 3, SOUND_FILL_LOOP},
                        {"clear", SOUND_CLEAR_START, SOUND_CLEAR_LOOP}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::audio::ClearSoundLog();
    const DWORD first = Animate(clock, {64 * kTickUs, 94}, c.start, c.loop);
    EXPECT_EQ(first, 1000u);
    EXPECT_EQ(dwLoopSoundTime, 1450u);
    const auto log = SoundLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].image, TestImage(c.start));
    EXPECT_EQ(log[0].time, 1000u);
    // Frame 29 is the first tick past 1450: 1000 + 29 * 15.625 = 1453.
    EXPECT_EQ(log[1].image, TestImage(c.loop));
    EXPECT_EQ(log[1].flags, DWORD(SND_MEMORY | SND_ASYNC | SND_LOOP));
    EXPECT_EQ(log[1].time, 1453u);
    // After the last frame (94 ticks: 2468 ms) the stop.
    EXPECT_EQ(log[2].image, nullptr);
    EXPECT_EQ(log[2].flags, 0u);
    EXPECT_EQ(log[2].time, 2468u);
  }
}

TEST_F(SoundTest, TheLoopStartsStrictlyAfterTheLoopTime) {
  BeginEffectSound(1);
  const DWORD start = dwLoopSoundTime - LOOP_SOUND_DELAY;
  TickEffectSound(start + 450, SOUND_FILL_LOOP);
  EXPECT_EQ(bSoundLooping, 0);
  TickEffectSound(start + 451, SOUND_FILL_LOOP);
  EXPECT_EQ(bSoundLooping, 1);
  TickEffectSound(start + 900, SOUND_FILL_LOOP);  // once started, never requested again
  EndEffectSound();
  const auto log = SoundLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1].image, TestImage(SOUND_FILL_LOOP));
  EXPECT_EQ(log[2].image, nullptr);
}

TEST_F(SoundTest, ScheduleHoldsAcrossTheTickCountWrap) {
  // Started 200 ms before the 32-bit millisecond count wraps: the loop time lies after the wrap.
  const std::uint64_t wrapUs = 4294967296ull * 1000;
  const std::uint64_t startUs = (wrapUs - 200'000) / kTickUs * kTickUs;
  Animate(clock, {startUs, 40}, 5, SOUND_FILL_LOOP);
  auto log = SoundLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1].image, TestImage(SOUND_FILL_LOOP));
  EXPECT_EQ(static_cast<DWORD>(log[1].time - log[0].time), 453u);

  // The loop time in the last milliseconds before the wrap, the next frame's tick after it.
  platform::audio::ClearSoundLog();
  BeginEffectSound(5);
  dwLoopSoundTime = 0xFFFFFFFBu;
  TickEffectSound(0xFFFFFFF7u, SOUND_FILL_LOOP);
  EXPECT_EQ(bSoundLooping, 0);
  TickEffectSound(6, SOUND_FILL_LOOP);
  EXPECT_EQ(bSoundLooping, 1);
}

}  // namespace
}  // namespace sound_testing
