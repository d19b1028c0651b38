// The names of the book's texts (shell/texts_en.def) and their English, for every part of the
// project, the build-time tools included: it needs nothing but the catalogue. The program shows
// a text through Text() (shell/shell.h), which gives it in the book's language.
#pragma once

enum TEXT_ID : unsigned int {
#define PW_TEXT(name, english) name,
#include "shell/texts_en.def"
#undef PW_TEXT
  TEXT_COUNT,
  TEXT_NONE = TEXT_COUNT,  // no words at all: Text gives ""
};

inline constexpr const char* aEnglishTexts[TEXT_COUNT] = {
#define PW_TEXT(name, english) english,
#include "shell/texts_en.def"
#undef PW_TEXT
};

// The catalogue's English for `id`: what a translation translates, and what the build-time
// tools draw. "" for TEXT_NONE.
constexpr const char* EnglishText(TEXT_ID id) {
  return id < TEXT_COUNT ? aEnglishTexts[id] : "";
}
