// Loads each of the six pages the way the program reads a page file and checks that it is a
// good colouring page: enough areas worth filling and no speck a fill could barely reach.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kW = 660, kH = 460;

uint32_t le16(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8;
}
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  return le16(b, at) | le16(b, at + 2) << 16;
}

// Page pixels, row 0 at the top; true is ink.
struct Page {
  std::vector<bool> ink;
  bool at(int x, int y) const { return ink[size_t(y) * kW + x]; }
};

// Reads a page as the program does: the 14-byte header, then always 1064 bytes of info header
// and colour table, then the rows at the pixel offset, 84 bytes each, bottom row first, the
// leftmost pixel in the top bit, 1 = paper.
bool loadPage(const std::string& path, Page& page) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 14 + 1064)
    return ADD_FAILURE() << path << ": shorter than the 1078 bytes always read", false;
  EXPECT_EQ(b[0], 0x50);
  EXPECT_EQ(b[1], 0x37);
  EXPECT_EQ(le16(b, 6), 1u) << "a fresh page is clean";
  EXPECT_EQ(le16(b, 8), 0u);
  EXPECT_EQ(le32(b, 14), 40u);
  EXPECT_EQ(int32_t(le32(b, 18)), kW);
  EXPECT_EQ(int32_t(le32(b, 22)), kH);
  EXPECT_EQ(le16(b, 26), 1u);
  EXPECT_EQ(le16(b, 28), 1u) << "a line drawing is 1 bit a pixel";
  EXPECT_EQ(le32(b, 30), 0u);
  const uint32_t offset = le32(b, 10);
  EXPECT_GE(offset, 14u + 40u + 8u) << "the pixels follow the two-entry colour table";
  if (size_t(offset) + 84u * kH > b.size())
    return ADD_FAILURE() << path << ": pixel rows run past the end", false;
  page.ink.assign(size_t(kW) * kH, false);
  for (int row = 0; row < kH; ++row)
    for (int x = 0; x < kW; ++x)
      page.ink[size_t(kH - 1 - row) * kW + x] = !(b[offset + 84 * row + x / 8] & (0x80 >> (x % 8)));
  return true;
}

// Sizes of the regions a fill through the four direct neighbours can reach.
std::vector<int> areas(const Page& page) {
  std::vector<int> seen(page.ink.size(), 0), sizes, stack;
  for (int start = 0; start < kW * kH; ++start) {
    if (page.ink[start] || seen[start]) continue;
    int count = 0;
    seen[start] = 1;
    stack.push_back(start);
    while (!stack.empty()) {
      const int at = stack.back();
      stack.pop_back();
      ++count;
      const int x = at % kW, y = at / kW;
      const int next[4] = {x > 0 ? at - 1 : -1, x < kW - 1 ? at + 1 : -1, y > 0 ? at - kW : -1,
                           y < kH - 1 ? at + kW : -1};
      for (int n : next)
        if (n >= 0 && !page.ink[n] && !seen[n]) seen[n] = 1, stack.push_back(n);
    }
    sizes.push_back(count);
  }
  return sizes;
}

class BookPage : public testing::TestWithParam<const char*> {};

TEST_P(BookPage, HasEnoughAreasAndNoSpecks) {
  Page page;
  ASSERT_TRUE(loadPage(std::string(PW_BOOK_DIR) + "/" + GetParam() + ".pw7", page));
  int worthFilling = 0, specks = 0, inkPixels = 0;
  for (int size : areas(page)) {
    worthFilling += size >= 200;
    specks += size < 20;
  }
  for (bool ink : page.ink) inkPixels += ink;
  EXPECT_GE(worthFilling, 25) << "areas of 200 pixels or more";
  EXPECT_EQ(specks, 0) << "areas under 20 pixels";
  // A drawing, not a blank or a blot.
  EXPECT_GT(inkPixels, kW * kH / 50);
  EXPECT_LT(inkPixels, kW * kH / 4);
}

TEST_P(BookPage, LinesAreTwoToThreePixelsWide) {
  // Lone ink pixels would stay uncoloured in the middle of a fill; a line one pixel thin is
  // hard to see and to stay inside. Count ink pixels without an ink neighbour across the
  // line (above or below for a line running sideways, left or right for one running down).
  Page page;
  ASSERT_TRUE(loadPage(std::string(PW_BOOK_DIR) + "/" + GetParam() + ".pw7", page));
  int lone = 0, thin = 0, thick = 0, ink = 0;
  for (int y = 2; y < kH - 2; ++y)
    for (int x = 2; x < kW - 2; ++x) {
      if (!page.at(x, y)) continue;
      ++ink;
      const bool sideways = page.at(x - 1, y) || page.at(x + 1, y);
      const bool upDown = page.at(x, y - 1) || page.at(x, y + 1);
      lone += !sideways && !upDown;
      thin += !sideways || !upDown;
      // Ink five pixels deep both ways is a blot, not a line (small filled-in specks aside).
      bool solid = true;
      for (int d = -2; d <= 2 && solid; ++d) solid = page.at(x + d, y) && page.at(x, y + d);
      thick += solid;
    }
  EXPECT_EQ(lone, 0);
  EXPECT_LT(thin, ink / 25) << "ink pixels on lines one pixel thin, of " << ink;
  EXPECT_LT(thick, ink / 10) << "ink pixels in blots, of " << ink;
}

INSTANTIATE_TEST_SUITE_P(SixPages, BookPage,
                         testing::Values("compgam", "dollhous", "farmset", "stuffed", "tricycle",
                                         "buy_me7"));

}  // namespace
