// The choice of the fill start sound and the random source behind it, on a virtual clock so that
// every seeding is known.
#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "tests/support/sound/sound_test_support.h"

namespace sound_testing {
namespace {

// What RANDOM_SOURCE::Next(1, 34) gives for the first `count` draws after srand15(seed).
std::vector<int> ReferenceDraws(unsigned seed, int count) {
  srand15(seed);
  std::vector<int> draws;
  for (int i = 0; i < count; ++i) draws.push_back(rand15() % 34 + 1);
  return draws;
}

class FillSound : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    SetTimeMs(777);
    std::memset(anFillSoundMarks, 0, sizeof anFillSoundMarks);
    reference = ReferenceDraws(777, 200);
    RandomSource = RANDOM_SOURCE();  // seeded now, from the clock: srand15(777)
  }
  std::vector<int> reference;
};

TEST_F(FillSound, ThirtyFourFillsPlayThirtyFourDifferentSounds) {
  std::set<int> heard;
  for (int fill = 0; fill < 34; ++fill) {
    const int id = PickFillSound();
    ASSERT_GE(id, 1);
    ASSERT_LE(id, 34);
    heard.insert(id);
  }
  EXPECT_EQ(heard.size(), 34u);
  EXPECT_EQ(std::count(anFillSoundMarks + 1, anFillSoundMarks + 35, 1), 34);

  // The 35th starts a new cycle: one draw (the 35th) that is not taken, then new draws until
  // one differs from it. Only the sound returned is marked afterwards.
  const int firstDraw = reference[34];
  int expected = 0;
  for (std::size_t i = 35; i < reference.size() && expected == 0; ++i)
    if (reference[i] != firstDraw) expected = reference[i];
  const int id = PickFillSound();
  EXPECT_NE(id, firstDraw);
  EXPECT_EQ(id, expected);
  EXPECT_EQ(std::count(anFillSoundMarks + 1, anFillSoundMarks + 35, 1), 1);
  EXPECT_EQ(anFillSoundMarks[id], 1);
  EXPECT_EQ(anFillSoundMarks[0], 0);
}

TEST_F(FillSound, APlayedDrawWalksUpToTheNextUnplayedSound) {
  // Ids `steps` above a draw, wrapping from 34 to 1.
  auto above = [](int draw, int steps) { return (draw - 1 + steps + 34) % 34 + 1; };
  struct Case {
    const char* name;
    int up;    // an unplayed sound this many steps above the draw
    int down;  // and another this many below it, nearer or farther; 0: none
  };
  // Each case takes the next draw of the source: the draw itself is always played.
  const Case cases[] = {{"only one left", 17, 0},
                        {"next above, nearer below", 2, 1},
                        {"far above, next below", 30, 1},
                        {"wraps past 34", 33, 0},
                        {"both one step away", 1, 1}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const int draw = reference[i];
    std::fill(anFillSoundMarks + 1, anFillSoundMarks + 35, 1);
    anFillSoundMarks[above(draw, c.up)] = 0;
    if (c.down != 0) anFillSoundMarks[above(draw, -c.down)] = 0;
    EXPECT_EQ(PickFillSound(), above(draw, c.up))
        << "a played draw walks upwards to the first unplayed sound (draw " << draw << ")";
    EXPECT_EQ(std::count(anFillSoundMarks + 1, anFillSoundMarks + 35, 0), c.down != 0 ? 1 : 0);
  }
}

TEST(RandomSource, DrawsFromTheFifteenBitGeneratorWithinTheBounds) {
  platform::audio::testing::ManualClock clock;
  platform::core::set_clock(&clock);
  clock.now = 4242 * 1000;
  struct Case {
    int lower;
    int upper;
  };
  const Case cases[] = {{1, 34}, {0, 0}, {-5, 5}, {0, 32766}};
  // The generator is shared, so the expected values are worked out before the source seeds it.
  srand15(4242);
  std::vector<int> expected;
  for (const Case& c : cases) expected.push_back(rand15() % (c.upper - c.lower + 1) + c.lower);
  // From 32767 up: two values, the first shifted above the second.
  const long long high = rand15();
  const long long joined = high << 15 | rand15();
  const long long highAt32767 = rand15();  // 32767 itself already takes two
  const long long joinedAt32767 = highAt32767 << 15 | rand15();

  RANDOM_SOURCE source;
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(source.Next(cases[i].lower, cases[i].upper), expected[i]) << i;
  EXPECT_EQ(source.Next(0, 1 << 29), joined % ((1 << 29) + 1));
  EXPECT_EQ(source.Next(0, 32767), joinedAt32767 % 32768)
      << "an upper bound of 32767 takes two values of the generator";
  platform::core::set_clock(nullptr);
}

TEST(RandomSource, ReseedsOnTheThousandAndFirstDraw) {
  platform::audio::testing::ManualClock clock;
  platform::core::set_clock(&clock);
  clock.now = 1000 * 1000;
  RANDOM_SOURCE source;
  const std::vector<int> firstSeed = ReferenceDraws(1000, 1001);
  const std::vector<int> secondSeed = ReferenceDraws(31337, 1002);
  const std::vector<int> thirdSeed = ReferenceDraws(50000, 1);
  srand15(1000);  // as the construction left it

  for (int draw = 0; draw < 1000; ++draw) ASSERT_EQ(source.Next(1, 34), firstSeed[draw]) << draw;
  clock.now = 31337 * 1000;
  // The 1001st draw seeds again from the time first, then draws.
  EXPECT_EQ(source.Next(1, 34), secondSeed[0]);
  // The counter starts again from 0 after that seeding: 1000 more draws from the same seed.
  clock.now = 50000 * 1000;
  for (int draw = 1; draw <= 1000; ++draw) ASSERT_EQ(source.Next(1, 34), secondSeed[draw]) << draw;
  EXPECT_EQ(source.Next(1, 34), thirdSeed[0]);
  platform::core::set_clock(nullptr);
}

}  // namespace
}  // namespace sound_testing
