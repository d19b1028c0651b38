// The wooden frame of the colouring screen, its title plate and the strip of page titles.
#include <algorithm>
#include <cmath>

#include "tools/artgen/art.h"
#include "tools/artgen/bmp_file.h"
#include "tools/artgen/wood.h"

namespace artgen {
namespace {

constexpr int kScreenW = 800, kScreenH = 600, kSide = 70;
constexpr double kPlateX = 400, kPlateY = 566;

// Which board of the mitred frame a pixel belongs to: 0 top, 1 bottom, 2 left, 3 right.
int boardOf(int x, int y) {
  int top = y, bottom = kScreenH - 1 - y, left = x, right = kScreenW - 1 - x;
  int m = std::min({top, bottom, left, right});
  if (m == top) return 0;
  if (m == bottom) return 1;
  if (m == left) return 2;
  return 3;
}

// Distance to the outer edge and to the opening; light falls from the top left.
double bevel(int x, int y) {
  const int outer = std::min({x, y, kScreenW - 1 - x, kScreenH - 1 - y});
  const int inner =
      std::min({x - (kSide - 1), y - (kSide - 1), kScreenW - kSide - x, kScreenH - kSide - y});
  const int board = boardOf(x, y);
  double f = 1.0;
  if (outer < 4) f *= (board == 0 || board == 2) ? 1.18 : 0.72;  // outer edge catches the light
  if (-inner < 6 && -inner >= 0) {
    // The lip around the opening: the inner edge falls into shadow on top and left.
    f *= (board == 0 || board == 2) ? 0.62 + 0.06 * -inner : 1.12;
  }
  // A groove moulded along the middle of each board.
  int depth = std::min(outer, -inner);
  if (depth == 30 || depth == 31) f *= 0.8;
  if (depth == 32) f *= 1.12;
  return f;
}

void drawPlate(cairo_t* cr) {
  // Drop shadow, brass rim, cream face: the face is one flat colour, so the title row that
  // is copied onto it matches it exactly.
  ellipsePath(cr, kPlateX + 1.5, kPlateY + 2.5, 79, 25);
  cairo_set_source_rgba(cr, 0.25, 0.12, 0.02, 0.45);
  cairo_fill(cr);
  ellipsePath(cr, kPlateX, kPlateY, 78, 25);
  cairo_pattern_t* rim = cairo_pattern_create_linear(0, kPlateY - 25, 0, kPlateY + 25);
  cairo_pattern_add_color_stop_rgb(rim, 0, 1.0, 0.88, 0.45);
  cairo_pattern_add_color_stop_rgb(rim, 0.5, 0.86, 0.62, 0.18);
  cairo_pattern_add_color_stop_rgb(rim, 1, 0.62, 0.40, 0.10);
  cairo_set_source(cr, rim);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(rim);
  cairo_set_source_rgb(cr, 0.42, 0.25, 0.08);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  ellipsePath(cr, kPlateX, kPlateY, 74, 21);
  setColour(cr, fromHex(kPlateCream));
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.55, 0.36, 0.12);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // Two little screws hold the plate.
  for (double sx : {kPlateX - 64.0, kPlateX + 64.0}) {
    cairo_arc(cr, sx, kPlateY, 2.6, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.7, 0.6, 0.45);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.35, 0.25, 0.12);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    cairo_move_to(cr, sx - 1.8, kPlateY - 1.2);
    cairo_line_to(cr, sx + 1.8, kPlateY + 1.2);
    cairo_stroke(cr);
  }
}

}  // namespace

std::unique_ptr<Canvas> drawFrame() {
  auto frame = std::make_unique<Canvas>(kScreenW, kScreenH);
  for (int y = 0; y < kScreenH; ++y)
    for (int x = 0; x < kScreenW; ++x) {
      bool opening = x >= kSide && x < kScreenW - kSide && y >= kSide && y < kScreenH - kSide;
      if (opening) {
        frame->setPixel(x, y, 0xFFEFEFEF);
        continue;
      }
      int board = boardOf(x, y);
      Rgb c = woodAt(x, y, board < 2 ? Grain::Horizontal : Grain::Vertical, 11 + board * 31);
      c = shade(c, bevel(x, y));
      frame->setPixel(x, y,
                      0xFF000000u | uint32_t(std::min(255.0, c.r * 255)) << 16 |
                          uint32_t(std::min(255.0, c.g * 255)) << 8 |
                          uint32_t(std::min(255.0, c.b * 255)));
    }
  // The mitre joints, a thin dark seam from each outer corner to the opening's corner.
  cairo_t* cr = frame->cr();
  cairo_set_source_rgba(cr, 0.3, 0.15, 0.05, 0.5);
  cairo_set_line_width(cr, 1);
  const double seams[4][4] = {
      {0, 0, 70, 70}, {800, 0, 730, 70}, {0, 600, 70, 530}, {800, 600, 730, 530}};
  for (const auto& s : seams) {
    cairo_move_to(cr, s[0], s[1]);
    cairo_line_to(cr, s[2], s[3]);
    cairo_stroke(cr);
  }
  drawPlate(cr);
  return frame;
}

void writeFrame(const Canvas& frame, const std::string& artDir) {
  Canvas topBottom(800, 140);
  topBottom.blit(frame, 0, 0, 800, 70, 0, 0);
  topBottom.blit(frame, 0, 530, 800, 70, 0, 70);
  writeBmp(topBottom, artDir + "/bitmaps/TopBottomBorder.bmp", Depth::Rgb24);

  Canvas leftRight(140, 460);
  leftRight.blit(frame, 0, 70, 70, 460, 0, 0);
  leftRight.blit(frame, 730, 70, 70, 460, 70, 0);
  writeBmp(leftRight, artDir + "/bitmaps/LeftRightBorder.bmp", Depth::Rgb24);

  // The title plate's face, one flat colour: the program letters the page's title on it.
  Canvas titles(140, 10);
  setColour(titles.cr(), fromHex(kPlateCream));
  cairo_paint(titles.cr());
  writeBmp(titles, artDir + "/bitmaps/Titles.bmp", Depth::Indexed8, {kPlateCream});
}

}  // namespace artgen
