// The one rule for a parent's title of an own page, asked by the import tool and by the
// parent's corner alike, so that a title one refuses the other refuses too. The classes of the
// characters are the platform's (GetStringTypeW); the glyphs are the plate's lettering's.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "pages/pages.h"

namespace {

struct CHARACTER {
  char32_t code;
  WORD wType1, wType3;        // a character beyond the first plane has none: the surrogates'
  std::size_t nByte, nBytes;  // where it stands in the UTF-8 text
  bool bLettered;
};

std::size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;  // starts no character
}

// The place of the first byte of `text` that starts no character, or npos when it is UTF-8.
std::size_t FirstBadByte(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = Utf8Length(static_cast<unsigned char>(text[i]));
    if (length == 0 || i + length > text.size() ||
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data() + i, int(length), nullptr,
                            0) == 0)
      return i;
    i += length;
  }
  return std::string::npos;
}

std::string CodeName(char32_t code) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", unsigned(code));
  return name;
}

// The characters of the UTF-8 `text`, each with its classes and whether the plate's lettering
// (the font "arial bold" the book asks for) has a glyph for it.
std::vector<CHARACTER> CharactersOf(const std::string& text) {
  std::vector<CHARACTER> characters;
  if (text.empty()) return characters;
  const int units = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
  std::vector<WCHAR> wide(std::size_t(units > 0 ? units : 0));
  std::vector<WORD> type1(wide.size()), type3(wide.size());
  if (wide.empty() ||
      MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), units) != units)
    return characters;  // no UTF-8: refused before it comes here
  // Classes that cannot be had leave every character without one, which refuses it: a title
  // is never taken unchecked.
  if (!GetStringTypeW(CT_CTYPE1, wide.data(), units, type1.data()) ||
      !GetStringTypeW(CT_CTYPE3, wide.data(), units, type3.data())) {
    std::fill(type1.begin(), type1.end(), WORD(0));
    std::fill(type3.begin(), type3.end(), WORD(0));
  }
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontA(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "arial bold");
  HGDIOBJ old = SelectObject(dc, font);
  std::size_t byte = 0;
  for (std::size_t u = 0; u < wide.size(); ++u) {
    CHARACTER c{
        wide[u], type1[u], type3[u], byte, Utf8Length(static_cast<unsigned char>(text[byte])),
        false};
    if (wide[u] >= 0xD800 && wide[u] < 0xDC00 && u + 1 < wide.size()) {
      // Beyond the first plane: the lettering has no glyph there.
      c.code = 0x10000 + ((char32_t(wide[u]) - 0xD800) << 10) + (char32_t(wide[u + 1]) - 0xDC00);
      ++u;
    } else {
      WORD index = 0xFFFF;
      if (GetGlyphIndicesW(dc, &wide[u], 1, &index, GGI_MARK_NONEXISTING_GLYPHS) == 1)
        c.bLettered = index != 0xFFFF;
      else  // no font to ask (the book then letters nothing): what every Latin font has
        c.bLettered = c.code < 0x0250;
    }
    characters.push_back(c);
    byte += c.nBytes;
  }
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  return characters;
}

// Why the character at `i` cannot stand in the title, in the book's words, or "".
std::string RefusalOf(const std::vector<CHARACTER>& characters, std::size_t i,
                      const std::string& text) {
  const CHARACTER& c = characters[i];
  const CHARACTER* before = i > 0 ? &characters[i - 1] : nullptr;
  const CHARACTER* after = i + 1 < characters.size() ? &characters[i + 1] : nullptr;
  // The joiners (U+200C, U+200D) choose between a joined and a separate form of the letters on
  // either side (Persian writes with them): only there do they mean anything.
  if (c.code == 0x200C || c.code == 0x200D) {
    const bool between = before && after &&
                         ((before->wType1 & C1_ALPHA) || (before->wType3 & C3_NONSPACING)) &&
                         (after->wType1 & C1_ALPHA);
    return between ? "" : TextWith(IDS_IMPORT_TITLE_JOINER, {CodeName(c.code)});
  }
  // Nothing of these is drawn, and each can change how the rest of the line reads (U+202E
  // turns it round): a title that shows one thing and holds another.
  if (c.wType1 & C1_CNTRL)
    return TextWith(c.code == '\t'                     ? IDS_IMPORT_TITLE_TAB
                    : c.code == '\n' || c.code == '\r' ? IDS_IMPORT_TITLE_LINE_BREAK
                                                       : IDS_IMPORT_TITLE_CONTROL,
                    {CodeName(c.code)});
  const std::string letter = text.substr(c.nByte, c.nBytes);
  // The lettering is shaped, so a mark goes on the letter before it (Arabic vowels, a tilde on
  // a q); with no letter before it, there is nothing to put it on.
  if ((c.wType3 & C3_NONSPACING) && (!before || (before->wType1 & C1_SPACE)))
    return TextWith(IDS_IMPORT_TITLE_MARK, {letter, CodeName(c.code)});
  if (!c.bLettered || !(c.wType1 & C1_DEFINED))
    return TextWith(IDS_IMPORT_TITLE_NO_SUCH_LETTER, {letter, CodeName(c.code)});
  return "";
}

}  // namespace

int CheckOwnPageTitle(const char* typed, std::string* title, std::string* refusal) {
  title->clear();
  refusal->clear();
  const std::string text = typed;
  if (const std::size_t bad = FirstBadByte(text); bad != std::string::npos) {
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X", unsigned(static_cast<unsigned char>(text[bad])));
    *refusal = TextWith(IDS_IMPORT_TITLE_NOT_UTF8, {byte, std::to_string(bad + 1)});
    return 0;
  }
  std::vector<CHARACTER> characters = CharactersOf(text);
  std::size_t first = 0, last = characters.size();
  while (first < last && (characters[first].wType1 & C1_SPACE)) ++first;
  while (last > first && (characters[last - 1].wType1 & C1_SPACE)) --last;
  characters =
      std::vector<CHARACTER>(characters.begin() + long(first), characters.begin() + long(last));
  if (characters.empty()) return 1;  // blank: no title
  for (std::size_t i = 0; i < characters.size(); ++i) {
    *refusal = RefusalOf(characters, i, text);
    if (!refusal->empty()) return 0;
  }
  if (characters.size() > std::size_t(PAGE_TITLE_MAX)) {
    *refusal = TextWith(IDS_IMPORT_TITLE_TOO_LONG,
                        {std::to_string(PAGE_TITLE_MAX), std::to_string(characters.size())});
    return 0;
  }
  const std::size_t start = characters.front().nByte;
  *title = text.substr(start, characters.back().nByte + characters.back().nBytes - start);
  return 1;
}
