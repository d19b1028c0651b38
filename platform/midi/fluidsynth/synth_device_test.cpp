// The built-in synthesizer rendered by hand: it sounds once its SoundFont is in, a reset cuts
// every voice at once, and without a SoundFont it stays silent and quiet.
#include "platform/midi/fluidsynth/synth_device.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/clock.h"

namespace platform::midi::fluidsynth {
namespace {

// The small General MIDI SoundFont that Debian ships (scripts/install-deps.sh installs it): the
// sizes below are its instruments'.
constexpr const char* kSmallFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// Every render here is by hand, far faster than an audio device would ask. On the real clock
// a message's stamp would fall into a render's time line wherever this machine's speed put it
// (under load even into the next render); on a clock that stands still every message sounds one
// block (512 frames) into the render that follows it.
class StillClock : public core::Clock {
 public:
  std::uint64_t now_us() override { return m_now; }
  void sleep_until_us(std::uint64_t deadline) override {
    if (deadline > m_now) m_now = deadline;
  }

 private:
  std::atomic<std::uint64_t> m_now{1'000'000'000};
};

class StillClockEnvironment : public testing::Environment {
 public:
  void SetUp() override { core::set_clock(&m_clock); }
  void TearDown() override { core::set_clock(nullptr); }

 private:
  StillClock m_clock;
};

[[maybe_unused]] testing::Environment* const kStillClock =
    testing::AddGlobalTestEnvironment(new StillClockEnvironment);

bool HaveSmallFont() {
  return access(kSmallFont, R_OK) == 0;
}

double Energy(audio::Source* source, int frames) {
  std::vector<float> stereo(2 * static_cast<std::size_t>(frames), 0.0f);
  source->render(stereo.data(), frames);
  double sum = 0;
  for (float sample : stereo) sum += static_cast<double>(sample) * sample;
  return std::sqrt(sum / static_cast<double>(stereo.size()));
}

TEST(SynthDevice, SoundsAndResetSilencesAtOnce) {
  if (!HaveSmallFont()) FAIL() << kSmallFont << " is missing: run scripts/install-deps.sh";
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

// The parent's music volume scales the synthesizer's sound at once: half as loud at 50, silent
// at 0, as before at 100.
TEST(SynthDevice, TheVolumeScalesTheMusicAtOnce) {
  if (!HaveSmallFont()) FAIL() << kSmallFont << " is missing: run scripts/install-deps.sh";
  SynthDevice synth({{kSmallFont}, false});
  ASSERT_TRUE(synth.open());
  ASSERT_TRUE(synth.wait_ready(20000));
  synth.short_message(0x0000C0 | (48 << 8));  // strings: a long, sustained sound
  synth.short_message(0x90 | (60 << 8) | (110 << 16));
  Energy(synth.source(), 44100);  // a second: past the strings' slow attack, into the sustain
  const double before = Energy(synth.source(), 2205);
  SetSynthesizerVolume(50);
  const double half = Energy(synth.source(), 2205);
  SetSynthesizerVolume(0);
  const double none = Energy(synth.source(), 2205);
  SetSynthesizerVolume(100);
  const double after = Energy(synth.source(), 2205);
  ASSERT_GT(before, 1e-3);
  EXPECT_NEAR(half / ((before + after) / 2), 0.5, 0.1);
  EXPECT_EQ(none, 0.0);
  synth.close();
}

// Bytes the heap holds now (wait_ready has joined the loader thread, nothing else allocates
// meanwhile).
double HeapKb() {
  struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / 1024.0;
}

TEST(SynthDevice, ReadsAnInstrumentsSamplesOnlyWhenItPlaysAndLetsThemGoOnReset) {
  if (!HaveSmallFont()) FAIL() << kSmallFont << " is missing: run scripts/install-deps.sh";
  SynthDevice synth({{kSmallFont}, false});
  ASSERT_TRUE(synth.open());
  ASSERT_TRUE(synth.wait_ready(20000));
  const double loaded = HeapKb();

  // No program change: the channel's first note plays the General MIDI default (the piano,
  // some 180 KB of samples in this SoundFont), read only now.
  synth.short_message(0x90 | (60 << 8) | (110 << 16));
  const double playing = HeapKb();
  const double sounding = Energy(synth.source(), 4410);
  EXPECT_GT(sounding, 1e-3);
  EXPECT_GT(playing - loaded, 100.0) << "the default instrument was read before it played";

  synth.reset();
  EXPECT_LT(HeapKb(), playing - 100.0) << "the reset kept the samples";
  Energy(synth.source(), 441);  // the cut fades within a few milliseconds
  EXPECT_LT(Energy(synth.source(), 4410), sounding / 1000);

  // After the reset the channel plays again, with its default once more.
  synth.short_message(0x90 | (64 << 8) | (110 << 16));
  EXPECT_GT(Energy(synth.source(), 4410), 1e-3);
  synth.close();
}

TEST(SynthDevice, ChannelsThatNeverSoundReadNoSamples) {
  if (!HaveSmallFont()) FAIL() << kSmallFont << " is missing: run scripts/install-deps.sh";
  SynthDevice synth({{kSmallFont}, false});
  ASSERT_TRUE(synth.open());
  ASSERT_TRUE(synth.wait_ready(20000));
  // Strings (some 700 KB of samples here) asked for on fifteen channels, the piano (180 KB) on
  // the one that plays.
  for (DWORD channel = 1; channel < 16; ++channel) synth.short_message(0xC0 | channel | (48 << 8));
  const double before = HeapKb();
  synth.short_message(0x90 | (60 << 8) | (110 << 16));
  const double piano = HeapKb();
  EXPECT_GT(piano - before, 100.0);
  EXPECT_LT(piano - before, 500.0) << "instruments of silent channels were read";

  // A channel that has sounded takes a new program at once.
  synth.short_message(0xC0 | (48 << 8));
  EXPECT_GT(HeapKb() - piano, 400.0);
  synth.close();
}

// Kilobytes of this process locked into memory ("VmLck:" of /proc/self/status).
long LockedKb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmLck:") {
      long kb = -1;
      status >> kb;
      return kb;
    }
  }
  return -1;
}

TEST(SynthDevice, AnInstrumentsSamplesAreReadWithoutLockingMemory) {
  if (!HaveSmallFont()) FAIL() << kSmallFont << " is missing: run scripts/install-deps.sh";
  const long before = LockedKb();
  ASSERT_GE(before, 0);
  SynthDevice synth({{kSmallFont}, false});
  ASSERT_TRUE(synth.open());
  ASSERT_TRUE(synth.wait_ready(20000));
  synth.short_message(0x0000C0 | (48 << 8));  // strings: some 700 KB of samples
  synth.short_message(0x90 | (60 << 8) | (110 << 16));
  EXPECT_GT(Energy(synth.source(), 4410), 1e-3);
  EXPECT_EQ(LockedKb(), before);
  synth.close();
}

TEST(SynthDevice, ProgramChangesChooseTheInstrumentAndFallBackAsGeneralMidiDoes) {
  if (!HaveSmallFont()) FAIL() << kSmallFont << " is missing: run scripts/install-deps.sh";
  auto render = [](std::initializer_list<DWORD> messages) {
    SynthDevice synth({{kSmallFont}, false});
    EXPECT_TRUE(synth.open());
    EXPECT_TRUE(synth.wait_ready(20000));
    for (DWORD m : messages) synth.short_message(m);
    std::vector<float> stereo(2 * 8820, 0.0f);
    synth.source()->render(stereo.data(), 8820);
    synth.close();
    return stereo;
  };
  const DWORD note = 0x90 | (60 << 8) | (110 << 16);
  const auto piano = render({note});
  const auto strings = render({0xC0 | (48 << 8), note});
  const auto stringsAgain = render({0xB0 | (0 << 8) | (0 << 16), 0xC0 | (48 << 8), note});
  // Bank 5 does not exist in this SoundFont: the strings of bank 0 play instead.
  const auto missingBank = render({0xB0 | (0 << 8) | (5 << 16), 0xC0 | (48 << 8), note});
  EXPECT_NE(piano, strings);
  EXPECT_EQ(strings, stringsAgain);
  EXPECT_EQ(strings, missingBank);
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
