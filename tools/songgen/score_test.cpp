// The score notation: what a small score becomes, and the mistakes it reports with their line.
#include "tools/songgen/score.h"

#include <gtest/gtest.h>

namespace songgen {
namespace {

const char* const kHead =
    "division 96\n"
    "tempo 120\n"
    "meter 2/4\n"
    "key F major\n"
    "drum tap 38\n"
    "instrument lead channel 1 program 13 volume 100 pan 64 reverb 0 velocity 80\n"
    "instrument kit channel 10 program 1\n";

// Skips the 14-byte header and then goes from chunk to chunk by the stored length. Returns the
// events without the 8 bytes of tag and length. The index has to be that of an existing track,
// with 0 for the conductor.
std::vector<std::uint8_t> Track(const std::vector<std::uint8_t>& smf, int index) {
  std::size_t at = 14;
  for (;;) {
    std::size_t length =
        (smf[at + 4] << 24) | (smf[at + 5] << 16) | (smf[at + 6] << 8) | smf[at + 7];
    if (index-- == 0)
      return {smf.begin() + static_cast<long>(at) + 8,
              smf.begin() + static_cast<long>(at + 8 + length)};
    at += 8 + length;
  }
}

// One score covers a macro, a repeated bar, both places for a velocity, a chord, a rest and a
// comment.
TEST(Score, SmallScoreBecomesItsEvents) {
  Result result = CompileScore(std::string(kHead) +
                               "define two c4:8 d4\n"
                               "part a\n"
                               "  lead $two e4:4!100 | %\n"
                               "  kit  tap+tap!20:2 | r:2   # a comment\n"
                               "end\n"
                               "form a\n");
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.bars, 2);
  EXPECT_DOUBLE_EQ(result.seconds, 2.0);
  const auto& smf = result.smf;
  // Stops the test here if the result is too short for the header to be read.
  ASSERT_GE(smf.size(), 14u);
  EXPECT_EQ(std::vector<std::uint8_t>(smf.begin(), smf.begin() + 14),
            (std::vector<std::uint8_t>{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 3, 0, 96}));
  // The lead: name, set-up, then c4 d4 e4 twice, under running status.
  std::vector<std::uint8_t> lead = Track(smf, 1);
  // The time differences 48 and 96 are the eighth and quarter notes at division 96. Program 13
  // appears as 12, and the second and third controls have no status byte because they share 0xB0.
  std::vector<std::uint8_t> expected = {
      0x00, 0xFF, 0x03, 4,    'l',  'e',  'a',  'd',  0x00, 0xC0, 12,   0x00, 0xB0, 7,    100,
      0x00, 10,   64,   0x00, 91,   0,    0x00, 0x90, 60,   80,   48,   0x80, 60,   0,    0x00,
      0x90, 62,   80,   48,   0x80, 62,   0,    0x00, 0x90, 64,   100,  96,   0x80, 64,   0,
      0x00, 0x90, 60,   80,   48,   0x80, 60,   0,    0x00, 0x90, 62,   80,   48,   0x80, 62,
      0,    0x00, 0x90, 64,   100,  96,   0x80, 64,   0,    0x00, 0xFF, 0x2F, 0x00};
  EXPECT_EQ(lead, expected);
  // Key signature F major: one flat.
  std::vector<std::uint8_t> conductor = Track(smf, 0);
  std::vector<std::uint8_t> key = {0xFF, 0x59, 0x02, 0xFF, 0x00};
  // Searched for instead of comparing the whole track, so the test does not depend on the other
  // conductor events.
  EXPECT_NE(std::search(conductor.begin(), conductor.end(), key.begin(), key.end()),
            conductor.end());
}

TEST(Score, MistakesAreReportedWithTheirLine) {
  struct Case {
    std::string body;
    std::string error;
  };
  for (const Case& c : {
           Case{"part a\n  lead c4:4\nend\nform a\n",
                "line 9: bar 1 of lead in part a lasts 96 ticks instead of 192"},
           Case{"part a\n  lead h4:2\nend\nform a\n", "line 9: \"h4\" is not a note"},
           Case{"part a\n  lead c4:3\nend\nform a\n", "line 9: a length is 1, 2, 4, 8 or 16"},
           Case{"part a\n  lead c4:2\n  kit r:2 | r:2\nend\nform a\n",
                "line 9: part a has 2 bars in one instrument and 1 in lead"},
           Case{"part a\n  lead $none\nend\nform a\n", "line 9: no macro named $none"},
           Case{"part a\n  lead c4:2\nend\nform b\n", "line 11: no part named b"},
           Case{"part a\n  lead c4:2\n", "line 9: part a has no end"},
           Case{"tempo fast\n", "line 8: a tempo must be a number from 20 to 300, not \"fast\""},
           Case{"swing on\n", "line 8: cannot read \"swing on\""},
       }) {
    Result result = CompileScore(kHead + c.body);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, c.error);
  }
}

}  // namespace
}  // namespace songgen
