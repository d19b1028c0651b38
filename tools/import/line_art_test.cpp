// Making a page of a picture: the areas found, gaps closed, thin lines thickened, specks gone,
// and the pictures that are no line drawings told apart. Fixtures are drawn here with cairo.
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <random>

#include "tools/import/picture.h"

namespace fs = std::filesystem;
using namespace import;

namespace {

using Draw = std::function<void(cairo_t*)>;

// A picture drawn black on white (anti-aliased unless told) and written as a PNG.
fs::path DrawPng(const std::string& name, int w, int h, const Draw& draw,
                 cairo_antialias_t aa = CAIRO_ANTIALIAS_DEFAULT) {
  const fs::path path =
      fs::temp_directory_path() / ("pw-import-" + std::to_string(getpid()) + "-" + name + ".png");
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_antialias(cr, aa);
  draw(cr);
  cairo_destroy(cr);
  EXPECT_EQ(cairo_surface_write_to_png(s, path.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(s);
  return path;
}

Made MakeFrom(const fs::path& path) {
  const Loaded loaded = loadPicture(path.string());
  EXPECT_EQ(loaded.error, "") << path;
  EXPECT_EQ(classify(loaded.sheet), Kind::LineDrawing) << path;
  fs::remove(path);
  return makeLineArt(loaded.sheet);
}

int AllAreas(const Page& page) {
  return int(artgen::regionSizes(page).size());
}

TEST(LineArt, ACircleAndASquareGiveTheirInsidesAndTheOutside) {
  // 660 x 460 exactly, so nothing is scaled: a circle and a square apart, lines 3 px wide.
  const Made made = MakeFrom(DrawPng("circle-square", 660, 460, [](cairo_t* cr) {
    cairo_set_line_width(cr, 3);
    cairo_arc(cr, 180, 230, 120, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_rectangle(cr, 380, 110, 220, 240);
    cairo_stroke(cr);
  }));
  EXPECT_EQ(AllAreas(made.page), 3);
  EXPECT_EQ(made.areas, 3);
  EXPECT_NE(checkPage(made).find("only 3 areas"), std::string::npos) << checkPage(made);
}

// A closed box whose top side has a gap, drawn without anti-aliasing so the gap is exact.
TEST(LineArt, GapsOfUpToTwoPixelsAreClosedAndWiderOnesNot) {
  struct Case {
    int lineWidth, gap;
    bool closed;
  };
  const Case cases[] = {{1, 1, true},  {1, 2, true},  {2, 1, true}, {2, 2, true},
                        {2, 3, false}, {2, 5, false}, {4, 2, true}};
  for (const Case& c : cases) {
    const Made made = MakeFrom(DrawPng(
        "gap", 660, 460,
        [&](cairo_t* cr) {
          cairo_rectangle(cr, 200, 100, 260, c.lineWidth);  // top, then cut
          cairo_rectangle(cr, 200, 300, 260, c.lineWidth);  // bottom
          cairo_rectangle(cr, 200, 100, c.lineWidth, 200 + c.lineWidth);
          cairo_rectangle(cr, 460 - c.lineWidth, 100, c.lineWidth, 200 + c.lineWidth);
          cairo_fill(cr);
          cairo_set_source_rgb(cr, 1, 1, 1);
          cairo_rectangle(cr, 330, 99, c.gap, c.lineWidth + 2);
          cairo_fill(cr);
        },
        CAIRO_ANTIALIAS_NONE));
    EXPECT_EQ(AllAreas(made.page), c.closed ? 2 : 1)
        << "line " << c.lineWidth << " px, gap " << c.gap << " px";
  }
}

TEST(LineArt, ANarrowAreaIsNotFilledWhole) {
  // A channel 2 pixels high and 56 long between two lines: closing alone would fill it in.
  const Made made = MakeFrom(DrawPng(
      "channel", 660, 460,
      [](cairo_t* cr) {
        cairo_rectangle(cr, 100, 100, 60, 2);
        cairo_rectangle(cr, 100, 104, 60, 2);
        cairo_rectangle(cr, 100, 100, 2, 6);
        cairo_rectangle(cr, 158, 100, 2, 6);
        cairo_fill(cr);
      },
      CAIRO_ANTIALIAS_NONE));
  EXPECT_EQ(AllAreas(made.page), 2);
  EXPECT_EQ(made.page.ink[size_t(102) * kPageW + 130], 0);
}

TEST(LineArt, LinesOfOnePixelBecomeTwoAndNoInkIsLost) {
  Page page;
  page.ink.assign(size_t(kPageW) * kPageH, 0);
  auto ink = [&](int x, int y) -> uint8_t& { return page.ink[size_t(y) * kPageW + x]; };
  for (int y = 50; y < 150; ++y) ink(100, y) = 1;                 // thin upright line
  for (int x = 200; x < 300; ++x) ink(x, 80) = 1;                 // thin level line
  for (int i = 0; i < 80; ++i) ink(350 + i, 50 + i) = 1;          // thin slant
  for (int y = 200; y < 260; ++y) ink(500, y) = ink(501, y) = 1;  // already 2 wide
  for (int x = 0; x < kPageW; ++x) ink(x, kPageH - 1) = 1;        // along the bottom edge
  const Page before = page;
  thickenThinLines(page);
  for (size_t i = 0; i < page.ink.size(); ++i)
    if (before.ink[i]) {
      ASSERT_TRUE(page.ink[i]) << "ink lost at " << i;
    }
  for (int y = 60; y < 140; ++y) EXPECT_TRUE(ink(100, y) && ink(101, y)) << y;
  for (int x = 210; x < 290; ++x) EXPECT_TRUE(ink(x, 80) && ink(x, 81)) << x;
  for (int i = 0; i < 80; ++i) EXPECT_TRUE(ink(351 + i, 50 + i) && ink(350 + i, 51 + i)) << i;
  EXPECT_FALSE(ink(502, 230)) << "a line 2 pixels wide stays as it was";
  EXPECT_FALSE(ink(499, 230));
  EXPECT_TRUE(ink(300, kPageH - 2)) << "at the edge a line grows inward";
}

TEST(LineArt, SpecksOfInkAndOfPaperUnderTwentyPixelsGo) {
  const Made made = MakeFrom(DrawPng(
      "specks", 660, 460,
      [](cairo_t* cr) {
        for (int k = 0; k < 12; ++k) {  // twelve boxes: the areas
          cairo_rectangle(cr, 30 + 100 * (k % 6), 40 + 200 * (k / 6), 80, 150);
        }
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        for (int k = 0; k < 30; ++k) {  // dust: 4 x 4 dots scattered inside the boxes
          cairo_rectangle(cr, 50 + 100 * (k % 6), 60 + 30 * (k / 6), 4, 4);
        }
        cairo_rectangle(cr, 600, 10, 40, 20);  // a blob with a 3 x 3 hole of paper in it
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, 618, 18, 3, 3);
        cairo_fill(cr);
      },
      CAIRO_ANTIALIAS_NONE));
  EXPECT_EQ(AllAreas(made.page), 13) << "twelve boxes and the outside, no dust, no hole";
  EXPECT_EQ(made.page.ink[size_t(62) * kPageW + 52], 0) << "a dot of dust is paper now";
  EXPECT_EQ(made.page.ink[size_t(19) * kPageW + 619], 1) << "the hole is ink now";
  EXPECT_EQ(made.areas, 13);
  EXPECT_EQ(checkPage(made), "");
}

TEST(LineArt, GreyAndNoisyLinesFindTheirOwnInkLevel) {
  // The same twelve boxes in light grey on white: the ink level falls between the two.
  auto boxes = [](double grey) {
    return [grey](cairo_t* cr) {
      cairo_set_source_rgb(cr, grey, grey, grey);
      cairo_set_line_width(cr, 4);
      for (int k = 0; k < 12; ++k)
        cairo_rectangle(cr, 30 + 100 * (k % 6), 40 + 200 * (k / 6), 80, 150);
      cairo_stroke(cr);
    };
  };
  const Loaded grey = loadPicture(DrawPng("grey", 660, 460, boxes(0.7)).string());
  const int level = inkLevel(grey.sheet);
  EXPECT_GT(level, int(0.7 * 255) - 30);
  EXPECT_LT(level, 255);
  EXPECT_EQ(makeLineArt(grey.sheet).areas, 13);

  // Noise over the whole picture: still twelve boxes and the outside.
  Loaded noisy = loadPicture(DrawPng("noisy", 660, 460, boxes(0)).string());
  std::mt19937 random(7);
  std::uniform_int_distribution<int> noise(-30, 30);
  for (uint8_t& v : noisy.sheet.grey) v = uint8_t(std::clamp(v + noise(random), 0, 255));
  EXPECT_EQ(classify(noisy.sheet), Kind::LineDrawing);
  const Made made = makeLineArt(noisy.sheet);
  EXPECT_EQ(AllAreas(made.page), 13);
  EXPECT_EQ(checkPage(made), "");
}

TEST(LineArt, PicturesThatAreNoLineDrawingsAreToldApart) {
  struct Case {
    const char* name;
    Draw draw;
    Kind kind;
  };
  const Case cases[] = {
      {"white", [](cairo_t*) {}, Kind::Empty},
      {"faint",
       [](cairo_t* cr) {  // marks too faint to be lines
         cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
         cairo_rectangle(cr, 10, 10, 100, 100);
         cairo_fill(cr);
       },
       Kind::Empty},
      {"black", [](cairo_t* cr) { cairo_paint(cr); }, Kind::AllBlack},
      {"grey-gradient",
       [](cairo_t* cr) {
         cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 660, 460);
         cairo_pattern_add_color_stop_rgb(p, 0, 0.1, 0.1, 0.1);
         cairo_pattern_add_color_stop_rgb(p, 1, 0.95, 0.95, 0.95);
         cairo_set_source(cr, p);
         cairo_paint(cr);
         cairo_pattern_destroy(p);
       },
       Kind::Photo},
      {"colour-gradient",
       [](cairo_t* cr) {  // sky over a meadow, as in a holiday photo
         cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 460);
         cairo_pattern_add_color_stop_rgb(p, 0, 0.3, 0.5, 0.95);
         cairo_pattern_add_color_stop_rgb(p, 0.5, 0.8, 0.9, 1.0);
         cairo_pattern_add_color_stop_rgb(p, 0.55, 0.3, 0.7, 0.2);
         cairo_pattern_add_color_stop_rgb(p, 1, 0.5, 0.4, 0.1);
         cairo_set_source(cr, p);
         cairo_paint(cr);
         cairo_pattern_destroy(p);
       },
       Kind::ColourPhoto},
      {"red-lines",
       [](cairo_t* cr) {  // a drawing in coloured ink is still a drawing
         cairo_set_source_rgb(cr, 0.9, 0.1, 0.1);
         cairo_set_line_width(cr, 3);
         for (int k = 0; k < 12; ++k)
           cairo_rectangle(cr, 30 + 100 * (k % 6), 40 + 200 * (k / 6), 80, 150);
         cairo_stroke(cr);
       },
       Kind::LineDrawing},
  };
  for (const Case& c : cases) {
    const fs::path path = DrawPng(c.name, 660, 460, c.draw);
    const Loaded loaded = loadPicture(path.string());
    fs::remove(path);
    ASSERT_EQ(loaded.error, "") << c.name;
    EXPECT_EQ(classify(loaded.sheet), c.kind) << c.name;
  }
}

TEST(Picture, IsFittedAndCentredKeepingItsProportions) {
  struct Case {
    int w, h;
    int left, top, width, height;
  };
  const Case cases[] = {
      {330, 230, 0, 0, 660, 460},    // the page's shape, half size: scaled up to fill it
      {1000, 500, 0, 65, 660, 330},  // wide: full width, bars above and below
      {300, 600, 215, 0, 230, 460},  // tall: full height, bars left and right
      {660, 460, 0, 0, 660, 460},
  };
  for (const Case& c : cases) {
    const fs::path path = DrawPng("fit", c.w, c.h, [&](cairo_t* cr) {
      cairo_rectangle(cr, 0, 0, c.w, c.h);  // a black border marks the picture's edge
      cairo_set_line_width(cr, 8);
      cairo_stroke(cr);
    });
    const Loaded loaded = loadPicture(path.string());
    fs::remove(path);
    const Sheet& s = loaded.sheet;
    EXPECT_EQ(std::vector<int>({s.left, s.top, s.width, s.height}),
              std::vector<int>({c.left, c.top, c.width, c.height}))
        << c.w << " x " << c.h;
    EXPECT_LT(s.grey[size_t(s.top + 1) * kPageW + s.left + s.width / 2], 100) << "edge is ink";
    if (c.top > 0) {
      EXPECT_EQ(s.grey[size_t(c.top / 2) * kPageW + 330], 255) << "bar is paper";
    }
    if (c.left > 0) {
      EXPECT_EQ(s.grey[size_t(230) * kPageW + c.left / 2], 255) << "bar is paper";
    }
  }
}

}  // namespace
