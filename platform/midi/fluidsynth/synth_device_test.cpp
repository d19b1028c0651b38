// The built-in synthesizer rendered by hand: it sounds once its SoundFont is in, a reset cuts
// every voice at once, and without a SoundFont it stays silent and quiet.
#include "platform/midi/fluidsynth/synth_device.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <vector>

namespace platform::midi::fluidsynth {
namespace {

// The small General MIDI SoundFont that Debian ships; the test skips without it.
constexpr const char* kSmallFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

double Energy(audio::Source* source, int frames) {
  std::vector<float> stereo(2 * static_cast<std::size_t>(frames), 0.0f);
  source->render(stereo.data(), frames);
  double sum = 0;
  for (float sample : stereo) sum += static_cast<double>(sample) * sample;
  return std::sqrt(sum / static_cast<double>(stereo.size()));
}

TEST(SynthDevice, SoundsAndResetSilencesAtOnce) {
  if (access(kSmallFont, R_OK) != 0) GTEST_SKIP() << "no " << kSmallFont;
  SynthDevice synth({{kSmallFont}, false});
  ASSERT_TRUE(synth.open());
  ASSERT_TRUE(synth.wait_ready(20000));
  std::string name;
  EXPECT_TRUE(synth.caps(name));
  EXPECT_FALSE(name.empty());

  synth.short_message(0x0000C0 | (48 << 8));  // strings: a long, sustained sound
  synth.short_message(0x90 | (60 << 8) | (110 << 16));
  double sounding = Energy(synth.source(), 4410);
  EXPECT_GT(sounding, 1e-3);

  synth.reset();
  Energy(synth.source(), 441);  // the cut fades within a few milliseconds
  EXPECT_LT(Energy(synth.source(), 4410), sounding / 1000);  // 60 dB down, reverb included
  synth.close();
}

TEST(SynthDevice, NoSoundFontStaysSilentAndPrintsNothing) {
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  {
    SynthDevice synth({{"/nonexistent/none.sf2"}, false});
    ASSERT_TRUE(synth.open());
    EXPECT_FALSE(synth.wait_ready(5000));
    synth.short_message(0x7F3C90);
    synth.reset();
    EXPECT_EQ(Energy(synth.source(), 1024), 0.0);
    synth.close();
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(SynthDevice, SoundFontSearchEndsWithDebiansGeneralMidiFonts) {
  std::vector<std::string> files = DefaultSoundFonts();
  ASSERT_GE(files.size(), 2u);
  EXPECT_EQ(files[files.size() - 2], "/usr/share/sounds/sf3/default-GM.sf3");
  EXPECT_EQ(files.back(), "/usr/share/sounds/sf2/default-GM.sf2");
}

}  // namespace
}  // namespace platform::midi::fluidsynth
