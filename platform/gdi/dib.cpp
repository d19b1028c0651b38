#include "platform/gdi/dib.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "platform/gdi/raster.h"

namespace platform::gdi {

namespace {

// Larger than anything the program draws, small enough that sizes cannot overflow.
constexpr std::int64_t kMaxDibSide = 1 << 15;

template <int Bits>
std::uint32_t Fetch(const DibSource& dib, const std::uint8_t* row, int x) {
  if constexpr (Bits == 1) {
    return dib.palette[(row[x >> 3] >> (7 - (x & 7))) & 1];
  } else if constexpr (Bits == 4) {
    return dib.palette[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
  } else if constexpr (Bits == 8) {
    return dib.palette[row[x]];
  } else if constexpr (Bits == 24) {
    const std::uint8_t* p = row + 3 * std::size_t(x);
    return (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
  } else {
    std::uint32_t v;
    std::memcpy(&v, row + 4 * std::size_t(x), sizeof v);
    return v & 0x00FFFFFF;
  }
}

template <int Bits>
void DrawRows(core::Surface& dest, const core::IRect& r, const AxisMap& my,
              const std::vector<int>& columns, const DibSource& dib) {
  for (int dy = r.top; dy < r.bottom; ++dy) {
    const std::uint8_t* in = dib.rowFromTop(my.source(dy - my.lo));
    if (!in) continue;
    std::uint32_t* out = dest.row(dy) + r.left;
    for (std::size_t i = 0; i < columns.size(); ++i)
      if (columns[i] >= 0) out[i] = Fetch<Bits>(dib, in, columns[i]);
  }
}

// The page redraw: 1:1, 8 bits, one table lookup per pixel and nothing else. The table is
// copied to the stack and the row read eight indices at a time, so the compiler knows that
// the stores cannot change the table or the indices. The eight pixels are put together first
// and written in one piece: a fill frame writes short rows far apart on the screen, seldom in
// the cache, and a store waiting for its line holds a place in the processor's short queue of
// stores, so eight small stores a line would let only a few lines be fetched at once.
void LookUpRow(const std::uint32_t* __restrict palette, const std::uint8_t* __restrict in,
               std::uint32_t* __restrict out, int n) {
  static_assert(std::endian::native == std::endian::little, "indices are unpacked low byte first");
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t v;
    std::memcpy(&v, in + i, sizeof v);
    const std::uint32_t eight[8] = {
        palette[v & 0xFF],         palette[(v >> 8) & 0xFF],  palette[(v >> 16) & 0xFF],
        palette[(v >> 24) & 0xFF], palette[(v >> 32) & 0xFF], palette[(v >> 40) & 0xFF],
        palette[(v >> 48) & 0xFF], palette[v >> 56]};
    std::memcpy(out + i, eight, sizeof eight);
  }
  for (; i < n; ++i) out[i] = palette[in[i]];
}

// A piece no taller than this has the lines of all its rows, in the picture and on the
// surface, asked for before the first is read: the pieces of a fill frame are tiles 8 rows high
// spread over the page, drawn just after a sleep in which other programs had the processor's
// caches, and their lines then arrive together instead of one after another. (A taller piece
// is mostly whole lines in a row, which the processor fetches ahead by itself.)
constexpr int kRowsFetchedAhead = 8;

void DrawRows8Direct(core::Surface& dest, const core::IRect& r, int sourceLeft, int sourceTop,
                     const DibSource& dib) {
  if (r.height() <= kRowsFetchedAhead) {
    for (int dy = r.top; dy < r.bottom; ++dy) {
      if (const std::uint8_t* in = dib.rowFromTop(sourceTop + (dy - r.top))) {
        __builtin_prefetch(in + sourceLeft);
        __builtin_prefetch(in + sourceLeft + r.width() - 1);
      }
      __builtin_prefetch(dest.row(dy) + r.left, 1);
      __builtin_prefetch(dest.row(dy) + r.right - 1, 1);
    }
  }
  // The table is read where it is: LookUpRow's restrict says the stores cannot change it, and a
  // copy of its kilobyte for every piece would cost a fill frame's many small pieces more than
  // the pixels do.
  for (int dy = r.top; dy < r.bottom; ++dy) {
    const std::uint8_t* in = dib.rowFromTop(sourceTop + (dy - r.top));
    if (in) LookUpRow(dib.palette.data(), in + sourceLeft, dest.row(dy) + r.left, r.width());
  }
}

// What the last 1:1 8-bit drawing on the screen left there: where, with which colours, and the
// indices of each row it drew.
struct ShownIndices {
  core::IRect rect;
  std::uint64_t drawings = 0;  // the screen's count of drawings right after it
  bool topDown = false;        // which way `indices` holds the rows
  std::array<std::uint32_t, 256> palette{};
  std::vector<std::uint8_t> indices;  // rect.width() a row
  std::vector<bool> rowShown;         // rows the DIB held, so their indices are on the screen
};

ShownIndices& Shown() {
  static ShownIndices* shown = new ShownIndices;  // never destroyed, like the screen itself
  return *shown;
}

// A word of eight indices that differs from what the screen shows: where it is in the
// picture's rows, and where its pixels go.
struct ChangedWord {
  const std::uint8_t* in;
  std::uint8_t* kept;
  std::uint32_t* out;
  int row;     // of the screen
  int column;  // of the picture
};

// Rows looked at before their changed words are written: the screen lines a fill frame changes
// are rarely in the cache, and asked for together they arrive side by side instead of one
// after another.
constexpr int kRowsAhead = 8;
// A drawing on the screen is clipped to it, so a row holds at most kScreenWidth / 8 words.
constexpr int kMaxWords = kRowsAhead * (core::kScreenWidth / 8 + 1);

// Notes the words of one row whose indices differ from `kept`, and asks for their screen lines.
// Columns past the last whole word are few; they are converted and marked at once.
template <class Changed>
void FindChanged(const std::uint32_t* palette, const std::uint8_t* in, std::uint8_t* kept,
                 std::uint32_t* out, int n, int row, ChangedWord* words, int& count,
                 Changed&& changed) {
  // Most of a row is as it was: 32 indices are compared at once, and only a block that
  // differs is looked at word by word.
  constexpr int kBlock = 32;
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    if (i % kBlock == 0 && i + kBlock <= n) {
      std::uint64_t now[4], before[4];
      std::memcpy(now, in + i, sizeof now);
      std::memcpy(before, kept + i, sizeof before);
      if (((now[0] ^ before[0]) | (now[1] ^ before[1]) | (now[2] ^ before[2]) |
           (now[3] ^ before[3])) == 0) {
        i += kBlock - 8;
        continue;
      }
    }
    if (std::memcmp(in + i, kept + i, 8) == 0) continue;
    __builtin_prefetch(out + i, 1);
    __builtin_prefetch(out + i + 7, 1);
    words[count++] = {in + i, kept + i, out + i, row, i};
  }
  for (; i < n; ++i) {
    if (in[i] == kept[i]) continue;
    kept[i] = in[i];
    out[i] = palette[in[i]];
    changed(row, i, i + 1);
  }
}

// Writes the words FindChanged noted and calls changed(row, first, end) for each run of
// adjacent words.
template <class Changed>
void WriteChanged(const std::uint32_t* palette, const ChangedWord* words, int count,
                  Changed&& changed) {
  int first = 0;
  for (int k = 0; k < count; ++k) {
    const ChangedWord& w = words[k];
    std::memcpy(w.kept, w.in, 8);
    LookUpRow(palette, w.in, w.out, 8);
    const bool runGoesOn =
        k + 1 < count && words[k + 1].row == w.row && words[k + 1].column == w.column + 8;
    if (!runGoesOn) {
      changed(w.row, words[first].column, w.column + 8);
      first = k + 1;
    }
  }
}

void DrawRows8OnScreen(core::Screen& screen, const core::IRect& r, int sourceLeft, int sourceTop,
                       const DibSource& dib) {
  ShownIndices& shown = Shown();
  const int w = r.width(), h = r.height();
  if (shown.drawings != screen.drawings || !(shown.rect == r) || shown.topDown != dib.topDown ||
      shown.palette != dib.palette) {
    shown.rect = r;
    shown.topDown = dib.topDown;
    shown.palette = dib.palette;
    shown.indices.resize(std::size_t(w) * std::size_t(h));
    shown.rowShown.assign(std::size_t(h), false);
  }
  std::uint32_t palette[256];
  std::memcpy(palette, dib.palette.data(), sizeof palette);
  // Every piece is added in one change of the screen's dirty area, told once.
  screen.mark_each([&](const auto& add) {
    const auto mark = [&](int dy, int first, int end) {
      add({r.left + first, dy, r.left + end, dy + 1});
    };
    ChangedWord words[kMaxWords];
    // Rows in the order the image holds them, and kept in that order too: the page is read and
    // compared as two forward streams, which is what memory serves fastest.
    for (int batch = 0; batch < h; batch += kRowsAhead) {
      int count = 0;
      for (int i = batch; i < std::min(h, batch + kRowsAhead); ++i) {
        const int dy = dib.topDown ? r.top + i : r.bottom - 1 - i;
        const std::uint8_t* in = dib.rowFromTop(sourceTop + (dy - r.top));
        if (!in) continue;  // left as it is on the screen, so what was kept of it still holds
        in += sourceLeft;
        std::uint8_t* kept = shown.indices.data() + std::size_t(i) * std::size_t(w);
        std::uint32_t* out = screen.surface.row(dy) + r.left;
        if (!shown.rowShown[std::size_t(i)]) {
          LookUpRow(palette, in, out, w);
          std::memcpy(kept, in, std::size_t(w));
          shown.rowShown[std::size_t(i)] = true;
          mark(dy, 0, w);
        } else if (std::memcmp(kept, in, std::size_t(w)) != 0) {
          FindChanged(palette, in, kept, out, w, dy, words, count, mark);
        }
      }
      WriteChanged(palette, words, count, mark);
    }
  });
  shown.drawings = screen.drawings;
}

// Where DrawDib's pixels land and, when it is the screen, marks what changed there.
void DrawDibInto(core::Surface& dest, core::Screen* screen, int x, int y, int width, int height,
                 const DibSource& dib, int srcX, int srcY, int srcWidth, int srcHeight,
                 const core::IRect& clip) {
  const AxisMap mx = AxisMap::FromExtents(x, width, srcX, srcWidth);
  AxisMap my = AxisMap::FromExtents(y, height, srcY, srcHeight);
  if (mx.count == 0 || my.count == 0) return;
  // Rows from here on are counted from the top of the image, so that the source rectangle's
  // top (its highest DIB y for a bottom-up image) meets the destination's top.
  my.sourceLo = dib.topRowOf(my.sourceLo, my.sourceCount);

  core::IRect r = core::Intersect({mx.lo, my.lo, mx.lo + mx.count, my.lo + my.count},
                                  core::Intersect(dest.bounds(), clip));
  if (r.empty()) return;

  if (dib.bitCount == 8 && mx.identity() && my.identity()) {
    // Keep only the columns the image has; rows it lacks are skipped row by row.
    r = core::Intersect(r, {mx.lo - mx.sourceLo, r.top, mx.lo - mx.sourceLo + dib.width, r.bottom});
    if (r.empty()) return;
    const int sourceLeft = r.left - mx.lo + mx.sourceLo, sourceTop = r.top - my.lo + my.sourceLo;
    if (screen)
      DrawRows8OnScreen(*screen, r, sourceLeft, sourceTop, dib);
    else
      DrawRows8Direct(dest, r, sourceLeft, sourceTop, dib);
    return;
  }

  std::vector<int> columns(std::size_t(r.width()));
  for (int dx = r.left; dx < r.right; ++dx) {
    const int sx = mx.source(dx - mx.lo);
    columns[std::size_t(dx - r.left)] = (sx >= 0 && sx < dib.width) ? sx : -1;
  }
  switch (dib.bitCount) {
    case 1:
      DrawRows<1>(dest, r, my, columns, dib);
      break;
    case 4:
      DrawRows<4>(dest, r, my, columns, dib);
      break;
    case 8:
      DrawRows<8>(dest, r, my, columns, dib);
      break;
    case 24:
      DrawRows<24>(dest, r, my, columns, dib);
      break;
    default:
      DrawRows<32>(dest, r, my, columns, dib);
      break;
  }
  if (screen) screen->mark(r);
}

}  // namespace

bool ReadDib(const BITMAPINFO* info, UINT usage, const void* bits, int startScan, int scanLines,
             DibSource& out) {
  if (!info || !bits || usage != DIB_RGB_COLORS) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biCompression != BI_RGB || h.biPlanes != 1)
    return false;
  const std::int64_t width = h.biWidth, height = h.biHeight;
  if (width <= 0 || width > kMaxDibSide || height == 0 || height > kMaxDibSide ||
      height < -kMaxDibSide)
    return false;
  const int bitCount = h.biBitCount;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
    return false;
  if (startScan < 0 || scanLines < 0) return false;

  out = DibSource{};
  out.width = int(width);
  out.height = int(height < 0 ? -height : height);
  out.topDown = height < 0;
  out.bitCount = bitCount;
  out.bits = static_cast<const std::uint8_t*>(bits);
  out.stride = std::size_t((width * bitCount + 31) / 32) * 4;
  out.firstScan = startScan;
  out.scanCount = std::max(0, std::min(scanLines, out.height - std::min(startScan, out.height)));

  if (bitCount <= 8) {
    const DWORD full = 1u << bitCount;
    const DWORD used = (h.biClrUsed == 0 || h.biClrUsed > full) ? full : h.biClrUsed;
    const auto* table =
        reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const std::uint8_t*>(info) + h.biSize);
    for (DWORD i = 0; i < used; ++i)
      out.palette[i] = (std::uint32_t(table[i].rgbRed) << 16) |
                       (std::uint32_t(table[i].rgbGreen) << 8) | table[i].rgbBlue;
  }
  return true;
}

void DrawDib(core::Surface& dest, int x, int y, int width, int height, const DibSource& dib,
             int srcX, int srcY, int srcWidth, int srcHeight, const core::IRect& clip) {
  DrawDibInto(dest, nullptr, x, y, width, height, dib, srcX, srcY, srcWidth, srcHeight, clip);
}

void DrawDibOnScreen(core::Screen& screen, int x, int y, int width, int height,
                     const DibSource& dib, int srcX, int srcY, int srcWidth, int srcHeight,
                     const core::IRect& clip) {
  DrawDibInto(screen.surface, &screen, x, y, width, height, dib, srcX, srcY, srcWidth, srcHeight,
              clip);
}

}  // namespace platform::gdi
