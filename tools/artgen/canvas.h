// A drawing surface for the generators: a cairo ARGB32 image with its context, and the small
// drawing helpers every picture shares (rounded shapes, gradients, text, colours).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

namespace artgen {

struct Rgb {
  double r, g, b;
};

// 0-255 components, as the palette table gives them.
inline Rgb rgb255(int r, int g, int b) {
  return {r / 255.0, g / 255.0, b / 255.0};
}
Rgb mix(Rgb a, Rgb b, double t);
Rgb shade(Rgb c, double factor);  // < 1 darker, > 1 lighter (towards white)

class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return surface_; }

  // Straight (not premultiplied) pixel access; flushes and marks the surface as needed.
  uint32_t pixel(int x, int y) const;  // 0xAARRGGBB
  void setPixel(int x, int y, uint32_t argb);
  // Copies a rectangle of another canvas to x, y of this one (plain source copy).
  void blit(const Canvas& from, int sx, int sy, int w, int h, int dx, int dy);

 private:
  int width_, height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

void setColour(cairo_t* cr, Rgb c, double alpha = 1.0);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);

enum class Weight { Regular, Bold };
// Text centred on cx with its baseline placed so the capital letters are centred on cy.
void centredText(cairo_t* cr, const std::string& text, double cx, double cy, double size,
                 Weight weight);
// Text starting at x, capitals centred on cy.
void leftText(cairo_t* cr, const std::string& text, double x, double cy, double size,
              Weight weight);
double textWidth(cairo_t* cr, const std::string& text, double size, Weight weight);
// Text with a darker outline under a lighter fill, for titles on busy backgrounds.
void outlinedText(cairo_t* cr, const std::string& text, double cx, double cy, double size, Rgb fill,
                  Rgb outline, double outlineWidth);

}  // namespace artgen
