/*
 * Turns a WAVE image in memory into samples ready for mixing, in two steps run one after the
 * other. ParseWave checks the image and returns a WaveData whose data pointer still points into
 * it, so the image must stay alive until ConvertWave is done. ConvertWave writes resampled values
 * into a Pcm that owns them, and from then on the image is no longer needed.
 */
#include "platform/audio/wave.h"

#include <cmath>
#include <cstring>

#include "platform/audio/mixer.h"

namespace platform::audio {
namespace {

std::uint32_t ReadU32(const std::uint8_t* p) {
  // Built byte by byte, so the result is little-endian on any host and p needs no alignment.
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}

std::uint16_t ReadU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

bool IsTag(const std::uint8_t* p, const char* tag) {
  return std::memcmp(p, tag, 4) == 0;
}

// Rates beyond this are not sound a person hears; they would only make huge conversions.
constexpr std::uint32_t kMaxRate = 768000;
// Ten minutes of output: far beyond any sound effect, and a bound on what one image may cost.
constexpr double kMaxConvertedFrames = 10.0 * 60 * kSampleRate;

float SampleAt(const WaveData& wave, std::size_t frame, int channel) {
  const std::size_t index =
      frame * static_cast<std::size_t>(wave.channels) + static_cast<std::size_t>(channel);
  // Unsigned samples rest at 128: 200 becomes 72 / 128 = 0.5625, and 0 becomes -1.
  if (wave.bits == 8) return (static_cast<float>(wave.data[index]) - 128.0f) / 128.0f;
  const auto value = static_cast<std::int16_t>(ReadU16(wave.data + 2 * index));
  return static_cast<float>(value) / 32768.0f;
}

}  // namespace

std::size_t WaveImageSize(const std::uint8_t* image) {
  if (image == nullptr || !IsTag(image, "RIFF")) return 0;
  // Only the four bytes after the tag are read before the tag says what the image is.
  const std::uint32_t riffSize = ReadU32(image + 4);
  // The size counts the four bytes of the form type, so a smaller one has no room for it.
  if (riffSize < 4) return 0;
  return static_cast<std::size_t>(riffSize) + 8;
}

std::optional<WaveData> ParseWave(const std::uint8_t* image, std::size_t size) {
  if (image == nullptr || size < 12) return std::nullopt;
  if (!IsTag(image, "RIFF") || !IsTag(image + 8, "WAVE")) return std::nullopt;
  // The RIFF chunk bounds every chunk inside it, and no chunk may leave the image.
  const std::size_t end = std::min<std::size_t>(size, std::size_t(ReadU32(image + 4)) + 8);

  WaveData wave;
  bool haveFormat = false;
  std::size_t offset = 12;
  while (offset + 8 <= end) {
    const std::uint8_t* chunk = image + offset;
    const std::size_t chunkSize = ReadU32(chunk + 4);
    const std::size_t body = offset + 8;
    const std::size_t available = end - body;
    if (IsTag(chunk, "fmt ")) {
      // The reads below end at chunk + 23, just inside the 8 header bytes and the 16 body bytes
      // required here.
      if (chunkSize < 16 || chunkSize > available) return std::nullopt;
      const std::uint16_t tag = ReadU16(chunk + 8);
      const std::uint16_t channels = ReadU16(chunk + 10);
      const std::uint32_t rate = ReadU32(chunk + 12);
      const std::uint16_t blockAlign = ReadU16(chunk + 20);
      const std::uint16_t bits = ReadU16(chunk + 22);
      if (tag != 1) return std::nullopt;
      if (channels != 1 && channels != 2) return std::nullopt;
      if (bits != 8 && bits != 16) return std::nullopt;
      if (rate == 0 || rate > kMaxRate) return std::nullopt;
      // SampleAt finds samples from channels and bits alone, so frames must be packed without
      // gaps: 4 bytes for 16-bit stereo.
      if (blockAlign != channels * (bits / 8)) return std::nullopt;
      wave.channels = channels;
      wave.rate = static_cast<int>(rate);
      wave.bits = bits;
      haveFormat = true;
    } else if (IsTag(chunk, "data")) {
      if (!haveFormat) return std::nullopt;
      const std::size_t bytes = std::min(chunkSize, available);
      const std::size_t frameBytes = static_cast<std::size_t>(wave.channels * (wave.bits / 8));
      wave.data = chunk + 8;
      wave.frames = bytes / frameBytes;
      return wave;
    }
    // A data chunk has returned by now, so only that one may be cut short.
    if (chunkSize > available) return std::nullopt;
    // An odd body is followed by a pad byte: 3 bytes move the walk on by 4.
    offset = body + chunkSize + (chunkSize & 1);
  }
  return std::nullopt;
}

std::shared_ptr<const Pcm> ConvertWave(const WaveData& wave) {
  if (wave.rate <= 0 || (wave.channels != 1 && wave.channels != 2)) return nullptr;
  const double outFrames = std::round(static_cast<double>(wave.frames) * kSampleRate / wave.rate);
  // Compared as a double, before the count becomes an integer and before memory is taken for the
  // samples.
  if (outFrames > kMaxConvertedFrames) return nullptr;
  auto pcm = std::make_shared<Pcm>();
  pcm->channels = wave.channels;
  // Data without one whole frame gives an empty sound, not null. Returning here also keeps
  // wave.frames - 1 below from wrapping round.
  if (wave.frames == 0) return pcm;
  const double step = static_cast<double>(wave.rate) / kSampleRate;
  const auto frames = static_cast<std::size_t>(outFrames);
  pcm->frames = frames;
  pcm->samples.resize(frames * static_cast<std::size_t>(wave.channels));
  float* out = pcm->samples.data();
  for (std::size_t i = 0; i < frames; ++i) {
    const double position = static_cast<double>(i) * step;
    std::size_t first = static_cast<std::size_t>(position);
    if (first >= wave.frames) first = wave.frames - 1;
    const std::size_t second = first + 1 < wave.frames ? first + 1 : 0;
    // At 22050 Hz step is 0.5, so output frame 3 lies at 1.5: first is 1, second is 2 and the
    // weight is 0.5.
    const auto weight = static_cast<float>(position - static_cast<double>(first));
    for (int c = 0; c < wave.channels; ++c) {
      const float a = SampleAt(wave, first, c);
      const float b = SampleAt(wave, second, c);
      *out++ = a + (b - a) * weight;
    }
  }
  return pcm;
}

}  // namespace platform::audio
