// The song as a child hears it: the real book plays a song of isolated notes through SDL's
// PulseAudio driver into a private sound server's null sink, which runs on the system clock as
// a sound card runs on its own; the recording of that sink shows every note on its beat, the
// first ones too. A clock that runs wrong, notes placed where their callbacks happened to run
// or a song that starts before its output show here as notes off their beats by milliseconds
// to hundreds of them. A busy machine may hold the sound server back once or twice, which moves
// every later note by the same few milliseconds: the test judges the distances between
// neighbouring notes, so such a step costs one distance, while a fault costs most of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/e2e/book_screen.h"
#include "tests/e2e/heard_song.h"

namespace {

using namespace e2e;

// Two beats, so that a time line that follows the wrong clock shows at either pace.
class MusicAsHeard : public testing::TestWithParam<int> {};

TEST_P(MusicAsHeard, EveryNoteIsOnItsBeatTheFirstOnesToo) {
  const int beatMs = GetParam();
  XSession x;
  ASSERT_TRUE(x.ok()) << "Xvfb is needed";
  const int notes = 16;
  const HeardSong heard =
      HearSong(x, FreshFolder("music-heard-" + std::to_string(beatMs)), notes, beatMs);
  ASSERT_EQ(heard.failure, "");
  ASSERT_EQ(heard.errors.notes, notes) << "notes were lost or ran together";
  std::vector<double> gaps, misses;
  for (int i = 1; i < notes; ++i) {
    gaps.push_back(heard.onsets[std::size_t(i)] - heard.onsets[std::size_t(i - 1)]);
    misses.push_back(std::fabs(gaps.back() - beatMs));
  }
  std::string heardGaps;
  for (double gap : gaps) heardGaps += " " + std::to_string(gap);
  SCOPED_TRACE("distances heard (ms):" + heardGaps);
  const auto median = [](std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  // Notes placed where their callbacks ran (in batches of up to 10 ms) miss most of their
  // distances by milliseconds; on the output's clock they miss by a fraction of one.
  int off = 0;
  for (double miss : misses) off += miss > 2;
  EXPECT_LE(off, 3) << "of " << misses.size() << " distances between notes, " << off
                    << " are more than 2 ms off the beat (median " << median(misses) << " ms)";
  // A clock running 0.2 % fast or slow makes every distance 0.5 ms (250 ms beat) to 1 ms
  // (500 ms beat) long or short. The synthesizer starts notes on its 64-frame blocks, so one
  // distance is up to 1.45 ms long or short; the mean of the distances but the three most off
  // (where a late block may fall) is the pace.
  std::vector<std::size_t> byMiss(gaps.size());
  for (std::size_t i = 0; i < byMiss.size(); ++i) byMiss[i] = i;
  std::sort(byMiss.begin(), byMiss.end(),
            [&](std::size_t a, std::size_t b) { return misses[a] < misses[b]; });
  double sum = 0;
  const std::size_t kept = byMiss.size() - 3;
  for (std::size_t i = 0; i < kept; ++i) sum += gaps[byMiss[i]];
  EXPECT_NEAR(sum / double(kept), beatMs, 0.4) << "the song runs at the wrong pace";
  // The first notes: none swallowed while the SoundFont loads, none sounding together when the
  // output starts late; a step of a loaded machine is a few milliseconds, never a beat.
  for (std::size_t i = 0; i < misses.size(); ++i)
    EXPECT_LT(misses[i], 25) << "the distance after note " << i << " is " << gaps[i] << " ms";
}

INSTANTIATE_TEST_SUITE_P(Book, MusicAsHeard, testing::Values(500, 250),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param);
                         });

}  // namespace
