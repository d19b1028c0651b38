// Every note of the song, rendered offline through the built-in synthesizer as the audio device
// would run it (512-frame blocks on the clock, each message arriving at its time or ahead of it
// with its time as the due time), starts within a millisecond of the time the song gives it,
// one block and 1024 frames later.
//
// A note's onset is found by rendering it alone: after a reset, with its channel's controller
// and program messages up to its time, so the first sample that sounds is its own. What the
// instrument itself takes to speak (the attack, silence at the start of a sample) is measured
// on the same note delivered exactly on a block boundary, and taken off.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "music/midi_file.h"
#include "platform/audio/mixer.h"
#include "platform/core/clock.h"
#include "platform/core/due_time.h"
#include "platform/midi/fluidsynth/synth_device.h"

namespace {

using platform::midi::fluidsynth::SynthDevice;
using platform::midi::fluidsynth::SynthOptions;

const std::string kSong = std::string(PW_BOOK_DIR) + "/pwick7.mid";
constexpr double kRate = 44100;
constexpr int kBlock = 512;
constexpr double kBlockUs = 1e6 * kBlock / kRate;
// What the synthesizer holds a message for: one block and 1024 frames (23 ms), for renders
// that come unevenly and a timer thread woken late.
constexpr double kLatencyUs = 1e6 * (kBlock + 1024) / kRate;

struct TIMED {
  double us;
  DWORD message;
};

// The song's channel messages at their times, from the file's own ticks and tempo changes.
std::vector<TIMED> SongMessages() {
  MIDI_FILE song = {};
  EXPECT_EQ(LoadMidiFile(kSong.c_str(), &song), nullptr);
  struct RAW {
    long tick;
    int order;
    DWORD message;  // 0xFF000000 | tempo for a tempo change
  };
  std::vector<RAW> raw;
  int order = 0;
  for (int t = 0; t < song.nTracks; ++t) {
    const BYTE* at = song.lpTracks[t].lpData;
    const BYTE* end = at + song.lpTracks[t].dwLength;
    long tick = 0;
    int status = 0;
    while (at < end) {
      tick += ReadVarLen(&at, end);
      int first = ReadByte(&at, end);
      if (first == 0xFF) {
        const int type = ReadByte(&at, end);
        const LONG length = ReadVarLen(&at, end);
        if (type == 0x51 && length == 3)
          raw.push_back({tick, order++, 0xFF000000u | DWORD(at[0] << 16 | at[1] << 8 | at[2])});
        at += length;
        continue;
      }
      if (first == 0xF0 || first == 0xF7) {
        at += ReadVarLen(&at, end);
        continue;
      }
      int data1 = first;
      if (first & 0x80) {
        status = first;
        data1 = ReadByte(&at, end);
      }
      const int kind = status & 0xF0;
      const int data2 = (kind == 0xC0 || kind == 0xD0) ? 0 : ReadByte(&at, end);
      raw.push_back({tick, order++, DWORD(status | data1 << 8 | data2 << 16)});
    }
  }
  std::stable_sort(raw.begin(), raw.end(), [](const RAW& a, const RAW& b) {
    return std::tie(a.tick, a.order) < std::tie(b.tick, b.order);
  });
  std::vector<TIMED> out;
  double us = 0;
  long lastTick = 0;
  double usPerTick = 500000.0 / song.nDivision;
  for (const RAW& r : raw) {
    us += double(r.tick - lastTick) * usPerTick;
    lastTick = r.tick;
    if ((r.message & 0xFF000000u) == 0xFF000000u)
      usPerTick = double(r.message & 0xFFFFFF) / song.nDivision;
    else
      out.push_back({us, r.message});
  }
  FreeMidiFile(&song);
  return out;
}

class ManualClock : public platform::core::Clock {
 public:
  std::uint64_t now_us() override { return now; }
  void sleep_until_us(std::uint64_t deadline) override { now = std::max(now, deadline); }
  std::uint64_t now = 0;
};

// One note alone: renders the blocks around `noteUs` on the grid of blocks rendered at
// k * kBlockUs, as a device started at time 0 would, and returns the frame (counted from the
// first frame rendered) at which sound begins, and the frame where the note belongs. Each solo
// is played a whole number of blocks later than the one before, more than the song lasts, so
// that the clock only runs forward and the device sees the gap between two solos as one.
struct SOLO {
  long onset;
  double due;
};

// With `aheadUs`, the note is sent that much before its time, as the multimedia timer's batches
// send it, stamped with its time as the thread's due time. With `first`, the note and its setup
// are waiting when the audio device renders its first block (the song started less than a block
// before the device did), so they are the first the device's time line meets.
SOLO RenderAlone(SynthDevice& synth, ManualClock& clock, const std::vector<DWORD>& setup,
                 DWORD note, double songUs, double aheadUs = 0, bool first = false) {
  static long solos = 0;
  const double noteUs = songUs + double(++solos * 20000) * kBlockUs;
  synth.reset();
  const long firstBlock = long(noteUs / kBlockUs) + (first ? 1 : -1);
  const double firstRenderUs = double(firstBlock) * kBlockUs;
  // The voices the reset cut fade out within the next render: that one comes well before the
  // solo's, so the device sees the gap between them and starts its time line again.
  clock.now = std::uint64_t(std::llround(firstRenderUs - 20 * kBlockUs));
  std::vector<float> fade(2 * kBlock, 0.0f);
  synth.source()->render(fade.data(), kBlock);
  // Older than the first block, or with the note.
  clock.now = std::uint64_t(first ? std::llround(noteUs) : firstRenderUs - 2 * kBlockUs);
  for (DWORD m : setup) synth.short_message(m);
  std::vector<float> out;
  bool noteSent = false;
  for (long block = firstBlock; block < firstBlock + 8; ++block) {
    const double renderUs = double(block) * kBlockUs;
    if (!noteSent && noteUs - aheadUs <= renderUs) {
      clock.now = std::uint64_t(std::llround(noteUs - aheadUs));
      platform::core::DueTime due(std::uint64_t(std::llround(noteUs)));
      synth.short_message(note);
      noteSent = true;
    }
    clock.now = std::uint64_t(std::llround(renderUs));
    std::vector<float> stereo(2 * kBlock, 0.0f);
    synth.source()->render(stereo.data(), kBlock);
    out.insert(out.end(), stereo.begin(), stereo.end());
  }
  // The first block rendered at firstRenderUs holds the messages from kLatencyUs before it.
  const double due = (std::llround(noteUs) - (firstRenderUs - kLatencyUs)) * kRate / 1e6;
  long onset = -1;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (std::fabs(out[i]) > 1e-5f) {
      onset = long(i / 2);
      break;
    }
  }
  return {onset, due};
}

// The built-in synthesizer on a General MIDI SoundFont, rendered by hand on a clock of the test's
// own.
class SongTiming : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> fonts = platform::midi::fluidsynth::DefaultSoundFonts();
    ASSERT_TRUE(std::any_of(fonts.begin(), fonts.end(),
                            [](const std::string& f) { return access(f.c_str(), R_OK) == 0; }))
        << "no General MIDI SoundFont (scripts/install-deps.sh installs one)";
    platform::core::set_clock(&clock);
    ASSERT_TRUE(synth.open());
    ASSERT_TRUE(synth.wait_ready(60'000));
  }
  void TearDown() override {
    synth.close();
    platform::core::set_clock(nullptr);
  }

  ManualClock clock;
  SynthDevice synth{SynthOptions{{}, false}};
};

TEST_F(SongTiming, EveryNoteStartsWithinAMillisecondOfItsTime) {
  const std::vector<TIMED> song = SongMessages();
  std::map<std::tuple<int, int, DWORD>, long> delay;  // instrument's own, by channel, program, note
  int program[16] = {};
  std::vector<DWORD> setup[16];
  double worstMs = 0;
  int notes = 0;
  for (const TIMED& m : song) {
    const int channel = m.message & 0x0F;
    const int kind = m.message & 0xF0;
    if (kind == 0xC0) program[channel] = (m.message >> 8) & 0x7F;
    if (kind != 0x90 || ((m.message >> 16) & 0x7F) == 0) {
      if (kind == 0xB0 || kind == 0xC0 || kind == 0xE0) setup[channel].push_back(m.message);
      continue;
    }
    const auto key = std::make_tuple(channel, program[channel], m.message);
    if (!delay.count(key)) {
      // The same note due exactly on a block boundary.
      const SOLO exact = RenderAlone(synth, clock, setup[channel], m.message, 0);
      ASSERT_GE(exact.onset, 0) << "note " << std::hex << m.message << " never sounded";
      delay[key] = exact.onset - std::lround(exact.due);
    }
    // Sent when it is due, and sent by a timer batch 9 ms ahead of its time.
    for (double aheadUs : {0.0, 9000.0}) {
      const SOLO solo = RenderAlone(synth, clock, setup[channel], m.message, m.us, aheadUs);
      ASSERT_GE(solo.onset, 0);
      const double errorMs = std::fabs(double(solo.onset - delay[key]) - solo.due) * 1e3 / kRate;
      worstMs = std::max(worstMs, errorMs);
      EXPECT_LT(errorMs, 1.0) << "note " << std::hex << m.message << std::dec << " at "
                              << m.us / 1e3 << " ms, sent " << aheadUs / 1e3 << " ms ahead";
    }
    ++notes;
  }
  EXPECT_GT(notes, 500);
  RecordProperty("worst_onset_error_ms", std::to_string(worstMs));
  std::printf("%d notes, worst onset error %.3f ms\n", notes, worstMs);
}

// The song's first note, waiting with its instrument when the audio device renders its first
// block, sounds where the notes after it will: one block after its time, not at once (which
// would put the device's time line, and every note after it, up to a block off the clock).
TEST_F(SongTiming, TheFirstNoteSoundsOnTheTimeLineOfTheNotesAfterIt) {
  const std::vector<DWORD> setup = {0x0000C0};  // the piano
  const DWORD note = 0x403C90;
  const SOLO exact = RenderAlone(synth, clock, setup, note, 0);
  ASSERT_GE(exact.onset, 0);
  const long delay = exact.onset - std::lround(exact.due);
  // The song starts this far into the block before the device's first render.
  for (double part : {0.1, 0.4, 0.7, 0.95}) {
    SCOPED_TRACE(::testing::Message() << part << " of a block");
    const SOLO solo = RenderAlone(synth, clock, setup, note, part * kBlockUs, 0, true);
    ASSERT_GE(solo.onset, 0);
    EXPECT_LT(std::fabs(double(solo.onset - delay) - solo.due) * 1e3 / kRate, 1.0);
  }
}

}  // namespace
