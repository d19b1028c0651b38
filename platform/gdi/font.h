// Fonts: FreeType renders, fontconfig finds the files. Every face is Liberation Sans (Regular or
// Bold), which has the metrics of the faces the program names. Each face file is opened once,
// each size once, each glyph rendered once; nothing is ever unloaded (the handful of sizes the
// program uses stay cached for the life of the process).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/geometry.h"
#include "platform/core/surface.h"

namespace platform::gdi {

struct FontMetrics {
  int ascent = 0;   // baseline below the cell top
  int descent = 0;  // cell bottom below the baseline
  int height() const { return ascent + descent; }
};

struct Glyph {
  int left = 0;  // ink left of the pen position
  int top = 0;   // ink top above the baseline
  int width = 0;
  int rows = 0;
  int advance = 0;                     // whole pixels
  std::vector<std::uint8_t> coverage;  // width * rows, 0..255
};

class SizedFont;

// True for the bold face: "arial bold" by name, or any face at weight >= FW_BOLD.
bool IsBoldFace(const std::string& face, int weight);

// The font for CreateFontA's height: negative = character (em) height in pixels, positive =
// cell height, 0 = the default 16-pixel cell. Null when no font file can be loaded (text then
// draws nothing and measures as empty).
SizedFont* FindFont(bool bold, int height);

FontMetrics MetricsOf(SizedFont* font);
// The Unicode code point a byte of 8-bit text stands for (the classic Western code page).
char32_t CodePointOf(unsigned char c);
std::u32string CodePointsOf(const char* text, int count);

// Sum of the advances of `text` (8-bit text in the classic Western code page), or of `codes`.
int MeasureText(SizedFont* font, const char* text, int count);
int MeasureCodes(SizedFont* font, const char32_t* codes, int count);
// Whether the face has a glyph of its own for `code` (else the missing-glyph box is drawn).
bool HasGlyph(SizedFont* font, char32_t code);

// Draws `text` with the top of its cell at (x, y), antialiased coverage blended with `pixel`.
// Characters at the indexes in `underlined` get an underline (the '&' prefix of DrawTextA).
void DrawTextRun(core::Surface& dest, SizedFont* font, int x, int y, const char* text, int count,
                 std::uint32_t pixel, const core::IRect& clip,
                 const std::vector<int>& underlined = {});
// The same for Unicode code points, drawn left to right one glyph after the other.
void DrawCodeRun(core::Surface& dest, SizedFont* font, int x, int y, const char32_t* codes,
                 int count, std::uint32_t pixel, const core::IRect& clip,
                 const std::vector<int>& underlined = {});

}  // namespace platform::gdi
