#include "tools/import/title.h"

#include <glib.h>

#include <cstdio>

#include "pages/pages.h"
#include "tools/import/book_text.h"

namespace import {
namespace {

std::string codeName(gunichar c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", unsigned(c));
  return text;
}

}  // namespace

Title makeTitle(const std::string& utf8) {
  Title title;
  const char* end = nullptr;
  if (!g_utf8_validate(utf8.data(), gssize(utf8.size()), &end)) {
    char text[120];
    std::snprintf(text, sizeof text,
                  "the title is not UTF-8 text (byte 0x%02X at place %zu cannot start a character)",
                  unsigned(static_cast<unsigned char>(*end)), size_t(end - utf8.data()) + 1);
    title.error = text;
    return title;
  }
  // "e" and a combining diaeresis become one "ë", as a keyboard would type it.
  gchar* composed = g_utf8_normalize(utf8.data(), gssize(utf8.size()), G_NORMALIZE_NFC);
  std::string text = composed ? composed : utf8;
  g_free(composed);

  std::u32string codes;
  for (const char* p = text.c_str(); *p; p = g_utf8_next_char(p)) codes += g_utf8_get_char(p);
  size_t first = 0, last = codes.size();
  while (first < last && g_unichar_isspace(codes[first])) ++first;
  while (last > first && g_unichar_isspace(codes[last - 1])) --last;
  codes = codes.substr(first, last - first);
  if (codes.empty()) return title;  // blank: no title

  for (char32_t c : codes) {
    if (g_unichar_iscntrl(c) || g_unichar_type(c) == G_UNICODE_FORMAT ||
        g_unichar_type(c) == G_UNICODE_LINE_SEPARATOR ||
        g_unichar_type(c) == G_UNICODE_PARAGRAPH_SEPARATOR) {
      title.error = "the title cannot hold the control character " + codeName(c) +
                    (c == '\t' ? " (a tab)" : c == '\n' || c == '\r' ? " (a line break)" : "");
      return title;
    }
    const unsigned char byte = book_text::FromUnicode(c);
    if (!byte) {
      title.error = "the title cannot hold \xE2\x80\x9C" + book_text::Utf8Of(c) +
                    "\xE2\x80\x9D (" + codeName(c) +
                    "): the book can letter only Western European letters and signs";
      return title;
    }
    title.text += char(byte);
  }
  if (codes.size() > size_t(PAGE_TITLE_MAX)) {
    title.error = "the title is longer than " + std::to_string(PAGE_TITLE_MAX) +
                  " characters (it has " + std::to_string(codes.size()) + ")";
    title.text.clear();
  }
  return title;
}

}  // namespace import
