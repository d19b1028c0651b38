/*
 * Converts between the book's 8-bit text and Unicode, one character at a time, with k80 as the one
 * table for both directions. ToUtf8 sends each byte through ToUnicode and then Utf8Of; 0 means "no
 * such character" throughout.
 */
#include "tools/import/book_text.h"

namespace book_text {
namespace {

// 0x80..0x9F of the code page; 0 where it has no character.
constexpr char16_t k80[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

char32_t ToUnicode(unsigned char byte) {
  if (byte < 0x20 || byte == 0x7F) return 0;
  if (byte >= 0x80 && byte < 0xA0) return k80[byte - 0x80];
  return byte;
}

unsigned char FromUnicode(char32_t code) {
  if ((code >= 0x20 && code < 0x7F) || (code >= 0xA0 && code <= 0xFF))
    return static_cast<unsigned char>(code);
  // The test for a non-zero entry keeps a code of 0 from matching one of the table's gaps.
  for (int i = 0; i < 32; ++i)
    if (k80[i] && k80[i] == code) return static_cast<unsigned char>(0x80 + i);
  return 0;
}

std::string Utf8Of(char32_t code) {
  std::string out;
  if (code < 0x80) {
    out += char(code);
  } else if (code < 0x800) {
    out += char(0xC0 | code >> 6);
    out += char(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += char(0xE0 | code >> 12);
    out += char(0x80 | (code >> 6 & 0x3F));
    out += char(0x80 | (code & 0x3F));
  } else {
    out += char(0xF0 | code >> 18);
    out += char(0x80 | (code >> 12 & 0x3F));
    out += char(0x80 | (code >> 6 & 0x3F));
    out += char(0x80 | (code & 0x3F));
  }
  return out;
}

std::string ToUtf8(const std::string& text) {
  std::string out;
  for (char c : text) {
    const char32_t code = ToUnicode(static_cast<unsigned char>(c));
    out += Utf8Of(code ? code : 0xFFFD);
  }
  return out;
}

}  // namespace book_text
