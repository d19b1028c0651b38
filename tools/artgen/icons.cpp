/*
 * Draws the button pictures as cairo vector shapes. drawIcon moves the origin to the picture's
 * centre, clears the path and calls a helper such as door or info, which places its points as
 * fractions of the size s. Each shape is a path used up by its fill or stroke, so the next one
 * starts empty. Later shapes paint over earlier ones, which makes the drawing order part of the
 * picture. Line joins, caps and widths set on the way last until the enclosing cairo_restore.
 */
#include "tools/artgen/icons.h"

#include <algorithm>
#include <cmath>

namespace artgen {
namespace {

const Rgb kOutline = rgb255(60, 40, 30);

// Uses up the current path. The stroke is centred on the path, so half of `width` lies outside the
// shape and half covers the fill, which therefore has to go first.
void outlineAndFill(cairo_t* cr, Rgb fill, double width) {
  setColour(cr, fill);
  cairo_fill_preserve(cr);
  setColour(cr, kOutline);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

void door(cairo_t* cr, double s) {
  // An open door with a green arrow stepping out of it.
  roundedRect(cr, -0.42 * s, -0.5 * s, 0.5 * s, s, 0.06 * s);
  outlineAndFill(cr, rgb255(250, 246, 236), s * 0.07);
  cairo_move_to(cr, -0.42 * s, -0.5 * s);
  cairo_line_to(cr, -0.08 * s, -0.38 * s);
  cairo_line_to(cr, -0.08 * s, 0.56 * s);
  cairo_line_to(cr, -0.42 * s, 0.5 * s);
  cairo_close_path(cr);
  outlineAndFill(cr, rgb255(176, 98, 44), s * 0.07);
  cairo_arc(cr, -0.15 * s, 0.05 * s, 0.05 * s, 0, 2 * M_PI);
  setColour(cr, rgb255(255, 214, 64));
  cairo_fill(cr);
  cairo_move_to(cr, 0.05 * s, -0.09 * s);
  cairo_line_to(cr, 0.25 * s, -0.09 * s);
  cairo_line_to(cr, 0.25 * s, -0.24 * s);
  cairo_line_to(cr, 0.52 * s, 0.02 * s);
  cairo_line_to(cr, 0.25 * s, 0.28 * s);
  cairo_line_to(cr, 0.25 * s, 0.13 * s);
  cairo_line_to(cr, 0.05 * s, 0.13 * s);
  cairo_close_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  outlineAndFill(cr, rgb255(70, 190, 80), s * 0.06);
}

void printer(cairo_t* cr, double s, bool cog) {
  // Painted back to front: the body starts at -0.2 and hides the lower part of the paper, which
  // ends at -0.05; the printed sheet then covers the body from 0.12 down.
  roundedRect(cr, -0.27 * s, -0.5 * s, 0.54 * s, 0.45 * s, 0.03 * s);  // paper going in
  outlineAndFill(cr, rgb255(255, 255, 255), s * 0.06);
  roundedRect(cr, -0.5 * s, -0.2 * s, s, 0.48 * s, 0.1 * s);  // body
  outlineAndFill(cr, rgb255(110, 150, 220), s * 0.07);
  roundedRect(cr, -0.3 * s, 0.12 * s, 0.6 * s, 0.4 * s, 0.03 * s);  // printed sheet
  outlineAndFill(cr, rgb255(255, 255, 255), s * 0.06);
  const Rgb stripes[3] = {rgb255(240, 70, 60), rgb255(255, 190, 40), rgb255(70, 180, 90)};
  for (int i = 0; i < 3; ++i) {
    cairo_rectangle(cr, -0.2 * s, (0.22 + 0.09 * i) * s, 0.4 * s, 0.05 * s);
    setColour(cr, stripes[i]);
    cairo_fill(cr);
  }
  cairo_arc(cr, 0.34 * s, -0.06 * s, 0.05 * s, 0, 2 * M_PI);
  setColour(cr, rgb255(120, 230, 90));
  cairo_fill(cr);
  if (cog) {
    cairo_save(cr);
    cairo_translate(cr, 0.38 * s, -0.38 * s);
    // Sixteen points 22.5 degrees apart, alternately at 0.23 and 0.17 of s, give eight teeth. On
    // the empty path the first cairo_line_to acts as a move.
    cairo_new_path(cr);
    for (int i = 0; i < 16; ++i) {
      double a = i * M_PI / 8;
      double r = (i % 2 ? 0.17 : 0.23) * s;
      cairo_line_to(cr, r * std::cos(a), r * std::sin(a));
    }
    cairo_close_path(cr);
    outlineAndFill(cr, rgb255(255, 200, 60), s * 0.05);
    cairo_arc(cr, 0, 0, 0.07 * s, 0, 2 * M_PI);
    setColour(cr, kOutline);
    cairo_fill(cr);
    cairo_restore(cr);
  }
}

void eraser(cairo_t* cr, double s) {
  cairo_save(cr);
  // Angles grow clockwise because y points down, so -0.6 radians lifts the right-hand end. The
  // restore comes before the sparkles, which are placed in unrotated coordinates.
  cairo_rotate(cr, -0.6);
  roundedRect(cr, -0.5 * s, -0.22 * s, 0.55 * s, 0.44 * s, 0.08 * s);
  outlineAndFill(cr, rgb255(255, 150, 180), s * 0.07);
  roundedRect(cr, 0.05 * s, -0.22 * s, 0.45 * s, 0.44 * s, 0.08 * s);
  outlineAndFill(cr, rgb255(90, 160, 240), s * 0.07);
  cairo_restore(cr);
  // Sparkles: the page comes out clean.
  setColour(cr, rgb255(255, 220, 60));
  starPath(cr, 0.38 * s, 0.36 * s, 0.17 * s, 0.07 * s);
  cairo_fill(cr);
  starPath(cr, -0.4 * s, -0.38 * s, 0.12 * s, 0.05 * s);
  cairo_fill(cr);
}

void info(cairo_t* cr, double s) {
  cairo_arc(cr, 0, 0, 0.47 * s, 0, 2 * M_PI);
  outlineAndFill(cr, rgb255(60, 130, 230), s * 0.07);
  setColour(cr, rgb255(255, 255, 255));
  cairo_arc(cr, 0, -0.24 * s, 0.08 * s, 0, 2 * M_PI);
  cairo_fill(cr);
  roundedRect(cr, -0.07 * s, -0.08 * s, 0.14 * s, 0.38 * s, 0.05 * s);
  cairo_fill(cr);
}

void arrow(cairo_t* cr, double s, bool up) {
  double d = up ? -1 : 1;
  cairo_move_to(cr, 0, d * 0.5 * s);
  cairo_line_to(cr, 0.45 * s, d * 0.02 * s);
  cairo_line_to(cr, 0.18 * s, d * 0.02 * s);
  cairo_line_to(cr, 0.18 * s, -d * 0.45 * s);
  cairo_line_to(cr, -0.18 * s, -d * 0.45 * s);
  cairo_line_to(cr, -0.18 * s, d * 0.02 * s);
  cairo_line_to(cr, -0.45 * s, d * 0.02 * s);
  cairo_close_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  outlineAndFill(cr, rgb255(255, 255, 255), s * 0.08);
}

// The path as a thick round-ended stroke of `colour` inside a wider outline.
void strokeOutlined(cairo_t* cr, double s, double width, Rgb colour) {
  // Strokes one path twice, the wide dark pass first. That pass is fixed at 0.3 * s, so `width`
  // must stay below 0.3 for an outline to show: 0.16 leaves (0.3 - 0.16) / 2 = 0.07 * s on each
  // side.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 0.3 * s);
  setColour(cr, kOutline);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, width * s);
  setColour(cr, colour);
  cairo_stroke(cr);
}

// A thick arrow bending over the top, its head on the left (back) or the right (forward).
void turnArrow(cairo_t* cr, double s, bool back) {
  cairo_save(cr);
  if (back) cairo_scale(cr, -1, 1);
  cairo_new_path(cr);
  cairo_arc(cr, 0, 0.2 * s, 0.38 * s, M_PI, 1.85 * M_PI);
  strokeOutlined(cr, s, 0.16, rgb255(255, 255, 255));
  // The arc's end point, where the head goes: at 1.85 * pi, or 333 degrees, about (0.34, 0.03) *
  // s. The head points right; the scale by -1 above mirrors it for back.
  const double hx = 0.38 * s * std::cos(1.85 * M_PI),
               hy = 0.2 * s + 0.38 * s * std::sin(1.85 * M_PI);
  cairo_move_to(cr, hx + 0.26 * s, hy + 0.02 * s);
  cairo_line_to(cr, hx - 0.12 * s, hy - 0.22 * s);
  cairo_line_to(cr, hx - 0.1 * s, hy + 0.26 * s);
  cairo_close_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  outlineAndFill(cr, rgb255(255, 255, 255), s * 0.08);
  cairo_restore(cr);
}

void check(cairo_t* cr, double s) {
  cairo_move_to(cr, -0.42 * s, 0.0);
  cairo_line_to(cr, -0.12 * s, 0.32 * s);
  cairo_line_to(cr, 0.45 * s, -0.36 * s);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  strokeOutlined(cr, s, 0.18, rgb255(90, 210, 90));
}

void star(cairo_t* cr, double s) {
  starPath(cr, 0, 0.03 * s, 0.52 * s, 0.23 * s);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  outlineAndFill(cr, rgb255(255, 212, 50), s * 0.07);
  setColour(cr, kOutline);
  cairo_arc(cr, -0.1 * s, -0.02 * s, 0.035 * s, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_arc(cr, 0.1 * s, -0.02 * s, 0.035 * s, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_arc(cr, 0, 0.06 * s, 0.1 * s, 0.2, M_PI - 0.2);
  cairo_set_line_width(cr, 0.045 * s);
  cairo_stroke(cr);
}

}  // namespace

// Adds ten corners 36 degrees apart, even ones on the outer radius and odd ones on the inner, the
// first straight up when rotation is 0. Anything already in the path stays, and filling is left to
// the caller.
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, double rotation) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < 10; ++i) {
    double a = -M_PI / 2 + rotation + i * M_PI / 5;
    double r = i % 2 ? inner : outer;
    cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

// Works with the tip at the origin and the crayon along +x. The cone takes 1.1 * thickness, so
// length must exceed that to leave a body. With length 36 and thickness 10 the cone is 11 and the
// body 25, the wrapper runs from 17.25 to 31 and the stripes start at 19 and 29. Expects an empty
// path, since the first fill would take in any leftovers.
void drawCrayon(cairo_t* cr, double tipX, double tipY, double angle, double length,
                double thickness, Rgb colour) {
  cairo_save(cr);
  cairo_translate(cr, tipX, tipY);
  cairo_rotate(cr, angle);
  const double t = thickness / 2, cone = thickness * 1.1;
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // Body, then the paper wrapper with two stripes, then the sharpened tip.
  cairo_rectangle(cr, cone, -t, length - cone, thickness);
  setColour(cr, colour);
  cairo_fill_preserve(cr);
  setColour(cr, kOutline);
  cairo_set_line_width(cr, std::max(1.0, thickness * 0.12));
  cairo_stroke(cr);
  cairo_rectangle(cr, cone + (length - cone) * 0.25, -t, (length - cone) * 0.55, thickness);
  setColour(cr, shade(colour, 1.35));
  cairo_fill(cr);
  setColour(cr, shade(colour, 0.7));
  for (double f : {0.32, 0.72}) {
    cairo_rectangle(cr, cone + (length - cone) * f, -t, std::max(1.0, thickness * 0.15), thickness);
    cairo_fill(cr);
  }
  cairo_move_to(cr, 0, 0);
  cairo_line_to(cr, cone, -t);
  cairo_line_to(cr, cone, t);
  cairo_close_path(cr);
  setColour(cr, shade(colour, 0.85));
  cairo_fill_preserve(cr);
  setColour(cr, kOutline);
  cairo_stroke(cr);
  // The wrapper and stripes span the full thickness and have covered the inner half of the body's
  // outline, so it is stroked again with the width and colour still set.
  cairo_rectangle(cr, cone, -t, length - cone, thickness);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void drawIcon(cairo_t* cr, Icon icon, double cx, double cy, double size) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // cairo_save does not cover the path, so leftovers from the caller are dropped here; otherwise
  // they would join the first shape.
  cairo_new_path(cr);
  switch (icon) {
    case Icon::Door:
      door(cr, size);
      break;
    case Icon::Printer:
      printer(cr, size, false);
      break;
    case Icon::PrinterCog:
      printer(cr, size, true);
      break;
    case Icon::Eraser:
      eraser(cr, size);
      break;
    case Icon::Info:
      info(cr, size);
      break;
    case Icon::ArrowUp:
      arrow(cr, size, true);
      break;
    case Icon::ArrowDown:
      arrow(cr, size, false);
      break;
    case Icon::TurnBack:
      turnArrow(cr, size, true);
      break;
    case Icon::TurnForward:
      turnArrow(cr, size, false);
      break;
    case Icon::Check:
      check(cr, size);
      break;
    case Icon::Star:
      star(cr, size);
      break;
    case Icon::Crayon:
      // From the lower left up to the right: 1.25 * size at 45 degrees is about 0.88 each way, so
      // the blunt end is centred near (0.43, -0.43) * size.
      drawCrayon(cr, -0.45 * size, 0.45 * size, -M_PI / 4, size * 1.25, size * 0.3,
                 rgb255(240, 80, 60));
      break;
  }
  cairo_restore(cr);
}

}  // namespace artgen
