// Turns the SVG drawings of the six pages and of the further pages into the book's page files.
#include <cstdio>
#include <string>

#include "pages/extra_pages.h"
#include "tools/artgen/art.h"
#include "tools/artgen/bmp_file.h"
#include "tools/artgen/line_drawing.h"

namespace artgen {

namespace {
void writePage(const std::string& srcDir, const std::string& bookDir, const std::string& name) {
  Page page = rasterisePage(srcDir + "/pages/" + name + ".svg");
  // Specks under 20 pixels are too small for a child to hit; ink them in.
  fillSpecks(page, 20);
  writeFile(bookDir + "/" + name + ".pw7", encodePage(page));
}
}  // namespace

void writePages(const std::string& srcDir, const std::string& bookDir) {
  for (const char* name : kPageNames) writePage(srcDir, bookDir, name);
  for (const EXTRA_PAGE& extra : aExtraPages) writePage(srcDir, bookDir, extra.lpszName);
}

}  // namespace artgen
