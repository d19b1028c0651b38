// The letterbox layout and the pointer mapping that undoes it, on the screens a family has.
#include "platform/host/sdl/letterbox.h"

#include <gtest/gtest.h>

namespace platform::sdl_host {
namespace {

// Letterbox cross-multiplies window and picture sizes to pick the side that limits the scale; the
// other side gets the bars.
TEST(Letterbox, FillsTheHeightOfWideScreensAndTheWidthOfTallOnes) {
  EXPECT_EQ(Letterbox(800, 600, 800, 600), (core::IRect{0, 0, 800, 600}));
  // 1920 * 600 exceeds 1080 * 800, so the height decides: the width is 1080 * 800 / 600 = 1440,
  // leaving (1920 - 1440) / 2 = 240 on each side.
  EXPECT_EQ(Letterbox(800, 600, 1920, 1080), (core::IRect{240, 0, 1680, 1080}));
  EXPECT_EQ(Letterbox(800, 600, 1280, 1024), (core::IRect{0, 32, 1280, 992}));
  EXPECT_EQ(Letterbox(800, 600, 1600, 1200), (core::IRect{0, 0, 1600, 1200}));
  EXPECT_EQ(Letterbox(800, 600, 1366, 768), (core::IRect{171, 0, 1195, 768}));
  EXPECT_EQ(Letterbox(800, 600, 640, 480), (core::IRect{0, 0, 640, 480}));
}

TEST(Letterbox, SharpUsesWholeMultiplesOnlyAndShrinksOnlyWhenItMust) {
  struct Case {
    int w, h;
    core::IRect want;
  };
  // The smaller of the two whole quotients decides: 3840x2160 gives min(4, 3) = 3, a 2400x1800
  // picture at 720,180. In 1599x1200 the 799 spare columns halve to 399, so the right bar is one
  // wider. 640x480 gives 0 and falls through to the smooth fit.
  const Case cases[] = {
      {800, 600, {0, 0, 800, 600}},         {1920, 1080, {560, 240, 1360, 840}},
      {1280, 1024, {240, 212, 1040, 812}},  {1600, 1200, {0, 0, 1600, 1200}},
      {1599, 1200, {399, 300, 1199, 900}},  {3840, 2160, {720, 180, 3120, 1980}},
      {2560, 1440, {480, 120, 2080, 1320}}, {640, 480, {0, 0, 640, 480}},  // smaller: fitted
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
    EXPECT_EQ(Letterbox(800, 600, c.w, c.h, Scaling::Sharp), c.want);
  }
  EXPECT_EQ(WholeMultipleThatFits(800, 600, 1700, 1300), 2);
  EXPECT_EQ(WholeMultipleThatFits(800, 600, 1700, 1199), 1);
  EXPECT_EQ(WholeMultipleThatFits(800, 600, 799, 600), 0);
}

// A side of zero or less yields the empty rectangle, which PictureFromWindow answers with 0,0
// before it would divide by the width.
TEST(Letterbox, NothingToShowInAnEmptyWindow) {
  EXPECT_TRUE(Letterbox(800, 600, 0, 600).empty());
  EXPECT_TRUE(Letterbox(800, 600, 800, -1).empty());
}

TEST(Letterbox, EveryScaledPixelMapsBackInsideItsPicturePixel) {
  // Scales of 1.8, 1.6, 1.28, 1 and 2.4.
  for (auto [w, h] : {std::pair{1920, 1080}, {1280, 1024}, {1366, 768}, {800, 600}, {2560, 1440}}) {
    const core::IRect picture = Letterbox(800, 600, w, h);
    for (int y = picture.top; y < picture.bottom; y += 7)
      for (int x = picture.left; x < picture.right; x += 5) {
        const PicturePoint p = PictureFromWindow(picture, 800, 600, x, y);
        // The window pixel lies within the scaled square of the picture pixel it maps to.
        const double sx = double(picture.width()) / 800, sy = double(picture.height()) / 600;
        ASSERT_GE(x - picture.left, int(p.x * sx) - 1) << w << "x" << h << " at " << x << "," << y;
        // The extra 1 absorbs truncation: at scale 1.8, offset 5 maps to pixel 2, whose end 5.4
        // truncates to 5.
        ASSERT_LT(x - picture.left, int((p.x + 1) * sx) + 1)
            << w << "x" << h << " at " << x << "," << y;
        ASSERT_GE(y - picture.top, int(p.y * sy) - 1) << w << "x" << h << " at " << x << "," << y;
        ASSERT_LT(y - picture.top, int((p.y + 1) * sy) + 1)
            << w << "x" << h << " at " << x << "," << y;
      }
  }
}

TEST(Letterbox, PointerMappingOnKnownPointsAndTheBars) {
  const core::IRect picture = Letterbox(800, 600, 1920, 1080);  // scale 1.8, bars 240 wide
  EXPECT_EQ(PictureFromWindow(picture, 800, 600, 240, 0), (PicturePoint{0, 0}));
  // Right and bottom are exclusive, so 1679,1079 is the last picture position: 1439 * 800 / 1440
  // truncates to 799.
  EXPECT_EQ(PictureFromWindow(picture, 800, 600, 1679, 1079), (PicturePoint{799, 599}));
  // The middle of picture pixel (392, 441), scaled: 240 + 392.5 * 1.8, 441.5 * 1.8.
  EXPECT_EQ(PictureFromWindow(picture, 800, 600, 946, 794), (PicturePoint{392, 441}));
  // On the bars: the nearest edge.
  EXPECT_EQ(PictureFromWindow(picture, 800, 600, 10, 500), (PicturePoint{0, 277}));
  // (1900 - 240) * 800 / 1440 is 922, clamped to 799; y still maps normally, 500 * 600 / 1080 =
  // 277.
  EXPECT_EQ(PictureFromWindow(picture, 800, 600, 1900, 500), (PicturePoint{799, 277}));
  // Unscaled: the identity.
  const core::IRect same = Letterbox(800, 600, 800, 600);
  EXPECT_EQ(PictureFromWindow(same, 800, 600, 123, 456), (PicturePoint{123, 456}));
}

}  // namespace
}  // namespace platform::sdl_host
