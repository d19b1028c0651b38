// Pictures made byte by byte for the import's tests and its benchmark: PNG chunks and headers,
// JPEGs of a white page with a black frame, and JPEGs whose header claims another size. One
// maker each, so the test and the benchmark feed the tool the same kinds of file.
#pragma once

#include <cstdint>
#include <string>

namespace made_pictures {

std::string Be32(std::uint32_t value);
// One PNG chunk: length, type, data and the CRC over type and data.
std::string PngChunk(const std::string& type, const std::string& data);
// A grey JPEG of w x h, white with a black frame `frame` pixels wide, baseline or progressive.
std::string FramedJpeg(int w, int h, int frame, bool progressive);
// The JPEG with its frame header (any start-of-frame marker) changed to say w x h.
std::string JpegClaiming(std::string jpeg, int w, int h);

}  // namespace made_pictures
