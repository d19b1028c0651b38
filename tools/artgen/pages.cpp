// Turns the six SVG drawings into the book's page files.
#include <cstdio>

#include "tools/artgen/art.h"
#include "tools/artgen/bmp_file.h"
#include "tools/artgen/page_file.h"

namespace artgen {

void writePages(const std::string& srcDir, const std::string& bookDir) {
  for (const char* name : kPageNames) {
    Page page = rasterisePage(srcDir + "/pages/" + name + ".svg");
    // Specks under 20 pixels are too small for a child to hit; ink them in.
    fillSpecks(page, 20);
    writeFile(bookDir + "/" + name + ".pw7", encodePage(page));
  }
}

}  // namespace artgen
