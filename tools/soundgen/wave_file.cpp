/*
 * Turns float samples into a complete WAVE file in memory, then writes it in one go.
 * QuantiseSamples makes the data bytes first, because the header in front of them states their
 * size; the Put helpers append each field.
 */
#include "wave_file.h"

#include <cmath>
#include <cstdint>
#include <fstream>

namespace soundgen {
namespace {

// Low byte first whatever the host's byte order, as RIFF expects: 0x1234 is stored as 34 12.
void PutU16(std::vector<unsigned char>& out, std::uint16_t v) {
  out.push_back(static_cast<unsigned char>(v & 0xFF));
  out.push_back(static_cast<unsigned char>(v >> 8));
}

void PutU32(std::vector<unsigned char>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xFF));
}

void PutTag(std::vector<unsigned char>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(tag[i]));
}

}  // namespace

std::vector<unsigned char> QuantiseSamples(const std::vector<float>& samples, SampleSize size) {
  std::vector<unsigned char> data;
  data.reserve(samples.size() * 2);
  for (float s : samples) {
    // fmin and fmax prefer a number to a NaN, so a NaN sample comes out as 1.
    double v = std::fmax(-1.0, std::fmin(1.0, static_cast<double>(s)));
    if (size == SampleSize::Bits8) {
      // 8-bit WAVE data is unsigned with silence at 128: -1 becomes 1 and 1 becomes 255.
      long q = std::lround(v * 127.0) + 128;
      data.push_back(static_cast<unsigned char>(q));
    } else {
      long q = std::lround(v * 32767.0);
      PutU16(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(q)));
    }
  }
  return data;
}

bool WriteWave(const std::string& path, const std::vector<float>& samples, int rate,
               SampleSize size) {
  const std::vector<unsigned char> data = QuantiseSamples(samples, size);
  const std::uint16_t bits = size == SampleSize::Bits8 ? 8 : 16;
  const std::uint16_t block = bits / 8;
  const std::uint32_t pad = data.size() % 2;

  std::vector<unsigned char> file;
  PutTag(file, "RIFF");
  // Counts everything after this field, pad included, whereas the data chunk's own size leaves the
  // pad out. Three 8-bit samples give 40 here and 3 there.
  PutU32(file, static_cast<std::uint32_t>(4 + 8 + 16 + 8 + data.size() + pad));
  PutTag(file, "WAVE");
  PutTag(file, "fmt ");
  PutU32(file, 16);
  PutU16(file, 1);  // PCM
  PutU16(file, 1);  // mono
  PutU32(file, static_cast<std::uint32_t>(rate));
  PutU32(file, static_cast<std::uint32_t>(rate) * block);
  PutU16(file, block);
  PutU16(file, bits);
  PutTag(file, "data");
  PutU32(file, static_cast<std::uint32_t>(data.size()));
  file.insert(file.end(), data.begin(), data.end());
  if (pad) file.push_back(0);

  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return static_cast<bool>(out);
}

}  // namespace soundgen
