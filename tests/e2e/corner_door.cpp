/*
 * Drives the book's screens from outside and recognises them by probing a few known pixels or
 * comparing a region with reference art. A View turns a screenshot into the 800 x 600 picture, the
 * predicates judge that picture, and the waiting helpers repeat the look until one holds. The
 * openers chain these steps, each going on only once the screen before it has shown. Door numbers
 * are read by drawing the candidate words locally and comparing pixels.
 */
#include "tests/e2e/corner_door.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/host/headless/host.h"
#include "platform/platform.h"
#include "tests/e2e/book_screen.h"

namespace e2e {

namespace {

// The door's three word plates.
constexpr int kWordsTop = 214, kWordH = 56, kWordW = 170, kWordGap = 20;
// The plates and gaps take 3 * 170 + 2 * 20 = 550 pixels, so the plates start at x = 125, 315 and
// 505.
constexpr int kWordsLeft = (800 - (3 * kWordW + 2 * kWordGap)) / 2;

}  // namespace

Image View::Picture(const XSession& x) const {
  const Image shot = x.Screenshot();
  if (scale == 1 && left == 0 && top == 0) return shot;
  Image picture{800, 600, {}};
  // One sample per block, its top left pixel, is enough as each picture pixel fills a whole block:
  // with left and top 50 and scale 2, picture (10, 20) is read at screen (70, 90).
  for (int y = 0; y < 600; ++y)
    for (int px = 0; px < 800; ++px)
      picture.pixels.push_back(shot.at(left + px * scale, top + y * scale));
  return picture;
}

void View::Click(const XSession& x, int px, int py) const {
  // Half a block more aims inside the block rather than at its corner: picture x = 10 at left 50,
  // scale 2 gives 71.
  x.Click(left + px * scale + scale / 2, top + py * scale + scale / 2);
}

bool WaitForPicture(const XSession& x, const View& view, double seconds, Image& picture,
                    const std::function<bool(const Image&)>& ready) {
  return WaitUntil(seconds, [&] {
    // The caller's picture is overwritten on every look, so after a timeout it holds the last one
    // seen.
    picture = view.Picture(x);
    return ready(picture);
  });
}

bool InfoUp(const Image& s) {
  static const Image background = Art("IntroBackGrd");
  // Without this test, art that failed to load could not be told from a match.
  return !background.empty() &&
         RegionMismatches(s, kDialogX, kDialogY, background, 0, 0, 360, 30) == 0;
}
bool DoorOrCornerUp(const Image& s) {
  return s.at(5, 5) == kCornerCream;
}
bool CornerUp(const Image& s) {
  return DoorOrCornerUp(s) && s.at(kRowLeft + 1, kRowTop + 1) == kCornerInk;
}
bool DoorUp(const Image& s) {
  // The door has no probe of its own: it is the cream screen without the first row's ink at (91,
  // 97).
  return DoorOrCornerUp(s) && !CornerUp(s);
}
bool OwnPagesUp(const Image& s) {
  return s.at(71, 40) == kCornerInk && s.at(73, 40) == kCornerCream &&
         s.at(72, 72) == Rgb{250, 232, 186};
}
int MarkedRow(const Image& s) {
  for (int row = 0; row <= kBack; ++row)
    if (s.at(kRowLeft + 5, kRowTop + row * kRowH + 5) == kCornerMark) return row;
  return -1;
}

Image DrawnWords(const char* words, int w, int h, int fontHeight, bool plate, unsigned format) {
  using namespace platform;
  static headless::HeadlessHost host;  // the platform's drawing needs a screen to refer to
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = SelectObject(dc, bitmap);
  auto rgb = [](Rgb c) { return RGB(c.r, c.g, c.b); };
  HBRUSH edge = CreateSolidBrush(rgb(kCornerInk)), face = CreateSolidBrush(rgb(kCornerCream));
  // The inner rectangle leaves an ink edge two pixels wide on each side.
  RECT all = {0, 0, w, h}, inside = {2, 2, w - 2, h - 2};
  if (plate) FillRect(dc, &all, edge);
  FillRect(dc, plate ? &inside : &all, face);
  DeleteObject(edge);
  DeleteObject(face);
  // A negative height asks for the character height, not the taller cell height.
  HFONT font = CreateFontA(-fontHeight, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "arial bold");
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, rgb(kCornerInk));
  DrawTextA(dc, words, -1, &all, format | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  Image image{w, h, {}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      image.pixels.push_back({GetRValue(c), GetGValue(c), GetBValue(c)});
    }
  // GDI objects must be selected out of the context before they are deleted, so the old font and
  // bitmap go back first.
  SelectObject(dc, oldFont);
  DeleteObject(font);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return image;
}

std::string NumbersShown(const Image& s) {
  static std::vector<Image> words;
  // The ten words are drawn once, on the first call, and kept; they are the English ones, so the
  // book must be showing English.
  if (words.empty())
    for (int d = 0; d < 10; ++d)
      words.push_back(
          DrawnWords(EnglishText(TEXT_ID(IDS_DIGIT_0 + d)), kWordW, kWordH, 28, true, DT_CENTER));
  std::string digits;
  for (int place = 0; place < 3; ++place) {
    const int left = kWordsLeft + place * (kWordW + kWordGap);
    // Starts one above the plate's 9520 pixels, so that some digit is chosen even when nothing
    // fits.
    int best = 0, fewest = kWordW * kWordH + 1;
    for (int d = 0; d < 10; ++d) {
      const int wrong =
          RegionMismatches(s, left, kWordsTop, words[std::size_t(d)], 0, 0, kWordW, kWordH);
      if (wrong < fewest) fewest = wrong, best = d;
    }
    // This does not stop the function: the closest digit is still added, and the result has three
    // digits.
    EXPECT_EQ(fewest, 0) << "plate " << place << " is none of the words";
    digits += char('0' + best);
  }
  return digits;
}

void HoldMouse(const XSession& x, int px, int py, const char* seconds) {
  x.Run({"xdotool", "mousemove", std::to_string(px), std::to_string(py), "mousedown", "1", "sleep",
         seconds, "mouseup", "1"});
}

bool OpenDoorWithMouse(const XSession& x, Image& shot) {
  x.Click(kInfoX, kInfoY);
  if (!WaitFor(x, 10, shot, InfoUp)) return false;
  // A little over the three seconds the button needs.
  HoldMouse(x, kGrownUpsX, kGrownUpsY, "3.3");
  return WaitFor(x, 10, shot, DoorUp);
}

bool OpenCornerWithKeys(const XSession& x, const View& view) {
  Image picture;
  x.Type("i");
  if (!WaitForPicture(x, view, 10, picture, InfoUp)) return false;
  x.Run({"xdotool", "key", "Tab", "keydown", "space", "sleep", "3.3", "keyup", "space"});
  if (!WaitForPicture(x, view, 10, picture, DoorUp)) return false;
  x.Type(NumbersShown(picture));
  return WaitForPicture(x, view, 10, picture, CornerUp);
}

void ChangeRowWithKeys(const XSession& x, int row) {
  // Home makes the count start from the first row wherever the mark was: kOwnPages is 13, so 13
  // Downs follow.
  x.Key("Home");
  for (int i = 0; i < row; ++i) x.Key("Down");
  x.Key("Return");
}

bool OpenOwnPagesWithKeys(const XSession& x, const View& view) {
  if (!OpenCornerWithKeys(x, view)) return false;
  ChangeRowWithKeys(x, kOwnPages);
  Image picture;
  return WaitForPicture(x, view, 10, picture, OwnPagesUp);
}

}  // namespace e2e
