// Text: where the ink of a string lands, measured against the real metrics of Liberation Sans
// Bold (the values below are read from the font file: 2048 units per em, Windows ascent 1854,
// descent 434; "Paintwick" advances 9447 units, its ink runs from 137 to 9449 units across and
// from 20 units below the baseline to 1484 above).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/gdi.h"
#include "tests/support/platform/gdi/gdi_test_support.h"

namespace platform {
namespace {

using core::IRect;
using gdi::TestCanvas;

// In the surface's 0x00RRGGBB order, unlike a COLORREF, which keeps red in its low byte: RGB(255,
// 0, 0) is 0x0000FF as a COLORREF and 0xFF0000 as a pixel.
constexpr std::uint32_t kBackground = 0x00C8E0F0;

// A negative height asks for the em size, a positive one for the whole cell. Weight 0 leaves the
// weight open, so the face name decides unless a test passes one.
HFONT Font(int height, const char* face, int weight = 0) {
  return CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 0, 0, face);
}

// The pixels that differ from the background.
IRect InkBox(const core::Surface& s, const IRect& within = {0, 0, 1 << 20, 1 << 20}) {
  // Stays an empty IRect when no pixel differs, which the tests compare with IRect{}. Edges are
  // half-open: a single pixel at (5, 6) gives {5, 6, 6, 7}.
  IRect box;
  for (int y = std::max(0, within.top); y < std::min(s.height, within.bottom); ++y)
    for (int x = std::max(0, within.left); x < std::min(s.width, within.right); ++x)
      if (s.at(x, y) != kBackground) box = core::Bounds(box, {x, y, x + 1, y + 1});
  return box;
}

// Owns the font and keeps it selected for its lifetime. Declare it after the canvas, so that it is
// destroyed while the DC still exists.
struct SelectedFont {
  HDC dc;
  HFONT font;
  HGDIOBJ old;
  SelectedFont(HDC d, HFONT f) : dc(d), font(f), old(SelectObject(d, f)) {}
  ~SelectedFont() {
    // The old font goes back first, because a GDI object must not be deleted while it is selected
    // into a DC.
    SelectObject(dc, old);
    DeleteObject(font);
  }
};

TEST(TextOutA, PaintwickInArialBold13CoversTheBoxOfItsInkOnATransparentBackground) {
  TestCanvas canvas(120, 40, kBackground);
  SelectedFont font(canvas.dc, Font(-13, "arial bold"));
  SetBkMode(canvas.dc, TRANSPARENT);
  SetTextColor(canvas.dc, RGB(0, 0, 0));

  const double px = 13.0 / 2048.0;
  SIZE extent{};
  ASSERT_TRUE(GetTextExtentPoint32A(canvas.dc, "Paintwick", 9, &extent));
  EXPECT_EQ(extent.cy, std::lround(1854 * px) + std::lround(434 * px));  // 12 + 3
  // Hinting rounds each of the nine advances to whole pixels.
  EXPECT_NEAR(extent.cx, 9447 * px, 3.0);

  // By default y is the top of the cell, so the baseline lies the rounded ascent lower, at 22. The
  // ink should start near 22 - 9.42 = 12.58 and end near 22.13.
  const int x = 20, y = 10, baseline = y + 12;
  ASSERT_TRUE(TextOutA(canvas.dc, x, y, "Paintwick", 9));
  const core::Surface& s = canvas.surface();
  const IRect ink = InkBox(s);
  EXPECT_NEAR(ink.left, x + 137 * px, 1.0);
  EXPECT_NEAR(ink.right, x + 9449 * px, 1.5);
  EXPECT_NEAR(ink.top, baseline - 1484 * px, 1.0);
  EXPECT_NEAR(ink.bottom, baseline + 20 * px, 1.0);
  EXPECT_LE(ink.right, x + extent.cx + 1);

  // Black text: every touched pixel lies between the background and black, many are solid.
  int solid = 0;
  for (int py = ink.top; py < ink.bottom; ++py)
    for (int qx = ink.left; qx < ink.right; ++qx) {
      // Blending black over the background can only lower a channel, so neither red (p >> 16) nor
      // blue (p & 0xFF) may exceed its background value.
      const std::uint32_t p = s.at(qx, py);
      if (p == 0) ++solid;
      EXPECT_LE(p >> 16, kBackground >> 16);
      EXPECT_LE(p & 0xFF, kBackground & 0xFF);
    }
  EXPECT_GT(solid, 40);
}

TEST(TextOutA, OpaqueModeFillsTheCellWithTheBackgroundColourFirst) {
  TestCanvas canvas(100, 30, kBackground);
  SelectedFont font(canvas.dc, Font(-13, "arial"));
  SetBkColor(canvas.dc, RGB(255, 0, 0));
  SetTextColor(canvas.dc, RGB(0, 0, 255));
  SIZE extent{};
  GetTextExtentPoint32A(canvas.dc, "Hello", 5, &extent);
  TextOutA(canvas.dc, 5, 6, "Hello", 5);  // OPAQUE is the default mode
  const core::Surface& s = canvas.surface();
  // The red fill replaces the canvas background in the whole cell, so the ink box is exactly the
  // text extent placed at (5, 6).
  EXPECT_EQ(InkBox(s), (IRect{5, 6, 5 + extent.cx, 6 + extent.cy}));
  EXPECT_EQ(s.at(5, 6), 0xFF0000u);
  int blue = 0;
  for (std::uint32_t p : s.pixels) blue += p == 0x0000FFu;
  EXPECT_GT(blue, 10);
}

TEST(CreateFontA, FacesAndHeightsMapToLiberationSans) {
  TestCanvas canvas(10, 10);
  const auto measure = [&](HFONT f) {
    // Takes over the font passed in, so each measure() call deletes its own font and leaves the
    // canvas with its former one.
    SelectedFont sel(canvas.dc, f);
    SIZE size{};
    GetTextExtentPoint32A(canvas.dc, "Paintwick", 9, &size);
    return size;
  };
  const SIZE bold = measure(Font(-13, "arial bold"));
  const SIZE regular = measure(Font(-13, "arial"));
  EXPECT_GT(bold.cx, regular.cx);
  EXPECT_EQ(measure(Font(-13, "arial", FW_BOLD)).cx, bold.cx) << "weight makes it bold too";
  EXPECT_EQ(measure(Font(-13, "ARIAL BOLD")).cx, bold.cx);
  EXPECT_EQ(measure(Font(-13, "Some Other Face")).cx, regular.cx) << "unknown faces fall back";
  // A positive height is the cell: 15 pixels of cell is the 13-pixel em again.
  EXPECT_EQ(measure(Font(15, "arial")).cy, 15);
  EXPECT_EQ(measure(Font(15, "arial")).cx, regular.cx);
  // Ascent and descent are rounded separately, which differs from rounding their sum: at em 16
  // they are 14.48 and 3.39, giving 14 + 3 = 17, while 17.875 would round to 18.
  for (int em : {11, 13, 15, 16, 24, 32, 48})
    EXPECT_EQ(measure(Font(-em, "arial")).cy,
              std::lround(1854.0 * em / 2048) + std::lround(434.0 * em / 2048))
        << "em " << em;
}

class DrawTextTest : public testing::Test {
 protected:
  // Must stay before `font`: members are destroyed in reverse order, and the font has to leave the
  // DC first.
  TestCanvas canvas{200, 120, kBackground};
  SelectedFont font{canvas.dc, Font(-13, "arial")};
  void SetUp() override {
    SetBkMode(canvas.dc, TRANSPARENT);
    SetTextColor(canvas.dc, 0);
  }
  int width(const char* text) {
    SIZE s{};
    GetTextExtentPoint32A(canvas.dc, text, int(std::strlen(text)), &s);
    return s.cx;
  }
};

TEST_F(DrawTextTest, WordBreakWrapsAtSpacesAndCentresEachLine) {
  const int lineWidth = std::max(width("one two"), width("three four"));
  ASSERT_LT(lineWidth, width("one two three"));
  // The two spare pixels tell a box shrunk to its widest line from one left as it was:
  // measured.right must be 10 + lineWidth, not 12 + lineWidth.
  RECT box{10, 5, 10 + lineWidth + 2, 100};
  RECT measured = box;
  const int height = DrawTextA(canvas.dc, "one two three four", -1, &measured,
                               DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
  EXPECT_EQ(height, 30);
  EXPECT_EQ(measured.bottom, 35);
  EXPECT_EQ(measured.right, 10 + lineWidth);
  EXPECT_EQ(InkBox(canvas.surface()), IRect{}) << "DT_CALCRECT draws nothing";

  EXPECT_EQ(DrawTextA(canvas.dc, "one two three four", -1, &box, DT_CENTER | DT_WORDBREAK), 30);
  const core::Surface& s = canvas.surface();
  const struct {
    const char* text;
    int top;
  } lines[] = {{"one two", 5}, {"three four", 20}};
  for (const auto& l : lines) {
    const IRect ink = InkBox(s, {0, l.top, 200, l.top + 15});
    // The widest line has (lineWidth + 2 - lineWidth) / 2 = 1 pixel to its left and starts at 11.
    // The bounds below leave room for the letters' side bearings.
    const int left = 10 + (box.right - box.left - width(l.text)) / 2;
    EXPECT_GE(ink.left, left) << l.text;
    EXPECT_LE(ink.left, left + 2) << l.text;
    EXPECT_LE(ink.right, left + width(l.text) + 1) << l.text;
    EXPECT_GE(ink.right, left + width(l.text) - 2) << l.text;
  }
  EXPECT_EQ(InkBox(s, {0, 35, 200, 120}), IRect{}) << "no third line";
}

TEST_F(DrawTextTest, LineBreaksAndAWordTooWideForTheBox) {
  RECT r{0, 0, 20, 100};
  // "\r\n" is one break, not two, so there are three lines of 15 pixels.
  EXPECT_EQ(DrawTextA(canvas.dc, "a\nb\r\nc", -1, &r, DT_CALCRECT), 45);
  r = {0, 0, 20, 100};
  // A word wider than the 20-pixel box stays whole on its own line, and "long" takes the second.
  EXPECT_EQ(DrawTextA(canvas.dc, "extraordinarily long", -1, &r, DT_WORDBREAK | DT_CALCRECT), 30);
  EXPECT_EQ(r.right, width("extraordinarily")) << "the box grows to the widest word";
  r = {0, 0, 20, 100};
  EXPECT_EQ(DrawTextA(canvas.dc, "a\nb", -1, &r, DT_SINGLELINE | DT_CALCRECT), 15);
}

TEST_F(DrawTextTest, SingleLineVerticalCentreAndBottom) {
  RECT r{0, 10, 200, 60};
  // The cell takes 15 of the 50 pixels: (50 - 15) / 2 = 17 puts its top at row 27, and 17 + 15 =
  // 32 is returned.
  EXPECT_EQ(DrawTextA(canvas.dc, "Hx", -1, &r, DT_SINGLELINE | DT_VCENTER | DT_RIGHT), 32)
      << "the offset from the top to the text's bottom";
  const IRect ink = InkBox(canvas.surface());
  EXPECT_GE(ink.top, 27);  // cell from 27 to 42
  EXPECT_LE(ink.bottom, 42);
  EXPECT_GE(ink.right, 198);
  EXPECT_LE(ink.right, 200);
  RECT b{0, 10, 200, 60};
  EXPECT_EQ(DrawTextA(canvas.dc, "Hx", -1, &b, DT_SINGLELINE | DT_BOTTOM | DT_CALCRECT), 50);
}

TEST_F(DrawTextTest, PrefixAmpersands) {
  const auto calc = [&](const char* text, UINT format) {
    // With the left edge at 0, the right edge that DT_CALCRECT writes is the text width.
    RECT r{0, 0, 200, 100};
    DrawTextA(canvas.dc, text, -1, &r, format | DT_CALCRECT);
    return r.right;
  };
  EXPECT_EQ(calc("&Open", DT_SINGLELINE), width("Open"));
  EXPECT_EQ(calc("Salt && pepper", DT_SINGLELINE), width("Salt & pepper"));
  EXPECT_EQ(calc("&Open", DT_SINGLELINE | DT_NOPREFIX), width("&Open"));
  EXPECT_EQ(calc("end&", DT_SINGLELINE), width("end"));

  // The prefixed letter is underlined one row below the baseline (the cell's row 13), where
  // letters without descenders leave no ink.
  RECT r{0, 0, 200, 100};
  DrawTextA(canvas.dc, "&Mode", -1, &r, DT_SINGLELINE);
  EXPECT_NE(InkBox(canvas.surface(), {0, 13, 200, 14}), IRect{});
  // The control: the same letters without a prefix on a fresh canvas, which shows that the ink in
  // row 13 came from the underline.
  TestCanvas plain(200, 100, kBackground);
  SelectedFont f(plain.dc, Font(-13, "arial"));
  SetBkMode(plain.dc, TRANSPARENT);
  DrawTextA(plain.dc, "Mode", -1, &r, DT_SINGLELINE);
  EXPECT_EQ(InkBox(plain.surface(), {0, 13, 200, 14}), IRect{});
}

TEST_F(DrawTextTest, ClipsToTheRectangleUnlessNoClip) {
  RECT r{0, 0, 12, 15};
  DrawTextA(canvas.dc, "Wide words here", -1, &r, DT_SINGLELINE);
  EXPECT_LE(InkBox(canvas.surface()).right, 12);
  // Drawn over the clipped text without clearing, since only ink beyond column 12 can move the
  // right edge.
  DrawTextA(canvas.dc, "Wide words here", -1, &r, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(InkBox(canvas.surface()).right, 50);
}

TEST(Text, BadArgumentsFailQuietly) {
  TestCanvas canvas(10, 10);
  SIZE size{};
  EXPECT_FALSE(GetTextExtentPoint32A(nullptr, "a", 1, &size));
  EXPECT_FALSE(TextOutA(canvas.dc, 0, 0, nullptr, 1));
  EXPECT_EQ(DrawTextA(canvas.dc, "a", 1, nullptr, 0), 0);
  RECT r{0, 0, 10, 10};
  EXPECT_EQ(DrawTextA(nullptr, "a", 1, &r, 0), 0);
  // 7 is neither TRANSPARENT nor OPAQUE. Success would return the previous mode, which is not 0.
  EXPECT_EQ(SetBkMode(canvas.dc, 7), 0);
}

// The wide calls draw any character the face has; what the 8-bit code page holds they draw as
// the 8-bit calls do.
std::vector<std::uint32_t> Drawn(const std::u16string* wide, const char* narrow) {
  TestCanvas canvas(160, 30, kBackground);
  SelectedFont font(canvas.dc, Font(-12, "arial bold"));
  SetBkMode(canvas.dc, TRANSPARENT);
  SetTextColor(canvas.dc, RGB(77, 41, 15));
  RECT box{0, 0, 160, 30};
  if (wide)
    DrawTextW(canvas.dc, reinterpret_cast<LPCWSTR>(wide->c_str()), -1, &box,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  else
    DrawTextA(canvas.dc, narrow, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  return canvas.surface().pixels;
}

TEST(DrawTextW, DrawsWhatTheUtf8OfDrawTextAHas) {
  const std::u16string cat = u"Zo\u00EB\u2019s cat";
  EXPECT_EQ(Drawn(&cat, nullptr), Drawn(nullptr, "Zo\xC3\xAB\xE2\x80\x99s cat"));
  // A byte that starts no UTF-8 character is drawn as U+FFFD, as the classic calls do.
  const std::u16string replaced = u"Zo\uFFFDs";
  EXPECT_EQ(Drawn(&replaced, nullptr), Drawn(nullptr, "Zo\xEBs"));
  const std::u16string ascii = u"Tractor";
  EXPECT_EQ(Drawn(&ascii, nullptr), Drawn(nullptr, "Tractor"));
  // Ł is not L: its stroke is drawn.
  const std::u16string lukasz = u"\u0141ukasz", plain = u"Lukasz";
  const auto withStroke = Drawn(&lukasz, nullptr), without = Drawn(&plain, nullptr);
  EXPECT_NE(withStroke, without);
  auto ink = [](const std::vector<std::uint32_t>& pixels) {
    return std::count_if(pixels.begin(), pixels.end(),
                         [](std::uint32_t p) { return p != kBackground; });
  };
  EXPECT_GT(ink(withStroke), ink(without));

  TestCanvas canvas(10, 10, kBackground);
  SelectedFont font(canvas.dc, Font(-12, "arial bold"));
  SIZE a{}, w{};
  ASSERT_TRUE(GetTextExtentPoint32A(canvas.dc, "Zo\xC3\xAB\xE2\x80\x99s cat", 12, &a));
  ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc, reinterpret_cast<LPCWSTR>(cat.c_str()), 9, &w));
  EXPECT_EQ(a.cx, w.cx);
  EXPECT_EQ(a.cy, w.cy);
}

TEST(GetGlyphIndicesW, TellsTheCharactersNoFaceHas) {
  TestCanvas canvas(10, 10, kBackground);
  SelectedFont font(canvas.dc, Font(-12, "arial bold"));
  // Ł, Greek alpha, Cyrillic zhe; a Chinese character, a private-use one, half of an emoji.
  const std::u16string text = u"\u0141\u03B1\u0416\u4E2D\uE000\xD83D";
  WORD indices[6] = {};
  ASSERT_EQ(GetGlyphIndicesW(canvas.dc, reinterpret_cast<LPCWSTR>(text.c_str()), 6, indices,
                             GGI_MARK_NONEXISTING_GLYPHS),
            6u);
  EXPECT_NE(indices[0], 0xFFFF);
  EXPECT_NE(indices[1], 0xFFFF);
  EXPECT_NE(indices[2], 0xFFFF);
  EXPECT_NE(indices[3], 0xFFFF) << "drawn with the Chinese face found for it";
  EXPECT_EQ(indices[4], 0xFFFF);
  EXPECT_EQ(indices[5], 0xFFFF);
  EXPECT_EQ(GetGlyphIndicesW(canvas.dc, reinterpret_cast<LPCWSTR>(text.c_str()), 5, indices, 0),
            5u);
  EXPECT_EQ(indices[4], 0);
}

// Accents above capitals reach over the line's cell. In a box with room for them the line is
// moved in by exactly those pixels, so no accent is cut; with a pixel less room it stays where
// its cell is (the caller must give a larger box or a smaller size); a line whose ink stays in
// its cell is never moved.
TEST(DrawTextA, MovesALineInByTheInkThatWouldCrossItsBox) {
  const char* accented = "\xC3\x81\xE1\xB9\xBC\xC3\x9E\xC3\x9C";  // ÁṼÞÜ
  for (const int room : {0, -1}) {
    TestCanvas canvas(200, 60, kBackground);
    SelectedFont font(canvas.dc, Font(-15, "arial bold"));
    SetBkMode(canvas.dc, TRANSPARENT);
    SetTextColor(canvas.dc, RGB(0, 0, 0));
    RECT cells{10, 20, 190, 20};
    DrawTextA(canvas.dc, accented, -1, &cells, DT_SINGLELINE | DT_CALCRECT);
    RECT raw{};
    ASSERT_TRUE(GetTextInkA(canvas.dc, accented, -1, &cells, DT_SINGLELINE | DT_NOCLIP, &raw));
    ASSERT_LT(raw.top, cells.top) << "the accents rise above the cell";
    ASSERT_LE(raw.bottom, cells.bottom);
    const int over = cells.top - raw.top;
    RECT box{10, 20, 190, raw.bottom + over + room};
    RECT moved{};
    ASSERT_TRUE(GetTextInkA(canvas.dc, accented, -1, &box, DT_SINGLELINE, &moved));
    const int by = room == 0 ? over : 0;
    EXPECT_EQ(IRect(moved.left, moved.top, moved.right, moved.bottom),
              IRect(raw.left, raw.top + by, raw.right, raw.bottom + by))
        << "room " << room;
    DrawTextA(canvas.dc, accented, -1, &box, DT_SINGLELINE);
    const IRect drawn = InkBox(canvas.surface());
    if (room == 0)  // drawn whole, where the ink said
      EXPECT_EQ(drawn, IRect(moved.left, moved.top, moved.right, moved.bottom));
    else  // cut at the box's top
      EXPECT_EQ(drawn.top, box.top);

    // Plain capitals in the same box: their ink is in their cell, and stays where it was.
    RECT plain{}, plainRaw{};
    GetTextInkA(canvas.dc, "HEX", -1, &box, DT_SINGLELINE, &plain);
    GetTextInkA(canvas.dc, "HEX", -1, &box, DT_SINGLELINE | DT_NOCLIP, &plainRaw);
    EXPECT_EQ(plain.top, plainRaw.top);
    EXPECT_EQ(plain.left, plainRaw.left);
  }
}

}  // namespace
}  // namespace platform
