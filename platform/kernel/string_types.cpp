// GetStringTypeW: the classes of each UTF-16 unit, from GLib's copy of the Unicode character
// database (the system keeps it current with Unicode, so the platform carries no table of its
// own).
#include <glib.h>

#include <string>

#include "platform/kernel.h"

namespace platform {
namespace {

// Classifies each UTF-16 unit by itself, keeping no state between units. GetStringTypeW checks the
// level and the pointers, settles the count, then passes each unit to FirstLevel or ThirdLevel,
// which start from GLib's general category and refine it by code range. Surrogate halves are never
// joined, so a character above U+FFFF gets two separate answers.
WORD FirstLevel(gunichar c) {
  WORD types = 0;
  switch (g_unichar_type(c)) {
    case G_UNICODE_UPPERCASE_LETTER:
      types = C1_ALPHA | C1_UPPER;
      break;
    case G_UNICODE_LOWERCASE_LETTER:
      types = C1_ALPHA | C1_LOWER;
      break;
    case G_UNICODE_TITLECASE_LETTER:
    case G_UNICODE_MODIFIER_LETTER:
    case G_UNICODE_OTHER_LETTER:
      types = C1_ALPHA;
      break;
    case G_UNICODE_DECIMAL_NUMBER:
      types = C1_DIGIT;
      break;
    case G_UNICODE_CONTROL:
    case G_UNICODE_FORMAT:
      types = C1_CNTRL;
      break;
    case G_UNICODE_LINE_SEPARATOR:
    case G_UNICODE_PARAGRAPH_SEPARATOR:
      types = C1_CNTRL | C1_SPACE;
      break;
    case G_UNICODE_SPACE_SEPARATOR:
      types = C1_SPACE | C1_BLANK;
      break;
    case G_UNICODE_CONNECT_PUNCTUATION:
    case G_UNICODE_DASH_PUNCTUATION:
    case G_UNICODE_CLOSE_PUNCTUATION:
    case G_UNICODE_FINAL_PUNCTUATION:
    case G_UNICODE_INITIAL_PUNCTUATION:
    case G_UNICODE_OTHER_PUNCTUATION:
    case G_UNICODE_OPEN_PUNCTUATION:
    case G_UNICODE_CURRENCY_SYMBOL:
    case G_UNICODE_MODIFIER_SYMBOL:
    case G_UNICODE_MATH_SYMBOL:
    case G_UNICODE_OTHER_SYMBOL:
      types = C1_PUNCT;
      break;
    case G_UNICODE_UNASSIGNED:
    case G_UNICODE_PRIVATE_USE:
    // These three categories return before C1_DEFINED is added, so U+E000 answers 0 while a
    // combining mark still answers C1_DEFINED.
    case G_UNICODE_SURROGATE:
      return 0;
    default:  // marks and the other numbers: defined, no class of this level
      break;
  }
  // GLib files tab to carriage return under control, so the space class is added here: a line feed
  // ends as C1_CNTRL | C1_SPACE | C1_DEFINED.
  if (c >= 0x09 && c <= 0x0D) types |= C1_SPACE;
  if (c == 0x09) types |= C1_BLANK;
  // Added to the letter or digit class, for ASCII only: '7' is both C1_DIGIT and C1_XDIGIT.
  if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))
    types |= C1_XDIGIT;
  return types | C1_DEFINED;
}

WORD ThirdLevel(gunichar c) {
  // GLib has one category for both halves, so only the ranges can tell high from low.
  if (c >= 0xD800 && c < 0xDC00) return C3_HIGHSURROGATE;
  if (c >= 0xDC00 && c < 0xE000) return C3_LOWSURROGATE;
  // Takes spacing and enclosing marks too, so U+093E also gets C3_NONSPACING.
  if (g_unichar_ismark(c)) return C3_NONSPACING | C3_ALPHA;
  if (g_unichar_isalpha(c)) return C3_ALPHA;
  switch (g_unichar_type(c)) {
    case G_UNICODE_CURRENCY_SYMBOL:
    case G_UNICODE_MODIFIER_SYMBOL:
    case G_UNICODE_MATH_SYMBOL:
    case G_UNICODE_OTHER_SYMBOL:
      return C3_SYMBOL;
    default:
      return 0;
  }
}

}  // namespace

BOOL GetStringTypeW(DWORD infoType, LPCWSTR text, int count, WORD* types) {
  // Compared whole, not as bits: the two levels combined are refused.
  if (infoType != CT_CTYPE1 && infoType != CT_CTYPE3) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  if (!text || !types || static_cast<const void*>(text) == static_cast<const void*>(types)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The terminator is counted, so "a b" with -1 needs room for four results. A count of 0 writes
  // nothing and succeeds.
  if (count < 0) count = int(std::char_traits<char16_t>::length(text)) + 1;
  for (int i = 0; i < count; ++i) {
    const gunichar unit = text[i];
    types[i] = infoType == CT_CTYPE1 ? FirstLevel(unit) : ThirdLevel(unit);
  }
  return 1;
}

}  // namespace platform
