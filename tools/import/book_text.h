// The book's 8-bit text, as its lettering draws it (titles on the plate): the classic Western
// code page, Latin-1 with the typographic marks (’ “ ” – — … € Œ Š Ž ...) in 0x80..0x9F, from and
// to Unicode. Needs nothing but the C++ library, so any tool may use it.
#pragma once

#include <cstdint>
#include <string>

namespace book_text {

// The byte that stands for `code` (a Unicode code point), or 0 when the book has none for it.
// Control characters have none.
unsigned char FromUnicode(char32_t code);
// The code point of a byte of book text, or 0 for a control character or an unused byte.
char32_t ToUnicode(unsigned char byte);
// Book text as UTF-8 (bytes that stand for nothing become U+FFFD).
std::string ToUtf8(const std::string& text);
// One code point as UTF-8.
std::string Utf8Of(char32_t code);

}  // namespace book_text
