// The two font sets of the dialog texts, built before start-up and deleted at exit.
#include <new>

#include "dialogs/dialogs_internal.h"

namespace {

constexpr int MAX_POINT_SIZE = 39;

// Character height in pixels, -(pt x 96 / 72) rounded to the nearest pixel.
struct FONT_HEIGHTS {
  int aHeights[MAX_POINT_SIZE + 1];
  constexpr FONT_HEIGHTS() : aHeights() {
    for (int pt = 0; pt <= MAX_POINT_SIZE; ++pt) aHeights[pt] = -((pt * 96 + 36) / 72);
  }
};
constexpr FONT_HEIGHTS FontHeights;

}  // namespace

int FontHeight(int pointSize) {
  if (pointSize < 0 || pointSize > MAX_POINT_SIZE) return 0;
  return FontHeights.aHeights[pointSize];
}

SizedFont::SizedFont(LPCSTR faceName, int pointSize) {
  hFont = CreateFontA(FontHeight(pointSize), 0, 0, 0, 0, 0, 0, 0, 0, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, faceName);
}

SizedFont::~SizedFont() {
  if (hFont) DeleteObject(hFont);
}

FontSet::FontSet(LPCSTR faceName) : lpszFace(faceName) {
  for (int i = 0; i < SIZE_COUNT; ++i) {
    aFonts[i] = new (std::nothrow) SizedFont(faceName, aPointSizes[i]);
  }
}

FontSet::~FontSet() {
  for (SizedFont*& font : aFonts) {
    delete font;  // a font whose allocation failed is null and skipped
    font = nullptr;
  }
}

HFONT FontSet::Font(int pointSize) const {
  for (int i = 0; i < SIZE_COUNT; ++i) {
    if (aPointSizes[i] == pointSize) return aFonts[i] ? aFonts[i]->hFont : nullptr;
  }
  return nullptr;
}

bool DescribeDialogFont(HFONT font, int* pixels, int* weight) {
  if (!font) return false;
  for (const FontSet* set : {&fontsArial, &fontsArialBold})
    for (int i = 0; i < FontSet::SIZE_COUNT; ++i)
      if (set->aFonts[i] && set->aFonts[i]->hFont == font) {
        *pixels = -FontHeight(FontSet::aPointSizes[i]);
        *weight = set == &fontsArialBold ? FW_BOLD : FW_NORMAL;
        return true;
      }
  return false;
}

FontSet fontsArial("arial");
FontSet fontsArialBold("arial bold");
