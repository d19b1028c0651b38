/*
 * Checks the two steps that turn a WAVE image into playable samples. The ParseWave tests build
 * images chunk by chunk, some of them damaged at chosen bytes, and look at which are accepted and
 * how many frames are found. The ConvertWave tests pass a parsed image on and compare the
 * resampled values, the length and the scaling with numbers worked out by hand.
 */
#include "platform/audio/wave.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/platform/audio/audio_test_support.h"

namespace platform::audio {
namespace {

using namespace testing;
using Bytes = std::vector<std::uint8_t>;

// The result points into `image`, so the image must outlive it.
std::optional<WaveData> Parse(const Bytes& image) {
  return ParseWave(image.data(), image.size());
}

TEST(ParseWave, ReadsTheFormatsItPlays) {
  struct Case {
    const char* name;
    WaveSpec spec;
    std::size_t dataBytes;
    std::size_t frames;
  };
  const Case cases[] = {
      {"8-bit mono", {.bits = 8}, 7, 7},
      {"16-bit mono", {.bits = 16}, 8, 4},
      {"8-bit stereo", {.channels = 2, .bits = 8}, 6, 3},
      {"16-bit stereo 48 kHz", {.channels = 2, .rate = 48000, .bits = 16}, 12, 3},
      {"16-bit mono 8 kHz", {.rate = 8000, .bits = 16}, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes image = WaveImage(c.spec, Bytes(c.dataBytes, 0x80));
    const auto wave = Parse(image);
    ASSERT_TRUE(wave.has_value());
    EXPECT_EQ(wave->channels, c.spec.channels);
    EXPECT_EQ(wave->rate, static_cast<int>(c.spec.rate));
    EXPECT_EQ(wave->bits, c.spec.bits);
    // Frames are data bytes divided by channels times bytes per sample: 12 / (2 * 2) = 3 for
    // 16-bit stereo.
    EXPECT_EQ(wave->frames, c.frames);
    // The samples are not copied. They start after the 12-byte RIFF header, the "fmt " chunk of 8
    // + 16 bytes and the 8-byte header of "data": 44 in all.
    EXPECT_EQ(wave->data, image.data() + 44);
  }
}

TEST(ParseWave, SkipsOtherChunksWithTheirPadding) {
  // An odd-sized chunk before "fmt " and another between "fmt " and "data".
  const Bytes image = RiffImage({{"LIST", Bytes(3, 'x')},
                                 {"fmt ", FormatChunk({.bits = 8})},
                                 {"fact", Bytes(5, 1)},
                                 {"data", Bytes{1, 2, 3}}});
  // The pad byte after an odd chunk is not counted in its size. A walk that skipped only the 3 or
  // 5 declared bytes would look for the next chunk one byte too early.
  const auto wave = Parse(image);
  ASSERT_TRUE(wave.has_value());
  EXPECT_EQ(wave->frames, 3u);
  EXPECT_EQ(wave->data[0], 1);
  EXPECT_EQ(wave->data[2], 3);
}

TEST(ParseWave, RefusesWhatItCannotPlay) {
  const Bytes fmt16 = FormatChunk({});
  // The first 14 bytes of the format end just before the bits per sample.
  Bytes truncatedFormat = RiffImage({{"fmt ", Bytes(fmt16.begin(), fmt16.begin() + 14)}});
  Bytes notRiff = WaveImage({}, Bytes(4, 0));
  notRiff[0] = 'X';
  Bytes notWave = WaveImage({}, Bytes(4, 0));
  // Byte 8 is the first letter of "WAVE"; the RIFF letters before it stay intact.
  notWave[8] = 'A';
  // A chunk that claims to run past the end of the image.
  Bytes overlong = RiffImage({{"LIST", Bytes(4, 0)}, {"fmt ", fmt16}, {"data", Bytes(4, 0)}});
  // Bytes 16 to 19 are the size of the first chunk, which now claims 0xFFFF = 65535 bytes. Unlike
  // a long "data" chunk, which is cut to what is there, this makes the image unusable.
  overlong[16] = 0xFF;
  overlong[17] = 0xFF;

  struct Case {
    const char* name;
    Bytes image;
  };
  const Case cases[] = {
      {"empty", {}},
      {"shorter than a RIFF header", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A'}},
      {"not RIFF", notRiff},
      {"not WAVE", notWave},
      {"float samples (tag 3)", WaveImage({.tag = 3, .bits = 16}, Bytes(4, 0))},
      {"ADPCM (tag 2)", WaveImage({.tag = 2, .bits = 16}, Bytes(4, 0))},
      {"24-bit", WaveImage({.bits = 24}, Bytes(6, 0))},
      {"4-bit", WaveImage({.bits = 4}, Bytes(4, 0))},
      {"three channels", WaveImage({.channels = 3, .bits = 16}, Bytes(6, 0))},
      {"no channels", WaveImage({.channels = 0, .bits = 16}, Bytes(4, 0))},
      {"rate 0", WaveImage({.rate = 0}, Bytes(4, 0))},
      {"block align not the frame size", WaveImage({.bits = 16, .blockAlign = 4}, Bytes(4, 0))},
      {"data before fmt", RiffImage({{"data", Bytes(4, 0)}, {"fmt ", fmt16}})},
      {"no data chunk", RiffImage({{"fmt ", fmt16}})},
      {"fmt chunk of 14 bytes", truncatedFormat},
      {"chunk size past the end", overlong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(Parse(c.image).has_value());
  }
}

TEST(ParseWave, StaysInsideTheImage) {
  // The data chunk claims 1000 bytes but only 6 are there: only the one whole frame counts.
  Bytes image = WaveImage({.channels = 2, .bits = 16}, Bytes(6, 0));
  // Bytes 40 to 43 are the size of "data", low byte first: 0x03E8 = 1000. A 16-bit stereo frame
  // takes 4 bytes, so the 6 present hold one frame and 2 bytes left over.
  image[40] = 0xE8;
  image[41] = 0x03;
  auto wave = Parse(image);
  ASSERT_TRUE(wave.has_value());
  EXPECT_EQ(wave->frames, 1u);

  // The RIFF size bounds the walk even when the buffer is longer: the data chunk beyond it is
  // not part of the image.
  Bytes cut = RiffImage({{"fmt ", FormatChunk({})}});
  // The RIFF size was written before these bytes were appended, so it ends after "fmt ". The
  // appended chunk is complete in itself and is refused only for lying beyond that size.
  cut.insert(cut.end(), {'d', 'a', 't', 'a', 2, 0, 0, 0, 1, 0});
  EXPECT_FALSE(Parse(cut).has_value());

  // The size the image declares, as PlaySoundA uses it.
  EXPECT_EQ(WaveImageSize(image.data()), image.size());
  // Only the first four letters differ from a proper header. The 0 is what makes PlaySoundA refuse
  // such an image.
  const std::uint8_t list[12] = {'L', 'I', 'S', 'T', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
  EXPECT_EQ(WaveImageSize(list), 0u);
}

TEST(ConvertWave, ResamplesTo44100BetweenNeighbours) {
  // 22050 Hz: every source sample, then the point halfway to the next one; the last one leads
  // back to the first, as a loop would.
  const Bytes image = WaveImage({.rate = 22050, .bits = 16}, Samples16({0, 16384, -16384}));
  const auto pcm = ConvertWave(*Parse(image));
  ASSERT_EQ(pcm->channels, 1);
  ASSERT_EQ(pcm->frames, 6u);
  // 16384 / 32768 = 0.5. The values between are averages of neighbours: 0 and 0.5 give 0.25, 0.5
  // and -0.5 give 0, and the last, -0.5, with the first, 0, gives -0.25.
  const float expected[] = {0, 0.25f, 0.5f, 0, -0.5f, -0.25f};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(pcm->samples[i], expected[i]) << i;

  // Other rates keep the duration.
  struct Rate {
    std::uint32_t rate;
    std::size_t inFrames;
    std::size_t outFrames;
  };
  // Output frames are input frames * 44100 / rate: 80 * 44100 / 8000 = 441 when the rate goes up,
  // and 480 * 44100 / 48000 = 441 when it goes down.
  for (const Rate r :
       {Rate{11025, 100, 400}, Rate{44100, 100, 100}, Rate{8000, 80, 441}, Rate{48000, 480, 441}}) {
    SCOPED_TRACE(r.rate);
    const Bytes tone = WaveImage({.rate = r.rate, .bits = 8}, Bytes(r.inFrames, 200));
    const auto converted = ConvertWave(*Parse(tone));
    EXPECT_EQ(converted->frames, r.outFrames);
    // (200 - 128) / 128; between equal samples interpolation changes nothing.
    for (float s : converted->samples) ASSERT_FLOAT_EQ(s, 72.0f / 128.0f);
  }
}

TEST(ConvertWave, RefusesSoundsLongerThanTenMinutes) {
  const Bytes oneMinute = WaveImage({.rate = 10, .bits = 8}, Bytes(600, 128));
  // 60002 frames at 100 a second last 600.02 seconds, just over the limit of 600.
  const Bytes longer = WaveImage({.rate = 100, .bits = 8}, Bytes(60002, 128));
  const auto pcm = ConvertWave(*Parse(oneMinute));
  ASSERT_NE(pcm, nullptr);
  EXPECT_EQ(pcm->frames, 60u * 44100);
  EXPECT_EQ(ConvertWave(*Parse(longer)), nullptr);
}

TEST(ConvertWave, KeepsStereoSidesApartAndScalesBothSampleSizes) {
  const Bytes stereo16 =
      WaveImage({.channels = 2, .rate = 44100, .bits = 16}, Samples16({32767, -32768, 0, 8192}));
  const auto pcm = ConvertWave(*Parse(stereo16));
  ASSERT_EQ(pcm->channels, 2);
  ASSERT_EQ(pcm->frames, 2u);
  // 32767 / 32768 falls just short of 1, hence the tolerance, while -32768 gives exactly -1. At
  // 44100 Hz the samples come through without interpolation.
  EXPECT_NEAR(pcm->samples[0], 1.0f, 1e-4);
  EXPECT_FLOAT_EQ(pcm->samples[1], -1.0f);
  EXPECT_FLOAT_EQ(pcm->samples[2], 0.0f);
  EXPECT_FLOAT_EQ(pcm->samples[3], 0.25f);

  const Bytes stereo8 =
      WaveImage({.channels = 2, .rate = 44100, .bits = 8}, Bytes{255, 0, 128, 160});
  const auto pcm8 = ConvertWave(*Parse(stereo8));
  // In 8 bits the highest value is (255 - 128) / 128 = 127/128, one step below 1; 160 gives 32/128
  // = 0.25.
  EXPECT_NEAR(pcm8->samples[0], 1.0f, 1.0f / 128);
  EXPECT_FLOAT_EQ(pcm8->samples[1], -1.0f);
  EXPECT_FLOAT_EQ(pcm8->samples[2], 0.0f);
  EXPECT_FLOAT_EQ(pcm8->samples[3], 0.25f);
}

}  // namespace
}  // namespace platform::audio
