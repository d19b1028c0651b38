// The title of an own page, kept in the fourth byte of each colour-table entry. Drawing and
// printing read only red, green and blue, and the store writes the table back as it holds it,
// so the title lasts as long as the page. Entries 0 and 1 carry a mark, so that a table whose
// fourth bytes happen to be filled by another program is not taken for a title: "T2" for a
// title in UTF-8, "T1" for one in Latin-1 (as every title was before UTF-8 ones, and as a title
// of plain ASCII still is, which a book of that time reads too).
#include <cstring>
#include <string>

#include "pagefile/page_file.h"

namespace {
constexpr BYTE kLatin1[2] = {'T', '1'};
constexpr BYTE kUtf8[2] = {'T', '2'};
constexpr int kFirstEntry = 2;

bool Latin1Printable(BYTE c) {
  return (c >= 0x20 && c < 0x7F) || c >= 0xA0;
}

// The characters of a UTF-8 title, or -1 when it is not one: well formed, no control
// character (C0, DEL, C1), at most PAGE_TITLE_BYTES bytes.
int Utf8Characters(const char* text, std::size_t length) {
  if (length > std::size_t(PAGE_TITLE_BYTES)) return -1;
  int characters = 0;
  for (std::size_t i = 0; i < length; ++characters) {
    const long code = NextUtf8Character(text, length, i);
    if (code < 0x20 || (code >= 0x7F && code < 0xA0)) return -1;
  }
  return characters;
}

void AppendUtf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += char(code);
  } else {
    out += char(0xC0 | code >> 6);
    out += char(0x80 | (code & 0x3F));
  }
}
}  // namespace

long NextUtf8Character(const char* text, std::size_t length, std::size_t& at) {
  const auto* s = reinterpret_cast<const unsigned char*>(text) + at;
  const std::size_t left = length - at;
  const unsigned c = s[0];
  std::size_t more = 0;
  unsigned code = 0;
  if (c < 0x80) {
    code = c;
  } else if (c >= 0xC2 && c <= 0xDF) {
    more = 1, code = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    more = 2, code = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    more = 3, code = c & 0x07;
  } else {
    return -1;
  }
  if (more >= left) return -1;
  for (std::size_t k = 1; k <= more; ++k) {
    if ((s[k] & 0xC0) != 0x80) return -1;
    code = code << 6 | (s[k] & 0x3F);
  }
  const unsigned least[4] = {0, 0x80, 0x800, 0x10000};
  if (code < least[more] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) return -1;
  at += more + 1;
  return long(code);
}

int WritePageTitle(PAGE_INFO& info, const char* title) {
  const std::size_t length = std::strlen(title);
  const int characters = Utf8Characters(title, length);
  if (length == 0 || characters < 0 || characters > PAGE_TITLE_MAX) return 0;
  bool ascii = true;
  for (std::size_t i = 0; i < length; ++i) ascii = ascii && static_cast<BYTE>(title[i]) < 0x80;
  const BYTE* mark = ascii ? kLatin1 : kUtf8;
  info.bmiColors[0].rgbReserved = mark[0];
  info.bmiColors[1].rgbReserved = mark[1];
  for (std::size_t i = 0; i <= length; ++i)
    info.bmiColors[kFirstEntry + i].rgbReserved = static_cast<BYTE>(title[i]);
  return 1;
}

int ReadPageTitle(const PAGE_INFO& info, char* title) {
  title[0] = '\0';
  const BYTE m0 = info.bmiColors[0].rgbReserved, m1 = info.bmiColors[1].rgbReserved;
  if (m0 == kLatin1[0] && m1 == kLatin1[1]) {
    std::string text;
    for (int i = 0; i <= PAGE_TITLE_MAX; ++i) {
      const BYTE c = info.bmiColors[kFirstEntry + i].rgbReserved;
      if (c == 0) {
        std::memcpy(title, text.c_str(), text.size() + 1);
        return i > 0;
      }
      if (!Latin1Printable(c)) break;
      AppendUtf8(text, c);
    }
    return 0;  // too long or not text: no title
  }
  if (m0 != kUtf8[0] || m1 != kUtf8[1]) return 0;
  char stored[PAGE_TITLE_BYTES + 1];
  for (int i = 0; i <= PAGE_TITLE_BYTES; ++i) {
    stored[i] = static_cast<char>(info.bmiColors[kFirstEntry + i].rgbReserved);
    if (stored[i] != '\0') continue;
    const int characters = Utf8Characters(stored, std::size_t(i));
    if (i == 0 || characters < 0 || characters > PAGE_TITLE_MAX) return 0;
    std::memcpy(title, stored, std::size_t(i) + 1);
    return 1;
  }
  return 0;  // no end within the longest title
}

int RetitlePageFile(std::vector<BYTE>& bytes, const char* title) {
  BITMAPFILEHEADER header;
  PAGE_INFO info;
  std::vector<BYTE> pixels(PAGE_BYTES);
  if (!DecodePageFile(bytes.data(), bytes.size(), header, info, pixels.data())) return 0;
  if (header.bfOffBits < std::size_t(PAGE_HEADERS_BYTES)) {
    if (info.bmiHeader.biBitCount != 1) return 0;  // pixels inside the table: no room anywhere
    std::vector<BYTE> drawn = EncodeLineDrawing(pixels.data(), title);
    if (drawn.empty()) return 0;
    bytes = std::move(drawn);
    return 1;
  }
  if (*title) {
    if (!WritePageTitle(info, title)) return 0;
  } else {
    // No mark, no title; the bytes after the mark are cleared too, so nothing of the old
    // title can be read back as one.
    for (RGBQUAD& entry : info.bmiColors) entry.rgbReserved = 0;
  }
  std::memcpy(bytes.data() + sizeof header, &info, sizeof info);
  return 1;
}

int ReadFileTitle(const BITMAPFILEHEADER& header, const PAGE_INFO& info, char* title) {
  // A short colour table means the block read after the header holds pixels, not a title.
  if (header.bfOffBits < sizeof header + sizeof info) {
    title[0] = '\0';
    return 0;
  }
  return ReadPageTitle(info, title);
}
