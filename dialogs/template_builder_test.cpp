// The template builder against a reader of the standard in-memory template: every dialog's
// header and controls come back as the tables give them, in dialog units.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/dialogs_internal.h"
#include "tests/support/designed_dialogs.h"

namespace {

// One control as read back from the template: position and size are still in dialog units, and the
// strings are copies that outlive the memory block.
struct ParsedItem {
  DWORD style;
  int x, y, cx, cy, id;
  std::u16string className, text;
};

// `count` is the number the header states; Parse reads exactly that many controls, so `items` has
// the same length.
struct ParsedTemplate {
  DWORD style;
  int count, x, y, cx, cy;
  std::vector<ParsedItem> items;
  std::size_t bytes;  // from the start to the end of the last control
};

// Puts the value together low byte first, the order in which the builder writes it, so the pointer
// needs no alignment.
WORD Word(const BYTE* p) {
  return static_cast<WORD>(p[0] | p[1] << 8);
}
DWORD Dword(const BYTE* p) {
  return Word(p) | static_cast<DWORD>(Word(p + 2)) << 16;
}

// Reads up to the zero word and leaves `p` just past it, so an empty string still moves the cursor
// by two bytes. It expects text, which holds for class names because the builder writes them by
// name.
std::u16string String(const BYTE*& p) {
  std::u16string s;
  for (; Word(p); p += 2) s.push_back(static_cast<char16_t>(Word(p)));
  p += 2;
  return s;
}

// Walks the block in the order the builder writes it. No font fields are read after the caption,
// so this suits only headers without DS_SETFONT. The checks are EXPECT because a fatal ASSERT
// cannot be used in a function that returns a value.
ParsedTemplate Parse(const BYTE* start) {
  ParsedTemplate t{};
  const BYTE* p = start;
  t.style = Dword(p);
  EXPECT_EQ(Dword(p + 4), 0u);
  t.count = Word(p + 8);
  // Positions and sizes are signed 16-bit values in a template; the cast through short keeps a
  // negative one negative.
  t.x = static_cast<short>(Word(p + 10));
  t.y = static_cast<short>(Word(p + 12));
  t.cx = static_cast<short>(Word(p + 14));
  t.cy = static_cast<short>(Word(p + 16));
  p += 18;
  // These three checks also move the cursor: dropping one would misplace every read after it.
  EXPECT_EQ(String(p), u"");  // menu
  EXPECT_EQ(String(p), u"");  // class
  EXPECT_EQ(String(p), u"");  // caption
  for (int i = 0; i < t.count; ++i) {
    while ((p - start) % 4) ++p;
    // The padding just skipped is counted from the start of the block, which agrees with
    // AlignDword as long as the block itself starts on a DWORD boundary.
    ParsedItem item{};
    item.style = Dword(p);
    EXPECT_EQ(Dword(p + 4), 0u);
    item.x = static_cast<short>(Word(p + 8));
    item.y = static_cast<short>(Word(p + 10));
    item.cx = static_cast<short>(Word(p + 12));
    item.cy = static_cast<short>(Word(p + 14));
    item.id = Word(p + 16);
    p += 18;
    item.className = String(p);
    item.text = String(p);
    EXPECT_EQ(Word(p), 0u);  // no creation data
    p += 2;
    t.items.push_back(item);
  }
  // No padding follows the last control, so the total need not be a multiple of four.
  t.bytes = static_cast<std::size_t>(p - start);
  return t;
}

class DialogTemplate : public ::testing::Test {
 protected:
  // DialogItems holds null pointers until this call, and BuildDialogTemplate would then give a
  // template with no controls.
  void SetUp() override { InitDialogTables(); }
};

// Keeps the low byte of each unit, which is faithful for ASCII text only.
std::string Narrow(const std::u16string& s) {
  return std::string(s.begin(), s.end());
}

// With the common base units of 8 x 16 a table unit is one dialog unit.
TEST_F(DialogTemplate, EveryDialogComesBackAsItsDesign) {
  int before = GlobalLiveBlockCount();
  for (const book::DESIGNED_DIALOG& d : book::DesignedDialogs()) {
    SCOPED_TRACE(d.name);
    HGLOBAL mem = BuildDialogTemplate(d.index);
    ASSERT_NE(mem, nullptr);
    // Parse copies all it needs, so the block can be unlocked before the checks.
    ParsedTemplate t = Parse(static_cast<const BYTE*>(GlobalLock(mem)));
    GlobalUnlock(mem);
    EXPECT_EQ(t.style, WS_POPUP);
    EXPECT_EQ(t.x, 0);
    EXPECT_EQ(t.y, 0);
    EXPECT_EQ(t.cx, d.cx);
    EXPECT_EQ(t.cy, d.cy);
    // Fatal, because the loop below indexes `t.items` by the design's count.
    ASSERT_EQ(t.count, static_cast<int>(d.controls.size()));
    EXPECT_LE(t.bytes, TEMPLATE_BYTES);
    for (std::size_t i = 0; i < d.controls.size(); ++i) {
      const book::DESIGNED_CONTROL& want = d.controls[i];
      const ParsedItem& got = t.items[i];
      SCOPED_TRACE(testing::Message() << "control " << i << ", id " << want.id);
      EXPECT_EQ(got.id, want.id);
      // The tables leave WS_CHILD out; WriteDialogItem adds it to each control.
      EXPECT_EQ(got.style, want.style | WS_CHILD);
      EXPECT_EQ((std::vector<int>{got.x, got.y, got.cx, got.cy}),
                (std::vector<int>{want.x, want.y, want.cx, want.cy}))
          << "the control is not where the design puts it";
      EXPECT_EQ(Narrow(got.className), want.className);
      EXPECT_TRUE(book::TextAsDesigned(want, Narrow(got.text))) << Narrow(got.text);
    }
    GlobalFree(mem);
  }
  // Every template built in the loop must have been freed again.
  EXPECT_EQ(GlobalLiveBlockCount(), before);
}

TEST_F(DialogTemplate, TheAboutBoxIsTheLargestTemplate) {
  HGLOBAL mem = BuildDialogTemplate(DLG_ABOUT);
  ASSERT_NE(mem, nullptr);
  // The size includes the catalogue's words and the version string at two bytes a character, plus
  // alignment, so a change of wording can change this number.
  EXPECT_EQ(Parse(static_cast<const BYTE*>(GlobalLock(mem))).bytes, 930u);
  GlobalUnlock(mem);
  GlobalFree(mem);
}

// Table units become dialog units by the base units; the dialog manager turns dialog units
// into pixels as x * bx / 4 and y * by / 8.
TEST(DialogUnits, ConvertWithTheBaseUnits) {
  struct Case {
    int bx, by;
    int x, y, cx, cy;  // pixels of the Info dialog's Done button
  };
  // With a base width of 7 both divisions round down: x 39 becomes 39 * 8 / 7 = 44 units and then
  // 44 * 7 / 4 = 77 pixels, one short of 78; the width 104 becomes 118 units and 206 pixels.
  const Case cases[] = {{8, 16, 78, 248, 208, 46}, {7, 16, 77, 248, 206, 46}};
  const DIALOG_ITEM done = {
      39, 124, 104, 23, IDOK, WS_VISIBLE | BS_OWNERDRAW, u"BUTTON", IDS_BUTTON_DONE, nullptr};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bx);
    // Aligned so that WriteDialogItem adds no padding in front and the fixed offsets below hold.
    alignas(4) BYTE buffer[128] = {};
    BYTE* end = WriteDialogItem(buffer, done, c.bx, c.by);
    // 18 bytes of fixed fields, 14 for "BUTTON" with its terminator, 12 for the label with its
    // own, and 2 for the creation data size.
    EXPECT_EQ(end - buffer, 18 + 14 + 12 + 2);
    auto pixelsX = [&](int at) { return static_cast<short>(Word(buffer + at)) * c.bx / 4; };
    auto pixelsY = [&](int at) { return static_cast<short>(Word(buffer + at)) * c.by / 8; };
    EXPECT_EQ(pixelsX(8), c.x);
    EXPECT_EQ(pixelsY(10), c.y);
    EXPECT_EQ(pixelsX(12), c.cx);
    EXPECT_EQ(pixelsY(14), c.cy);
  }
  alignas(4) BYTE header[64] = {};
  WriteDialogHeader(header, DialogDefs[DLG_INFO], 7, 16);
  EXPECT_EQ(Word(header + 14), 180 * 8 / 7);  // 205: rounded down
}

TEST(DialogUnits, ItemsStartOnDwordBoundaries) {
  alignas(4) BYTE buffer[8] = {};
  // Offset 0 stays at 0, while 1 to 4 all go to 4. The two bounds together demand the nearest
  // boundary at or after the offset.
  for (int offset = 0; offset < 5; ++offset) {
    BYTE* aligned = AlignDword(buffer + offset);
    EXPECT_EQ((aligned - buffer) % 4, 0);
    EXPECT_GE(aligned - buffer, offset);
    EXPECT_LT(aligned - buffer, offset + 4);
  }
}

TEST(DialogFonts, HeightsFollowThePointSize) {
  const int points[] = {8, 10, 11, 12, 18, 24, 36};
  // Negative heights ask CreateFont for character height rather than cell height. 11 points are
  // 14.67 pixels and round to 15; 10 points are 13.33 and round to 13.
  const int heights[] = {-11, -13, -15, -16, -24, -32, -48};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(FontHeight(points[i]), heights[i]) << points[i];
    EXPECT_NE(fontsArial.Font(points[i]), nullptr);
    EXPECT_NE(fontsArialBold.Font(points[i]), nullptr);
  }
  // FontHeight covers 9 points, but the sets hold no such font, and Font does not substitute a
  // neighbouring size.
  EXPECT_EQ(fontsArial.Font(9), nullptr);
}

}  // namespace
