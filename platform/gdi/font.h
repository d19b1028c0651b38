// Fonts and shaped text: FreeType renders, fontconfig finds the files, HarfBuzz shapes, FriBidi
// orders. The face the program names is Liberation Sans (Regular or Bold), which has the metrics
// of the faces the program asks for; a character it has no glyph for is drawn with another face
// fontconfig finds for it (Arabic, Chinese...), at the same size and on the same baseline. Each
// face file is opened once, each size once, each glyph rendered once; nothing is ever unloaded
// (the handful of sizes the program uses stay cached for the life of the process).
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

class SizedFont;

// True for the bold face: "arial bold" by name, or any face at weight >= FW_BOLD.
bool IsBoldFace(const std::string& face, int weight);

// The font for CreateFontA's height: negative = character (em) height in pixels, positive =
// cell height, 0 = the default 16-pixel cell. Null when no font file can be loaded (text then
// draws nothing and measures as empty).
SizedFont* FindFont(bool bold, int height);

FontMetrics MetricsOf(SizedFont* font);

// UTF-8 as code points; a byte that starts no character is U+FFFD, as the A calls take it.
std::u32string CodePointsOfUtf8(const char* text, int count);

// One glyph of a shaped line, in drawing order from left to right.
struct PlacedGlyph {
  SizedFont* font = nullptr;  // the named face, or the face that has the character
  unsigned glyph = 0;         // glyph id in that face (0: the missing-glyph box)
  int x = 0;                  // pixels right of the line's start (the pen, offset included)
  int y = 0;                  // pixels above the baseline
  int advance = 0;            // pixels to the next glyph's pen position
  int cluster = 0;            // index of the first character of the text it stands for
};

struct ShapedLine {
  std::vector<PlacedGlyph> glyphs;
  int width = 0;  // sum of the advances
};

// Shapes `codes` as one line (once: a line shaped before is answered from a cache): split into
// runs of one face and one direction (the Unicode bidirectional algorithm, paragraph direction
// right to left when `rightToLeft`), each run shaped by HarfBuzz, the runs put in the order
// they are read on screen. Measuring and drawing both go through it, so a measured line is
// exactly the drawn one.
ShapedLine Shape(SizedFont* font, const char32_t* codes, int count, bool rightToLeft = false);
int MeasureCodes(SizedFont* font, const char32_t* codes, int count, bool rightToLeft = false);

// Chinese and Japanese characters (ideographs, kana, their punctuation and full-width forms):
// written without spaces, a line may break around each.
bool IsIdeograph(char32_t code);
// A mark drawn on the letter before it (or a joiner): never parted from it by a line break.
bool IsMark(char32_t code);

// The file and face index `font` was loaded from (for checks against the file itself).
std::string FileOf(SizedFont* font, int* index);
int EmOf(SizedFont* font);

// Whether `code` is drawn with a glyph of some face (the named one or another one found for it),
// rather than the missing-glyph box.
bool HasGlyph(SizedFont* font, char32_t code);

// The pixels the line's glyphs cover when drawn with the top of its cell at (x, y) (before any
// clipping); empty when the line has no ink.
core::IRect InkOf(SizedFont* font, const ShapedLine& line, int x, int y);

// Draws `line` with the top of its cell at (x, y), antialiased coverage blended with `pixel`.
// Glyphs of the characters at the indexes in `underlined` get an underline (the '&' prefix).
void DrawShaped(core::Surface& dest, SizedFont* font, const ShapedLine& line, int x, int y,
                std::uint32_t pixel, const core::IRect& clip,
                const std::vector<int>& underlined = {});

}  // namespace platform::gdi
