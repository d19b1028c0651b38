// Turning a grey picture of the page's size into a page a child can colour: an automatic ink
// level, specks away, thin lines thickened, small gaps closed, and the checks a page must pass.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/artgen/line_drawing.h"

namespace import {

using artgen::kPageH;
using artgen::kPageW;
using artgen::Page;

// The picture laid on the page: grey (0 black .. 255 white, paper where the picture is not)
// and how colourful each pixel is (0 grey .. 255 pure colour); `area` is where the picture
// itself lies, so that the margins around it do not count in its measures.
struct Sheet {
  std::vector<uint8_t> grey = std::vector<uint8_t>(size_t(kPageW) * kPageH, 255);
  std::vector<uint8_t> colour = std::vector<uint8_t>(size_t(kPageW) * kPageH, 0);
  int left = 0, top = 0, width = kPageW, height = kPageH;
};

// What kind of picture a sheet holds, from its tones alone. A line drawing is two tones, paper
// and ink, however much of each: at least kTwoTones of the picture lies within kToneBand of the
// paper's tone (without colour) or of a dark ink's tone. A picture of one light tone is Empty,
// of one dark tone AllBlack; anything else is a photo, a colour one when more than a tenth of
// it is colourful.
enum class Kind { LineDrawing, Empty, AllBlack, Photo, ColourPhoto };
inline constexpr double kTwoTones = 0.6;
inline constexpr int kToneBand = 24;
Kind classify(const Sheet& sheet);

// The grey level between ink and paper that best parts the picture's tones in two (the level
// that makes the two groups' variance between them largest). Pixels darker than it are ink.
int inkLevel(const Sheet& sheet);

// Each step of the making, on its own for the tests.
Page threshold(const Sheet& sheet, int level);
int removeInkSpecks(Page& page, int minPixels);  // 8-connected ink smaller than that: paper
void thickenThinLines(Page& page);               // ink runs of 1 pixel become 2
void closeGaps(Page& page);                      // gaps of up to 2 pixels in a line are closed
// Thickening and closing also fill narrow areas whole; an area of `before` of minPixels or more
// that `after` has lost entirely comes back as it was (it cannot touch any other area, so no
// closed gap opens again). Returns how many came back.
int keepWholeAreas(const Page& before, Page& after, int minPixels);

struct Made {
  Page page;
  int areas = 0;        // paper areas of kMinArea pixels or more
  double inkShare = 0;  // of the whole page
};
// Ink (8-connected) and paper (4-connected) of fewer pixels than this go.
inline constexpr int kMinSpeck = 20;
// An area a child can hit: this many pixels or more (a square of 15 x 15 about).
inline constexpr int kMinArea = 200;
// A page needs this many such areas: a ball on the page (its inside and the outside) is a page.
inline constexpr int kMinAreas = 2;
// The share of the page that is ink: at least (or the lines are too few or too thin to see)
// and at most (or the page is too dark to colour in).
inline constexpr double kMinInk = 0.005, kMaxInk = 0.35;
Made makeLineArt(const Sheet& sheet);

// Why a made page is not fit for the book, or "" when it is. These are the quality checks, the
// ones --force overrides.
std::string checkPage(const Made& made);
// Counts the areas a child can hit on a page, as makeLineArt does.
int countAreas(const Page& page);

}  // namespace import
