// The intro screen's pictures, the dialogs' panels and the goodbye picture. Their words (but the
// book's name on the intro's picture) are lettered by the program over them: screen/art_words.h
// says where.
#include <cmath>

#include "screen/art_words.h"
#include "tools/artgen/art.h"
#include "tools/artgen/bmp_file.h"
#include "tools/artgen/icons.h"
#include "tools/artgen/wood.h"

namespace artgen {
namespace {

const Rgb kBrown = rgb255(84, 48, 22);
const Rgb kRainbow[6] = {rgb255(240, 70, 60), rgb255(250, 150, 40), rgb255(252, 214, 50),
                         rgb255(90, 190, 80), rgb255(70, 150, 230), rgb255(150, 100, 210)};

// The dot has a radius of 1.9 about the centre of an 8x8 tile, so it stays clear of the edges and
// the tiles repeat without a seam.
void writeDots(const std::string& artDir) {
  // Polka dots on warm yellow; the shadow tile is the same pattern in shade.
  for (int shadow = 0; shadow < 2; ++shadow) {
    Canvas c(8, 8);
    cairo_t* cr = c.cr();
    double f = shadow ? 0.62 : 1.0;
    Rgb paper = shade(rgb255(255, 240, 196), f), dot = shade(rgb255(250, 190, 120), f);
    setColour(cr, paper);
    cairo_paint(cr);
    cairo_arc(cr, 4, 4, 1.9, 0, 2 * M_PI);
    setColour(cr, dot);
    cairo_fill(cr);
    writeBmp(c, artDir + (shadow ? "/bitmaps/DotPatternShadow.bmp" : "/bitmaps/DotPattern.bmp"),
             Depth::Rgb24);
  }
}

// The puffs are offsets and radii in units of s, so the cloud reaches from x - s to x + 2.85 * s.
// With x = 24 and s = 14, the second puff is centred on 36.6 with a radius of 15.4.
void cloud(cairo_t* cr, double x, double y, double s) {
  const double puffs[5][3] = {
      {0, 0, 1}, {0.9, -0.35, 1.1}, {1.9, 0, 0.95}, {0.5, 0.35, 0.8}, {1.4, 0.35, 0.8}};
  for (const auto& p : puffs) {
    // Without a new sub-path cairo would join each puff to the one before with a line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + p[0] * s, y + p[1] * s, p[2] * s, 0, 2 * M_PI);
  }
  // One fill for all five puffs keeps their overlaps from being painted twice, which would show at
  // less than full opacity.
  cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
  cairo_fill(cr);
}

// Strokes six half circles from the outside in. Since y grows downwards, the angles from pi to 2
// pi give the upper half. With outer 200 and band 13 the middle lines run from radius 193.5 down
// to 128.5.
void rainbow(cairo_t* cr, double cx, double cy, double outer, double band) {
  for (int i = 0; i < 6; ++i) {
    cairo_arc(cr, cx, cy, outer - band * (i + 0.5), M_PI, 2 * M_PI);
    setColour(cr, kRainbow[i]);
    // The extra 0.6 makes neighbouring bands overlap slightly, so no background shows between
    // them.
    cairo_set_line_width(cr, band + 0.6);
    cairo_stroke(cr);
  }
}

void sun(cairo_t* cr, double cx, double cy, double r) {
  for (int i = 0; i < 12; ++i) {
    double a = i * M_PI / 6;
    // The rays run from 1.2 to 1.6 radii, which leaves a gap round the disc. They gather in one
    // path and are stroked together below.
    cairo_move_to(cr, cx + std::cos(a) * r * 1.2, cy + std::sin(a) * r * 1.2);
    cairo_line_to(cr, cx + std::cos(a) * r * 1.6, cy + std::sin(a) * r * 1.6);
  }
  // The cap stays set on the context, so the ends of the mouth come out round too.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, r * 0.18);
  setColour(cr, rgb255(255, 190, 40));
  cairo_stroke(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  setColour(cr, rgb255(255, 214, 60));
  cairo_fill_preserve(cr);
  setColour(cr, rgb255(230, 140, 30));
  cairo_set_line_width(cr, r * 0.08);
  cairo_stroke(cr);
  setColour(cr, kBrown);
  cairo_arc(cr, cx - r * 0.33, cy - r * 0.18, r * 0.1, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_arc(cr, cx + r * 0.33, cy - r * 0.18, r * 0.1, 0, 2 * M_PI);
  cairo_fill(cr);
  // These angles pass through pi / 2, which points down, so the arc is a smile.
  cairo_arc(cr, cx, cy + r * 0.05, r * 0.45, 0.25, M_PI - 0.25);
  cairo_set_line_width(cr, r * 0.09);
  cairo_stroke(cr);
  // Cairo joins the two cheeks with a line, but it runs out and back along the same level and adds
  // no area to the fill.
  cairo_arc(cr, cx - r * 0.55, cy + r * 0.2, r * 0.14, 0, 2 * M_PI);
  cairo_arc(cr, cx + r * 0.55, cy + r * 0.2, r * 0.14, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 1, 0.5, 0.4, 0.5);
  cairo_fill(cr);
}

// "Paintwick" in bouncing letters of the rainbow's colours.
void bouncyTitle(cairo_t* cr, const char* text, double cx, double cy, double size) {
  // Counts bytes, and the loops letter one byte at a time, so the text must be plain ASCII.
  const int n = int(std::char_traits<char>::length(text));
  double total = 0;
  for (int i = 0; i < n; ++i)
    total += textWidth(cr, std::string(1, text[i]), size, Weight::Bold) + 1;
  // The left edge of the first letter. The total holds one pixel of spacing after the last letter
  // as well, so the word sits half a pixel left of true centre.
  double x = cx - total / 2;
  for (int i = 0; i < n; ++i) {
    std::string letter(1, text[i]);
    double w = textWidth(cr, letter, size, Weight::Bold);
    // Even letters rise 3 pixels and lean left, odd ones drop 3 and lean right.
    double y = cy + (i % 2 ? 3 : -3);
    cairo_save(cr);
    // The origin moves to the letter's middle first, so that it turns about itself and not about
    // the picture's corner.
    cairo_translate(cr, x + w / 2, y);
    cairo_rotate(cr, (i % 2 ? 0.06 : -0.06));
    // The broad white edge goes first and the narrow brown one over it, so white still shows
    // outside the brown. At size 40 the widths are 11.2 and 4.
    outlinedText(cr, letter, 0, 0, size, kRainbow[i % 6], rgb255(255, 255, 255), size * 0.28);
    cairo_move_to(cr, 0, 0);
    outlinedText(cr, letter, 0, 0, size, kRainbow[i % 6], kBrown, size * 0.1);
    cairo_restore(cr);
    x += w + 1;
  }
}

void sevenBadge(cairo_t* cr, double cx, double cy, double r) {
  // The shadow is the same star moved 2 right and 3 down, and has to be painted before the star
  // that covers most of it.
  starPath(cr, cx + 2, cy + 3, r, r * 0.55, 0.15);
  cairo_set_source_rgba(cr, 0.3, 0.15, 0, 0.35);
  cairo_fill(cr);
  starPath(cr, cx, cy, r, r * 0.55, 0.15);
  setColour(cr, rgb255(255, 208, 50));
  cairo_fill_preserve(cr);
  setColour(cr, kBrown);
  cairo_set_line_width(cr, 2.5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  outlinedText(cr, "7", cx, cy + 2, r * 1.0, rgb255(240, 70, 60), rgb255(255, 255, 255), 5);
  outlinedText(cr, "7", cx, cy + 2, r * 1.0, rgb255(240, 70, 60), kBrown, 2);
}

// Paints from back to front, so the order of the steps decides what hides what. Some places follow
// the canvas size, but the clouds, the sun, the splashes and the brush's x are fixed numbers that
// suit the 332x212 canvas of writeScreens; another size means moving them.
void drawIntroPicture(Canvas& c) {
  cairo_t* cr = c.cr();
  const double w = c.width(), h = c.height();
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.55, 0.80, 1.0);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.85, 0.95, 1.0);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  // This gives up only our own reference; the context holds one for as long as the gradient is its
  // source.
  cairo_pattern_destroy(sky);
  // The centre lies 30 below the picture, so the feet run off the bottom edge. At a height of 212
  // the top of the arch is near y = 42.
  rainbow(cr, w / 2, h + 30, 200, 13);
  cloud(cr, 24, 40, 14);
  cloud(cr, 250, 30, 12);
  sun(cr, 292, 40, 18);
  // A green hill with flowers.
  cairo_move_to(cr, 0, h - 44);
  cairo_curve_to(cr, w * 0.3, h - 70, w * 0.6, h - 30, w, h - 56);
  cairo_line_to(cr, w, h);
  cairo_line_to(cr, 0, h);
  cairo_close_path(cr);
  setColour(cr, rgb255(120, 200, 90));
  cairo_fill_preserve(cr);
  setColour(cr, rgb255(60, 140, 50));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  bouncyTitle(cr, "Paintwick", w / 2 - 26, 88, 40);
  sevenBadge(cr, w - 38, 90, 28);
  // Crayons lying on the hill, and a paint brush.
  const Rgb crayons[6] = {kRainbow[0], kRainbow[1], kRainbow[2],
                          kRainbow[3], kRainbow[4], kRainbow[5]};
  // The angles fan out evenly about -pi / 2, from 0.375 below it to 0.375 above, and every second
  // crayon is moved by 4.
  for (int i = 0; i < 6; ++i)
    drawCrayon(cr, 40 + i * 30, h - 48 + (i % 2) * 4, -M_PI / 2 + 0.15 * (i - 2.5), 40, 14,
               crayons[i]);
  cairo_save(cr);
  cairo_translate(cr, 268, h - 30);
  // The brush is drawn upright about its own origin, handle above and bristles below. The turn of
  // -0.9 swings the handle to the upper left and the tip to the lower right, near (291, 201) on a
  // canvas 212 high.
  cairo_rotate(cr, -0.9);
  roundedRect(cr, -4, -40, 8, 42, 3);
  setColour(cr, rgb255(200, 120, 60));
  cairo_fill_preserve(cr);
  setColour(cr, kBrown);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  cairo_rectangle(cr, -5, 0, 10, 8);
  setColour(cr, rgb255(200, 200, 210));
  cairo_fill_preserve(cr);
  setColour(cr, kBrown);
  cairo_stroke(cr);
  cairo_move_to(cr, -5, 8);
  cairo_curve_to(cr, -7, 18, -2, 26, 0, 30);
  cairo_curve_to(cr, 2, 26, 7, 18, 5, 8);
  cairo_close_path(cr);
  setColour(cr, kRainbow[4]);
  cairo_fill_preserve(cr);
  setColour(cr, kBrown);
  cairo_stroke(cr);
  cairo_restore(cr);
  // Paint splashes.
  const double blobs[4][3] = {{300, 176, 8}, {312, 190, 5}, {236, 186, 6}, {20, 180, 5}};
  for (int i = 0; i < 4; ++i) {
    cairo_arc(cr, blobs[i][0], blobs[i][1], blobs[i][2], 0, 2 * M_PI);
    // The step of two gives orange, green, purple and orange again.
    setColour(cr, kRainbow[(i * 2 + 1) % 6]);
    cairo_fill(cr);
  }
  // A frame around the picture.
  cairo_rectangle(cr, 1.5, 1.5, w - 3, h - 3);
  // A 3-pixel line centred 1.5 inside the edge fills the outer three pixels, and it comes last to
  // cover the hill's outline there.
  setColour(cr, kBrown);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
}

void drawNotice(Canvas& c, const Canvas& panel) {
  // Copies the patch of panel that the notice will lie on, so the wood runs on unbroken round the
  // rounded corners. The source corner (19, 234) must match the place where the notice is put on
  // the panel.
  c.blit(panel, 19, 234, 320, 55, 0, 0);
  cairo_t* cr = c.cr();
  roundedRect(cr, 2, 2, 316, 51, 10);
  setColour(cr, fromHex(kPanelCream));
  cairo_fill_preserve(cr);
  setColour(cr, rgb255(180, 120, 60));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

void drawAboutFrame(Canvas& c, const Canvas& panel) {
  // As in drawNotice, (18, 20) is the frame's place on the panel. The canvas is 4 wider and 5
  // higher than the frame to leave room for the shadow.
  c.blit(panel, 18, 20, 324, 265, 0, 0);
  cairo_t* cr = c.cr();
  roundedRect(cr, 3, 4, 320, 260, 18);
  cairo_set_source_rgba(cr, 0.2, 0.1, 0, 0.35);
  cairo_fill(cr);
  roundedRect(cr, 1, 1, 320, 260, 18);
  setColour(cr, fromHex(kPanelCream));
  cairo_fill_preserve(cr);
  setColour(cr, rgb255(160, 100, 50));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // A dotted rainbow border just inside the edge, clear of the text lines, which reach down
  // to 248 in this picture.
  const double across = 296, down = 242;
  for (int i = 0; i < 40; ++i) {
    // The distance d walks clockwise from the top left corner round a perimeter of 2 * (296 + 242)
    // = 1076, so the dots are 26.9 apart. Dot 10 has d = 269 and lands on the top at x = 282; dot
    // 12 has d = 322.8 and is already 26.8 down the right side.
    double d = i / 40.0 * 2 * (across + down), x, y;
    if (d < across)
      x = 13 + d, y = 13;
    else if (d < across + down)
      x = 13 + across, y = 13 + (d - across);
    else if (d < 2 * across + down)
      x = 13 + across - (d - across - down), y = 13 + down;
    else
      x = 13, y = 13 + down - (d - 2 * across - down);
    cairo_arc(cr, x, y, 2.4, 0, 2 * M_PI);
    setColour(cr, kRainbow[i % 6]);
    cairo_fill(cr);
  }
}

void drawPrintOptions(Canvas& c) {
  cairo_t* cr = c.cr();
  setColour(cr, fromHex(kPanelCream));
  cairo_paint(cr);
  // The group frame, open at the top round its title's place.
  const double left = 6.5, top = 10.5, right = 241.5, bottom = 126.5, r = 8;
  // The title's box sets where the frame stops. The lookup must find an entry, since its result is
  // used at once.
  const ART_WORD_BOX& title = WordsOn("PrintOptions", IDS_PRINT_OPTIONS_TITLE)->box;
  // The path starts left of the title and goes anticlockwise round the frame, hence the negative
  // arcs. It is left open on purpose: closing it would draw a line through the title.
  cairo_move_to(cr, 18, top);
  cairo_line_to(cr, left + r, top);
  cairo_arc_negative(cr, left + r, top + r, r, -M_PI / 2, -M_PI);
  cairo_line_to(cr, left, bottom - r);
  cairo_arc_negative(cr, left + r, bottom - r, r, M_PI, M_PI / 2);
  cairo_line_to(cr, right - r, bottom);
  cairo_arc_negative(cr, right - r, bottom - r, r, M_PI / 2, 0);
  cairo_line_to(cr, right, top + r);
  cairo_arc_negative(cr, right - r, top + r, r, 0, -M_PI / 2);
  cairo_line_to(cr, title.right + 6, top);
  setColour(cr, rgb255(190, 130, 70));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

}  // namespace

std::unique_ptr<Canvas> drawPanel() {
  auto panel = std::make_unique<Canvas>(360, 360);
  paintWood(*panel, 0, 0, 360, 360, Grain::Horizontal, 77);
  cairo_t* cr = panel->cr();
  // Bevelled edges: light on top and left, dark on bottom and right.
  for (int i = 0; i < 6; ++i) {
    // Each pass lies one pixel further in and is fainter: the light edge falls from 0.35 to about
    // 0.06. Half-pixel coordinates keep the one-pixel lines sharp.
    double a = 0.35 * (1 - i / 6.0);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, i + 0.5, 360 - i);
    cairo_line_to(cr, i + 0.5, i + 0.5);
    cairo_line_to(cr, 360 - i, i + 0.5);
    cairo_set_source_rgba(cr, 1, 1, 0.9, a);
    cairo_stroke(cr);
    cairo_move_to(cr, i + 0.5, 359.5 - i);
    cairo_line_to(cr, 359.5 - i, 359.5 - i);
    cairo_line_to(cr, 359.5 - i, i + 0.5);
    cairo_set_source_rgba(cr, 0.25, 0.1, 0, a * 1.3);
    cairo_stroke(cr);
  }
  // This opaque line covers the outermost bevel pass, so the visible bevel starts one pixel in. It
  // uses the line width of 1 left by the loop.
  cairo_rectangle(cr, 0.5, 0.5, 359, 359);
  cairo_set_source_rgb(cr, 0.35, 0.2, 0.08);
  cairo_stroke(cr);
  return panel;
}

std::unique_ptr<Canvas> drawEnding() {
  auto ending = std::make_unique<Canvas>(800, 600);
  cairo_t* cr = ending->cr();
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 600);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.98, 0.70, 0.45);
  cairo_pattern_add_color_stop_rgb(sky, 0.55, 1.0, 0.88, 0.62);
  cairo_pattern_add_color_stop_rgb(sky, 1, 1.0, 0.95, 0.80);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);
  // The rainbow's feet end at y = 470 and the sun reaches down to 490; the hills painted
  // afterwards overlap them.
  rainbow(cr, 400, 470, 380, 26);
  sun(cr, 400, 430, 60);
  cloud(cr, 90, 120, 30);
  cloud(cr, 600, 90, 26);
  // Rolling hills.
  const Rgb hills[2] = {rgb255(140, 210, 100), rgb255(100, 185, 80)};
  for (int i = 0; i < 2; ++i) {
    // The second hill starts 40 lower and is painted over the first, so it looks nearer.
    double base = 470 + i * 40;
    cairo_move_to(cr, 0, base);
    cairo_curve_to(cr, 200, base - 60 + i * 30, 500, base + 30 - i * 50, 800, base - 30);
    cairo_line_to(cr, 800, 600);
    cairo_line_to(cr, 0, 600);
    cairo_close_path(cr);
    setColour(cr, hills[i]);
    cairo_fill_preserve(cr);
    setColour(cr, rgb255(60, 130, 50));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
  }
  // Flowers along the hills, kept clear of the button's place at the bottom centre.
  for (int i = 0; i < 14; ++i) {
    double x = 30 + i * 56 + (i % 3) * 7;
    // Flowers 6 and 7 fall at x = 366 and 429 and are left out; their neighbours stand at 324 and
    // 492.
    if (x > 330 && x < 470) continue;
    double y = 548 + (i % 2) * 22;
    setColour(cr, rgb255(60, 140, 50));
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x, y + 30);
    cairo_stroke(cr);
    for (int p = 0; p < 5; ++p) {
      double a = p * 2 * M_PI / 5;
      cairo_arc(cr, x + 7 * std::cos(a), y + 7 * std::sin(a), 6, 0, 2 * M_PI);
      // Steps of two through six colours give a flower three colours, so petals 0 and 3 match, as
      // do 1 and 4.
      setColour(cr, kRainbow[(i + 2 * p) % 6]);
      cairo_fill(cr);
    }
    // Comes after the petals to cover the place where they meet.
    cairo_arc(cr, x, y, 4.5, 0, 2 * M_PI);
    setColour(cr, rgb255(255, 230, 90));
    cairo_fill(cr);
  }
  for (int i = 0; i < 6; ++i)
    drawCrayon(cr, 60 + i * 22, 470 - i * 3, -M_PI / 2 - 0.3 + 0.12 * i, 70, 18, kRainbow[i]);
  // The colours run in reverse here, so the two groups mirror each other in colour, though not in
  // their angles.
  for (int i = 0; i < 6; ++i)
    drawCrayon(cr, 640 + i * 22, 455 + i * 3, -M_PI / 2 - 0.3 + 0.12 * i, 70, 18, kRainbow[5 - i]);
  return ending;
}

// The panel must be the same one that is saved here as IntroBackGrd, because the notice and the
// about frame carry pieces cut from it and would show a seam on different wood.
void writeScreens(const Canvas& panel, const Canvas& ending, const std::string& artDir) {
  writeDots(artDir);
  writeBmp(panel, artDir + "/bitmaps/IntroBackGrd.bmp", Depth::Indexed8);
  Canvas intro(332, 212);
  drawIntroPicture(intro);
  writeBmp(intro, artDir + "/bitmaps/IntroScr.bmp", Depth::Rgb24);
  Canvas notice(320, 55);
  drawNotice(notice, panel);
  writeBmp(notice, artDir + "/bitmaps/CopyRight.bmp", Depth::Rgb24);
  writeBmp(ending, artDir + "/bitmaps/EndingScrn.bmp", Depth::Rgb24);
  Canvas about(324, 265);
  drawAboutFrame(about, panel);
  writeBmp(about, artDir + "/bitmaps/AboutTextFrame.bmp", Depth::Indexed8, {kPanelCream});
  Canvas options(248, 133);
  drawPrintOptions(options);
  writeBmp(options, artDir + "/bitmaps/PrintOptions.bmp", Depth::Indexed8, {kPanelCream});
}

}  // namespace artgen
