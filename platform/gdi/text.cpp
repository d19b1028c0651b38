// Text calls: fonts as drawing objects, colours and modes of a DC, DrawTextA's layout.
// The A calls' text is UTF-8; font.h shapes and orders it.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/font.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/text_watch.h"

namespace platform {

using core::IRect;

namespace {

constinit std::atomic<gdi::TextRunWatcher> g_text_watcher{nullptr};
constinit std::atomic<int> g_lengthen{0};

// The text as the calls take it: as given, or longer by the test hook's share.
std::u32string Lengthened(std::u32string s) {
  const int percent = g_lengthen.load(std::memory_order_relaxed);
  if (percent <= 0) return s;
  static constexpr char32_t kAccented[] = U"\u00E0\u00E9\u00EE\u00F5\u00FC\u00E7\u00F1\u00C5";
  std::u32string out;
  std::size_t word = 0;
  const auto endWord = [&] {
    const std::size_t more = (word * std::size_t(percent) + 99) / 100;
    for (std::size_t k = 0; k < more; ++k) out += kAccented[k % 8];
    word = 0;
  };
  for (const char32_t c : s) {
    if (c == U' ' || c == U'\n' || c == U'\r') endWord();
    else ++word;
    out += c;
  }
  endWord();
  return out;
}

// Looks the font up from the DC's handle at each call and gives null when the handle finds no
// object or one that is not a font. DrawRun then draws nothing.
gdi::SizedFont* FontOf(const gdi::Dc& dc) {
  gdi::GdiObject* o = gdi::FindObject(dc.font);
  const gdi::FontObject* f = o ? o->font() : nullptr;
  if (!f) return nullptr;
  return gdi::FindFont(gdi::IsBoldFace(f->face, f->weight), f->height);
}

int Length(LPCSTR text, int count) {
  // A null text counts as empty whatever the count says, so DrawTextA's loop never reads it. A
  // negative count means the text ends at its zero byte.
  if (!text) return 0;
  return count < 0 ? int(std::strlen(text)) : count;
}

int Length(LPCWSTR text, int count) {
  if (!text) return 0;
  if (count >= 0) return count;
  int n = 0;
  while (text[n]) ++n;
  return n;
}

// UTF-16 as code points: a pair of surrogates is one, a lone one U+FFFD.
std::u32string CodePointsOf(LPCWSTR text, int count) {
  std::u32string codes;
  for (int i = 0; i < count; ++i) {
    const char32_t u = text[i];
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < count && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      codes += 0x10000 + ((u - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
      ++i;
    } else {
      codes += (u >= 0xD800 && u < 0xE000) ? char32_t(0xFFFD) : u;
    }
  }
  return codes;
}

// One shaped line at (x, y) (logical), its cell filled first in OPAQUE mode, clipped to
// `limit` (logical, or null for no limit besides the DC's own clip).
void DrawRun(HDC hdc, gdi::Dc& dc, gdi::SizedFont* font, int x, int y, std::u32string_view text,
             const gdi::ShapedLine& line, const IRect* limit,
             const std::vector<int>& underlined = {}) {
  const gdi::Target t = gdi::TargetOf(hdc);
  const int dx = t ? t.dx : 0, dy = t ? t.dy : 0;
  if (gdi::TextRunWatcher watcher = g_text_watcher.load(std::memory_order_acquire)) {
    gdi::DrawnText drawn;
    drawn.run = text;
    drawn.boxed = limit != nullptr;
    if (limit) drawn.box = limit->offset(dx, dy);
    drawn.ink = gdi::InkOf(font, line, x + dx, y + dy);
    watcher(drawn);
  }
  if (!t || !font || !gdi::SaneCoordinates({x, y})) return;
  const int width = line.width;
  const int height = gdi::MetricsOf(font).height();
  const int sx = x + t.dx, sy = y + t.dy;
  // Ink may reach a little beyond the cell (negative bearings, accents above capitals).
  IRect touched{sx - height, sy - height / 2, sx + width + height, sy + height + height / 2};
  if (limit) touched = core::Intersect(touched, limit->offset(t.dx, t.dy));
  const std::uint32_t ink = core::PixelFromColorref(dc.textColour);
  const std::uint32_t paper = core::PixelFromColorref(dc.bkColour);
  const IRect cell{sx, sy, sx + width, sy + height};
  t.each(touched, [&](const IRect& clip) {
    if (dc.bkMode == OPAQUE) gdi::FillPixels(*t.surface, cell, paper, clip);
    gdi::DrawShaped(*t.surface, font, line, sx, sy, ink, clip, underlined);
  });
}

// The member pointer lets SetTextColor and SetBkColor share one exchange.
COLORREF SwapColour(HDC hdc, COLORREF gdi::Dc::*field, COLORREF colour) {
  gdi::Dc* dc = gdi::FindDc(hdc);
  if (!dc) return 0xFFFFFFFF;  // CLR_INVALID
  const COLORREF previous = dc->*field;
  // With the top byte cleared, a colour stored here and returned by a later call cannot be
  // mistaken for the failure value.
  dc->*field = colour & 0x00FFFFFF;
  return previous;
}

// A half-open range of the prefix-free string, with its measured width so that DrawTextA can align
// the line without measuring again.
struct Line {
  std::size_t begin = 0;
  std::size_t end = 0;
  int width = 0;
};

// A line may break before and after an ideograph, though not before the punctuation that
// closes a phrase.
bool ClosesPhrase(char32_t c) {
  static constexpr char32_t kClosing[] = U"\u3001\u3002\uFF0C\uFF0E\uFF01\uFF1F\uFF1A\uFF1B"
                                         U"\uFF09\u300D\u300F\u3011\u00BB.,!?:;)";
  return std::u32string_view(kClosing).find(c) != std::u32string_view::npos;
}

// Splits text into the lines DrawTextA draws: at line breaks (unless single-line) and, with
// word breaking, between words (at spaces, and around ideographs) so that each line fits
// `maxWidth` where it can. A word wider than the line stands alone, or with DT_EDITCONTROL is
// broken between its characters.
std::vector<Line> LayOut(gdi::SizedFont* font, const std::u32string& s, UINT format, int maxWidth) {
  std::vector<Line> lines;
  const bool rtl = format & DT_RTLREADING;
  const auto measure = [&](std::size_t b, std::size_t e) {
    return gdi::MeasureCodes(font, s.data() + b, int(e - b), rtl);
  };
  std::vector<std::pair<std::size_t, std::size_t>> paragraphs;
  if (format & DT_SINGLELINE) {
    paragraphs.push_back({0, s.size()});
  } else {
    std::size_t start = 0;
    for (std::size_t i = 0; i <= s.size(); ++i) {
      if (i == s.size() || s[i] == '\n' || s[i] == '\r') {
        paragraphs.push_back({start, i});
        if (i < s.size() && s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
        start = i + 1;
      }
    }
  }
  for (auto [b, e] : paragraphs) {
    if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) {
      lines.push_back({b, e, measure(b, e)});
      continue;
    }
    // The end of the word that begins at `pos` (its leading spaces included).
    const auto wordEndFrom = [&](std::size_t pos) {
      while (pos < e && s[pos] == ' ') ++pos;
      if (pos < e && gdi::IsIdeograph(s[pos])) {
        ++pos;
        while (pos < e && ClosesPhrase(s[pos])) ++pos;
        return pos;
      }
      while (pos < e && s[pos] != ' ' && !(gdi::IsIdeograph(s[pos]) && !ClosesPhrase(s[pos]))) ++pos;
      return pos;
    };
    // The widths of a paragraph's pieces from one shaping of the whole: the advances of each
    // character's glyphs (a break at a space or an ideograph changes no glyph around it). A line
    // so chosen is measured exactly once, and gives back words while it is still too wide.
    const gdi::ShapedLine whole = gdi::Shape(font, s.data() + b, int(e - b), rtl);
    std::vector<int> before(e - b + 1, 0);
    for (const gdi::PlacedGlyph& g : whole.glyphs) before[std::size_t(g.cluster) + 1] += g.advance;
    for (std::size_t i = 1; i < before.size(); ++i) before[i] += before[i - 1];
    const auto estimate = [&](std::size_t x, std::size_t y) { return before[y - b] - before[x - b]; };
    std::size_t lineBegin = b;
    while (true) {
      // Grow the line word by word while it fits.
      std::vector<std::size_t> wordEnds;
      std::size_t lineEnd = lineBegin;
      std::size_t pos = lineBegin;
      while (pos < e) {
        const std::size_t wordEnd = wordEndFrom(pos);
        if (estimate(lineBegin, wordEnd) > maxWidth) {
          if (lineEnd > lineBegin) break;
          if (format & DT_EDITCONTROL) {
            // As many characters as fit, at least one, never parting a mark from its letter.
            std::size_t cut = lineBegin + 1;
            for (std::size_t k = lineBegin + 2; k < wordEnd; ++k)
              if (!gdi::IsMark(s[k]) && measure(lineBegin, k) <= maxWidth) cut = k;
            while (cut < wordEnd && gdi::IsMark(s[cut])) ++cut;
            lineEnd = cut;
            break;
          }
        }
        lineEnd = wordEnd;
        wordEnds.push_back(wordEnd);
        pos = wordEnd;
      }
      int width = measure(lineBegin, lineEnd);
      while (width > maxWidth && wordEnds.size() > 1 && wordEnds.back() == lineEnd) {
        wordEnds.pop_back();
        lineEnd = wordEnds.back();
        width = measure(lineBegin, lineEnd);
      }
      lines.push_back({lineBegin, lineEnd, width});
      std::size_t next = lineEnd;
      while (next < e && s[next] == ' ') ++next;  // spaces at a break are not drawn
      if (next >= e) break;
      lineBegin = next;
    }
  }
  return lines;
}

}  // namespace

// Stores height, weight and face name; the font that draws is chosen by FontOf when text is
// measured or drawn. A null face name becomes an empty one, and running out of memory gives a null
// handle rather than an exception.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR faceName) {
  // Width, angles, styles and precisions are not drawn: the program asks for none of them.
  (void)width, (void)escapement, (void)orientation, (void)italic, (void)underline;
  (void)strikeOut, (void)charSet, (void)outPrecision, (void)clipPrecision, (void)quality;
  (void)pitchAndFamily;
  try {
    gdi::FontObject f{height, weight, faceName ? std::string(faceName) : std::string()};
    return static_cast<HFONT>(gdi::AddObject({std::move(f)}));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

int SetBkMode(HDC hdc, int mode) {
  gdi::Dc* dc = gdi::FindDc(hdc);
  // An unknown mode leaves the DC as it was. Zero is neither of the two modes, so it can serve as
  // the failure result.
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  const int previous = dc->bkMode;
  dc->bkMode = mode;
  return previous;
}

COLORREF SetTextColor(HDC hdc, COLORREF colour) {
  return SwapColour(hdc, &gdi::Dc::textColour, colour);
}

COLORREF SetBkColor(HDC hdc, COLORREF colour) {
  return SwapColour(hdc, &gdi::Dc::bkColour, colour);
}

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int count) {
  gdi::Dc* dc = gdi::FindDc(hdc);
  if (!dc || !text || count < 0) return FALSE;
  const std::u32string codes = Lengthened(gdi::CodePointsOfUtf8(text, count));
  gdi::SizedFont* font = FontOf(*dc);
  DrawRun(hdc, *dc, font, x, y, codes, gdi::Shape(font, codes.data(), int(codes.size())), nullptr);
  return TRUE;
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int count, SIZE* size) {
  gdi::Dc* dc = gdi::FindDc(hdc);
  if (!dc || !size || (count > 0 && !text) || count < 0) return FALSE;
  gdi::SizedFont* font = FontOf(*dc);
  const std::u32string codes = Lengthened(gdi::CodePointsOfUtf8(text, count));
  size->cx = gdi::MeasureCodes(font, codes.data(), int(codes.size()));
  size->cy = gdi::MetricsOf(font).height();
  return TRUE;
}

namespace {

// DrawTextA and DrawTextW, on the code points of the text. With `inkOut`, nothing is drawn: the
// ink the drawing would have is put there instead.
int DrawCodes(HDC hdc, gdi::Dc* dc, const std::u32string& given, RECT* rect, UINT format,
              IRect* inkOut = nullptr) {
  const std::u32string text = Lengthened(given);
  const bool rtl = format & DT_RTLREADING;
  if (!dc || !rect || !gdi::SaneCoordinates({rect->left, rect->top, rect->right, rect->bottom}))
    return 0;
  const int n = int(text.size());
  gdi::SizedFont* font = FontOf(*dc);
  const int lineHeight = gdi::MetricsOf(font).height();

  // The '&' prefix: "&x" draws x underlined, "&&" draws one '&'.
  std::u32string s;
  std::vector<int> marks;
  s.reserve(std::size_t(n));
  for (int i = 0; i < n; ++i) {
    if (text[std::size_t(i)] == U'&' && !(format & DT_NOPREFIX)) {
      if (++i >= n) break;
      if (text[std::size_t(i)] != U'&') marks.push_back(int(s.size()));
    }
    s.push_back(text[std::size_t(i)]);
  }
  const int boxWidth = rect->right - rect->left;
  const std::vector<Line> lines =
      s.empty() ? std::vector<Line>{} : LayOut(font, s, format, boxWidth);
  const int total = int(lines.size()) * lineHeight;

  int top = rect->top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    else if (format & DT_BOTTOM)
      top = rect->bottom - lineHeight;
  }
  const int result = (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM))
                         ? top - rect->top + total
                         : total;

  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const Line& l : lines) widest = std::max(widest, l.width);
    rect->right = rect->left + widest;
    rect->bottom = rect->top + total;
    return result;
  }

  const IRect box{rect->left, rect->top, rect->right, rect->bottom};
  const IRect* limit = (format & DT_NOCLIP) ? nullptr : &box;
  struct PLACED {
    int x, y;
    std::u32string_view run;
    gdi::ShapedLine shaped;
    IRect ink;
  };
  std::vector<PLACED> placed;
  placed.reserve(lines.size());
  IRect block{};
  int y = top;
  for (const Line& l : lines) {
    int x = rect->left;
    if (format & DT_CENTER)
      x = rect->left + (boxWidth - l.width) / 2;
    else if (format & DT_RIGHT)
      x = rect->right - l.width;
    const std::u32string_view run(s.data() + l.begin, l.end - l.begin);
    gdi::ShapedLine shaped = gdi::Shape(font, run.data(), int(run.size()), rtl);
    const IRect ink = gdi::InkOf(font, shaped, x, y);
    block = core::Bounds(block, ink);
    placed.push_back({x, y, run, std::move(shaped), ink});
    y += lineHeight;
  }
  // The pixels that move `from`..`to` (ink) inside `low`..`high` (the box) where it has room.
  const auto inward = [](int from, int to, int low, int high) {
    if (to - from > high - low) return 0;
    if (from < low) return low - from;
    if (to > high) return high - to;
    return 0;
  };
  const int dy = limit && !block.empty() ? inward(block.top, block.bottom, box.top, box.bottom) : 0;
  IRect all{};
  for (std::size_t k = 0; k < placed.size(); ++k) {
    PLACED& p = placed[k];
    const int dx = limit && !p.ink.empty() ? inward(p.ink.left, p.ink.right, box.left, box.right) : 0;
    if (inkOut) {
      all = core::Bounds(all, p.ink.empty() ? p.ink : p.ink.offset(dx, dy));
      continue;
    }
    const Line& l = lines[k];
    std::vector<int> underlined;
    for (int m : marks)
      if (std::size_t(m) >= l.begin && std::size_t(m) < l.end)
        underlined.push_back(m - int(l.begin));
    DrawRun(hdc, *dc, font, p.x + dx, p.y + dy, p.run, p.shaped, limit, underlined);
  }
  if (inkOut) *inkOut = all;
  return result;
}

}  // namespace

int DrawTextA(HDC hdc, LPCSTR text, int count, RECT* rect, UINT format) {
  return DrawCodes(hdc, gdi::FindDc(hdc), gdi::CodePointsOfUtf8(text, Length(text, count)), rect,
                   format);
}

int DrawTextW(HDC hdc, LPCWSTR text, int count, RECT* rect, UINT format) {
  return DrawCodes(hdc, gdi::FindDc(hdc), CodePointsOf(text, Length(text, count)), rect, format);
}

BOOL GetTextInkA(HDC hdc, LPCSTR text, int count, const RECT* rect, UINT format, RECT* ink) {
  gdi::Dc* dc = gdi::FindDc(hdc);
  if (!dc || !rect || !ink || (format & DT_CALCRECT)) return FALSE;
  RECT r = *rect;
  IRect covered{};
  DrawCodes(hdc, dc, gdi::CodePointsOfUtf8(text, Length(text, count)), &r, format, &covered);
  *ink = {covered.left, covered.top, covered.right, covered.bottom};
  return TRUE;
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, SIZE* size) {
  gdi::Dc* dc = gdi::FindDc(hdc);
  if (!dc || !size || (count > 0 && !text) || count < 0) return FALSE;
  gdi::SizedFont* font = FontOf(*dc);
  const std::u32string codes = Lengthened(CodePointsOf(text, count));
  size->cx = gdi::MeasureCodes(font, codes.data(), int(codes.size()));
  size->cy = gdi::MetricsOf(font).height();
  return TRUE;
}

DWORD GetGlyphIndicesW(HDC hdc, LPCWSTR text, int count, WORD* indices, DWORD flags) {
  gdi::Dc* dc = gdi::FindDc(hdc);
  if (!dc || !text || !indices || count < 0) return DWORD(GDI_ERROR);
  gdi::SizedFont* font = FontOf(*dc);
  if (!font) return DWORD(GDI_ERROR);
  // Each UTF-16 unit on its own, as the classic call has it: a surrogate has no glyph.
  for (int i = 0; i < count; ++i) {
    const char32_t u = text[i];
    const bool has = !(u >= 0xD800 && u < 0xE000) && gdi::HasGlyph(font, u);
    indices[i] = has ? WORD(1) : ((flags & GGI_MARK_NONEXISTING_GLYPHS) ? WORD(0xFFFF) : WORD(0));
  }
  return DWORD(count);
}

namespace gdi {

void WatchTextRuns(TextRunWatcher watcher) {
  g_text_watcher.store(watcher, std::memory_order_release);
}

void LengthenTexts(int percent) {
  g_lengthen.store(percent, std::memory_order_relaxed);
}

}  // namespace gdi

}  // namespace platform
