// The fitting of a text into its box, at its edges: a text exactly as wide as the box and one a
// pixel wider, the floor reached and then wrapped, a word too long even at the floor, and the
// right-to-left reading order. Every line drawn must have all its ink inside the box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/text_watch.h"
#include "shell/shell.h"

namespace {

using platform::gdi::DrawnText;

std::vector<DrawnText> drawn;
void Keep(const DrawnText& d) {
  drawn.push_back(d);
  drawn.back().run = {};  // the text's storage is gone after the call
}

class Fitted : public ::testing::Test {
 protected:
  void SetUp() override {
    drawn.clear();
    SelectObject(dc, bitmap);
    platform::gdi::WatchTextRuns(Keep);
  }
  void TearDown() override {
    platform::gdi::WatchTextRuns(nullptr);
    SetTextReadingOrder(false);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }

  // The width of `text` on one line at `height` pixels, bold.
  int WidthAt(const char* text, int height) {
    HFONT font = CreateFontA(-height, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "arial bold");
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32A(dc, text, int(std::char_traits<char>::length(text)), &size);
    SelectObject(dc, old);
    DeleteObject(font);
    return size.cx;
  }

  // Draws and checks that every line's ink is inside `box`; the size drawn at.
  int Draw(const char* text, const RECT& box, UINT align = DT_CENTER | DT_VCENTER) {
    const int size = DrawFittedText(dc, text, box, align, kHeight, FW_BOLD, kFloor);
    EXPECT_FALSE(drawn.empty());
    for (const DrawnText& d : drawn) {
      EXPECT_TRUE(d.boxed);
      EXPECT_GE(d.ink.left, box.left) << text;
      EXPECT_LE(d.ink.right, box.right) << text;
      EXPECT_GE(d.ink.top, box.top) << text;
      EXPECT_LE(d.ink.bottom, box.bottom) << text;
    }
    return size;
  }

  static constexpr int kHeight = 14, kFloor = 8;
  static constexpr int kLine14 = 16, kLine8 = 9;  // the cell of Liberation Sans: 0.905 + 0.212 em
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 400, 200);
};

TEST_F(Fitted, ATextAsWideAsTheBoxKeepsItsSizeAndOnePixelMoreShrinksIt) {
  const char* text = "Stuffed Animals";
  const int w = WidthAt(text, kHeight);
  EXPECT_EQ(Draw(text, RECT{10, 10, 10 + w, 10 + kLine14}), kHeight);
  EXPECT_EQ(drawn.size(), 1u);
  drawn.clear();
  EXPECT_EQ(Draw(text, RECT{10, 10, 10 + w - 1, 10 + kLine14}), kHeight - 1);
  EXPECT_EQ(drawn.size(), 1u) << "still on one line";
  // One pixel too low for the line: the next size down.
  drawn.clear();
  EXPECT_LT(Draw(text, RECT{10, 10, 10 + w, 10 + kLine14 - 1}), kHeight);
}

TEST_F(Fitted, PastTheFloorTheTextIsWrappedAtTheLargestSizeTheBoxHolds) {
  const char* text = "Owl at Night in the Garden";
  const int atFloor = WidthAt(text, kFloor);
  // One line at the floor fits exactly: no wrapping.
  EXPECT_EQ(Draw(text, RECT{0, 0, atFloor, 2 * kLine14}), kFloor);
  EXPECT_EQ(drawn.size(), 1u);
  // A pixel less: wrapped, at the full size, since two lines of it fit the box's height.
  drawn.clear();
  EXPECT_EQ(Draw(text, RECT{0, 0, atFloor - 1, 2 * kLine14}), kHeight);
  EXPECT_EQ(drawn.size(), 2u);
  // Room for two lines only at the floor: wrapped at the floor.
  drawn.clear();
  EXPECT_EQ(Draw(text, RECT{0, 0, atFloor - 1, 2 * kLine8}), kFloor);
  EXPECT_EQ(drawn.size(), 2u);
}

TEST_F(Fitted, AWordTooLongEvenAtTheFloorIsBrokenBetweenItsLettersNeverCut) {
  const char* text = "Schneeballschlacht";
  const int atFloor = WidthAt(text, kFloor);
  EXPECT_EQ(Draw(text, RECT{0, 0, atFloor / 2, 4 * kLine8}), kFloor);
  EXPECT_GE(drawn.size(), 2u);
}

TEST_F(Fitted, RightToLeftReadingAlignsWhatIsLeftAlignedToTheRight) {
  const char* text = "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7";  // Arabic "hello"
  const RECT box{0, 0, 300, kLine14 + 4};
  Draw(text, box, DT_LEFT);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_LT(drawn[0].ink.left, 100) << "left to right: at the left";
  drawn.clear();
  SetTextReadingOrder(true);
  EXPECT_TRUE(platform::WordsReadRightToLeft()) << "the platform is told";
  Draw(text, box, DT_LEFT);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_GT(drawn[0].ink.left, 200) << "right to left: at the right";
  // Centred stays centred.
  drawn.clear();
  Draw(text, box, DT_CENTER);
  EXPECT_NEAR((drawn[0].ink.left + drawn[0].ink.right) / 2, 150, 3);
}

}  // namespace
