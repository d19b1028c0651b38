// RIFF WAVE images: reading the PCM format and data out of an image in memory, and converting it
// once into the output's 44.1 kHz float samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform::audio {

struct WaveData {
  int channels = 0;  // 1 or 2
  int rate = 0;      // frames per second
  int bits = 0;      // 8 (unsigned) or 16 (signed little-endian)
  const std::uint8_t* data = nullptr;
  std::size_t frames = 0;  // whole frames present in the image
};

// The image's own length: 8 + the RIFF chunk size, or 0 when it does not start like a RIFF
// WAVE image. An image handed over by pointer alone can only be bounded by what it declares.
std::size_t WaveImageSize(const std::uint8_t* image);

// Walks the chunks of `size` bytes: "fmt " must come before "data", odd chunks are padded, no
// read leaves the image. Only PCM (tag 1), 8 or 16 bits, 1 or 2 channels; anything else,
// and any image that is cut short or inconsistent, gives nothing. A data chunk that claims more
// bytes than the image holds is cut to the whole frames present.
std::optional<WaveData> ParseWave(const std::uint8_t* image, std::size_t size);

// A sound in the output's format: 44.1 kHz, float -1..1, its own channel count (mono stays mono
// and is spread over both sides when mixed).
struct Pcm {
  int channels = 1;
  std::size_t frames = 0;
  std::vector<float> samples;  // frames * channels, interleaved
};

// Resamples linearly to 44.1 kHz. The sample after the last one is the first, so that a looped
// sound runs on across its seam exactly as the image does. Null for a sound that would last
// more than ten minutes (say, a long image with a rate of a few samples a second).
std::shared_ptr<const Pcm> ConvertWave(const WaveData& wave);

}  // namespace platform::audio
