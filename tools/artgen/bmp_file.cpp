/*
 * Builds a whole bitmap file in memory and writes it in one go, and parses the same three depths
 * back into a canvas. The order of the push calls is the file layout: headers, then the colour
 * table if there is one, then the rows from the bottom up. Writing reports failure by throwing,
 * while reading returns null for a file it cannot use.
 */
#include "tools/artgen/bmp_file.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "tools/artgen/quantise.h"

namespace artgen {
namespace {

// Low byte first, whatever the machine's own order: 0x1234 becomes 34 12. Bits above the sixteenth
// are dropped.
void put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(v & 255);
  b.push_back((v >> 8) & 255);
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
uint32_t get16(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8;
}
uint32_t get32(const std::vector<uint8_t>& b, size_t at) {
  return get16(b, at) | get16(b, at + 2) << 16;
}

// Sizes are worked out ahead of the data, so the caller must then append exactly tableEntries * 4
// + imageBytes bytes. A 3x2 picture of 24 bits has 24 image bytes, pixels at 54 and a file size of
// 78; a 256-entry table moves the pixels to 1078.
std::vector<uint8_t> headers(int width, int height, int bitCount, uint32_t tableEntries,
                             uint32_t imageBytes) {
  std::vector<uint8_t> b;
  uint32_t offset = 14 + 40 + tableEntries * 4;
  b.push_back('B');
  b.push_back('M');
  put32(b, offset + imageBytes);
  put32(b, 0);
  put32(b, offset);
  put32(b, 40);
  put32(b, uint32_t(width));
  // A positive height is what marks the rows as bottom-up.
  put32(b, uint32_t(height));
  put16(b, 1);
  put16(b, uint32_t(bitCount));
  put32(b, 0);  // BI_RGB
  put32(b, imageBytes);
  put32(b, 2835);  // 72 dpi
  put32(b, 2835);
  put32(b, tableEntries);
  put32(b, 0);
  return b;
}

}  // namespace

void makeParentDirs(const std::string& path) {
  std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  makeParentDirs(path);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // A failed open also leaves the stream in a failed state, so this one test covers opening and
  // writing.
  if (!out) throw std::runtime_error("cannot write " + path);
}

void writeBmp(const Canvas& canvas, const std::string& path, Depth depth,
              const std::vector<uint32_t>& exact) {
  const int w = canvas.width(), h = canvas.height();
  std::vector<uint8_t> b;
  if (depth == Depth::Indexed8) {
    std::vector<uint32_t> pixels;
    pixels.reserve(size_t(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) pixels.push_back(canvas.pixel(x, y));
    Quantised q = quantise(pixels, exact);
    // Rounds up to a multiple of four: a width of 5 gives 8, a width of 8 stays 8.
    const int stride = (w + 3) & ~3;
    b = headers(w, h, 8, 256, uint32_t(stride * h));
    // The header promises 256 entries and the pixel offset counts on them, so a shorter palette is
    // filled up with black.
    for (int i = 0; i < 256; ++i) {
      uint32_t c = i < int(q.palette.size()) ? q.palette[i] : 0;
      b.push_back(c & 255);
      b.push_back((c >> 8) & 255);
      b.push_back((c >> 16) & 255);
      b.push_back(0);
    }
    for (int y = h - 1; y >= 0; --y) {
      // The indices keep the top-down order in which the pixels were collected; only the walk over
      // y turns the picture over.
      for (int x = 0; x < w; ++x) b.push_back(q.indices[size_t(y) * w + x]);
      for (int x = w; x < stride; ++x) b.push_back(0);
    }
  } else if (depth == Depth::Rgb24) {
    const int stride = (w * 3 + 3) & ~3;
    b = headers(w, h, 24, 0, uint32_t(stride * h));
    for (int y = h - 1; y >= 0; --y) {
      for (int x = 0; x < w; ++x) {
        uint32_t c = canvas.pixel(x, y);
        b.push_back(c & 255);
        b.push_back((c >> 8) & 255);
        b.push_back((c >> 16) & 255);
      }
      for (int x = w * 3; x < stride; ++x) b.push_back(0);
    }
  } else {
    // Four bytes a pixel are aligned already, so these rows need no padding.
    b = headers(w, h, 32, 0, uint32_t(w * 4 * h));
    for (int y = h - 1; y >= 0; --y)
      for (int x = 0; x < w; ++x) {
        uint32_t c = canvas.pixel(x, y);  // straight alpha
        b.push_back(c & 255);
        b.push_back((c >> 8) & 255);
        b.push_back((c >> 16) & 255);
        b.push_back(c >> 24);
      }
  }
  writeFile(path, b);
}

std::unique_ptr<Canvas> readBmp(const std::string& path, int* bitCount) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return nullptr;
  const int w = int(get32(b, 18)), h = int(get32(b, 22)), bits = int(get16(b, 28));
  const uint32_t offset = get32(b, 10);
  if (w <= 0 || h <= 0 || (bits != 8 && bits != 24 && bits != 32)) return nullptr;
  const size_t stride = (size_t(w) * bits / 8 + 3) & ~size_t(3);
  // The rows the header describes must fit in the file, so a truncated one is refused before a
  // canvas is made.
  if (offset + stride * h > b.size()) return nullptr;
  auto out = std::make_unique<Canvas>(w, h);
  for (int y = 0; y < h; ++y) {
    // Row 0 of the canvas is the last row in the file: with a height of 2 it starts one stride
    // after the offset.
    const uint8_t* row = b.data() + offset + stride * (h - 1 - y);
    for (int x = 0; x < w; ++x) {
      uint32_t c;
      if (bits == 8) {
        // The colour table is taken to start at byte 54, straight after a 40-byte info header,
        // with blue first.
        const uint8_t* e = b.data() + 54 + row[x] * 4;
        c = 0xFF000000u | e[2] << 16 | e[1] << 8 | e[0];
      } else if (bits == 24) {
        c = 0xFF000000u | row[x * 3 + 2] << 16 | row[x * 3 + 1] << 8 | row[x * 3];
      } else {
        c = uint32_t(row[x * 4 + 3]) << 24 | row[x * 4 + 2] << 16 | row[x * 4 + 1] << 8 |
            row[x * 4];
      }
      out->setPixel(x, y, c);
    }
  }
  // Set only on success; the early null returns leave the caller's value alone.
  if (bitCount) *bitCount = bits;
  return out;
}

}  // namespace artgen
