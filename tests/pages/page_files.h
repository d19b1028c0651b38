// Small page files built in memory for the tests: a 1-bit line drawing with a short colour
// table, or an 8-bit working page, each as the bytes of a whole file.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pages/pages_internal.h"

namespace page_files {

struct Fields {
  WORD magic = PAGE_MAGIC;
  WORD cleanMark = 1;
  WORD reserved2 = 0x1234;
  DWORD infoSize = 40;
  LONG width = PAGE_WIDTH;
  LONG height = PAGE_HEIGHT;
  WORD planes = 1;
  WORD bitCount = 1;
  DWORD compression = 0;
  DWORD sizeImage = 0;  // 0: the right value for the bit depth
  DWORD offBits = 0;    // 0: right after the colour table
};

inline void Put16(std::vector<BYTE>& f, std::size_t at, WORD v) {
  std::memcpy(&f[at], &v, 2);
}
inline void Put32(std::vector<BYTE>& f, std::size_t at, DWORD v) {
  std::memcpy(&f[at], &v, 4);
}

// `ink(x, y)` says which pixels (y from the top) are ink. A 1-bit file carries a two-entry
// colour table, as drawing programs write them; an 8-bit file carries `colour(x, y)`.
template <class Pixel>
std::vector<BYTE> Build(const Fields& fields, Pixel pixel) {
  bool oneBit = fields.bitCount == 1;
  std::size_t tableBytes = oneBit ? 8 : 1024;
  std::size_t offBits = fields.offBits ? fields.offBits : 14 + 40 + tableBytes;
  std::size_t rowBytes = oneBit ? PAGE_ROW_BYTES_1BIT : PAGE_WIDTH;
  std::size_t pixelBytes = rowBytes * PAGE_HEIGHT;
  std::vector<BYTE> f(std::max(offBits + pixelBytes, std::size_t{14 + 1064}), 0);
  Put16(f, 0, fields.magic);
  Put32(f, 2, static_cast<DWORD>(f.size()));
  Put16(f, 6, fields.cleanMark);
  Put16(f, 8, fields.reserved2);
  Put32(f, 10, static_cast<DWORD>(offBits));
  Put32(f, 14, fields.infoSize);
  Put32(f, 18, static_cast<DWORD>(fields.width));
  Put32(f, 22, static_cast<DWORD>(fields.height));
  Put16(f, 26, fields.planes);
  Put16(f, 28, fields.bitCount);
  Put32(f, 30, fields.compression);
  Put32(f, 34, fields.sizeImage ? fields.sizeImage : (oneBit ? 0 : PAGE_BYTES));
  Put32(f, 38, 2835);
  Put32(f, 42, 2835);
  Put32(f, 46, oneBit ? 2 : 0);
  for (std::size_t i = 0; i < tableBytes / 4; ++i) {  // a colour table the loader must ignore
    f[54 + 4 * i] = static_cast<BYTE>(i * 7);
    f[55 + 4 * i] = static_cast<BYTE>(i * 3);
    f[56 + 4 * i] = static_cast<BYTE>(i);
  }
  for (int row = 0; row < PAGE_HEIGHT; ++row) {  // bottom row first
    int y = PAGE_HEIGHT - 1 - row;
    BYTE* out = &f[offBits + row * rowBytes];
    for (int x = 0; x < PAGE_WIDTH; ++x) {
      BYTE value = pixel(x, y);
      if (!oneBit) {
        out[x] = value;
      } else if (value != INDEX_INK) {
        out[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
      }
    }
  }
  return f;
}

inline BYTE AllPaper(int, int) {
  return INDEX_PAPER;
}

inline void Write(const std::filesystem::path& path, const std::vector<BYTE>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<BYTE> Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace page_files
