/*
 * Wraps a cairo image surface and its context, with helpers for colours, paths and text. Shapes go
 * through the context, while single pixels are read and written straight in the surface memory,
 * which cairo keeps premultiplied by alpha; callers see straight alpha. The path helpers only add
 * an outline, and the caller then fills or strokes it.
 */
#include "tools/artgen/canvas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace artgen {

Rgb mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Up to 1 the factor scales towards black; above 1 the excess is the share mixed in from white. At
// 1.28 a channel of 0.2 becomes 0.2 + 0.8 * 0.28 = 0.424, and from 2 on the result is plain white.
Rgb shade(Rgb c, double factor) {
  if (factor <= 1.0) return {c.r * factor, c.g * factor, c.b * factor};
  return mix(c, {1, 1, 1}, std::min(1.0, factor - 1.0));
}

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {
  // Cairo reports failure through an error surface, not a null pointer, so the status has to be
  // asked for.
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot create a surface");
  cr_ = cairo_create(surface_);
}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

uint32_t Canvas::pixel(int x, int y) const {
  // Drawing still pending in cairo must reach the memory before it is read directly.
  cairo_surface_flush(surface_);
  const unsigned char* row =
      cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
  uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
  uint32_t a = p >> 24;
  // A fully clear pixel has no colour to recover, and leaving here avoids dividing by zero.
  if (a == 0) return 0;
  if (a == 255) return p;
  // Undoes the premultiplication, rounding to nearest: a stored 64 at alpha 128 gives (16320 + 64)
  // / 128 = 128.
  auto un = [a](uint32_t v) { return std::min<uint32_t>(255, (v * 255 + a / 2) / a); };
  return a << 24 | un((p >> 16) & 255) << 16 | un((p >> 8) & 255) << 8 | un(p & 255);
}

void Canvas::setPixel(int x, int y, uint32_t argb) {
  cairo_surface_flush(surface_);
  unsigned char* row =
      cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
  uint32_t a = argb >> 24;
  auto pre = [a](uint32_t v) { return (v * a + 127) / 255; };
  reinterpret_cast<uint32_t*>(row)[x] =
      a << 24 | pre((argb >> 16) & 255) << 16 | pre((argb >> 8) & 255) << 8 | pre(argb & 255);
  // Cairo has to be told that the memory changed behind its back, or it may go on using older
  // contents.
  cairo_surface_mark_dirty_rectangle(surface_, x, y, 1, 1);
}

void Canvas::blit(const Canvas& from, int sx, int sy, int w, int h, int dx, int dy) {
  cairo_save(cr_);
  // SOURCE replaces the target pixels, alpha included, where the default operator would blend over
  // them.
  cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
  // Shifts the source so that its (sx, sy) lands on (dx, dy): copying from x 12 to 0 places it at
  // -12.
  cairo_set_source_surface(cr_, from.surface(), dx - sx, dy - sy);
  cairo_rectangle(cr_, dx, dy, w, h);
  cairo_fill(cr_);
  cairo_restore(cr_);
}

void setColour(cairo_t* cr, Rgb c, double alpha) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Keeps opposite corners from overlapping: a box 10 wide asked for radius 12 gets 5.
  r = std::min({r, w / 2, h / 2});
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  // The path outlives the restore but the scaling does not, so a later stroke has an even width.
  // Both radii must be non-zero, as cairo rejects a scale of 0.
  cairo_restore(cr);
}

static void selectFont(cairo_t* cr, double size, Weight weight) {
  cairo_select_font_face(
      cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
      weight == Weight::Bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
}

double textWidth(cairo_t* cr, const std::string& text, double size, Weight weight) {
  selectFont(cr, size, weight);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  // The advance includes the space around the glyphs, not just their ink. The font stays selected
  // afterwards, which outlinedText relies on.
  return ext.x_advance;
}

// Capital height of DejaVu Sans is 0.729 of the em.
static double baselineFor(double cy, double size) {
  // Y grows downwards, so the baseline lies half a capital below the centre: 7.29 at size 20.
  return cy + size * 0.729 / 2;
}

void leftText(cairo_t* cr, const std::string& text, double x, double cy, double size,
              Weight weight) {
  selectFont(cr, size, weight);
  cairo_move_to(cr, x, baselineFor(cy, size));
  cairo_show_text(cr, text.c_str());
}

void centredText(cairo_t* cr, const std::string& text, double cx, double cy, double size,
                 Weight weight) {
  double w = textWidth(cr, text, size, weight);
  leftText(cr, text, cx - w / 2, cy, size, weight);
}

void outlinedText(cairo_t* cr, const std::string& text, double cx, double cy, double size, Rgb fill,
                  Rgb outline, double outlineWidth) {
  double w = textWidth(cr, text, size, Weight::Bold);
  cairo_move_to(cr, cx - w / 2, baselineFor(cy, size));
  cairo_text_path(cr, text.c_str());
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, outlineWidth);
  setColour(cr, outline);
  // The stroke goes first and keeps the path; the fill then covers its inner half, so a width of 3
  // shows about 1.5 outside the letters.
  cairo_stroke_preserve(cr);
  setColour(cr, fill);
  cairo_fill(cr);
}

}  // namespace artgen
