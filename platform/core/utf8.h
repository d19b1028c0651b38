// UTF-8 one character at a time: the code pages' conversion, the drawing calls' A text and the
// dialog templates' texts read and write it alike.
#pragma once

#include <string>

namespace platform::core {

// The code point at text[i] (advancing i), or -1 for a byte that starts none.
inline long NextUtf8(const unsigned char* text, int count, int& i) {
  const unsigned c = text[i];
  int more = 0;
  char32_t code = 0;
  if (c < 0x80) {
    ++i;
    return long(c);
  }
  if (c >= 0xC2 && c <= 0xDF)
    more = 1, code = c & 0x1F;
  else if (c >= 0xE0 && c <= 0xEF)
    more = 2, code = c & 0x0F;
  else if (c >= 0xF0 && c <= 0xF4)
    more = 3, code = c & 0x07;
  else {
    ++i;
    return -1;
  }
  for (int k = 1; k <= more; ++k) {
    if (i + k >= count || (text[i + k] & 0xC0) != 0x80) {
      ++i;
      return -1;
    }
    code = code << 6 | (text[i + k] & 0x3F);
  }
  const char32_t least[4] = {0, 0x80, 0x800, 0x10000};
  if (code < least[more] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) {
    ++i;
    return -1;
  }
  i += more + 1;
  return long(code);
}

// Appends the UTF-8 of code point `c`.
inline void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

}  // namespace platform::core
