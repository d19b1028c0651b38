// The text look-up: the catalogue's English, or the marker pseudo-language made from it.
#include <string>

#include "shell/shell.h"

namespace {

TEXT_LANGUAGE nLanguage = LANGUAGE_ENGLISH;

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

const std::string* MarkedTexts() {
  static const auto* aMarked = [] {
    auto* a = new std::string[TEXT_COUNT];
    for (UINT i = 0; i < TEXT_COUNT; ++i) a[i] = Marked(aEnglishTexts[i]);
    return a;
  }();
  return aMarked;
}

}  // namespace

const char* Text(TEXT_ID id) {
  if (id >= TEXT_COUNT) return "";
  if (nLanguage == LANGUAGE_MARKER) return MarkedTexts()[id].c_str();
  return EnglishText(id);
}

void SelectTextLanguage(TEXT_LANGUAGE language) {
  nLanguage = language;
}
