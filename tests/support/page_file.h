// Page files for the tests: built in memory field by field (a 1-bit line drawing as drawing
// programs write it, or an 8-bit working page), written out, and read back into pixels.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "pagefile/page_file.h"
#include "pages/pages.h"

namespace book {

inline constexpr int kWidth = 660;
inline constexpr int kHeight = 460;
inline constexpr std::uint8_t kInk = 0;
inline constexpr std::uint8_t kPaper = 225;

// The header fields of a page file, each settable on its own so a test can break one.
struct PAGE_FIELDS {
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
  // The colour table's entry i as 0x00RRGGBB; null: a pattern the loader must ignore.
  std::uint32_t (*colour)(int index) = nullptr;
  // A title goes where an own page keeps it, the fourth bytes of the colour table ("T1" in
  // entries 0 and 1, then the text); empty: none.
  std::string title = {};
};

inline void Put16(std::vector<BYTE>& f, std::size_t at, WORD v) {
  std::memcpy(&f[at], &v, 2);
}
inline void Put32(std::vector<BYTE>& f, std::size_t at, DWORD v) {
  std::memcpy(&f[at], &v, 4);
}

// The bytes of a whole page file. `pixel(x, y)` (y from the top) gives each pixel: in a 1-bit
// file only whether it is ink (INDEX_INK) matters; an 8-bit file carries it as it is. A 1-bit
// file has a two-entry colour table, as drawing programs write them. Laid out here by hand,
// field by field, rather than by pagefile/: the files the tests give the book hold the module to
// the layout instead of to itself, and a test can break any one field.
template <class Pixel>
std::vector<BYTE> BuildPageFile(const PAGE_FIELDS& fields, Pixel pixel) {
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
  Put32(f, 46, oneBit ? 2 : (fields.colour ? 256 : 0));
  const std::string stored = fields.title.empty() ? std::string() : "T1" + fields.title;
  for (std::size_t i = 0; i < tableBytes / 4; ++i) {  // blue, green, red, a title byte
    const std::uint32_t c =
        fields.colour ? fields.colour(static_cast<int>(i))
                      : (std::uint32_t(i & 0xFF) << 16 | std::uint32_t((i * 3) & 0xFF) << 8 |
                         std::uint32_t((i * 7) & 0xFF));
    f[54 + 4 * i] = static_cast<BYTE>(c & 0xFF);
    f[55 + 4 * i] = static_cast<BYTE>((c >> 8) & 0xFF);
    f[56 + 4 * i] = static_cast<BYTE>((c >> 16) & 0xFF);
    f[57 + 4 * i] = i < stored.size() ? static_cast<BYTE>(stored[i]) : 0;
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

void WriteFile(const std::filesystem::path& path, const std::vector<BYTE>& bytes);
std::vector<BYTE> ReadFile(const std::filesystem::path& path);

// A page image, y from the top: ink 0, paper 225, anything else a colour.
struct PAGE_BITS {
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(kWidth * kHeight, kPaper);
  std::uint8_t& at(int x, int y) { return pixels[y * kWidth + x]; }
  std::uint8_t at(int x, int y) const { return pixels[y * kWidth + x]; }
  void Box(int left, int top, int right, int bottom);  // a 2-pixel ink outline, inclusive
};

// The screen colour (0x00RRGGBB) fixture pages use for colour index i: distinct for every index,
// so a pixel on the screen tells which index is shown.
std::uint32_t FixtureColour(int index);
// The index whose fixture colour is `pixel`, or -1.
int IndexOfFixtureColour(std::uint32_t pixel);

// Writes an 8-bit working page with the fixture colour table, and the title if one is given.
void WritePage(const std::filesystem::path& file, const PAGE_BITS& page, int cleanMark,
               const std::string& title = "");
// Reads a 1-bit or 8-bit page back: its pixels (a 1-bit page as ink and paper), its clean mark
// and, when asked, its bit depth; false if the file is no page.
bool ReadPage(const std::filesystem::path& file, PAGE_BITS* page, int* cleanMark,
              int* bitCount = nullptr);

}  // namespace book
