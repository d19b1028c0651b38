/*
 * Moves fixture pages between memory and disk. WritePage passes its fields through BuildPageFile
 * to WriteFile, and ReadPage takes the bytes from ReadFile through DecodePageFile into top-down
 * pixels. The fixture colours tie the two directions together, since a colour seen on screen leads
 * back to its index.
 */
#include "tests/support/page_file.h"

#include <fstream>
#include <iterator>

namespace book {

void WriteFile(const std::filesystem::path& path, const std::vector<BYTE>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

std::vector<BYTE> ReadFile(const std::filesystem::path& path) {
  // A file that cannot be opened yields an empty vector, just as an empty file does.
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

void PAGE_BITS::Box(int left, int top, int right, int bottom) {
  for (int x = left; x <= right; ++x) {
    // The second pixel of the outline lies inwards, so the given edges are the outermost ink.
    for (int t = 0; t < 2; ++t) at(x, top + t) = at(x, bottom - t) = kInk;
  }
  for (int y = top; y <= bottom; ++y) {
    for (int t = 0; t < 2; ++t) at(left + t, y) = at(right - t, y) = kInk;
  }
}

std::uint32_t FixtureColour(int index) {
  // Red carries the index, green and blue a fixed pattern that no other index repeats.
  return (std::uint32_t(index) << 16) | (std::uint32_t(255 - index) << 8) | 0x5A;
}

int IndexOfFixtureColour(std::uint32_t pixel) {
  const int index = int((pixel >> 16) & 0xFF);
  // Index 29 gives 0x1DE25A; a pixel that matches only in red fails this comparison and gives -1.
  return FixtureColour(index) == (pixel & 0xFFFFFF) ? index : -1;
}

void WritePage(const std::filesystem::path& file, const PAGE_BITS& page, int cleanMark,
               const std::string& title) {
  PAGE_FIELDS fields;
  fields.title = title;
  fields.cleanMark = static_cast<WORD>(cleanMark);
  fields.reserved2 = 0;
  fields.bitCount = 8;
  fields.colour = FixtureColour;
  WriteFile(file, BuildPageFile(fields, [&](int x, int y) { return page.at(x, y); }));
}

bool ReadPage(const std::filesystem::path& file, PAGE_BITS* page, int* cleanMark, int* bitCount) {
  const std::vector<BYTE> d = ReadFile(file);
  BITMAPFILEHEADER header;
  PAGE_INFO info;
  std::vector<BYTE> pixels(PAGE_BYTES);
  // On failure the caller's outputs stay untouched.
  if (!DecodePageFile(d.data(), d.size(), header, info, pixels.data())) return false;
  *cleanMark = header.bfReserved1;
  if (bitCount) *bitCount = info.bmiHeader.biBitCount;
  for (int y = 0; y < kHeight; ++y) {
    // Decoded rows run bottom-up: y = 0 is read from row 459.
    const BYTE* row = pixels.data() + std::size_t(kHeight - 1 - y) * kWidth;
    for (int x = 0; x < kWidth; ++x) page->at(x, y) = row[x];
  }
  return true;
}

}  // namespace book
