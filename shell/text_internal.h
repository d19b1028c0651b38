// What the look-up (text.cpp) and the catalogue's loader (language.cpp) share.
#pragma once

#include <cstddef>
#include <string>

#include "shell/texts.h"

// The end of the printf conversion that starts with the '%' at `at` of `text`.
std::size_t ConversionEnd(const std::string& text, std::size_t at);
// A text's printf conversions in order ("%s%i"), "%%" left out: what a translation must keep.
std::string Conversions(const char* text);
// The translation of `id` LANGUAGE_CATALOGUE shows; null for the English.
void SetTranslatedText(TEXT_ID id, const char* lpszText);
