// The text look-up: the catalogue's English, the pseudo-languages made from it, or the
// translation SelectBookLanguage (shell/language.cpp) loaded.
#include <string>
#include <string_view>

#include "shell/shell.h"
#include "shell/text_internal.h"

namespace {

TEXT_LANGUAGE nLanguage = LANGUAGE_ENGLISH;
const char* aTranslated[TEXT_COUNT];  // null where the catalogue gives no usable text

// Every word (a run without spaces) gets the marker in front, so that each line a text is
// wrapped into still shows where it came from; printf conversions stay intact ("~%s").
std::string Marked(const char* lpszEnglish) {
  std::string marked;
  bool bInWord = false;
  for (const char* p = lpszEnglish; *p; ++p) {
    const bool bSpace = *p == ' ' || *p == '\n';
    if (!bSpace && !bInWord) marked += TEXT_MARKER;
    bInWord = !bSpace;
    marked += *p;
  }
  return marked;
}

// The accented look-alike of each ASCII letter, so that a box sized for plain English letters
// shows where accents and descenders do not fit.
const char* Accented(char c) {
  static const char* const aLower[26] = {"á", "ƀ", "ç", "đ", "é", "ƒ", "ĝ", "ĥ", "í",
                                         "ĵ", "ķ", "ĺ", "ɱ", "ñ", "ö", "þ", "ǫ", "ŕ",
                                         "š", "ţ", "ü", "ṽ", "ŵ", "ẋ", "ý", "ž"};
  static const char* const aUpper[26] = {"Á", "Ɓ", "Ç", "Đ", "É", "Ƒ", "Ĝ", "Ĥ", "Í",
                                         "Ĵ", "Ķ", "Ĺ", "Ṁ", "Ñ", "Ö", "Þ", "Ǫ", "Ŕ",
                                         "Š", "Ţ", "Ü", "Ṽ", "Ŵ", "Ẋ", "Ý", "Ž"};
  if (c >= 'a' && c <= 'z') return aLower[c - 'a'];
  if (c >= 'A' && c <= 'Z') return aUpper[c - 'A'];
  return nullptr;
}

std::size_t Characters(const std::string& utf8) {
  std::size_t n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

// The marked text with accented letters, then lengthened at its end to at least 140 % of the
// English's characters. Conversions and the letter after a mnemonic '&' stay as they are: the
// one is filled in by printf, the other is matched against a key.
std::string Long(const char* lpszEnglish) {
  const std::string marked = Marked(lpszEnglish);
  std::string out;
  for (std::size_t i = 0; i < marked.size(); ++i) {
    const char c = marked[i];
    if (c == '%') {
      const std::size_t end = ConversionEnd(marked, i);
      out.append(marked, i, end - i);
      i = end - 1;
    } else if (c == '&' && i + 1 < marked.size()) {
      out += c;
      out += marked[++i];
    } else if (const char* accented = Accented(c)) {
      out += accented;
    } else {
      out += c;
    }
  }
  const std::size_t english = Characters(lpszEnglish);
  const std::size_t wanted = (english * 14 + 9) / 10;
  std::size_t have = Characters(out);
  if (english > 0 && have < wanted) {
    out += " ";
    out += TEXT_MARKER;
    have += 2;
    for (; have < wanted; ++have) out += "ŵ";
  }
  return out;
}

const std::string* MadeTexts(std::string (*make)(const char*)) {
  auto* a = new std::string[TEXT_COUNT];
  for (UINT i = 0; i < TEXT_COUNT; ++i) a[i] = make(aEnglishTexts[i]);
  return a;
}

}  // namespace

std::size_t ConversionEnd(const std::string& text, std::size_t at) {
  std::size_t i = at + 1;
  if (i < text.size() && text[i] == '%') return i + 1;
  while (i < text.size() && std::string_view("-+ #0123456789.*'").find(text[i]) != std::string::npos) ++i;
  while (i < text.size() && std::string_view("hlLqjzt").find(text[i]) != std::string::npos) ++i;
  return i < text.size() ? i + 1 : i;
}

std::string Conversions(const char* text) {
  const std::string s = text;
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') continue;
    const std::size_t end = ConversionEnd(s, i);
    if (s.compare(i, end - i, "%%") != 0) out.append(s, i, end - i);
    i = end - 1;
  }
  return out;
}

void SetTranslatedText(TEXT_ID id, const char* lpszText) {
  if (id < TEXT_COUNT) aTranslated[id] = lpszText;
}

const char* Text(TEXT_ID id) {
  if (id >= TEXT_COUNT) return "";
  switch (nLanguage) {
    case LANGUAGE_MARKER: {
      static const std::string* aMarked = MadeTexts(Marked);
      return aMarked[id].c_str();
    }
    case LANGUAGE_LONG: {
      static const std::string* aLong = MadeTexts(Long);
      return aLong[id].c_str();
    }
    case LANGUAGE_CATALOGUE:
      if (aTranslated[id]) return aTranslated[id];
      break;
    case LANGUAGE_ENGLISH:
      break;
  }
  return EnglishText(id);
}

std::string TextWith(TEXT_ID id, std::initializer_list<std::string_view> fills) {
  return FilledText(Text(id), fills);
}

void SelectTextLanguage(TEXT_LANGUAGE language) {
  nLanguage = language;
}
