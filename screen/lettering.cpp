// Words lettered over the artwork: the page's title on the plate and the words that lie on the
// pictures (screen/art_words.h). Each is the text table's word (any letter the font has: the
// wide calls take it from UTF-8), placed in its box and made smaller, down to a least size,
// until it fits.
#include <optional>
#include <string>
#include <string_view>

#include "screen/art_words.h"
#include "screen/screen.h"
#include "shell/shell.h"

namespace {

constexpr int kSmallestLetters = 6;  // pixels; a longer text is wrapped, then broken
// The goodbye's letters, in turn, and the rings round them.
constexpr COLORREF kRainbow[6] = {RGB(240, 70, 60), RGB(250, 150, 40), RGB(252, 214, 50),
                                  RGB(90, 190, 80), RGB(70, 150, 230), RGB(150, 100, 210)};
constexpr COLORREF kBouncyOuterRing = RGB(255, 255, 255);
constexpr COLORREF kBouncyInnerRing = RGB(84, 48, 22);

COLORREF Colour(unsigned rgb) {
  return RGB(rgb >> 16 & 255, rgb >> 8 & 255, rgb & 255);
}

HFONT LetteringFont(int height, bool bold) {
  return CreateFontA(-height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, 0, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                     bold ? "arial bold" : "arial");
}

int WidthOf(HDC hdc, std::u16string_view word) {
  SIZE size{};
  GetTextExtentPoint32W(hdc, word.data(), static_cast<int>(word.size()), &size);
  return size.cx;
}

// A dialog button's name marks its key with '&' ("&&" is a '&' itself); the picture shows none.
std::string WithoutKeyMarks(const std::string& utf8) {
  std::string shown;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '&' && i + 1 < utf8.size()) ++i;
    shown += utf8[i];
  }
  return shown;
}

std::u16string WideWord(const std::string& utf8) {
  std::u16string wide(utf8.size() + 1, u'\0');
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(),
                                         static_cast<int>(wide.size())) -
                     1;
  wide.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return wide;
}

// The word with its %s filled in as data: a '%' in the fill is a letter like any other.
std::string Filled(const char* text, const char* fill) {
  std::string word = text;
  if (!fill) return word;
  const size_t at = word.find("%s");
  if (at != std::string::npos) word.replace(at, 2, fill);
  return word;
}

RECT Moved(const RECT& box, int dx, int dy) {
  return {box.left + dx, box.top + dy, box.right + dx, box.bottom + dy};
}

void Letter(HDC hdc, std::u16string_view word, RECT box, UINT align, COLORREF ink) {
  SetTextColor(hdc, ink);
  DrawTextW(hdc, word.data(), static_cast<int>(word.size()), &box,
            align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// A ring `width` pixels wide round the word: the word in the ring's colour at every offset of a
// round pen (in steps of two pixels where the ring is wide: the letters' strokes are wider).
void Ring(HDC hdc, std::u16string_view word, const RECT& box, UINT align, int width,
          COLORREF colour) {
  const int step = width > 4 ? 2 : 1;
  for (int dy = -width; dy <= width; dy += step)
    for (int dx = -width; dx <= width; dx += step)
      if ((dx || dy) && dx * dx + dy * dy <= width * width)
        Letter(hdc, word, Moved(box, dx, dy), align, colour);
}

// The width the word takes as `look` letters it.
int LetteredWidth(HDC hdc, std::u16string_view word, ART_LETTERING look) {
  if (look != LETTERS_BOUNCY) return WidthOf(hdc, word);
  int total = 0;
  for (size_t i = 0; i < word.size(); ++i) total += WidthOf(hdc, word.substr(i, 1)) + 1;
  return total;
}

// The goodbye: letter by letter, one pixel apart, each a colour of the rainbow, up and down by
// turns, ringed in white and then in brown, each letter over the rings of the one before. Each
// letter is drawn as the whole word in a column of its own (a bitmap as wide as the letter, so
// the rest of the word falls outside it): the word stays one run of text as the table gives it.
void LetterBouncy(HDC hdc, HFONT font, std::u16string_view word, const RECT& box, int height) {
  const int n = static_cast<int>(word.size());
  const int runWidth = WidthOf(hdc, word);
  int x = (box.left + box.right - LetteredWidth(hdc, word, LETTERS_BOUNCY)) / 2;
  const int bounce = height / 32, outer = height * 14 / 100, inner = height / 20;
  const int top = box.top - bounce - outer, bottom = box.bottom + bounce + outer;
  HDC hdcColumn = CreateCompatibleDC(hdc);
  HGDIOBJ oldFont = SelectObject(hdcColumn, font);
  SetBkMode(hdcColumn, TRANSPARENT);
  int before = 0;  // the run's width before letter i
  for (int i = 0; i < n; ++i) {
    const int width = WidthOf(hdc, word.substr(static_cast<size_t>(i), 1));
    const int left = i == 0 ? x - outer : x;
    const int right = i == n - 1 ? x + width + outer : x + width + 1;
    HBITMAP column = CreateCompatibleBitmap(hdc, right - left, bottom - top);
    HGDIOBJ oldBitmap = SelectObject(hdcColumn, column);
    BitBlt(hdcColumn, 0, 0, right - left, bottom - top, hdc, left, top, SRCCOPY);
    const int dy = i % 2 ? bounce : -bounce;
    const RECT run = {x - before - left, box.top + dy - top, x - before - left + runWidth,
                      box.bottom + dy - top};
    Ring(hdcColumn, word, run, DT_LEFT | DT_NOCLIP, outer, kBouncyOuterRing);
    Ring(hdcColumn, word, run, DT_LEFT | DT_NOCLIP, inner, kBouncyInnerRing);
    Letter(hdcColumn, word, run, DT_LEFT | DT_NOCLIP, kRainbow[i % 6]);
    BitBlt(hdc, left, top, right - left, bottom - top, hdcColumn, 0, 0, SRCCOPY);
    SelectObject(hdcColumn, oldBitmap);
    DeleteObject(column);
    before += width;
    x += width + 1;
  }
  SelectObject(hdcColumn, oldFont);
  DeleteDC(hdcColumn);
}

struct LOOK {
  ART_LETTERING look = LETTERS_PLAIN;
  bool bold = true;
  UINT align = DT_CENTER;
  COLORREF ink = 0;
  COLORREF edge = 0;
  int outline = 0;
};

// The fit helper fits a text's advance to its box, and a glyph's ink may stand a pixel past the
// advance at either end; a word fills its box to the edges (the box is the English word's
// place), so its size is chosen for the box less a pixel each side. When none from `height`
// down fits on one line, the helper wraps it.
int SizeFor(HDC hdc, const std::string& word, const RECT& box, int height, bool bold) {
  for (int size = height; size > kSmallestLetters; --size) {
    HFONT font = LetteringFont(size, bold);
    HGDIOBJ old = SelectObject(hdc, font);
    SIZE extent{};
    GetTextExtentPoint32A(hdc, word.c_str(), static_cast<int>(word.size()), &extent);
    SelectObject(hdc, old);
    DeleteObject(font);
    if (extent.cx <= box.right - box.left - 2) return size;
  }
  return kSmallestLetters;
}

// Each copy of the word goes through the fit helper at that size; the rings' copies, in boxes
// moved by their offsets, fit the same way.
void Fitted(HDC hdc, const std::string& word, const RECT& box, const LOOK& look, int size,
            COLORREF colour) {
  SetTextColor(hdc, colour);
  DrawFittedText(hdc, word.c_str(), box, look.align | DT_VCENTER, size,
                 look.bold ? FW_BOLD : FW_NORMAL, size);
}

void LetterInBox(HDC hdc, const std::string& word, const RECT& box, int height, const LOOK& look) {
  if (word.empty()) return;
  const int oldMode = SetBkMode(hdc, TRANSPARENT);
  const COLORREF oldInk = SetTextColor(hdc, look.ink);
  if (look.look == LETTERS_BOUNCY) {
    // Letter by letter: the fit helper places whole texts, so the goodbye measures its own.
    const std::u16string wide = WideWord(word);
    HFONT font = LetteringFont(height, look.bold);
    HGDIOBJ oldFont = SelectObject(hdc, font);
    while (height > kSmallestLetters &&
           LetteredWidth(hdc, wide, LETTERS_BOUNCY) > box.right - box.left) {
      SelectObject(hdc, oldFont);
      DeleteObject(font);
      font = LetteringFont(--height, look.bold);
      SelectObject(hdc, font);
    }
    LetterBouncy(hdc, font, wide, box, height);
    SelectObject(hdc, oldFont);
    DeleteObject(font);
  } else {
    height = SizeFor(hdc, word, box, height, look.bold);
    if (look.look == LETTERS_OUTLINED) {
      // The outline: the word in the edge colour at every offset of a round pen as wide as the
      // outline, the letters over it.
      const int width = look.outline;
      for (int dy = -width; dy <= width; ++dy)
        for (int dx = -width; dx <= width; ++dx)
          if ((dx || dy) && dx * dx + dy * dy <= width * width)
            Fitted(hdc, word, Moved(box, dx, dy), look, height, look.edge);
    }
    Fitted(hdc, word, box, look, height, look.ink);
  }
  SetTextColor(hdc, oldInk);
  SetBkMode(hdc, oldMode);
}

}  // namespace

void LetterTitle(HDC hdc, const char* utf8, const RECT& box, int height, COLORREF ink) {
  LetterInBox(hdc, utf8, box, height, {.ink = ink});
}

void LetterArtWord(HDC hdc, const ART_WORDS& words, bool pressed, int x, int y) {
  const int sink = pressed ? kArtWordSink : 0;
  const RECT box = {x + words.box.left, y + words.box.top + sink, x + words.box.right,
                    y + words.box.bottom + sink};
  const LOOK look = {.look = words.look,
                     .bold = words.bold,
                     .align = words.fromLeft ? DT_LEFT : DT_CENTER,
                     .ink = Colour(words.ink),
                     .edge = Colour(words.edge),
                     .outline = words.outline};
  const std::string word = Filled(Text(words.word), words.fill);
  LetterInBox(hdc, words.pressed ? WithoutKeyMarks(word) : word, box, words.size, look);
}

void LetterArtWords(HDC hdc, LPCSTR picture, int x, int y) {
  if (IS_INTRESOURCE(picture)) return;  // the palette's numbered pictures carry no words
  for (const ART_WORDS& words : aArtWords) {
    bool pressed = false;
    if (LiesOn(words, picture, &pressed)) LetterArtWord(hdc, words, pressed, x, y);
  }
}
