// The colouring cursor (a crayon whose tip is the hot spot) and the program's icon.
#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>
#include <string>

#include "tools/artgen/art.h"
#include "tools/artgen/bmp_file.h"
#include "tools/artgen/icons.h"

namespace artgen {
namespace {

// Must match the hot spot on the CURSOR line of the resource script.
constexpr double kTipX = 2, kTipY = 29;

void drawCursor(Canvas& c) {
  cairo_t* cr = c.cr();
  // A light halo first, so the crayon shows on dark colours as well as on light ones.
  cairo_save(cr);
  cairo_translate(cr, kTipX + 0.5, kTipY + 0.5);
  cairo_rotate(cr, -M_PI / 4);
  cairo_move_to(cr, -0.5, 0);
  cairo_line_to(cr, 10, -6.5);
  cairo_line_to(cr, 37, -6.5);
  cairo_line_to(cr, 37, 6.5);
  cairo_line_to(cr, 10, 6.5);
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
  cairo_fill(cr);
  cairo_restore(cr);
  drawCrayon(cr, kTipX + 0.5, kTipY + 0.5, -M_PI / 4, 36, 10, rgb255(236, 60, 50));
}

// A painter's palette with paint dabs, and a crayon across it.
void drawIconArt(cairo_t* cr, double s) {
  cairo_save(cr);
  cairo_scale(cr, s / 32.0, s / 32.0);
  cairo_move_to(cr, 16, 2.5);
  cairo_curve_to(cr, 25, 2.5, 30.5, 8, 30.5, 15);
  cairo_curve_to(cr, 30.5, 22, 25, 26, 20, 24);
  cairo_curve_to(cr, 16, 22.5, 15, 29.5, 11, 29.5);
  cairo_curve_to(cr, 5, 29.5, 1.5, 23, 1.5, 16);
  cairo_curve_to(cr, 1.5, 8, 7.5, 2.5, 16, 2.5);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 0.93, 0.76, 0.5);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.38, 0.22, 0.1);
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);
  cairo_arc(cr, 11.5, 22.5, 2.6, 0, 2 * M_PI);
  cairo_set_source_rgb(cr, 0.38, 0.22, 0.1);
  cairo_fill(cr);
  const double dabs[5][2] = {{8, 11}, {14, 7.5}, {21, 8}, {25.5, 13.5}, {7, 17.5}};
  const Rgb colours[5] = {rgb255(240, 60, 50), rgb255(255, 205, 40), rgb255(70, 190, 80),
                          rgb255(60, 140, 235), rgb255(170, 90, 210)};
  for (int i = 0; i < 5; ++i) {
    cairo_arc(cr, dabs[i][0], dabs[i][1], 3.1, 0, 2 * M_PI);
    setColour(cr, colours[i]);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.38, 0.22, 0.1);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
  }
  drawCrayon(cr, 13.5, 27, -M_PI / 4 + 0.05, 21, 6, rgb255(60, 140, 235));
  cairo_restore(cr);
}

}  // namespace

void writeCursorAndIcon(const std::string& artDir) {
  Canvas cursor(32, 32);
  drawCursor(cursor);
  writeBmp(cursor, artDir + "/cursors/EditCursor.bmp", Depth::Bgra32);

  Canvas icon(32, 32);
  drawIconArt(icon.cr(), 32);
  writeBmp(icon, artDir + "/icons/PWKIcon.bmp", Depth::Bgra32);

  // The desktop's icon theme: every size a menu, a dock or a software centre asks for, each
  // drawn at its own size rather than scaled from another, and the same art as vectors.
  for (int size : kDesktopIconSizes) {
    Canvas sized(size, size);
    drawIconArt(sized.cr(), size);
    const std::string dir = std::to_string(size) + "x" + std::to_string(size);
    const std::string path = artDir + "/icons/hicolor/" + dir + "/apps/paintwick.png";
    makeParentDirs(path);
    cairo_surface_write_to_png(sized.surface(), path.c_str());
  }
  const std::string svg = artDir + "/icons/hicolor/scalable/apps/paintwick.svg";
  makeParentDirs(svg);
  cairo_surface_t* vector = cairo_svg_surface_create(svg.c_str(), 32, 32);
  cairo_t* cr = cairo_create(vector);
  drawIconArt(cr, 32);
  cairo_destroy(cr);
  cairo_surface_finish(vector);
  cairo_surface_destroy(vector);
}

}  // namespace artgen
