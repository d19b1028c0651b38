// artgen: draws the book's artwork at build time.
//   artgen art <source dir> <art dir> <book dir>   every bitmap, the cursor, the icon, the pages
//   artgen sheet <script> <art dir> <book dir> <out dir>   contact sheets for review
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "tools/artgen/art.h"

int main(int argc, char** argv) {
  using namespace artgen;
  const std::string mode = argc > 1 ? argv[1] : "";
  try {
    if (mode == "art" && argc == 5) {
      const std::string src = argv[2], art = argv[3], book = argv[4];
      auto frame = drawFrame();
      writeFrame(*frame, art);
      auto panel = drawPanel();
      auto ending = drawEnding();
      writeScreens(*panel, *ending, art);
      writeButtons(*frame, *panel, *ending, art);
      writePalettePictures(art);
      writeCursorAndIcon(art);
      writePages(src, book);
      std::ofstream(art + "/art.stamp") << "art\n";
      return 0;
    }
    if (mode == "sheet" && argc == 6) {
      writeSheets(argv[2], argv[3], argv[4], argv[5]);
      return 0;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "artgen: %s\n", e.what());
    return 1;
  }
  std::fprintf(stderr,
               "usage: artgen art <source dir> <art dir> <book dir>\n"
               "       artgen sheet <script> <art dir> <book dir> <out dir>\n");
  return 2;
}
