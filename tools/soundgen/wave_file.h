// Writing RIFF WAVE files: PCM, mono, 8-bit unsigned or 16-bit signed.
#pragma once

#include <string>
#include <vector>

namespace soundgen {

enum class SampleSize { Bits8, Bits16 };

// Quantises `samples` (-1..1, clipped) and writes them as a PCM WAVE file. An odd-sized data
// chunk gets its pad byte, as RIFF requires. Returns false when the file cannot be written.
bool WriteWave(const std::string& path, const std::vector<float>& samples, int rate,
               SampleSize size);

// The PCM data bytes WriteWave would store (exposed so the quantisation is one function).
std::vector<unsigned char> QuantiseSamples(const std::vector<float>& samples, SampleSize size);

}  // namespace soundgen
