// Contact sheets for reviewing the art: every bitmap the resource script names, and every page
// as drawn and with its fill areas tinted.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "pages/extra_pages.h"
#include "paintwick_version.h"
#include "tools/artgen/art.h"
#include "tools/artgen/bmp_file.h"
#include "tools/artgen/line_drawing.h"

namespace artgen {

namespace {

struct Item {
  std::string label;
  std::unique_ptr<Canvas> picture;
};

// The BITMAP, CURSOR and ICON files of the script, ranges expanded.
std::vector<std::pair<std::string, std::string>> scriptPictures(const std::string& rcPath) {
  // Reads the script line by line as type, name and file, separated by white space, so a file name
  // can't contain spaces. Lines of other kinds, blank ones among them, are skipped.
  std::ifstream in(rcPath);
  if (!in) throw std::runtime_error("cannot read " + rcPath);
  std::vector<std::pair<std::string, std::string>> out;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string type, name, file;
    words >> type >> name >> file;
    if (type != "BITMAP" && type != "CURSOR" && type != "ICON") continue;
    // A name such as 91..98 stands for a range: the part before the dots gives 91, the part after
    // them 98, and both ends are included. A part that doesn't start with a number makes std::stoi
    // throw.
    size_t dots = name.find("..");
    if (dots == std::string::npos) {
      out.emplace_back(name, file);
      continue;
    }
    int first = std::stoi(name.substr(0, dots)), last = std::stoi(name.substr(dots + 2));
    for (int id = first; id <= last; ++id) {
      std::string f = file;
      // Works on a fresh copy for each number, so the pattern survives. The file of a range must
      // hold %d, or replace throws; only the first one is filled in.
      f.replace(f.find("%d"), 2, std::to_string(id));
      out.emplace_back(std::to_string(id), f);
    }
  }
  return out;
}

// Here y is the baseline, not the top of the text, so callers add the drop below the picture
// themselves.
void label(cairo_t* cr, const std::string& text, double x, double y) {
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 11);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text.c_str());
}

// The backdrop shows through wherever a picture is transparent.
void checkerboard(cairo_t* cr, double x, double y, double w, double h) {
  for (int j = 0; j < h; j += 4)
    for (int i = 0; i < w; i += 4) {
      double v = ((i + j) / 4) % 2 ? 0.75 : 0.95;
      cairo_set_source_rgb(cr, v, v, v);
      // Squares in the last column and row are cut to fit: at a width of 46 the last column starts
      // at 44 and is 2 wide.
      cairo_rectangle(cr, x + i, y + j, std::min(4.0, w - i), std::min(4.0, h - j));
      cairo_fill(cr);
    }
}

// Loads everything before placing anything, since the sheet's height is known only once the last
// picture has its place. One unreadable picture stops the whole sheet.
void writeBitmapSheet(const std::string& rcPath, const std::string& artDir,
                      const std::string& path) {
  std::vector<Item> items;
  for (auto& [name, file] : scriptPictures(rcPath)) {
    int bits = 0;
    auto picture = readBmp(artDir + "/" + file, &bits);
    if (!picture) throw std::runtime_error("cannot read " + artDir + "/" + file);
    items.push_back({name + " (" + std::to_string(bits) + ")", std::move(picture)});
  }
  // Shelf packing, in script order.
  const int sheetW = 1700, gap = 8, labelH = 14;
  struct Place {
    int x, y;
  };
  std::vector<Place> places;
  int x = gap, y = gap, shelf = 0;
  for (const Item& item : items) {
    // Narrow pictures such as cursors still get 40 pixels, which leaves some room for the label.
    int w = std::max(item.picture->width(), 40), h = item.picture->height() + labelH;
    // Starts a new shelf below the tallest item of the current one. With two 800-wide pictures at
    // x = 8 and 816 the next x is 1624, so a third of that width wraps.
    if (x + w + gap > sheetW) x = gap, y += shelf + gap, shelf = 0;
    places.push_back({x, y});
    x += w + gap;
    shelf = std::max(shelf, h);
  }
  // The last shelf was never added to y, so its height is added here.
  Canvas sheet(sheetW, y + shelf + gap);
  cairo_t* cr = sheet.cr();
  cairo_set_source_rgb(cr, 0.85, 0.87, 0.9);
  cairo_paint(cr);
  for (size_t i = 0; i < items.size(); ++i) {
    // The places were pushed in the order of the items, so one index serves both lists.
    const Canvas& p = *items[i].picture;
    checkerboard(cr, places[i].x, places[i].y, p.width(), p.height());
    // The offset puts the picture's corner at its place. Outside the picture the source is
    // transparent, so painting the whole sheet changes nothing else.
    cairo_set_source_surface(cr, p.surface(), places[i].x, places[i].y);
    cairo_paint(cr);
    label(cr, items[i].label, places[i].x, places[i].y + p.height() + 11);
  }
  cairo_surface_write_to_png(sheet.surface(), path.c_str());
}

struct SheetPage {
  std::string name;     // the page file without ".pw7"
  std::string caption;  // what the sheet says of it before its area count
};

// One sheet of page drawings and one of the same pages with their fill areas tinted, `columns`
// pages a row.
void writePageSheet(const std::string& bookDir, const std::vector<SheetPage>& pages, int columns,
                    const std::string& linesPath, const std::string& areasPath) {
  // The cells are larger than a page to leave a margin beside it and room for the caption below.
  const int cellW = kPageW + 20, cellH = kPageH + 30;
  // Rounds up, so a part-filled row still gets its space: six pages in two columns give 7 / 2 = 3
  // rows. The number of columns must not be zero.
  const int rows = (int(pages.size()) + columns - 1) / columns;
  Canvas lines(columns * cellW + 10, rows * cellH + 10),
      areas(columns * cellW + 10, rows * cellH + 10);
  for (Canvas* c : {&lines, &areas}) {
    cairo_set_source_rgb(c->cr(), 0.8, 0.8, 0.82);
    cairo_paint(c->cr());
  }
  for (size_t n = 0; n < pages.size(); ++n) {
    const Page page = readPageFile(bookDir + "/" + pages[n].name + ".pw7");
    std::vector<int> labels;
    std::vector<int> sizes = regionSizes(page, &labels);
    int big = 0;
    // The same limit of 200 decides the red flag below; keep the two equal, or the caption's count
    // no longer matches the picture.
    for (int s : sizes) big += s >= 200;
    // Pages fill the sheet row by row: with two columns, page 3 goes to column 1 of row 1,
    // counting from 0.
    const int ox = 10 + int(n % columns) * cellW, oy = 10 + int(n / columns) * cellH;
    for (int y = 0; y < kPageH; ++y)
      for (int x = 0; x < kPageW; ++x) {
        size_t i = size_t(y) * kPageW + x;
        lines.setPixel(ox + x, oy + y, page.ink[i] ? 0xFF000000u : 0xFFEFEFEFu);
        uint32_t tint = 0xFF000000u;
        if (!page.ink[i]) {
          // The multiplication wraps at 32 bits and scatters neighbouring labels to unlike
          // colours, the same ones on each run. Every channel gets 0x80 plus seven bits, so tints
          // stay lighter than the ink. Label 1 gives 0x9E, 0xB7 and 0xF9, a pale blue.
          uint32_t h = uint32_t(labels[i]) * 2654435761u;
          tint = 0xFF000000u | (0x80 + (h >> 24 & 0x7F)) << 16 | (0x80 + (h >> 16 & 0x7F)) << 8 |
                 (0x80 + (h >> 8 & 0x7F));
          // No tint can be mistaken for this red, because a tint's green and blue are at least
          // 0x80.
          if (sizes[labels[i]] < 200) tint = 0xFFFF0000u;  // too small to matter: flag it
        }
        areas.setPixel(ox + x, oy + y, tint);
      }
    const std::string caption = pages[n].caption + ": " + std::to_string(sizes.size()) +
                                " areas, " + std::to_string(big) + " of 200+ pixels";
    label(lines.cr(), caption, ox, oy + kPageH + 16);
    label(areas.cr(), caption, ox, oy + kPageH + 16);
  }
  cairo_surface_write_to_png(lines.surface(), linesPath.c_str());
  cairo_surface_write_to_png(areas.surface(), areasPath.c_str());
}

const char* bandName(PAGE_BAND band) {
  // There is no default case, so a compiler can warn when a new band lacks a name. Any other value
  // falls through to the empty text.
  switch (band) {
    case BAND_SIMPLE:
      return "simple";
    case BAND_MIDDLE:
      return "middle";
    case BAND_DETAILED:
      return "detailed";
  }
  return "";
}

// The six pages on pages.png and areas.png; the further pages on extra-pages.png and
// extra-areas.png, with their titles and bands.
void writePageSheets(const std::string& bookDir, const std::string& outDir) {
  std::vector<SheetPage> six, extra;
  for (const char* name : kPageNames) six.push_back({name, std::string(name) + ".pw7"});
  for (const EXTRA_PAGE& page : aExtraPages)
    extra.push_back({page.lpszName, std::string(page.lpszName) + ".pw7 \"" + EnglishText(page.title) +
                                        "\", " + bandName(page.band)});
  // Both calls give the sheets their own file names; with the same names the second pair would
  // overwrite the first.
  writePageSheet(bookDir, six, 2, outDir + "/pages.png", outDir + "/areas.png");
  writePageSheet(bookDir, extra, 3, outDir + "/extra-pages.png", outDir + "/extra-areas.png");
}

// The colouring screen and the intro as the program puts them together, to judge how the
// pieces meet.
void writeScreenMockups(const std::string& artDir, const std::string& bookDir,
                        const std::string& path) {
  // Unlike readBmp, which returns null, this throws, so the calls below can use the result
  // straight away.
  auto load = [&](const std::string& name) {
    auto c = readBmp(artDir + "/bitmaps/" + name + ".bmp");
    if (!c) throw std::runtime_error("cannot read " + name);
    return c;
  };
  // Two 800x600 screens side by side with a gap of 10, over a strip of 380 for the dialogs and the
  // goodbye picture.
  Canvas sheet(1610, 980);
  cairo_t* cr = sheet.cr();
  // Copies a w by h piece of c from (sx, sy) to (dx, dy). Moving the source by the difference
  // brings the wanted corner to the target, and the clip hides the rest. For the lower border,
  // source row 70 is moved by 460 and lands on row 530.
  auto put = [&](const Canvas& c, int sx, int sy, int w, int h, int dx, int dy) {
    cairo_save(cr);
    cairo_rectangle(cr, dx, dy, w, h);
    cairo_clip(cr);
    cairo_set_source_surface(cr, c.surface(), dx - sx, dy - sy);
    cairo_paint(cr);
    cairo_restore(cr);
  };
  auto tb = load("TopBottomBorder"), lr = load("LeftRightBorder"), titles = load("Titles");
  // Each border bitmap holds two pieces, top over bottom and left beside right. Together they
  // frame an opening of 660x460 at (70, 70), where the page goes.
  put(*tb, 0, 0, 800, 70, 0, 0);
  put(*tb, 0, 70, 800, 70, 0, 530);
  put(*lr, 0, 0, 70, 460, 0, 70);
  put(*lr, 70, 0, 70, 460, 730, 70);
  const Page page = readPageFile(bookDir + "/compgam.pw7");
  for (int y = 0; y < kPageH; ++y)
    for (int x = 0; x < kPageW; ++x)
      sheet.setPixel(70 + x, 70 + y, page.ink[size_t(y) * kPageW + x] ? 0xFF000000u : 0xFFEFEFEFu);
  put(*titles, 0, 0, 140, 10, 330, 561);
  const struct {
    const char* name;
    int x, y, sy;
  } buttons[] = {{"QuitBtn", 12, 12, 0},  {"PrintBtn", 318, 12, 0}, {"ClearBtnDn", 403, 12, 0},
                 {"InfoBtn", 692, 12, 0}, {"UpBtn", 267, 543, 0},   {"DownBtn", 480, 543, 0}};
  for (const auto& b : buttons) {
    auto c = load(b.name);
    put(*c, 0, 0, c->width(), c->height(), b.x, b.y);
  }
  const int familyX[8] = {114, 165, 216, 267, 488, 539, 590, 641};
  // Family 1 is shown chosen, so its picture is read from row 45, where the pressed look starts.
  // Only 45 of the 46 columns are copied.
  for (int f = 0; f < 8; ++f)
    put(*load(std::to_string(91 + f)), 0, f == 1 ? 45 : 0, 45, 45, familyX[f], 12);
  // The places run down the left side, along the bottom with a gap for the arrow buttons, and up
  // the right side.
  const int shadeXY[28][2] = {
      {12, 84},   {12, 135},  {12, 186},  {12, 237},  {12, 288},  {12, 339},  {12, 390},
      {12, 441},  {12, 492},  {12, 543},  {62, 543},  {114, 543}, {165, 543}, {216, 543},
      {539, 543}, {590, 543}, {641, 543}, {692, 543}, {743, 543}, {743, 492}, {743, 441},
      {743, 390}, {743, 339}, {743, 288}, {743, 237}, {743, 186}, {743, 135}, {743, 84}};
  // Pictures 129 to 156 are the 28 shades of family 1, to agree with the emblem shown pressed
  // above. The first shade is the chosen one.
  for (int s = 0; s < 28; ++s)
    put(*load(std::to_string(101 + 28 + s)), 0, s == 0 ? 45 : 0, 45, 45, shadeXY[s][0],
        shadeXY[s][1]);

  // The intro, right of it.
  const int ox = 810;
  auto dots = load("DotPattern"), shadow = load("DotPatternShadow");
  for (int y = 0; y < 600; y += 8)
    for (int x = 0; x < 800; x += 8) put(*dots, 0, 0, 8, 8, ox + x, y);
  // The shadow shows 8 pixels right of and below the panel, whose right edge is at 576 and lower
  // edge at 480. This strip runs on to 488 and so fills the corner, which is why the one below it
  // stops at 576.
  for (int y = 128; y < 488; y += 8) put(*shadow, 0, 0, 8, 8, ox + 576, y);
  for (int x = 224; x < 576; x += 8) put(*shadow, 0, 0, 8, 8, ox + x, 480);
  put(*load("IntroBackGrd"), 0, 0, 360, 360, ox + 216, 120);
  put(*load("IntroScr"), 0, 0, 332, 212, ox + 230, 134);
  // Relative to the panel this is (19, 234), the same corner that drawNotice cuts its background
  // from.
  put(*load("CopyRight"), 0, 0, 320, 55, ox + 235, 354);
  put(*load("OKButtonUp"), 0, 0, 96, 46, ox + 344, 420);

  // The Info, About and Printing Options dialogs below, and a small goodbye screen.
  cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
  cairo_rectangle(cr, 0, 600, 1610, 380);
  cairo_fill(cr);
  auto panel = load("IntroBackGrd"), frame = load("AboutTextFrame");
  const int dy = 610;
  put(*panel, 0, 0, 360, 360, 10, dy);
  put(*load("AboutUp"), 0, 0, 208, 46, 10 + 78, dy + 70);
  put(*load("PrintOptDown"), 0, 0, 208, 46, 10 + 78, dy + 136);
  put(*load("DoneBtnUp"), 0, 0, 208, 46, 10 + 78, dy + 248);
  // The first round builds the About dialog and the second the Printing Options one; both use the
  // same panel, frame and OK button.
  for (int d = 0; d < 2; ++d) {
    const int x0 = 380 + d * 370;
    put(*panel, 0, 0, 360, 360, x0, dy);
    put(*frame, 0, 0, 324, 265, x0 + 18, dy + 20);
    put(*load("OKButtonUp"), 0, 0, 96, 46, x0 + 128, dy + 300);
    if (d == 0) {
      auto icon = readBmp(artDir + "/icons/PWKIcon.bmp");
      // The icon is optional: without it the dialog is drawn with no picture, where a missing
      // bitmap would throw.
      if (icon) {
        cairo_set_source_surface(cr, icon->surface(), x0 + 164, dy + 44);
        cairo_paint(cr);
      }
      const char* lines[] = {"Paintwick 7: a colouring book", "Version " PAINTWICK_VERSION,
                             "text line", "text line", "text line"};
      for (int i = 0; i < 5; ++i) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        centredText(cr, lines[i], x0 + 180, dy + 104 + i * 22, i == 0 ? 13 : 11,
                    i == 0 ? Weight::Bold : Weight::Regular);
      }
    } else {
      put(*load("PrintOptions"), 0, 0, 248, 133, x0 + 54, dy + 82);
      for (int i = 0; i < 3; ++i) {  // where the platform draws the radio buttons' checks
        // The circles are 34 apart, so their centres fall 118, 152 and 186 below the dialog's top.
        cairo_arc(cr, x0 + 78 + 7, dy + 106 + 34 * i + 12, 6.5, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
      }
    }
  }
  auto ending = load("EndingScrn");
  cairo_save(cr);
  cairo_translate(cr, 1120, dy);
  // At 0.6 the 800x600 picture takes 480x360 and ends at (1600, 970), inside the sheet. The
  // button's place below is in the picture's own pixels and is scaled with it.
  cairo_scale(cr, 0.6, 0.6);
  cairo_set_source_surface(cr, ending->surface(), 0, 0);
  cairo_paint(cr);
  // The loaded canvas goes away at the end of this statement, before the paint; cairo's source
  // holds its own reference to the surface.
  cairo_set_source_surface(cr, load("QuitBtnUpEnd")->surface(), 354, 544);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_write_to_png(sheet.surface(), path.c_str());
}

}  // namespace

// The bitmaps and the page files must have been written before this runs. The sheets are made one
// after another, so input that can't be read leaves the later ones unwritten.
void writeSheets(const std::string& rcPath, const std::string& artDir, const std::string& bookDir,
                 const std::string& outDir) {
  // The last part of the path is only a dummy name, so that outDir itself counts as a parent and
  // gets created.
  makeParentDirs(outDir + "/x");
  writeBitmapSheet(rcPath, artDir, outDir + "/bitmaps.png");
  writePageSheets(bookDir, outDir);
  writeScreenMockups(artDir, bookDir, outDir + "/screens.png");
}

}  // namespace artgen
