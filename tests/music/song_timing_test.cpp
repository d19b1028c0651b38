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
    ASSERT_TRUE(std::any_of(fonts.begin(), fonts.end(), [](const std::string& f) {
      return access(f.c_str(), R_OK) == 0;
    })) << "no General MIDI SoundFont (scripts/install-deps.sh installs one)";
    platform::core::set_clock(&clock);
    // The music's time starts on the clock: renders by hand elsewhere may have moved it.
    platform::core::add_music_gain_us(-platform::core::music_gain_us());
    ASSERT_TRUE(synth.open());
    ASSERT_TRUE(synth.wait_ready(60'000));
  }
  void TearDown() override {
    synth.close();
    platform::core::set_clock(nullptr);
    // What the synthesizer found the emulated output's clock to gain belongs to this test.
    platform::core::add_music_gain_us(-platform::core::music_gain_us());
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

// The music's time as the emulated timer sees it (the real clock plus what the synthesizer has
// found the output's clock to gain on it).
double MusicNowUs() {
  return double(platform::core::music_now_us());
}

// Starts of isolated sounds in interleaved stereo: the first frame louder than the gate after
// 200 ms quieter than it.
std::vector<long> Onsets(const std::vector<float>& stereo) {
  constexpr float kGate = 0.01f;
  constexpr long kQuietFrames = long(0.2 * kRate);
  std::vector<long> onsets;
  long quiet = kQuietFrames;
  for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
    const bool loud = std::fabs(stereo[i]) > kGate || std::fabs(stereo[i + 1]) > kGate;
    if (loud && quiet >= kQuietFrames) onsets.push_back(long(i / 2));
    quiet = loud ? 0 : quiet + 1;
  }
  return onsets;
}

// How the output runs in one case: its clock against the system's, and once running dry.
struct OUTPUT {
  const char* name;
  double ppm;      // the output's clock runs this much fast (negative: slow)
  double stallMs;  // once, the output runs dry this long and plays silence meanwhile
};

class OutputClock : public SongTiming, public ::testing::WithParamInterface<OUTPUT> {};

// A minute of a woodblock every 500 ms of the music's time, sent by an emulated timer when due
// (with its time as the due time) and rendered when the output asks, up to 3 ms late as on a
// busy machine. Heard on the output's own clock (the frames it plays, the silence of a stall
// included), every note keeps its distance to the one before it, and the last note is where the
// first one's beat puts it: the song's time neither drifts from the output nor jumps.
TEST_P(OutputClock, EveryNoteAsHeardKeepsTheBeatOfTheFirst) {
  const OUTPUT output = GetParam();
  constexpr double kBeatUs = 500000;
  constexpr int kNotes = 120;
  constexpr DWORD kWoodblock = 0x7F4C99;  // channel 10, high woodblock, loudest
  // Far from what other tests rendered: the synthesizer starts its time line afresh.
  clock.now += 600'000'000;
  const double startUs = double(clock.now);
  synth.reset();
  synth.short_message(0x005BB9);  // no reverb or chorus tail between the notes
  synth.short_message(0x005DB9);
  const double firstDueUs = MusicNowUs() + 100000;
  std::vector<float> heard;
  std::uint32_t jitter = 12345;
  int sent = 0;
  const long blocks = long((kNotes + 1) * kBeatUs / kBlockUs);
  const long stallBlock = long((20 * kBeatUs + 150000) / kBlockUs);  // between two notes
  for (long block = 0; block < blocks; ++block) {
    jitter = jitter * 1664525u + 1013904223u;
    double renderUs = startUs + double(block) * kBlockUs / (1 + output.ppm * 1e-6) +
                      double(jitter >> 8) / double(1 << 24) * 3000;
    if (block >= stallBlock) renderUs += output.stallMs * 1000;
    if (block == stallBlock)
      heard.resize(heard.size() + 2 * std::size_t(output.stallMs * kRate / 1000));
    clock.now = std::uint64_t(std::llround(renderUs));
    while (sent < kNotes && firstDueUs + sent * kBeatUs <= MusicNowUs()) {
      platform::core::DueTime due(std::uint64_t(std::llround(firstDueUs + sent * kBeatUs)));
      synth.short_message(kWoodblock);
      ++sent;
    }
    std::vector<float> stereo(2 * kBlock, 0.0f);
    synth.source()->render(stereo.data(), kBlock);
    heard.insert(heard.end(), stereo.begin(), stereo.end());
  }
  const std::vector<long> onsets = Onsets(heard);
  ASSERT_EQ(onsets.size(), std::size_t(kNotes));
  const double beatFrames = kBeatUs * kRate / 1e6;
  double worstMs = 0;
  for (std::size_t i = 1; i < onsets.size(); ++i) {
    const double offMs = (double(onsets[i] - onsets[i - 1]) - beatFrames) * 1e3 / kRate;
    worstMs = std::max(worstMs, std::fabs(offMs));
    EXPECT_LT(std::fabs(offMs), 2.0) << "note " << i << " is " << offMs << " ms off the beat";
  }
  const double driftMs =
      (double(onsets.back() - onsets.front()) - beatFrames * (kNotes - 1)) * 1e3 / kRate;
  EXPECT_LT(std::fabs(driftMs), 2.0)
      << "the last note is " << driftMs << " ms off the first's beat";
  std::printf("%s: worst distance off %.2f ms, last note %.2f ms\n", output.name, worstMs, driftMs);
}

INSTANTIATE_TEST_SUITE_P(Outputs, OutputClock,
                         ::testing::Values(OUTPUT{"Steady", 0, 0}, OUTPUT{"Fast", 1000, 0},
                                           OUTPUT{"Slow", -1000, 0},
                                           OUTPUT{"RunsDryOnce", 300, 40}),
                         [](const ::testing::TestParamInfo<OUTPUT>& info) {
                           return std::string(info.param.name);
                         });

// A song that ends and starts again resets the output from its timer callback. Notes of the
// song's end still waiting for their place (a song that started late waits up to two seconds)
// sound first, and the reset cuts what rings on at its own place; the reset of a music that
// stops (not from the timer) cuts at once, the waiting notes with it. The next song's first
// note sounds either way.
TEST_F(SongTiming, AResetFromTheTimerWaitsForTheNotesBeforeItAndOneFromElsewhereDoesNot) {
  for (const bool fromTimer : {true, false}) {
    SCOPED_TRACE(fromTimer ? "from the timer" : "from elsewhere");
    clock.now += 600'000'000;  // a fresh time line
    synth.reset();
    std::vector<float> heard;
    auto render = [&](long blocks) {
      for (long b = 0; b < blocks; ++b) {
        std::vector<float> stereo(2 * kBlock, 0.0f);
        synth.source()->render(stereo.data(), kBlock);
        heard.insert(heard.end(), stereo.begin(), stereo.end());
        clock.now += std::uint64_t(std::llround(kBlockUs));
      }
    };
    render(1);  // the time line starts here, with nothing waiting
    // The first block holds what is due kLatencyUs before it was rendered.
    const double lineUs = MusicNowUs() - kBlockUs - kLatencyUs;
    const auto frameOf = [&](double us) { return long((us - lineUs) * kRate / 1e6); };
    const double noteUs = MusicNowUs() + 100000, resetUs = noteUs + 100000,
                 nextUs = resetUs + 200000;
    synth.short_message(0x0030C0);  // strings: sounds for as long as nobody cuts it
    {
      platform::core::DueTime due(std::uint64_t(std::llround(noteUs)));
      synth.short_message(0x6E3C90);
    }
    if (fromTimer) {
      platform::core::DueTime due(std::uint64_t(std::llround(resetUs)));
      synth.reset();
    } else {
      synth.reset();
    }
    {
      platform::core::DueTime due(std::uint64_t(std::llround(nextUs)));
      synth.short_message(0x6E4090);
    }
    render(long((nextUs - lineUs) / kBlockUs) + 20);
    const auto loudness = [&](double fromUs, double toUs) {
      double sum = 0;
      const long from = frameOf(fromUs), to = frameOf(toUs);
      for (long f = from; f < to; ++f)
        sum += double(heard[2 * std::size_t(f)]) * heard[2 * std::size_t(f)];
      return std::sqrt(sum / double(to - from));
    };
    const double waiting = loudness(noteUs + 50000, resetUs - 2000);
    const double afterReset = loudness(resetUs + 30000, nextUs - 2000);
    const double next = loudness(nextUs + 50000, nextUs + 150000);
    if (fromTimer) {
      EXPECT_GT(waiting, 1e-2) << "the note waiting before the reset was dropped";
      // Uncut, the strings stay as loud; what is left is the reverb's tail, which rings out.
      EXPECT_LT(afterReset, waiting / 10) << "the reset did not cut the note";
    } else {
      EXPECT_LT(waiting, 1e-5) << "the music stopped and a waiting note still sounded";
      EXPECT_LT(afterReset, 1e-5);
    }
    EXPECT_GT(next, 1e-3) << "the next song's first note did not sound";
  }
}

}  // namespace
