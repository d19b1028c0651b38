/*
 * Drives PlaySoundA from end to end and judges it by the samples that Mix gives, by its return
 * value and by the request log. Images are built in memory and pass through the conversion cache,
 * the sound channel and the mixer; Render then pulls the result out on the test's own thread.
 * Rendering and time move separately: Render advances the position in the sound, while the manual
 * clock decides whether a single play still counts as playing. The channel, its volume and the log
 * outlive a test, so the fixture resets the sound and the log, and a test that changes the volume
 * puts it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/support/platform/audio/audio_test_support.h"
#include "platform/audio/mixer.h"
#include "platform/audio/sound_channel.h"
#include "platform/audio/sound_effects.h"
#include "platform/audio/sound_log.h"
#include "platform/mmsystem.h"

namespace platform::audio {
namespace {

using namespace testing;
using Bytes = std::vector<std::uint8_t>;

constexpr DWORD kOnce = SND_MEMORY | SND_ASYNC;
constexpr DWORD kLooped = SND_MEMORY | SND_ASYNC | SND_LOOP;

// Points into the vector's own storage, so the image must stay alive and unchanged during the
// call. Afterwards the channel plays the converted samples and no longer needs it.
LPCSTR AsSound(const Bytes& image) {
  return reinterpret_cast<LPCSTR>(image.data());
}

// Renders `frames` frames through the mixer in device-sized buffers; returns the left side (or
// both sides interleaved).
std::vector<float> Render(int frames, bool interleaved = false) {
  std::vector<float> out;
  std::vector<float> buffer(2 * host::kAudioFrames);
  while (frames > 0) {
    // The last buffer is cut to what is left, so that exactly the requested number of frames is
    // taken from the channel and a following Render goes on where this one stopped.
    const int n = std::min(frames, host::kAudioFrames);
    Mix(buffer.data(), n);
    for (int i = 0; i < n; ++i) {
      out.push_back(buffer[2 * i]);
      // When only the left side is returned, the right one must equal it, so a mono sound that
      // reached one side alone fails here.
      if (interleaved)
        out.push_back(buffer[2 * i + 1]);
      else
        EXPECT_EQ(buffer[2 * i], buffer[2 * i + 1]);
    }
    frames -= n;
  }
  return out;
}

// A sine of `cycles` whole periods over `frames` frames at 22050 Hz.
Bytes SineImage(int bits, int frames, int cycles, double amplitude) {
  Bytes data;
  for (int i = 0; i < frames; ++i) {
    // With whole periods, the sample after the last would equal the first, so the image loops
    // without a jump.
    const double v = amplitude * std::sin(2 * std::numbers::pi * cycles * i / frames);
    if (bits == 8) {
      // 8-bit samples are unsigned with silence at 128: full amplitude runs from 1 to 255.
      data.push_back(static_cast<std::uint8_t>(std::lround(v * 127) + 128));
    } else {
      const auto s = static_cast<std::int16_t>(std::lround(v * 32767));
      // 16-bit samples are signed and stored low byte first.
      data.push_back(static_cast<std::uint8_t>(s & 0xFF));
      data.push_back(static_cast<std::uint8_t>((s >> 8) & 0xFF));
    }
  }
  return WaveImage({.rate = 22050, .bits = static_cast<std::uint16_t>(bits)}, data);
}

// `value` is the raw sample. In 8 bits silence is 128, so 192 is (192 - 128) / 128 = 0.5; in 16
// bits 16384 / 32768 = 0.5. At the default rate of 22050 Hz each frame becomes two output frames.
Bytes ConstantImage(int bits, int frames, int value) {
  if (bits == 8) return WaveImage({.bits = 8}, Bytes(frames, static_cast<std::uint8_t>(value)));
  return WaveImage({.bits = 16}, Samples16(std::vector<int>(frames, value)));
}

// After a cut, the old sound fades out over kCutFadeFrames; from then on only silence.
void ExpectFadeThenSilence(const std::vector<float>& out, float oldPeak) {
  // Needs more frames than the fade has, or the check for silence would look at nothing.
  ASSERT_GT(out.size(), std::size_t(kCutFadeFrames));
  // The bound is the channel's own gain at each frame, from 132/133 of the peak down to 1/133. It
  // is a limit and not an exact value, since a wave is mostly below its peak.
  for (int i = 0; i < kCutFadeFrames; ++i)
    ASSERT_LE(std::fabs(out[i]), oldPeak * (kCutFadeFrames - i) / (kCutFadeFrames + 1) + 1e-6f)
        << i;
  for (std::size_t i = kCutFadeFrames; i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f) << i;
}

class PlaySound : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallTestAudioOutput();
    // Comes before the first request, because the channel stamps each request with this clock.
    core::set_clock(&clock);
    PlaySoundA(nullptr, nullptr, 0);
    Render(host::kAudioFrames);
    // The stop above was recorded too, so the log is cleared after it.
    ClearSoundLog();
  }
  void TearDown() override {
    PlaySoundA(nullptr, nullptr, 0);
    // The clock is a member of the fixture and must be uninstalled before it is destroyed, but
    // after the last request that reads it.
    core::set_clock(nullptr);
  }
  ManualClock clock;
};

TEST_F(PlaySound, LoopRepeatsSampleForSample) {
  const Bytes loop = SineImage(16, 441, 10, 0.5);  // 20 ms, 882 output frames
  ASSERT_TRUE(PlaySoundA(AsSound(loop), nullptr, kLooped));
  const std::vector<float> out = Render(882 * 5 + 100);
  float peak = 0;
  // Exact equality is right here: at the end of the loop the position returns to 0, so the same
  // samples are multiplied by the same gain again.
  for (std::size_t i = 0; i + 882 < out.size(); ++i) {
    ASSERT_EQ(out[i], out[i + 882]) << i;
    peak = std::max(peak, std::fabs(out[i]));
  }
  EXPECT_NEAR(peak, 0.5f, 0.01f);
  // Across the seam the wave runs on as smoothly as anywhere inside it.
  float largestStep = 0;
  for (std::size_t i = 1; i < 882; ++i)
    largestStep = std::max(largestStep, std::fabs(out[i] - out[i - 1]));
  // Frame 881 lies halfway between the last source sample and the first, and frame 882 is the
  // first again, so this step crosses the seam.
  EXPECT_LE(std::fabs(out[882] - out[881]), largestStep * 1.01f);
}

// A parent's volume scales what is heard, from silence to the sound's own level, at once.
TEST_F(PlaySound, TheVolumeScalesWhatIsHeard) {
  const Bytes loop = ConstantImage(16, 441, 16384);  // half of full scale
  ASSERT_TRUE(PlaySoundA(AsSound(loop), nullptr, kLooped));
  for (const auto& [percent, level] : {std::pair{100, 0.5f}, std::pair{50, 0.25f},
                                      std::pair{0, 0.0f}, std::pair{150, 0.5f}}) {
    SCOPED_TRACE(percent);
    // The volume is read at the start of a render and applied without a ramp, so all 200 frames
    // have the new level. 150 is clamped to 100 and gives 0.5 again.
    audio::SetSoundEffectsVolume(percent);
    const std::vector<float> out = Render(200);
    for (float sample : out) ASSERT_NEAR(sample, level, 1e-4f);
  }
  // The volume stays with the channel, which later tests share.
  audio::SetSoundEffectsVolume(100);
}

TEST_F(PlaySound, OnceEndsThenSilence) {
  const Bytes sound = ConstantImage(16, 100, 16384);  // 200 output frames
  ASSERT_TRUE(PlaySoundA(AsSound(sound), nullptr, kOnce));
  const std::vector<float> out = Render(1024);
  for (int i = 0; i < 199; ++i) ASSERT_FLOAT_EQ(out[i], 0.5f) << i;
  // From frame 200 on the position has reached the end, and a single play adds nothing more.
  for (int i = 200; i < 1024; ++i) ASSERT_EQ(out[i], 0.0f) << i;
}

TEST_F(PlaySound, NewRequestCutsTheOldSound) {
  const Bytes first = ConstantImage(8, 5000, 192);      // +0.5, long enough to outlast the test
  const Bytes second = ConstantImage(16, 5000, -8192);  // -0.25
  ASSERT_TRUE(PlaySoundA(AsSound(first), nullptr, kLooped));
  const std::vector<float> before = Render(300);
  EXPECT_FLOAT_EQ(before.back(), 0.5f);
  ASSERT_TRUE(PlaySoundA(AsSound(second), nullptr, kOnce));
  // The new sound from the first frame on; the old one fading out under it for 3 ms.
  const std::vector<float> after = Render(host::kAudioFrames);
  // The two sounds add up: the first frame is -0.25 + 0.5 * 132/133, about 0.246, and the last of
  // the fade -0.25 + 0.5 * 1/133, about -0.246.
  for (int i = 0; i < kCutFadeFrames; ++i)
    ASSERT_NEAR(after[i], -0.25f + 0.5f * (kCutFadeFrames - i) / (kCutFadeFrames + 1), 1e-6f) << i;
  for (int i = kCutFadeFrames; i < host::kAudioFrames; ++i) ASSERT_FLOAT_EQ(after[i], -0.25f) << i;
}

TEST_F(PlaySound, EightAndSixteenBitOfOneWaveformSoundAlike) {
  const Bytes eight = SineImage(8, 2205, 50, 0.7);
  const Bytes sixteen = SineImage(16, 2205, 50, 0.7);
  ASSERT_TRUE(PlaySoundA(AsSound(eight), nullptr, kOnce));
  // 2205 frames at 22050 Hz give 4410 output frames, so this renders the sound to its very end. It
  // is then no longer audible, and no fade of it mixes into the second one.
  const std::vector<float> a = Render(4410);
  ASSERT_TRUE(PlaySoundA(AsSound(sixteen), nullptr, kOnce));
  const std::vector<float> b = Render(4410);
  double energy = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    ASSERT_NEAR(a[i], b[i], 1.5 / 128) << i;  // within one 8-bit step and its rounding
    energy += double(b[i]) * b[i];
  }
  // A sine's effective level is its amplitude divided by the square root of 2, here about 0.495.
  // Without this check two equally silent results would pass.
  EXPECT_NEAR(std::sqrt(energy / b.size()), 0.7 / std::sqrt(2.0), 0.01);
}

TEST_F(PlaySound, NullSoundStops) {
  const Bytes loop = SineImage(16, 441, 10, 0.5);
  ASSERT_TRUE(PlaySoundA(AsSound(loop), nullptr, kLooped));
  Render(700);
  EXPECT_TRUE(PlaySoundA(nullptr, nullptr, 0));
  ExpectFadeThenSilence(Render(2000), 0.5f);
}

TEST_F(PlaySound, BadImagesPlayNothingAndStopWhatPlayed) {
  const Bytes loop = SineImage(16, 441, 10, 0.5);
  // The images fail at different stages: garbage has no RIFF header and so no length, the float
  // and the formatless image are refused by ParseWave, and the endless one parses but is over
  // ConvertWave's ten-minute limit.
  Bytes floatWave = WaveImage({.tag = 3, .bits = 16}, Bytes(400, 0x40));
  Bytes noFormat = RiffImage({{"data", Bytes(400, 0x40)}});
  Bytes garbage(64, 0x41);
  Bytes endless = WaveImage({.rate = 1, .bits = 8}, Bytes(1000, 200));  // 1000 s long
  for (const Bytes* bad : {&floatWave, &noFormat, &garbage, &endless}) {
    ASSERT_TRUE(PlaySoundA(AsSound(loop), nullptr, kLooped));
    Render(100);
    EXPECT_FALSE(PlaySoundA(AsSound(*bad), nullptr, kLooped));
    ExpectFadeThenSilence(Render(1000), 0.5f);
  }
  // Without SND_MEMORY the pointer would be a file name or an alias, which are not played.
  ASSERT_TRUE(PlaySoundA(AsSound(loop), nullptr, kLooped));
  Render(100);
  EXPECT_FALSE(PlaySoundA(AsSound(loop), nullptr, SND_ASYNC | SND_LOOP));
  ExpectFadeThenSilence(Render(1000), 0.5f);
}

TEST_F(PlaySound, NoStopLeavesAPlayingSoundAlone) {
  const Bytes first = ConstantImage(16, 5000, 8192);
  const Bytes second = ConstantImage(16, 5000, -8192);
  ASSERT_TRUE(PlaySoundA(AsSound(first), nullptr, kLooped));
  // Refused before the image is even converted, so the first sound plays on without a fade.
  EXPECT_FALSE(PlaySoundA(AsSound(second), nullptr, kOnce | SND_NOSTOP));
  EXPECT_FLOAT_EQ(Render(10).back(), 0.25f);
  PlaySoundA(nullptr, nullptr, 0);
  // After a stop there is no current sound, so SND_NOSTOP finds the channel free even while the
  // old sound is still fading out.
  EXPECT_TRUE(PlaySoundA(AsSound(second), nullptr, kOnce | SND_NOSTOP));
  // Renders past the fade, so that the last frame holds the new sound alone.
  EXPECT_FLOAT_EQ(Render(kCutFadeFrames + 10).back(), -0.25f);
  // A single play counts as playing for its length (5000 frames at 22050 Hz: 227 ms).
  clock.now += 226'000;
  // 10000 output frames last 226757 microseconds: at 226000 the sound still counts as playing, at
  // 228000 it does not. Only 142 frames have been rendered by then, which shows that the clock
  // decides.
  EXPECT_FALSE(PlaySoundA(AsSound(first), nullptr, kOnce | SND_NOSTOP));
  clock.now += 2'000;
  EXPECT_TRUE(PlaySoundA(AsSound(first), nullptr, kOnce | SND_NOSTOP));
  EXPECT_FLOAT_EQ(Render(kCutFadeFrames + 10).back(), 0.25f);
}

TEST_F(PlaySound, StereoSidesStayApart) {
  const Bytes stereo = WaveImage({.channels = 2, .rate = 44100, .bits = 16},
                                 Samples16({16384, -8192, 16384, -8192}));
  ASSERT_TRUE(PlaySoundA(AsSound(stereo), nullptr, kLooped));
  // The image is just two frames long, so 64 frames also check that the sides are not swapped when
  // the loop wraps.
  const std::vector<float> out = Render(64, /*interleaved=*/true);
  for (std::size_t i = 0; i < out.size(); i += 2) {
    ASSERT_FLOAT_EQ(out[i], 0.5f);
    ASSERT_FLOAT_EQ(out[i + 1], -0.25f);
  }
}

TEST_F(PlaySound, AnImageChangedInPlaceIsConvertedAgain) {
  Bytes image = ConstantImage(16, 1000, 8192);
  ASSERT_TRUE(PlaySoundA(AsSound(image), nullptr, kOnce));
  EXPECT_FLOAT_EQ(Render(10).back(), 0.25f);
  image[44] = 0x00;  // first sample 8192 -> 8192 & 0xFF00, then the rest negative
  // The samples start at byte 44, so i + 1 is the high byte of each sample from the second on:
  // 0xE000 is -8192. Address and length stay the same, so the cache finds its old entry and only
  // the fingerprint tells it to convert again.
  for (std::size_t i = 46; i < image.size(); i += 2) image[i + 1] = 0xE0;  // -8192
  ASSERT_TRUE(PlaySoundA(AsSound(image), nullptr, kOnce));
  EXPECT_FLOAT_EQ(Render(kCutFadeFrames + 10).back(), -0.25f);
}

TEST_F(PlaySound, RecordsEveryRequest) {
  const Bytes sound = ConstantImage(16, 100, 1000);
  const Bytes bad(16, 0);
  clock.now = 5'000'000;
  PlaySoundA(AsSound(sound), nullptr, kOnce);
  clock.now = 5'250'000;
  PlaySoundA(AsSound(sound), nullptr, kLooped);
  clock.now = 6'000'000;
  PlaySoundA(nullptr, nullptr, 0);
  PlaySoundA(AsSound(bad), nullptr, kOnce);

  const std::vector<SoundRequest> log = SoundLog();
  ASSERT_EQ(log.size(), 4u);
  // The clock counts microseconds and the log milliseconds, so 5'250'000 becomes 5250. The flags
  // are SND_ASYNC 1 + SND_MEMORY 4 = 5, and SND_LOOP adds 8 to make 13. A refused request is
  // logged like the others, with FALSE.
  const SoundRequest expected[] = {{5000, sound.data(), 5, TRUE},
                                   {5250, sound.data(), 13, TRUE},
                                   {6000, nullptr, 0, TRUE},
                                   {6000, bad.data(), 5, FALSE}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(log[i].time, expected[i].time);
    EXPECT_EQ(log[i].image, expected[i].image);
    EXPECT_EQ(log[i].flags, expected[i].flags);
    EXPECT_EQ(log[i].result, expected[i].result);
  }
  ClearSoundLog();
  EXPECT_TRUE(SoundLog().empty());
}

TEST_F(PlaySound, SynchronousRequestReturnsWhenTheSoundHasPlayed) {
  const Bytes sound = ConstantImage(16, 2205, 1000);  // 100 ms
  const std::uint64_t start = clock.now;
  // Without SND_ASYNC the call sleeps on the installed clock for 4410 * 1000000 / 44100 = 100000
  // microseconds, so the manual clock moves by exactly that much.
  EXPECT_TRUE(PlaySoundA(AsSound(sound), nullptr, SND_MEMORY));
  EXPECT_EQ(clock.now - start, 100'000u);
  // A looped request never blocks.
  EXPECT_TRUE(PlaySoundA(AsSound(sound), nullptr, SND_MEMORY | SND_LOOP));
  EXPECT_EQ(clock.now - start, 100'000u);
}

TEST_F(PlaySound, WorksWithoutAnAudioDevice) {
  TestAudioOutput& host = InstallTestAudioOutput();
  ASSERT_FALSE(host.accept_audio);
  const Bytes sound = ConstantImage(16, 100, 1000);
  // The channel ignores whether the output could be opened, so the answer depends on the image
  // alone.
  EXPECT_TRUE(PlaySoundA(AsSound(sound), nullptr, kOnce));
  EXPECT_GE(host.open_calls, 1);  // the output was asked for, and refused
  EXPECT_EQ(SoundLog().size(), 1u);
}

}  // namespace
}  // namespace platform::audio
