/*
 * Builds PNG pieces and greyscale JPEGs in memory as byte strings, with zlib for the CRC and
 * libjpeg for the compression. JpegClaiming then rewrites only the size in a finished JPEG's
 * header, leaving its picture data as it was.
 */
#include "tests/support/tools/import/made_pictures_test_support.h"

#include <jpeglib.h>
#include <zlib.h>

#include <cstdio>  // before jpeglib.h, which needs FILE
#include <cstdlib>
#include <vector>

namespace made_pictures {

// Most significant byte first, as PNG wants it: 258 gives 0, 0, 1, 2.
std::string Be32(std::uint32_t v) {
  return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

std::string PngChunk(const std::string& type, const std::string& data) {
  const std::string body = type + data;
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
  // The length counts the data alone, while the CRC also covers the type.
  return Be32(std::uint32_t(data.size())) + body + Be32(std::uint32_t(crc));
}

std::string FramedJpeg(int w, int h, int frame, bool progressive) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* data = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &data, &size);
  c.image_width = JDIMENSION(w);
  c.image_height = JDIMENSION(h);
  c.input_components = 1;
  c.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 75, TRUE);
  if (progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<unsigned char> row(std::size_t(w), 255);
  while (c.next_scanline < c.image_height) {
    const int y = int(c.next_scanline);
    for (int x = 0; x < w; ++x)
      row[std::size_t(x)] = (y < frame || y >= h - frame || x < frame || x >= w - frame) ? 0 : 255;
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&c, &p, 1);
  }
  jpeg_finish_compress(&c);
  std::string bytes(reinterpret_cast<char*>(data), size);
  // jpeg_mem_dest allocated the buffer with malloc and leaves freeing it to the caller.
  std::free(data);
  jpeg_destroy_compress(&c);
  return bytes;
}

std::string JpegClaiming(std::string jpeg, int w, int h) {
  // Start-of-frame markers are 0xC0 to 0xCF but for 0xC4 (Huffman tables) and 0xCC (arithmetic
  // conditioning).
  for (std::size_t i = 2; i + 9 < jpeg.size(); ++i)
    if (std::uint8_t(jpeg[i]) == 0xFF && (std::uint8_t(jpeg[i + 1]) & 0xF0) == 0xC0 &&
        std::uint8_t(jpeg[i + 1]) != 0xC4 && std::uint8_t(jpeg[i + 1]) != 0xCC) {
      // From the 0xFF at i: marker 2 bytes, length 2, precision 1, so the height stands at i + 5
      // and the width at i + 7.
      jpeg[i + 5] = char(h >> 8), jpeg[i + 6] = char(h);
      jpeg[i + 7] = char(w >> 8), jpeg[i + 8] = char(w);
      break;
    }
  return jpeg;
}

}  // namespace made_pictures
