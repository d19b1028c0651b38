// The 39 generated sounds, as heard: peaks and loudness, loops that run on without a click,
// one-shot sounds that start and end quietly, and 34 fill sounds that are told apart.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/wave.h"

namespace {

constexpr int kSoundCount = 39;  // the designed 38 and the undo sound

using Samples = std::vector<double>;

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::filesystem::path SoundPath(const std::filesystem::path& folder, int id) {
  return folder / "sounds" / (std::to_string(id) + ".wav");
}

// The file's samples at its own rate, -1..1.
Samples Decode(int id) {
  // A file that fails to parse marks the test as failed and comes back as an empty list, so the
  // caller still gets one entry for this id.
  const std::vector<std::uint8_t> bytes = ReadFile(SoundPath(PW_ART_DIR, id));
  const auto wave = platform::audio::ParseWave(bytes.data(), bytes.size());
  EXPECT_TRUE(wave.has_value()) << "sound " << id;
  Samples samples;
  if (!wave) return samples;
  EXPECT_EQ(wave->channels, 1);
  for (std::size_t i = 0; i < wave->frames; ++i) {
    if (wave->bits == 8) {
      samples.push_back((wave->data[i] - 128) / 128.0);
    } else {
      // 16-bit samples are little-endian and signed: bytes 00 80 join to 0x8000, and the cast
      // turns that into -32768, hence -1.0. Without the cast the negative half of the wave would
      // come out positive.
      const auto v = static_cast<std::int16_t>(wave->data[2 * i] | wave->data[2 * i + 1] << 8);
      samples.push_back(v / 32768.0);
    }
  }
  return samples;
}

double Db(double level) {
  // The floor of 1e-9 puts digital silence at -180 dB instead of minus infinity.
  return 20 * std::log10(std::max(level, 1e-9));
}

double Peak(const Samples& s) {
  double peak = 0;
  for (double v : s) peak = std::max(peak, std::fabs(v));
  return peak;
}

// RMS of the loudest 50 ms: how loud the sound is where it is loudest.
double LoudestRms(const Samples& s) {
  // 1102 samples are 50 ms at 22050 Hz; a shorter sound is measured whole. The window moves 64
  // samples at a time, about 3 ms.
  const std::size_t window = std::min<std::size_t>(s.size(), 1102);
  double loudest = 0;
  for (std::size_t start = 0; start + window <= s.size(); start += 64) {
    double sum = 0;
    for (std::size_t i = start; i < start + window; ++i) sum += s[i] * s[i];
    loudest = std::max(loudest, sum / window);
  }
  return std::sqrt(loudest);
}

class SoundFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Each id gets an entry, even when decoding failed, because Sound looks for it at index id -
    // 1.
    for (int id = 1; id <= kSoundCount; ++id) sounds.push_back(Decode(id));
  }
  static const Samples& Sound(int id) { return sounds[id - 1]; }
  static inline std::vector<Samples> sounds;
};

TEST_F(SoundFiles, PeaksStayBelowMinus3dBFSAndLoudnessIsAlike) {
  std::vector<double> loudness;
  for (int id = 1; id <= kSoundCount; ++id) loudness.push_back(Db(LoudestRms(Sound(id))));
  std::vector<double> sorted = loudness;
  std::sort(sorted.begin(), sorted.end());
  // Of 39 sorted values this is index 19, with 19 on either side, so a few stray sounds hardly
  // move the reference.
  const double median = sorted[sorted.size() / 2];
  for (int id = 1; id <= kSoundCount; ++id) {
    SCOPED_TRACE("sound " + std::to_string(id));
    ASSERT_FALSE(Sound(id).empty());
    EXPECT_LE(Db(Peak(Sound(id))), -3.0);
    EXPECT_GT(Db(Peak(Sound(id))), -20.0) << "far too quiet";
    EXPECT_NEAR(loudness[id - 1], median, 6.0);
  }
}

TEST_F(SoundFiles, LoopsRunOnAcrossTheirSeam) {
  for (int id : {35, 36}) {
    SCOPED_TRACE("sound " + std::to_string(id));
    const Samples& s = Sound(id);
    ASSERT_GT(s.size(), 2u);
    // The step from the last sample back to the first is no bigger than steps inside, and the
    // slope runs on (no kink): the second difference across the seam is ordinary too.
    double largestStep = 0, largestBend = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
      largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
    for (std::size_t i = 2; i < s.size(); ++i)
      largestBend = std::max(largestBend, std::fabs(s[i] - 2 * s[i - 1] + s[i - 2]));
    const std::size_t n = s.size();
    EXPECT_LE(std::fabs(s[0] - s[n - 1]), largestStep);
    // Two bends straddle the seam, one centred on the last sample and one on the first, so both
    // are checked with the loop read as a ring. The extra 1e-4 is about three 16-bit steps.
    EXPECT_LE(std::fabs(s[0] - 2 * s[n - 1] + s[n - 2]), largestBend + 1e-4);
    EXPECT_LE(std::fabs(s[1] - 2 * s[0] + s[n - 1]), largestBend + 1e-4);
    double mean = 0;
    for (double v : s) mean += v;
    EXPECT_NEAR(mean / n, 0.0, 0.01) << "a loop with an offset thumps when it starts and stops";
  }
}

TEST_F(SoundFiles, OneShotSoundsStartAndEndQuietly) {
  for (int id = 1; id <= kSoundCount; ++id) {
    if (id == 35 || id == 36) continue;
    SCOPED_TRACE("sound " + std::to_string(id));
    const Samples& s = Sound(id);
    ASSERT_GT(s.size(), 10u);
    EXPECT_LE(std::fabs(s.front()), 0.02);
    EXPECT_LE(std::fabs(s.back()), 0.02);
    // ... and fade rather than stop: the last 5 ms stay low.
    for (std::size_t i = s.size() - 110; i < s.size(); ++i) ASSERT_LE(std::fabs(s[i]), 0.1) << i;
  }
}

// In-place radix-2 FFT of a power-of-two length.
void Fft(std::vector<std::complex<double>>& x) {
  const std::size_t n = x.size();
  // Puts the input into bit-reversed order. j counts up with its carry running from the top bit
  // down: for n = 8 it goes 4, 2, 6, 1, 5, 3, 7 as i goes from 1 to 7. Swapping only when i < j
  // keeps a pair from being swapped back.
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  // Joins neighbouring transforms of len / 2 into one of len until a single one spans the array;
  // this relies on the bit-reversed order above.
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi / len);
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> w = 1;
      for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
        const std::complex<double> a = x[i + k], b = x[i + k + len / 2] * w;
        x[i + k] = a + b;
        x[i + k + len / 2] = a - b;
      }
    }
  }
}

// What a listener follows: a spectrogram of 46 ms frames in quarter-octave bands from 150 Hz to
// 9.6 kHz, as magnitudes, flattened and normalised.
std::vector<double> Spectrogram(const Samples& s) {
  constexpr std::size_t kFrame = 1024, kHop = 512;
  constexpr int kBands = 24;
  std::vector<double> out;
  for (std::size_t start = 0; start + kFrame <= s.size(); start += kHop) {
    std::vector<std::complex<double>> x(kFrame);
    // A Hann window fades the frame to zero at both ends, so its cut edges smear less energy into
    // other bands.
    for (std::size_t i = 0; i < kFrame; ++i)
      x[i] = s[start + i] * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / (kFrame - 1)));
    Fft(x);
    std::vector<double> bands(kBands, 0.0);
    // Bin 0 is the constant offset and has no logarithm; for real input the bins past the middle
    // only mirror these.
    for (std::size_t bin = 1; bin < kFrame / 2; ++bin) {
      const double hz = bin * 22050.0 / kFrame;
      // Bins are about 21.5 Hz apart: bin 14 is 301 Hz, an octave above 150, so band 4. floor
      // matters below 150 Hz: bin 6 gives -0.86, which a bare cast would put into band 0 instead
      // of -1.
      const int band = static_cast<int>(std::floor(4 * std::log2(hz / 150)));
      if (band >= 0 && band < kBands) bands[band] += std::norm(x[bin]);
    }
    for (double e : bands) out.push_back(std::sqrt(e));
  }
  double total = 0;
  for (double v : out) total += v * v;
  // Scaling to unit length takes overall loudness out, so the dot product in Similarity is a
  // cosine: 1 for the same picture at any volume.
  for (double& v : out) v /= std::sqrt(total);
  return out;
}

double Similarity(const std::vector<double>& a, const std::vector<double>& b) {
  double dot = 0;
  // Frames are matched from the start of both sounds; those beyond the shorter one add nothing to
  // the product.
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) dot += a[i] * b[i];
  return dot;
}

TEST_F(SoundFiles, FillStartSoundsAreClearlyDifferent) {
  std::vector<std::vector<double>> pictures;
  for (int id = 1; id <= 34; ++id) pictures.push_back(Spectrogram(Sound(id)));
  for (int a = 0; a < 34; ++a) {
    for (int b = a + 1; b < 34; ++b) {
      const double similarity = Similarity(pictures[a], pictures[b]);
      EXPECT_LT(similarity, 0.8) << "sounds " << a + 1 << " and " << b + 1;
    }
  }
}

TEST(SoundGenerator, WritesTheSameFilesEveryTime) {
  // The process id keeps runs at the same time out of each other's folder.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("soundgen-" + std::to_string(::getpid()));
  const std::string command = std::string(SOUNDGEN_PATH) + " " + folder.string();
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (int id = 1; id <= kSoundCount; ++id) {
    SCOPED_TRACE("sound " + std::to_string(id));
    EXPECT_EQ(ReadFile(SoundPath(folder, id)), ReadFile(SoundPath(PW_ART_DIR, id)));
  }
  EXPECT_TRUE(std::filesystem::exists(folder / "sounds.stamp"));
  std::filesystem::remove_all(folder);
}

}  // namespace
