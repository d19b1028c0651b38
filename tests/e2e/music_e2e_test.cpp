// The song as a child hears it: the real book plays a song of isolated notes through SDL's
// PulseAudio driver into a private sound server's null sink, which runs on the system clock as
// a sound card runs on its own; the recording of that sink shows every note on its beat, the
// first ones too. A clock that runs wrong, notes placed where their callbacks happened to run
// or a song that starts before its output show here as notes off their beats by milliseconds
// to hundreds of them; the tolerance leaves room for a loaded machine and nothing more.
#include <gtest/gtest.h>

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
  // An audible fault is 10 ms and more; the goal is 2 ms.
  constexpr double kToleranceMs = 5;
  EXPECT_EQ(heard.errors.notes, notes);
  for (int i = 1; i < notes; ++i)
    EXPECT_NEAR(heard.onsets[std::size_t(i)] - heard.onsets[0], i * beatMs, kToleranceMs)
        << "note " << i;
}

INSTANTIATE_TEST_SUITE_P(Book, MusicAsHeard, testing::Values(500, 250));

}  // namespace
