// Buffers of deleted bitmaps serve later bitmaps of the same size, black again, and the pool
// stays small.
#include "platform/gdi/pixel_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/gdi.h"
#include "platform/gdi/gdi_internal.h"

namespace platform {
namespace {

const std::uint32_t* PixelsOf(HBITMAP bm) {
  return gdi::BitmapSurface(bm)->pixels.data();
}

// Deletes a bitmap of width x height after painting it white, and returns where its pixels were.
const std::uint32_t* PaintWhiteAndDelete(int width, int height) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateCompatibleBitmap(dc, width, height);
  HGDIOBJ old = SelectObject(dc, bm);
  PatBlt(dc, 0, 0, width, height, WHITENESS);
  SelectObject(dc, old);
  DeleteDC(dc);
  const std::uint32_t* pixels = PixelsOf(bm);
  EXPECT_TRUE(DeleteObject(bm));
  return pixels;
}

TEST(BitmapPixelPool, ABitmapOfTheSameSizeGetsAFreedBufferClearedToBlack) {
  struct Case {
    const char* what;
    int freedWidth, freedHeight;
    int width, height;
  };
  const Case cases[] = {
      {"the back buffer", 800, 600, 800, 600},
      {"another shape of as many pixels", 800, 600, 600, 800},
      {"a smaller bitmap that is still kept", 200, 100, 200, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::uint32_t* freed = PaintWhiteAndDelete(c.freedWidth, c.freedHeight);
    const std::size_t kept = gdi::KeptBuffers();
    HBITMAP bm = CreateCompatibleBitmap(nullptr, c.width, c.height);
    ASSERT_NE(bm, nullptr);
    EXPECT_EQ(PixelsOf(bm), freed) << "the freed buffer was not reused";
    EXPECT_EQ(gdi::KeptBuffers(), kept - 1);
    BITMAP info{};
    ASSERT_EQ(GetObjectA(bm, sizeof info, &info), int(sizeof info));
    EXPECT_EQ(info.bmWidth, c.width);
    EXPECT_EQ(info.bmHeight, c.height);
    const std::vector<std::uint32_t>& pixels = gdi::BitmapSurface(bm)->pixels;
    EXPECT_EQ(pixels.size(), std::size_t(c.width) * std::size_t(c.height));
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p == 0; }))
        << "a reused buffer must be as black as a fresh one";
    DeleteObject(bm);
  }
}

TEST(BitmapPixelPool, ABitmapOfAnotherSizeGetsAFreshBuffer) {
  const std::uint32_t* freed = PaintWhiteAndDelete(800, 600);
  HBITMAP bm = CreateCompatibleBitmap(nullptr, 640, 480);
  // The freed buffer is still kept, so a fresh one cannot lie at its address.
  EXPECT_NE(PixelsOf(bm), freed);
  const std::vector<std::uint32_t>& pixels = gdi::BitmapSurface(bm)->pixels;
  EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p == 0; }));
  DeleteObject(bm);
}

TEST(BitmapPixelPool, KeepsAFewBuffersAndNeitherTinyNorHugeOnes) {
  std::vector<HBITMAP> bitmaps;
  for (int i = 0; i < 6; ++i) bitmaps.push_back(CreateCompatibleBitmap(nullptr, 800, 600));
  for (HBITMAP bm : bitmaps) DeleteObject(bm);
  EXPECT_EQ(gdi::KeptBuffers(), gdi::kPooledBuffersMax);

  const std::size_t before = gdi::KeptBuffers();
  const int sizes[][2] = {{10, 10}, {2400, 3150}};  // a button's worth, a printed page's
  for (const auto& size : sizes) {
    HBITMAP bm = CreateCompatibleBitmap(nullptr, size[0], size[1]);
    ASSERT_NE(bm, nullptr);
    DeleteObject(bm);
    EXPECT_EQ(gdi::KeptBuffers(), before) << size[0] << " x " << size[1];
  }
}

TEST(BitmapPixelPool, AllKeptBuffersTogetherStayWithinTheirBound) {
  // Four back buffers fill the pool both by count and by pixels.
  std::vector<HBITMAP> bitmaps;
  for (int i = 0; i < 4; ++i) bitmaps.push_back(CreateCompatibleBitmap(nullptr, 800, 600));
  for (HBITMAP bm : bitmaps) DeleteObject(bm);
  ASSERT_EQ(gdi::KeptBuffers(), 4u);
  // A buffer of twice their size makes room for itself by pixels: two of them go, not one.
  PaintWhiteAndDelete(1200, 800);
  EXPECT_EQ(gdi::KeptBuffers(), 3u);
}

}  // namespace
}  // namespace platform
