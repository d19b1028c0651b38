// The palette buttons: eight family emblems (91-98) and one picture per colour (101-324).
// Every picture is 46x90, the normal look in rows 0-44 over the chosen look in rows 45-89;
// only the left 45 columns are shown, so everything is centred on column 22.
#include <cmath>
#include <string>

#include "pages/base_colours.h"
#include "tools/artgen/art.h"
#include "tools/artgen/bmp_file.h"
#include "tools/artgen/icons.h"

namespace artgen {
namespace {

constexpr double kC = 22.5;  // centre of pixel 22

uint32_t hexOf(int index) {
  return uint32_t(aBaseColours[index][0]) << 16 | uint32_t(aBaseColours[index][1]) << 8 |
         aBaseColours[index][2];
}

Rgb colourOf(int index) {
  return rgb255(aBaseColours[index][0], aBaseColours[index][1], aBaseColours[index][2]);
}

// A square tile filling the whole button: raised with light top-left edges, or pressed in.
void drawTile(cairo_t* cr, double top, bool pressed) {
  const Rgb face = pressed ? rgb255(214, 188, 146) : rgb255(250, 236, 204);
  cairo_rectangle(cr, 0, top, 46, 45);
  setColour(cr, rgb255(120, 76, 36));
  cairo_fill(cr);
  cairo_rectangle(cr, 1, top + 1, 43, 43);
  setColour(cr, pressed ? rgb255(150, 110, 70) : rgb255(255, 252, 240));
  cairo_fill(cr);
  cairo_rectangle(cr, 3, top + 3, 41, 41);
  setColour(cr, pressed ? rgb255(246, 230, 198) : rgb255(196, 158, 110));
  cairo_fill(cr);
  cairo_rectangle(cr, 3, top + 3, 39, 39);
  setColour(cr, face);
  cairo_fill(cr);
}

void drawShade(Canvas& c, int index) {
  cairo_t* cr = c.cr();
  const Rgb colour = colourOf(index);
  const Rgb ring = rgb255(110, 78, 50);
  // Normal look: a dot of the colour inside a ring.
  drawTile(cr, 0, false);
  cairo_arc(cr, kC, kC, 14.5, 0, 2 * M_PI);
  setColour(cr, rgb255(255, 255, 255));
  cairo_fill_preserve(cr);
  setColour(cr, ring);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  cairo_arc(cr, kC, kC, 10.5, 0, 2 * M_PI);
  setColour(cr, shade(colour, 0.7));
  cairo_fill(cr);
  cairo_arc(cr, kC, kC, 10.0, 0, 2 * M_PI);
  setColour(cr, colour);
  cairo_fill(cr);
  // Chosen look: the whole button becomes the colour.
  drawTile(cr, 45, true);
  cairo_arc(cr, kC, 45 + kC, 19.5, 0, 2 * M_PI);
  setColour(cr, ring);
  cairo_fill(cr);
  cairo_arc(cr, kC, 45 + kC, 18.0, 0, 2 * M_PI);
  setColour(cr, colour);
  cairo_fill(cr);
}

// The family's character: a flower whose petals are six of its shades.
const int kPetals[8][6] = {
    {4, 6, 11, 9, 14, 26},  {3, 6, 17, 11, 16, 14}, {4, 7, 11, 16, 17, 8}, {1, 9, 15, 19, 24, 2},
    {4, 9, 11, 14, 17, 25}, {3, 7, 10, 18, 22, 27}, {0, 5, 9, 11, 20, 26}, {0, 5, 9, 12, 17, 21},
};

void drawEmblem(Canvas& c, int family) {
  cairo_t* cr = c.cr();
  for (int half = 0; half < 2; ++half) {
    const bool pressed = half == 1;
    const double top = 45.0 * half, sink = pressed ? 1.5 : 0;
    drawTile(cr, top, pressed);
    const double cx = kC + sink, cy = top + kC + sink;
    cairo_set_line_width(cr, 1.3);
    if (!pressed) {
      for (int i = 0; i < 6; ++i) {  // a soft shadow under the raised flower
        double a = i * M_PI / 3 - M_PI / 2;
        cairo_arc(cr, cx + 1.5 + 9 * std::cos(a), cy + 2 + 9 * std::sin(a), 7.5, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 0.3, 0.2, 0.1, 0.25);
        cairo_fill(cr);
      }
    }
    for (int i = 0; i < 6; ++i) {
      double a = i * M_PI / 3 - M_PI / 2;
      cairo_arc(cr, cx + 9 * std::cos(a), cy + 9 * std::sin(a), 7.5, 0, 2 * M_PI);
      Rgb petal = colourOf(28 * family + kPetals[family][i] + 1);
      setColour(cr, pressed ? shade(petal, 0.9) : petal);
      cairo_fill_preserve(cr);
      setColour(cr, rgb255(90, 60, 40));
      cairo_stroke(cr);
    }
    cairo_arc(cr, cx, cy, 5, 0, 2 * M_PI);
    setColour(cr, rgb255(255, 250, 235));
    cairo_fill_preserve(cr);
    setColour(cr, rgb255(90, 60, 40));
    cairo_stroke(cr);
    if (!pressed) {
      cairo_arc(cr, cx - 2, cy - 2, 1.6, 0, 2 * M_PI);
      setColour(cr, rgb255(255, 255, 255));
      cairo_fill(cr);
    }
  }
}

}  // namespace

void writePalettePictures(const std::string& artDir) {
  for (int family = 0; family < 8; ++family) {
    Canvas c(46, 90);
    drawEmblem(c, family);
    writeBmp(c, artDir + "/bitmaps/" + std::to_string(91 + family) + ".bmp", Depth::Indexed8);
  }
  for (int index = 1; index <= 224; ++index) {
    Canvas c(46, 90);
    drawShade(c, index);
    writeBmp(c, artDir + "/bitmaps/" + std::to_string(100 + index) + ".bmp", Depth::Indexed8,
             {hexOf(index)});
  }
}

}  // namespace artgen
