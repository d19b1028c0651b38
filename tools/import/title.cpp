#include "tools/import/title.h"

#include <glib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pages/pages.h"
#include "shell/shell.h"

namespace import {
namespace {

std::string codeName(gunichar c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", unsigned(c));
  return text;
}

std::string utf8Of(gunichar c) {
  char text[8];
  const int n = g_unichar_to_utf8(c, text);
  return std::string(text, size_t(n));
}

// Whether the plate's lettering (the font "arial bold" the book asks for) has a glyph for each.
std::vector<bool> lettered(const std::u32string& codes) {
  std::vector<bool> has(codes.size(), false);
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontA(-10, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "arial bold");
  HGDIOBJ old = SelectObject(dc, font);
  for (size_t i = 0; i < codes.size(); ++i) {
    if (codes[i] >= 0x10000) continue;  // beyond the first plane: no glyph there either
    const WCHAR unit = WCHAR(codes[i]);
    WORD index = 0xFFFF;
    if (GetGlyphIndicesW(dc, &unit, 1, &index, GGI_MARK_NONEXISTING_GLYPHS) == 1)
      has[i] = index != 0xFFFF;
    else  // no font to ask (the book then letters nothing): what every Latin font has
      has[i] = codes[i] < 0x0250;
  }
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  return has;
}

}  // namespace

Title makeTitle(const std::string& utf8) {
  Title title;
  const char* end = nullptr;
  if (!g_utf8_validate(utf8.data(), gssize(utf8.size()), &end)) {
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X", unsigned(static_cast<unsigned char>(*end)));
    title.error =
        TextWith(IDS_IMPORT_TITLE_NOT_UTF8, {byte, std::to_string(size_t(end - utf8.data()) + 1)});
    return title;
  }
  // "e" and a combining diaeresis become one "ë", as a keyboard would type it.
  gchar* composed = g_utf8_normalize(utf8.data(), gssize(utf8.size()), G_NORMALIZE_NFC);
  const std::string text = composed ? composed : utf8;
  g_free(composed);

  std::u32string codes;
  for (const char* p = text.c_str(); *p; p = g_utf8_next_char(p)) codes += g_utf8_get_char(p);
  size_t first = 0, last = codes.size();
  while (first < last && g_unichar_isspace(codes[first])) ++first;
  while (last > first && g_unichar_isspace(codes[last - 1])) --last;
  codes = codes.substr(first, last - first);
  if (codes.empty()) return title;  // blank: no title

  const std::vector<bool> has = lettered(codes);
  for (size_t i = 0; i < codes.size(); ++i) {
    const gunichar c = codes[i];
    const GUnicodeType type = g_unichar_type(c);
    // The joiners (U+200C, U+200D) choose between a joined and a separate form of the letters
    // on either side (Persian writes with them): only there do they mean anything.
    if (c == 0x200C || c == 0x200D) {
      const bool between = i > 0 && i + 1 < codes.size() &&
                           (g_unichar_isalpha(codes[i - 1]) || g_unichar_ismark(codes[i - 1])) &&
                           g_unichar_isalpha(codes[i + 1]);
      if (between) continue;
      title.error = TextWith(IDS_IMPORT_TITLE_JOINER, {codeName(c)});
      return title;
    }
    if (g_unichar_iscntrl(c) || type == G_UNICODE_FORMAT || type == G_UNICODE_LINE_SEPARATOR ||
        type == G_UNICODE_PARAGRAPH_SEPARATOR) {
      title.error = TextWith(c == '\t'                ? IDS_IMPORT_TITLE_TAB
                             : c == '\n' || c == '\r' ? IDS_IMPORT_TITLE_LINE_BREAK
                                                      : IDS_IMPORT_TITLE_CONTROL,
                             {codeName(c)});
      return title;
    }
    // The lettering is shaped, so a mark goes on the letter before it (Arabic vowels, a tilde
    // on a q); with no letter before it, there is nothing to put it on.
    TEXT_ID why = TEXT_NONE;
    if (g_unichar_ismark(c) && (i == 0 || g_unichar_isspace(codes[i - 1])))
      why = IDS_IMPORT_TITLE_MARK;
    else if (!has[i] || type == G_UNICODE_PRIVATE_USE || type == G_UNICODE_UNASSIGNED)
      why = IDS_IMPORT_TITLE_NO_SUCH_LETTER;
    if (why != TEXT_NONE) {
      title.error = TextWith(why, {utf8Of(c), codeName(c)});
      return title;
    }
  }
  if (codes.size() > size_t(PAGE_TITLE_MAX)) {
    title.error = TextWith(IDS_IMPORT_TITLE_TOO_LONG,
                           {std::to_string(PAGE_TITLE_MAX), std::to_string(codes.size())});
    return title;
  }
  for (char32_t c : codes) title.text += utf8Of(c);
  return title;
}

}  // namespace import
