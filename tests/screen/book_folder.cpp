/*
 * Makes known colouring pages, stores them in the program's page format in a temporary folder and
 * reads them back. WriteFixtureBook draws each page with FixturePage and hands it to WritePage,
 * which adds a colour table built from FixtureColour. ReadPage undoes the layout but takes only
 * the pixels and the clean mark, while IndexOfFixtureColour turns a screen pixel back into its
 * index. Writer and reader rely on the same header positions and bottom-up row order, so they must
 * change together.
 */
#include "tests/screen/book_folder.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace book_test {

const char* const kPageFiles[6] = {"compgam.pw7", "dollhous.pw7", "farmset.pw7",
                                   "stuffed.pw7", "tricycle.pw7", "buy_me7.pw7"};

// Coordinates are not checked, so the box must lie inside the page. Box(20, 20, 70, 70) inks rows
// 20, 21, 69 and 70, then the same columns.
void PAGE_BITS::Box(int left, int top, int right, int bottom) {
  for (int x = left; x <= right; ++x) {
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

// Red alone would accept foreign colours, so the whole colour is rebuilt and compared: 0x1DE25A
// gives 29, 0x1D0000 gives -1.
int IndexOfFixtureColour(std::uint32_t pixel) {
  const int index = int((pixel >> 16) & 0xFF);
  return FixtureColour(index) == (pixel & 0xFFFFFF) ? index : -1;
}

namespace {
void Put16(std::string& out, unsigned v) {
  out += char(v & 0xFF);
  out += char((v >> 8) & 0xFF);
}
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
// Each char goes through uint8_t first, since a negative char would spread ones into the higher
// bytes.
std::uint32_t Get32(const std::string& in, std::size_t at) {
  return std::uint32_t(std::uint8_t(in[at])) | std::uint32_t(std::uint8_t(in[at + 1])) << 8 |
         std::uint32_t(std::uint8_t(in[at + 2])) << 16 |
         std::uint32_t(std::uint8_t(in[at + 3])) << 24;
}
constexpr std::size_t kPixelOffset = 14 + 40 + 1024;
}  // namespace

void WritePage(const std::filesystem::path& file, const PAGE_BITS& page, int cleanMark,
               const std::string& title) {
  std::string out = "P7";
  Put32(out, kPixelOffset + kWidth * kHeight);
  Put16(out, cleanMark);
  Put16(out, 0);
  Put32(out, kPixelOffset);
  Put32(out, 40);
  Put32(out, kWidth);
  Put32(out, kHeight);
  Put16(out, 1);
  Put16(out, 8);
  Put32(out, 0);
  Put32(out, kWidth * kHeight);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, 256);
  Put32(out, 0);
  for (int i = 0; i < 256; ++i) {
    const std::uint32_t c = FixtureColour(i);
    out += char(c & 0xFF);          // blue
    out += char((c >> 8) & 0xFF);   // green
    out += char((c >> 16) & 0xFF);  // red
    const std::string stored = title.empty() ? std::string() : "T1" + title;
    // A title longer than 254 characters is cut off, because the tag takes two of the 256 entries.
    out += i < int(stored.size()) ? stored[std::size_t(i)] : char(0);
  }
  for (int row = kHeight - 1; row >= 0; --row) {
    out.append(reinterpret_cast<const char*>(&page.pixels[row * kWidth]), kWidth);
  }
  std::ofstream(file, std::ios::binary) << out;
}

bool ReadPage(const std::filesystem::path& file, PAGE_BITS* page, int* cleanMark) {
  std::ifstream in(file, std::ios::binary);
  const std::string data{std::istreambuf_iterator<char>(in), {}};
  // This size check also covers the header, so the fixed reads at bytes 6, 7 and 10 stay in
  // bounds.
  if (data.size() < kPixelOffset + kWidth * kHeight || data.compare(0, 2, "P7") != 0) return false;
  *cleanMark = std::uint8_t(data[6]) | std::uint8_t(data[7]) << 8;
  const std::size_t offset = Get32(data, 10);
  // The stored offset may differ from kPixelOffset, so the pixel range is checked again.
  if (offset + kWidth * kHeight > data.size()) return false;
  for (int row = 0; row < kHeight; ++row) {
    std::memcpy(&page->pixels[(kHeight - 1 - row) * kWidth], data.data() + offset + row * kWidth,
                kWidth);
  }
  return true;
}

BOOK_FOLDER::BOOK_FOLDER() {
  char pattern[] = "/tmp/pw_book_XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp");
  path_ = pattern;
}

BOOK_FOLDER::~BOOK_FOLDER() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

PAGE_BITS FixturePage(int number) {
  PAGE_BITS page;
  // A frame of ink round the edge, then boxes along the top: box k spans x 20 + 60k .. 70 + 60k.
  page.Box(0, 0, kWidth - 1, kHeight - 1);
  for (int k = 0; k <= number; ++k) page.Box(20 + 60 * k, 20, 70 + 60 * k, 70);
  return page;
}

void WriteFixtureBook(const BOOK_FOLDER& folder, int cleanMark) {
  for (int n = 0; n < 6; ++n) WritePage(folder / kPageFiles[n], FixturePage(n), cleanMark);
}

}  // namespace book_test
