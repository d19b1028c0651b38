// The master palette: the 226 colours of the book (ink, 224 palette colours, paper), the unused
// rest black with white at the end. Pages are drawn from PageInfo's colour table alone.
#include "pages/base_colours.h"
#include "pages/pages.h"

PALETTE_ENTRY MasterPalette[256];

int BuildPalette() {
  constexpr int nBaseColours = static_cast<int>(sizeof aBaseColours / sizeof aBaseColours[0]);
  static_assert(nBaseColours == 226);
  for (int i = 0; i < nBaseColours; ++i) {
    MasterPalette[i] = {aBaseColours[i][0], aBaseColours[i][1], aBaseColours[i][2]};
  }
  for (int i = nBaseColours; i < 255; ++i) MasterPalette[i] = {0, 0, 0};
  MasterPalette[255] = {255, 255, 255};

  for (int i = 0; i < 256; ++i) {
    PageInfo.bmiColors[i].rgbRed = MasterPalette[i].red;
    PageInfo.bmiColors[i].rgbGreen = MasterPalette[i].green;
    PageInfo.bmiColors[i].rgbBlue = MasterPalette[i].blue;
  }
  return 1;
}
