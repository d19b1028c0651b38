// Making a page of a picture: the areas found, gaps closed, thin lines thickened, specks gone,
// and the pictures that are no line drawings told apart. Fixtures are drawn here with cairo.
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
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
  EXPECT_EQ(checkPage(made), "") << "three areas are a page for a small child";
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

namespace {

// ---- Every threshold on both sides of its boundary ----

Page Blank() {
  Page page;
  page.ink.assign(size_t(kPageW) * kPageH, 0);
  return page;
}

// `n` ink pixels in a row from (x, y), as one 8-connected piece.
void InkRun(Page& page, int x, int y, int n) {
  for (int i = 0; i < n; ++i) page.ink[size_t(y) * kPageW + x + i] = 1;
}

TEST(Thresholds, AnInkSpeckOfTheSpeckLimitStaysAndOneSmallerGoes) {
  Page page = Blank();
  InkRun(page, 10, 10, kMinSpeck - 1);
  InkRun(page, 10, 20, kMinSpeck);
  EXPECT_EQ(removeInkSpecks(page, kMinSpeck), 1);
  EXPECT_EQ(page.ink[size_t(10) * kPageW + 10], 0) << kMinSpeck - 1 << " pixels: a speck";
  EXPECT_EQ(page.ink[size_t(20) * kPageW + 10], 1) << kMinSpeck << " pixels: a mark";
}

TEST(Thresholds, AHoleOfPaperOfTheSpeckLimitStaysAndOneSmallerIsFilled) {
  for (const int size : {kMinSpeck - 1, kMinSpeck}) {
    Page page = Blank();
    // A box of ink whose inside is `size` pixels of paper in one row.
    for (int x = 99; x <= 100 + size; ++x) page.ink[size_t(49) * kPageW + x] = 1;
    for (int x = 99; x <= 100 + size; ++x) page.ink[size_t(51) * kPageW + x] = 1;
    page.ink[size_t(50) * kPageW + 99] = page.ink[size_t(50) * kPageW + 100 + size] = 1;
    artgen::fillSpecks(page, kMinSpeck);
    EXPECT_EQ(page.ink[size_t(50) * kPageW + 100], size < kMinSpeck ? 1 : 0) << size;
  }
}

TEST(Thresholds, AnAreaOfTheMinimumSizeCountsAndOneSmallerDoesNot) {
  for (const int size : {kMinArea - 1, kMinArea}) {
    Page page = Blank();
    // A closed ink ring round exactly `size` pixels (a row of size), the outside beyond it.
    for (int x = 9; x <= 10 + size; ++x) page.ink[size_t(9) * kPageW + x] = 1;
    for (int x = 9; x <= 10 + size; ++x) page.ink[size_t(11) * kPageW + x] = 1;
    page.ink[size_t(10) * kPageW + 9] = page.ink[size_t(10) * kPageW + 10 + size] = 1;
    EXPECT_EQ(countAreas(page), size < kMinArea ? 1 : 2) << size;
  }
}

Made WithShare(long inkPixels, int areas) {
  Made made;
  made.areas = areas;
  made.inkShare = double(inkPixels) / (double(kPageW) * kPageH);
  return made;
}

TEST(Thresholds, InkSharesAtTheLimitsPassAndOnePixelBeyondIsRefused) {
  const long pixels = long(kPageW) * kPageH;
  const long least = std::lround(kMinInk * pixels), most = std::lround(kMaxInk * pixels);
  EXPECT_EQ(checkPage(WithShare(least, 5)), "");
  EXPECT_EQ(checkPage(WithShare(most, 5)), "");
  EXPECT_EQ(checkPage(WithShare(least - 1, 5)).rfind("too little ink (0.50 % of the page", 0), 0u)
      << checkPage(WithShare(least - 1, 5));
  EXPECT_EQ(checkPage(WithShare(most + 1, 5)).rfind("too much ink (35.0 % of the page", 0), 0u)
      << checkPage(WithShare(most + 1, 5));
}

TEST(Thresholds, TheMinimumNumberOfAreasPassesAndOneFewerIsRefused) {
  EXPECT_EQ(checkPage(WithShare(20000, kMinAreas)), "");
  EXPECT_EQ(checkPage(WithShare(20000, kMinAreas - 1)),
            "only 1 area big enough to colour (at least 2 are needed): its lines close nothing "
            "in");
}

TEST(Thresholds, AToneBelowTheInkLevelIsInkAndTheLevelItselfIsPaper) {
  Sheet sheet;
  for (size_t i = 0; i < sheet.grey.size(); ++i) sheet.grey[i] = i % 10 == 0 ? 40 : 220;
  const int level = inkLevel(sheet);
  EXPECT_GT(level, 40);
  EXPECT_LE(level, 220);
  sheet.grey[0] = uint8_t(level - 1);
  sheet.grey[1] = uint8_t(level);
  const Page page = threshold(sheet, level);
  EXPECT_EQ(page.ink[0], 1) << "level - 1";
  EXPECT_EQ(page.ink[1], 0) << "level";
}

TEST(Thresholds, TwoTonesInTheirShareMakeADrawingAndOnePixelLessAPhoto) {
  // Paper (white) and a middle grey that is neither paper nor ink.
  const long pixels = long(kPageW) * kPageH;
  const long needed = long(std::ceil(kTwoTones * double(pixels)));
  for (const long paper : {needed, needed - 1}) {
    Sheet sheet;
    for (long i = 0; i < pixels; ++i) sheet.grey[size_t(i)] = i < paper ? 255 : 160;
    EXPECT_EQ(classify(sheet), paper == needed ? Kind::LineDrawing : Kind::Photo) << paper;
  }
}

// ---- A table of drawings: thin lines at every scale keep every line ----

struct Segment {
  double x0, y0, x1, y1;  // in page units (0..660, 0..460)
};
// Open strokes straight and at angles, apart from each other.
const Segment kSegments[] = {
    {40, 40, 300, 40},     // level
    {40, 80, 40, 420},     // upright
    {80, 80, 300, 300},    // 45 degrees
    {100, 420, 320, 300},  // shallow, rising
    {360, 60, 420, 420},   // steep
    {450, 60, 620, 160},   // 30 degrees
    {620, 220, 460, 420},  // steep falling
};

// How many points along the segments, one every page pixel, have ink within one pixel.
double LineKept(const Page& page) {
  long points = 0, inked = 0;
  for (const Segment& s : kSegments) {
    const double length = std::hypot(s.x1 - s.x0, s.y1 - s.y0);
    for (double t = 4; t <= length - 4; t += 1) {
      const double x = s.x0 + (s.x1 - s.x0) * t / length, y = s.y0 + (s.y1 - s.y0) * t / length;
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx) {
          const int px = int(std::floor(x)) + dx, py = int(std::floor(y)) + dy;
          found = px >= 0 && py >= 0 && px < kPageW && py < kPageH &&
                  page.ink[size_t(py) * kPageW + px];
        }
      ++points;
      inked += found;
    }
  }
  return double(inked) / double(points);
}

TEST(Lines, LinesOfOneToThreePixelsAtOneToSixTimesThePageStayWhole) {
  for (const int width : {1, 2, 3}) {
    for (const double scale : {1.0, 1.5, 2.0, 3.0, 4.0, 5.0, 6.0}) {
      const int w = int(std::lround(kPageW * scale)), h = int(std::lround(kPageH * scale));
      const fs::path path = DrawPng("lines", w, h, [&](cairo_t* cr) {
        // A bold outline beside them, as a drawing has: the ink level is not the thin lines'.
        cairo_set_line_width(cr, 4 * scale);
        cairo_rectangle(cr, 10 * scale, 10 * scale, 640 * scale, 440 * scale);
        cairo_stroke(cr);
        cairo_set_line_width(cr, width);
        for (const Segment& s : kSegments) {
          cairo_move_to(cr, s.x0 * scale, s.y0 * scale);
          cairo_line_to(cr, s.x1 * scale, s.y1 * scale);
        }
        cairo_stroke(cr);
      });
      const Loaded loaded = loadPicture(path.string());
      fs::remove(path);
      ASSERT_EQ(loaded.error, "");
      const Made made = makeLineArt(loaded.sheet);
      EXPECT_EQ(LineKept(made.page), 1.0) << width << " px at " << scale << " x";
      // Lines are thickened to at least two pixels, and never grow into blobs.
      EXPECT_LT(made.inkShare, 0.08) << width << " px at " << scale << " x";
    }
  }
}

TEST(Lines, AnSvgOfHairlinesSixTimesThePageKeepsThemToo) {
  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"3960\" height=\"2760\">"
      "<g stroke=\"black\" stroke-width=\"1\" fill=\"none\">";
  for (const Segment& s : kSegments)
    svg += "<line x1=\"" + std::to_string(s.x0 * 6) + "\" y1=\"" + std::to_string(s.y0 * 6) +
           "\" x2=\"" + std::to_string(s.x1 * 6) + "\" y2=\"" + std::to_string(s.y1 * 6) + "\"/>";
  svg += "</g></svg>";
  const fs::path path =
      fs::temp_directory_path() / ("pw-import-" + std::to_string(getpid()) + "-hair.svg");
  std::ofstream(path) << svg;
  const Loaded loaded = loadPicture(path.string());
  fs::remove(path);
  ASSERT_EQ(loaded.error, "");
  EXPECT_EQ(LineKept(makeLineArt(loaded.sheet).page), 1.0);
}

// ---- Simple pages of a few areas, and pages that look scanned ----

TEST(SimplePages, TwoToNineAreasAreEachAPage) {
  for (int areas = 2; areas <= 9; ++areas) {
    const Made made = MakeFrom(DrawPng("simple", 660, 460, [&](cairo_t* cr) {
      cairo_set_line_width(cr, 4);
      for (int k = 0; k < areas - 1; ++k) {  // circles apart: each inside, and the outside
        cairo_new_sub_path(cr);
        cairo_arc(cr, 80 + 165 * (k % 4), 120 + 220 * (k / 4), 70, 0, 2 * M_PI);
      }
      cairo_stroke(cr);
    }));
    EXPECT_EQ(made.areas, areas);
    EXPECT_EQ(checkPage(made), "") << areas << " areas";
  }
}

TEST(SimplePages, AHouseWithADoorTwoWindowsASunAndATreeIsAPage) {
  const Made made = MakeFrom(DrawPng("house", 660, 460, [](cairo_t* cr) {
    cairo_set_line_width(cr, 5);
    cairo_rectangle(cr, 150, 200, 240, 200);  // the house
    cairo_move_to(cr, 140, 200);              // its roof
    cairo_line_to(cr, 270, 90);
    cairo_line_to(cr, 400, 200);
    cairo_close_path(cr);
    cairo_rectangle(cr, 245, 300, 50, 100);  // the door
    cairo_rectangle(cr, 175, 230, 50, 45);   // two windows
    cairo_rectangle(cr, 315, 230, 50, 45);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 560, 80, 45, 0, 2 * M_PI);  // the sun
    cairo_new_sub_path(cr);
    cairo_arc(cr, 540, 250, 60, 0, 2 * M_PI);  // the tree's crown and trunk
    cairo_rectangle(cr, 525, 310, 30, 90);
    cairo_stroke(cr);
  }));
  EXPECT_EQ(made.areas, 9) << "house, roof, door, two windows, sun, crown, trunk, outside";
  EXPECT_EQ(checkPage(made), "");
}

TEST(SimplePages, AScannedPageWithGreyPaperAndNoiseKeepsItsAreas) {
  for (const int paper : {200, 225, 245}) {
    Loaded scan =
        loadPicture(DrawPng("scan", 1320, 920, [&](cairo_t* cr) {
                      cairo_set_source_rgb(cr, paper / 255.0, paper / 255.0, paper / 255.0 * 0.95);
                      cairo_paint(cr);
                      cairo_set_source_rgb(cr, 0.25, 0.25, 0.3);  // pencil grey
                      cairo_set_line_width(cr, 5);
                      for (int k = 0; k < 12; ++k)
                        cairo_rectangle(cr, 60 + 200 * (k % 6), 80 + 400 * (k / 6), 160, 300);
                      cairo_stroke(cr);
                    }).string());
    ASSERT_EQ(scan.error, "");
    std::mt19937 random(paper);
    std::normal_distribution<double> noise(0, 8);
    for (int y = scan.sheet.top; y < scan.sheet.top + scan.sheet.height; ++y)
      for (int x = scan.sheet.left; x < scan.sheet.left + scan.sheet.width; ++x) {
        uint8_t& v = scan.sheet.grey[size_t(y) * kPageW + x];
        v = uint8_t(std::clamp(int(v + noise(random)), 0, 255));
      }
    EXPECT_EQ(classify(scan.sheet), Kind::LineDrawing) << paper;
    const Made made = makeLineArt(scan.sheet);
    EXPECT_EQ(made.areas, 13) << "paper " << paper;
    EXPECT_GT(made.inkShare, kMinInk);
    EXPECT_LT(made.inkShare, 0.15) << "the noise on the paper is no ink";
    EXPECT_EQ(checkPage(made), "");
  }
}

TEST(SimplePages, DenseStripesAreADrawingWithTooMuchInkNotAPhoto) {
  const Loaded loaded = loadPicture(DrawPng(
                                        "stripes", 660, 460,
                                        [](cairo_t* cr) {
                                          for (int x = 0; x < 660; x += 6)
                                            cairo_rectangle(cr, x, 0, 4, 460);
                                          cairo_fill(cr);
                                        },
                                        CAIRO_ANTIALIAS_NONE)
                                        .string());
  ASSERT_EQ(loaded.error, "");
  EXPECT_EQ(classify(loaded.sheet), Kind::LineDrawing);
  EXPECT_EQ(checkPage(makeLineArt(loaded.sheet)).rfind("too much ink", 0), 0u);
}

}  // namespace
