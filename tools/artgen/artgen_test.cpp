// The generator's own algorithms: the colour reduction that must keep the palette colours
// exact, the bitmap writer's layout, and the page clean-up and encoding.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/artgen/bmp_file.h"
#include "tools/artgen/line_drawing.h"
#include "tools/artgen/quantise.h"

namespace artgen {
namespace {

TEST(Quantise, KeepsEveryColourWhenThereAreFewEnough) {
  std::vector<uint32_t> pixels;
  for (uint32_t i = 0; i < 256; ++i) pixels.push_back(i * 0x010203u & 0xFFFFFF);
  Quantised q = quantise(pixels, {});
  ASSERT_EQ(q.indices.size(), pixels.size());
  for (size_t i = 0; i < pixels.size(); ++i) EXPECT_EQ(q.palette[q.indices[i]], pixels[i]);
}

TEST(Quantise, ExactColoursSurviveAReductionOfThousandsOfColours) {
  // A gradient of 4096 colours with two flat patches whose colours must come out unchanged,
  // as a shade picture's dot must, even when they lie amid many near colours.
  const uint32_t exact[2] = {0x808182, 0x10FE33};
  std::vector<uint32_t> pixels;
  for (uint32_t r = 0; r < 64; ++r)
    for (uint32_t g = 0; g < 64; ++g) pixels.push_back(r * 4 << 16 | g * 4 << 8 | (r + g));
  for (int i = 0; i < 50; ++i) pixels.push_back(exact[0]), pixels.push_back(exact[1]);
  Quantised q = quantise(pixels, {exact[0], exact[1]});
  EXPECT_LE(q.palette.size(), 256u);
  for (size_t i = pixels.size() - 100; i < pixels.size(); ++i)
    EXPECT_EQ(q.palette[q.indices[i]], pixels[i]);
  // And the rest lands near its own colour: no channel further off than a coarse step.
  int worst = 0;
  for (size_t i = 0; i < 4096; ++i) {
    const uint32_t a = pixels[i], b = q.palette[q.indices[i]];
    for (int shift : {0, 8, 16})
      worst = std::max(worst, std::abs(int(a >> shift & 255) - int(b >> shift & 255)));
  }
  EXPECT_LE(worst, 24);
}

TEST(BmpFile, WritesBottomUpRowsPaddedToFourBytes) {
  Canvas c(3, 2);
  c.setPixel(0, 0, 0xFFFF0000);  // top left red
  c.setPixel(2, 1, 0xFF0000FF);  // bottom right blue
  const std::string path = (std::filesystem::temp_directory_path() / "artgen_test_24.bmp").string();
  writeBmp(c, path, Depth::Rgb24);
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto back = readBmp(path);
  std::remove(path.c_str());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(back->pixel(2, 1), 0xFF0000FFu);
  EXPECT_EQ(back->pixel(1, 0), 0xFF000000u)
      << "24 bits carry no alpha: clear pixels come back black";
  ASSERT_EQ(b.size(), 54u + 2 * 12u);  // 3 pixels of 3 bytes padded to 12
  EXPECT_EQ(b[28], 24);
  const uint8_t* bottom = b.data() + 54;
  const uint8_t* top = bottom + 12;
  EXPECT_EQ(bottom[6], 0xFF) << "blue byte of the bottom-right pixel comes first in the file";
  EXPECT_EQ(top[2], 0xFF) << "red of the top-left pixel in the last row";
  EXPECT_EQ(readBmp(path), nullptr) << "a missing file reads as nothing";
}

Page blankPage() {
  Page p;
  p.ink.assign(size_t(kPageW) * kPageH, 0);
  return p;
}

void box(Page& p, int x0, int y0, int x1, int y1) {  // a 2-pixel outline
  for (int x = x0; x <= x1; ++x)
    for (int t = 0; t < 2; ++t)
      p.ink[size_t(y0 + t) * kPageW + x] = p.ink[size_t(y1 - t) * kPageW + x] = 1;
  for (int y = y0; y <= y1; ++y)
    for (int t = 0; t < 2; ++t)
      p.ink[size_t(y) * kPageW + x0 + t] = p.ink[size_t(y) * kPageW + x1 - t] = 1;
}

TEST(PageFile, SpecksUnderTheLimitBecomeInkAndBiggerAreasStay) {
  Page p = blankPage();
  box(p, 10, 10, 15, 15);  // inside: 2x2 = 4 pixels
  box(p, 30, 10, 36, 16);  // inside: 3x3 = 9
  box(p, 50, 10, 57, 17);  // inside: 4x4 = 16
  box(p, 70, 10, 78, 18);  // inside: 5x5 = 25
  EXPECT_EQ(fillSpecks(p, 20), 3);
  std::vector<int> sizes = regionSizes(p);
  ASSERT_EQ(sizes.size(), 2u);  // the page around the boxes and the 5x5 inside
  EXPECT_EQ(std::min(sizes[0], sizes[1]), 25);
}

TEST(PageFile, AreasTouchingOnlyAtACornerAreSeparate) {
  // A fill spreads through the four direct neighbours only: two paper pixels meeting at a
  // corner between ink are two areas.
  Page p = blankPage();
  for (size_t i = 0; i < p.ink.size(); ++i) p.ink[i] = 1;
  p.ink[size_t(100) * kPageW + 100] = 0;
  p.ink[size_t(101) * kPageW + 101] = 0;
  EXPECT_EQ(regionSizes(p).size(), 2u);
}

TEST(PageFile, EncodesA1BitPageTheLoaderCanRead) {
  Page p = blankPage();
  p.ink[0] = 1;                                         // top-left pixel
  p.ink[size_t(kPageH - 1) * kPageW + kPageW - 1] = 1;  // bottom-right pixel
  std::vector<uint8_t> b = encodePage(p);
  ASSERT_GE(b.size(), 14u + 1064u);
  EXPECT_EQ(b[0], 0x50);
  EXPECT_EQ(b[1], 0x37);
  EXPECT_EQ(b[6] | b[7] << 8, 1) << "clean mark";
  const uint32_t offset = b[10] | b[11] << 8 | b[12] << 16 | uint32_t(b[13]) << 24;
  ASSERT_EQ(b.size(), offset + 84u * kPageH);
  const uint8_t* bottomRow = b.data() + offset;
  const uint8_t* topRow = b.data() + offset + 84 * (kPageH - 1);
  EXPECT_EQ(topRow[0], 0x7F) << "leftmost pixel in the top bit, 0 for ink";
  EXPECT_EQ(bottomRow[659 / 8] & (0x80 >> (659 % 8)), 0);
  EXPECT_EQ(bottomRow[0], 0xFF);
  EXPECT_EQ(bottomRow[83], 0x00) << "padding past pixel 659";

  const std::string path = (std::filesystem::temp_directory_path() / "artgen_test.pw7").string();
  writeFile(path, b);
  const Page back = readPageFile(path);
  std::remove(path.c_str());
  EXPECT_EQ(back.ink, p.ink);
}

}  // namespace
}  // namespace artgen
