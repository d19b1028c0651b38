// Shaped text: Arabic joined and read right to left, Chinese drawn with a face that has its
// characters, Latin and Arabic in one line in the bidirectional order, a character the named face
// lacks drawn with another face. The reference is HarfBuzz's own shaping of the same string with
// the same font file, through HarfBuzz's own font functions (unhinted), not the book's.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/gdi/font.h"
#include "tests/support/platform/gdi/gdi_test_support.h"
#include "platform/gdi/text_watch.h"

namespace platform {
namespace {

using gdi::PlacedGlyph;
using gdi::ShapedLine;
using gdi::SizedFont;

constexpr int kEm = 24;

struct Reference {
  std::vector<unsigned> glyphs;
  std::vector<unsigned> clusters;
  std::vector<double> x;  // pixels
};

// HarfBuzz alone: the file's face at kEm pixels, one run in the given direction.
Reference ShapeWithHarfBuzz(const std::string& file, int index, const std::u32string& text,
                            hb_direction_t direction, bool kerning) {
  hb_blob_t* blob = hb_blob_create_from_file(file.c_str());
  hb_face_t* face = hb_face_create(blob, unsigned(index));
  hb_font_t* font = hb_font_create(face);
  hb_font_set_scale(font, kEm * 64, kEm * 64);
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(text.data()),
                      int(text.size()), 0, int(text.size()));
  hb_buffer_guess_segment_properties(buffer);
  hb_buffer_set_direction(buffer, direction);
  const hb_feature_t noKern = {HB_TAG('k', 'e', 'r', 'n'), 0, 0, ~0u};
  hb_shape(font, buffer, kerning ? nullptr : &noKern, kerning ? 0 : 1);
  unsigned n = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &n);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &n);
  Reference ref;
  double pen = 0;
  for (unsigned i = 0; i < n; ++i) {
    ref.glyphs.push_back(info[i].codepoint);
    ref.clusters.push_back(info[i].cluster);
    ref.x.push_back((pen + pos[i].x_offset) / 64.0);
    pen += pos[i].x_advance;
  }
  hb_buffer_destroy(buffer);
  hb_font_destroy(font);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  return ref;
}

std::vector<unsigned> Glyphs(const ShapedLine& line) {
  std::vector<unsigned> ids;
  for (const PlacedGlyph& g : line.glyphs) ids.push_back(g.glyph);
  return ids;
}

std::vector<unsigned> Clusters(const ShapedLine& line) {
  std::vector<unsigned> c;
  for (const PlacedGlyph& g : line.glyphs) c.push_back(unsigned(g.cluster));
  return c;
}

// The book's shaping of `text` against HarfBuzz's of the same text with the face the book chose:
// the same glyphs in the same order, each within a pixel (hinting rounds each advance to a whole
// pixel, so the pen may drift half a pixel a glyph).
void ExpectAsHarfBuzzShapesIt(const std::u32string& text, hb_direction_t direction) {
  SizedFont* named = gdi::FindFont(false, -kEm);
  ASSERT_NE(named, nullptr);
  const ShapedLine line = gdi::Shape(named, text.data(), int(text.size()));
  ASSERT_FALSE(line.glyphs.empty());
  SizedFont* used = line.glyphs.front().font;
  for (const PlacedGlyph& g : line.glyphs) ASSERT_EQ(g.font, used) << "one face for the run";
  int index = 0;
  const std::string file = gdi::FileOf(used, &index);
  ASSERT_NE(file, gdi::FileOf(named, nullptr)) << "the named face has no such letters";
  const Reference ref = ShapeWithHarfBuzz(file, index, text, direction, true);
  EXPECT_EQ(Glyphs(line), ref.glyphs);
  EXPECT_EQ(Clusters(line), ref.clusters);
  ASSERT_EQ(line.glyphs.size(), ref.x.size());
  for (std::size_t i = 0; i < ref.x.size(); ++i)
    EXPECT_NEAR(line.glyphs[i].x, ref.x[i], 1.0 + 0.5 * double(i)) << "glyph " << i;
  for (const unsigned id : Glyphs(line)) EXPECT_NE(id, 0u) << "no missing-glyph box";
}

TEST(Shaping, ArabicIsJoinedAndReadRightToLeftAsHarfBuzzShapesIt) {
  const std::u32string hello = U"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645";
  ExpectAsHarfBuzzShapesIt(hello, HB_DIRECTION_RTL);

  // Joined: a letter inside a word is drawn with another glyph than the same letter alone.
  SizedFont* named = gdi::FindFont(false, -kEm);
  const std::u32string word = U"\u0628\u0628\u0628";  // beh beh beh: initial, medial, final
  const ShapedLine joined = gdi::Shape(named, word.data(), 3);
  const ShapedLine alone = gdi::Shape(named, word.data(), 1);
  ASSERT_EQ(joined.glyphs.size(), 3u);
  ASSERT_EQ(alone.glyphs.size(), 1u);
  for (const PlacedGlyph& g : joined.glyphs) EXPECT_NE(g.glyph, alone.glyphs[0].glyph);
  // Read right to left: the first letter is the rightmost glyph.
  EXPECT_EQ(joined.glyphs.back().cluster, 0);
  EXPECT_EQ(joined.glyphs.front().cluster, 2);
}

TEST(Shaping, ChineseIsDrawnWithAFaceThatHasItsCharactersAsHarfBuzzShapesIt) {
  ExpectAsHarfBuzzShapesIt(U"\u4F60\u597D\uFF0C\u4E16\u754C", HB_DIRECTION_LTR);  // 你好，世界
}

struct BidiCase {
  const char* name;
  std::u32string text;
  bool rightToLeft;
  std::vector<unsigned> clusters;  // in the order on screen, left to right
};

class Bidi : public ::testing::TestWithParam<BidiCase> {};

// "Hi " then an Arabic word (three letters, clusters 3..5) then " 12": Latin keeps its order, the
// Arabic word reads right to left, digits after Arabic letters belong to the Arabic (and read
// left to right themselves), and the paragraph's direction puts the parts in place.
TEST_P(Bidi, MixedLatinAndArabicAreInTheBidirectionalOrder) {
  const BidiCase& c = GetParam();
  SizedFont* named = gdi::FindFont(false, -kEm);
  const ShapedLine line = gdi::Shape(named, c.text.data(), int(c.text.size()), c.rightToLeft);
  EXPECT_EQ(Clusters(line), c.clusters);
  int pen = 0;
  for (const PlacedGlyph& g : line.glyphs) {
    EXPECT_GE(g.x, pen - 1) << "glyphs laid out left to right on screen";
    pen += g.advance;
  }
  EXPECT_EQ(pen, line.width);
}

const std::u32string kMixed = U"Hi \u0633\u0628\u062A 12";  // seen, beh, teh
INSTANTIATE_TEST_SUITE_P(
    Lines, Bidi,
    ::testing::Values(
        BidiCase{"LeftToRightParagraph", kMixed, false, {0, 1, 2, 7, 8, 6, 5, 4, 3}},
        // Right to left: "Hi" moves to the right end, and stays readable.
        BidiCase{"RightToLeftParagraph", kMixed, true, {7, 8, 6, 5, 4, 3, 2, 0, 1}},
        BidiCase{"LatinOnlyIsUnchangedEitherWay", U"Hi 12", true, {0, 1, 2, 3, 4}}),
    gdi::CaseName{});

TEST(Shaping, ACharacterTheNamedFaceLacksIsDrawnWithAFaceThatHasIt) {
  SizedFont* named = gdi::FindFont(true, -kEm);
  const std::u32string text = U"a\u2605\U0010FFFD";  // a, a black star, a private character
  const ShapedLine line = gdi::Shape(named, text.data(), int(text.size()));
  ASSERT_EQ(line.glyphs.size(), 3u);
  EXPECT_EQ(line.glyphs[0].font, named);
  EXPECT_NE(line.glyphs[0].glyph, 0u);
  EXPECT_NE(line.glyphs[1].font, named) << "the star from another face";
  EXPECT_NE(line.glyphs[1].glyph, 0u) << "a glyph, not the box";
  EXPECT_EQ(line.glyphs[2].glyph, 0u) << "no face has it: the box";
  EXPECT_TRUE(gdi::HasGlyph(named, U'\u2605'));
  EXPECT_FALSE(gdi::HasGlyph(named, U'\U0010FFFD'));
}

// Latin in the named face is spaced as before shaping came: each letter's hinted advance from
// FreeType, no pair kerning (the words below have the classic kerning pairs: To, Wa, Ty, AV...),
// so the English screens keep their pixels.
TEST(Shaping, LatinKeepsTheHintedAdvancesOfEachLetterWithoutKerning) {
  FT_Library ft = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&ft), 0);
  for (const bool bold : {false, true})
    for (const int em : {8, 10, 12, 13, 14, 16}) {
      SizedFont* named = gdi::FindFont(bold, -em);
      int index = 0;
      const std::string file = gdi::FileOf(named, &index);
      FT_Face face = nullptr;
      ASSERT_EQ(FT_New_Face(ft, file.c_str(), index, &face), 0);
      FT_Set_Pixel_Sizes(face, 0, FT_UInt(em));
      for (const std::u32string word : {U"Toy Train", U"Fairy Tower", U"Owl at Night", U"AVATAR",
                                        U"Yo-yo, We try!", U"fi fl office"}) {
        long advances = 0;
        for (const char32_t c : word) {
          ASSERT_EQ(FT_Load_Char(face, FT_ULong(c), FT_LOAD_DEFAULT), 0);
          advances += (face->glyph->advance.x + 32) >> 6;
        }
        const ShapedLine line = gdi::Shape(named, word.data(), int(word.size()));
        EXPECT_EQ(line.width, advances) << "em " << em << (bold ? " bold" : "");
        EXPECT_EQ(line.glyphs.size(), word.size()) << "no ligatures";
      }
      FT_Done_Face(face);
    }
  FT_Done_FreeType(ft);
}

gdi::DrawnText lastDrawn;
std::u32string lastRun;
void KeepLast(const gdi::DrawnText& drawn) {
  lastDrawn = drawn;
  lastRun = std::u32string(drawn.run);
}

// What DrawTextA puts on the surface is the shaped line: its ink where the shaping says, and
// the A calls read UTF-8.
TEST(Shaping, DrawTextADrawsTheShapedUtf8Line) {
  constexpr std::uint32_t kPaper = 0x00FFFFFF;
  gdi::TestCanvas canvas(300, 60, kPaper);
  HFONT font = CreateFontA(-kEm, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "arial");
  HGDIOBJ old = SelectObject(canvas.dc, font);
  SetBkMode(canvas.dc, TRANSPARENT);
  gdi::WatchTextRuns(KeepLast);
  RECT r{10, 10, 290, 50};
  DrawTextA(canvas.dc, "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 Zo\xC3\xAB", -1, &r,
            DT_SINGLELINE | DT_NOPREFIX);
  gdi::WatchTextRuns(nullptr);
  EXPECT_EQ(lastRun, U"\u0645\u0631\u062D\u0628\u0627 Zo\u00EB");
  core::IRect ink;
  const core::Surface& s = canvas.surface();
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      if (s.at(x, y) != kPaper) ink = core::Bounds(ink, {x, y, x + 1, y + 1});
  EXPECT_EQ(ink.left, lastDrawn.ink.left);
  EXPECT_EQ(ink.right, lastDrawn.ink.right);
  EXPECT_EQ(ink.top, lastDrawn.ink.top);
  EXPECT_EQ(ink.bottom, lastDrawn.ink.bottom);
  EXPECT_TRUE(lastDrawn.boxed);
  SIZE extent{};
  GetTextExtentPoint32A(canvas.dc, "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 Zo\xC3\xAB", 15,
                        &extent);
  SizedFont* named = gdi::FindFont(false, -kEm);
  EXPECT_EQ(extent.cx, gdi::MeasureCodes(named, lastRun.data(), int(lastRun.size())));
  SelectObject(canvas.dc, old);
  DeleteObject(font);
}

std::vector<std::u32string> lines;
std::vector<core::IRect> inks;
void KeepLine(const gdi::DrawnText& drawn) {
  lines.emplace_back(drawn.run);
  inks.push_back(drawn.ink);
}

// Chinese has no spaces: a line breaks between any two characters, but never puts the comma or
// full stop that closes a phrase at the start of a line; each line fits the box.
TEST(Wrapping, ChineseBreaksBetweenCharactersButNotBeforeClosingPunctuation) {
  gdi::TestCanvas canvas(200, 200, 0x00FFFFFF);
  HFONT font = CreateFontA(-16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "arial");
  HGDIOBJ old = SelectObject(canvas.dc, font);
  SetBkMode(canvas.dc, TRANSPARENT);
  // 小猫在花园里玩，小狗睡觉。: the comma falls where a line of five would break before it.
  const char* text = "\xE5\xB0\x8F\xE7\x8C\xAB\xE5\x9C\xA8\xE8\x8A\xB1\xE5\x9B\xAD"
                     "\xE9\x87\x8C\xE7\x8E\xA9\xEF\xBC\x8C\xE5\xB0\x8F\xE7\x8B\x97"
                     "\xE7\x9D\xA1\xE8\xA7\x89\xE3\x80\x82";
  SIZE one{};
  GetTextExtentPoint32A(canvas.dc, "\xE5\xB0\x8F", 3, &one);
  ASSERT_GT(one.cx, 8);
  for (const int perLine : {5, 7}) {
    SCOPED_TRACE(perLine);
    lines.clear();
    inks.clear();
    gdi::WatchTextRuns(KeepLine);
    RECT r{0, 0, perLine * one.cx, 200};
    DrawTextA(canvas.dc, text, -1, &r, DT_WORDBREAK | DT_NOPREFIX);
    gdi::WatchTextRuns(nullptr);
    ASSERT_GE(lines.size(), 2u);
    std::u32string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      joined += lines[i];
      EXPECT_LE(int(lines[i].size()), perLine + 1) << "a line holds what fits (and its comma)";
      EXPECT_NE(lines[i].front(), U'\uFF0C') << "a comma begins a line";
      EXPECT_NE(lines[i].front(), U'\u3002') << "a full stop begins a line";
      EXPECT_LE(inks[i].right, r.right);
    }
    EXPECT_EQ(joined, U"\u5C0F\u732B\u5728\u82B1\u56ED\u91CC\u73A9\uFF0C\u5C0F\u72D7"
                      U"\u7761\u89C9\u3002");
  }
  SelectObject(canvas.dc, old);
  DeleteObject(font);
}

}  // namespace
}  // namespace platform
