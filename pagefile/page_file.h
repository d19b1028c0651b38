// The page file, the one format the book, its tools and its tests read and write: "P7" where a
// bitmap file says "BM", then a 40-byte info header and a colour table, and 660 x 460 pixels,
// rows bottom-up. A line drawing as it is delivered has 1 bit a pixel (1 paper, 0 ink, rows
// padded to 32 bits); a working page has one colour index a byte. The file header's first
// reserved word is the clean mark (nothing coloured since the last clear); an own page's title
// sits in the fourth bytes of the colour table.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/platform.h"

using namespace platform;

inline constexpr int PAGE_WIDTH = 660;
inline constexpr int PAGE_HEIGHT = 460;
inline constexpr int PAGE_BYTES = PAGE_WIDTH * PAGE_HEIGHT;  // 303600

inline constexpr BYTE INDEX_INK = 0;
inline constexpr BYTE INDEX_PAPER = 225;

// The 40-byte info header and the 256-entry colour table, laid out as the platform's
// BITMAPINFO for an 8-bit image.
struct PAGE_INFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[256];
};
static_assert(sizeof(PAGE_INFO) == 1064);

struct PALETTE_ENTRY {
  BYTE red;
  BYTE green;
  BYTE blue;
};

// "P7" as the little-endian word at the start of a page file.
inline constexpr WORD PAGE_MAGIC = 0x3750;
// A 1-bit row is padded to whole 32-bit words: 84 bytes for 660 pixels.
inline constexpr int PAGE_ROW_BYTES_1BIT = (PAGE_WIDTH + 31) / 32 * 4;
inline constexpr int PAGE_FILE_BYTES = 14 + 1064 + PAGE_BYTES;  // 304678, a working page
// The header and the whole info block are always read, whatever the colour table's length.
inline constexpr int PAGE_HEADERS_BYTES = 14 + 1064;

// 1 when the headers describe a page the book reads: 660 x 460, uncompressed, 1 or 8 bits, the
// pixels all within the file's `fileSize` bytes.
int PageFileFits(const BITMAPFILEHEADER& header, const PAGE_INFO& info, long long fileSize);
// The bytes of pixels the file holds: 1-bit rows padded, or one byte a pixel.
int PagePixelBytesInFile(const PAGE_INFO& info);

// Expands one 1-bit row, most significant bit first: 1 is paper, 0 is ink; padding is dropped.
void Expand1BitRow(const BYTE* row, BYTE* pixels, int width);
// The other way: INDEX_INK is ink, any other index paper; the padding bits stay 0.
void Pack1BitRow(const BYTE* pixels, BYTE* row, int width);

// A whole page file in memory: its headers as the file has them and its pixels, one index a
// byte (a line drawing expanded to INDEX_INK and INDEX_PAPER), rows bottom-up. 0 when it is no
// page the book reads.
int DecodePageFile(const BYTE* bytes, std::size_t size, BITMAPFILEHEADER& header, PAGE_INFO& info,
                   BYTE* pixels);
// A line drawing as the book delivers it: 1 bit a pixel, ink black and paper white, marked
// clean; `pixels` as DecodePageFile gives them. Without `title` (null) the colour table ends
// after its two colours; with one, the whole table is written and holds the title ("" for
// none). Empty when the title is not one WritePageTitle takes.
std::vector<BYTE> EncodeLineDrawing(const BYTE* pixels, const char* title);

// A line drawing read from its file becomes an 8-bit working page with the colours `palette`
// gives (red, green, blue for each index), keeping its title; `header` as read from the file.
void ConvertToWorkingPage(const BITMAPFILEHEADER& header, PAGE_INFO& info,
                          const PALETTE_ENTRY* palette);
// The header of a working page describes its pixels as the save writes them: right after the
// colour table. A page whose file kept its pixels elsewhere (another program's offset) is then
// written whole and in a form that reads back.
void DescribeWorkingPixels(BITMAPFILEHEADER& header, const PAGE_INFO& info);

// An own page may carry its title in the fourth bytes of its colour table, which no colour
// uses: they survive every load and save. Titles are UTF-8 text of printable characters (the
// plate letters any the font has); titles stored in Latin-1, as they all were before, are read
// as theirs.
inline constexpr int PAGE_TITLE_MAX = 40;                    // characters, without the terminator
inline constexpr int PAGE_TITLE_BYTES = 4 * PAGE_TITLE_MAX;  // the longest in UTF-8
// The character of the UTF-8 text `text` (`length` bytes) that starts at `at`, moving `at` past
// it; -1, with `at` as it was, when no well-formed one starts there (strictly: no overlong form,
// surrogate or code past U+10FFFF, as a desktop's file manager reads names). `at` < `length`.
long NextUtf8Character(const char* text, std::size_t length, std::size_t& at);
// Returns 0 (and stores nothing) for an empty title, one too long, one that is not UTF-8 or one
// with a control character.
int WritePageTitle(PAGE_INFO& info, const char* title);
// The stored title, in UTF-8, into `title` (at least PAGE_TITLE_BYTES + 1 bytes); "" and 0 when
// there is none.
int ReadPageTitle(const PAGE_INFO& info, char* title);
// Gives the page file `bytes` the title `title` (UTF-8 as WritePageTitle takes it; "" takes the
// title away), changing nothing else of a file whose colour table is whole: its pixels, colours
// and clean mark stay as they were. A line drawing with the short table of ink and paper has
// no room for a title and is written anew with the whole table (it is clean, as every line
// drawing is). 0, with `bytes` as they were, when they are no page or the title is not one.
int RetitlePageFile(std::vector<BYTE>& bytes, const char* title);

// The same for a page as read from its file: a file whose colour table is short has pixels
// where a title would be, so it has none.
int ReadFileTitle(const BITMAPFILEHEADER& header, const PAGE_INFO& info, char* title);

// A page file read whole from the disk by a program beside the book (its tools): what the book
// would make of it. The book itself reads through the platform (pages/page_store.cpp).
enum PAGE_READ {
  PAGE_READ_OK,
  PAGE_READ_MISSING,     // no file of that name
  PAGE_READ_NOT_A_FILE,  // a folder or a special file has the name
  PAGE_READ_UNREADABLE,  // the file may not be read
  PAGE_READ_NOT_A_PAGE,  // read, but no page the book reads
};
struct PAGE_FILE {
  BITMAPFILEHEADER header;
  PAGE_INFO info;
  std::vector<BYTE> pixels;  // PAGE_BYTES, as DecodePageFile gives them
};
// Never opens what is not a plain file (a pipe or a device could block or act when opened),
// and refuses a file larger than any page could plausibly be without reading it.
PAGE_READ ReadPageFileFromDisk(const char* path, PAGE_FILE& page);
