// GetStringTypeW: the classes each character is given, the levels left out, and bad arguments.
#include <gtest/gtest.h>

#include <string>

#include "platform/kernel.h"

namespace platform {
namespace {

// Checks GetStringTypeW through tables of cases, one for single units and one for refused calls,
// with a whole string tested in between. TypeOf serves the first table: it asks about one unit
// with a count of 1, so no terminator is needed, and starts its result at 0xFFFF so that an entry
// left unwritten matches none of the expected values.
WORD TypeOf(DWORD level, char16_t unit) {
  WORD type = 0xFFFF;
  EXPECT_EQ(GetStringTypeW(level, &unit, 1, &type), 1);
  return type;
}

TEST(GetStringTypeW, GivesEachCharacterItsClasses) {
  struct Case {
    char16_t unit;
    WORD first, third;
    const char* what;
  };
  // Both levels are listed side by side because they can disagree: '!' and '+' are C1_PUNCT alike,
  // yet only '+' has C3_SYMBOL.
  const Case cases[] = {
      {u'a', C1_ALPHA | C1_LOWER | C1_XDIGIT | C1_DEFINED, C3_ALPHA, "a"},
      {u'Z', C1_ALPHA | C1_UPPER | C1_DEFINED, C3_ALPHA, "Z"},
      {u'7', C1_DIGIT | C1_XDIGIT | C1_DEFINED, 0, "a digit"},
      {u' ', C1_SPACE | C1_BLANK | C1_DEFINED, 0, "the space"},
      {u'\t', C1_CNTRL | C1_SPACE | C1_BLANK | C1_DEFINED, 0, "the tab"},
      {u'\n', C1_CNTRL | C1_SPACE | C1_DEFINED, 0, "a line feed"},
      {u'\u00A0', C1_SPACE | C1_BLANK | C1_DEFINED, 0, "a no-break space"},
      {u'\u2028', C1_CNTRL | C1_SPACE | C1_DEFINED, 0, "the line separator"},
      {u'!', C1_PUNCT | C1_DEFINED, 0, "punctuation"},
      {u'+', C1_PUNCT | C1_DEFINED, C3_SYMBOL, "a symbol"},
      {u'\u202E', C1_CNTRL | C1_DEFINED, 0, "the right-to-left override"},
      {u'\u200D', C1_CNTRL | C1_DEFINED, 0, "the zero-width joiner"},
      {u'\u0308', C1_DEFINED, C3_NONSPACING | C3_ALPHA, "a combining diaeresis"},
      {u'\u093E', C1_DEFINED, C3_NONSPACING | C3_ALPHA, "a spacing vowel sign"},
      {u'\u0642', C1_ALPHA | C1_DEFINED, C3_ALPHA, "an Arabic letter"},
      {u'\u732B', C1_ALPHA | C1_DEFINED, C3_ALPHA, "a Chinese letter"},
      {u'\uE000', 0, 0, "private use"},
      {u'\u0378', 0, 0, "unassigned"},
      {char16_t(0xD83D), 0, C3_HIGHSURROGATE, "the first half of a pair"},
      {char16_t(0xDE80), 0, C3_LOWSURROGATE, "the second half of a pair"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TypeOf(CT_CTYPE1, c.unit), c.first) << c.what;
    EXPECT_EQ(TypeOf(CT_CTYPE3, c.unit), c.third) << c.what;
  }
}

TEST(GetStringTypeW, AnswersAWholeStringAndItsTerminator) {
  const char16_t text[] = u"a b";
  // The last entry is a sentinel: a call with a count of 3 must leave it at 0xFFFF, and the later
  // call with -1 must replace it.
  WORD types[4] = {0, 0, 0, 0xFFFF};
  ASSERT_EQ(GetStringTypeW(CT_CTYPE1, text, 3, types), 1);
  // Single bits are tested here since the full masks are covered by the table above; 'a' also
  // carries C1_XDIGIT, for example.
  EXPECT_TRUE(types[0] & C1_ALPHA);
  EXPECT_TRUE(types[1] & C1_SPACE);
  EXPECT_TRUE(types[2] & C1_ALPHA);
  EXPECT_EQ(types[3], 0xFFFF) << "written beyond the count";
  ASSERT_EQ(GetStringTypeW(CT_CTYPE1, text, -1, types), 1);
  EXPECT_EQ(types[3], C1_CNTRL | C1_DEFINED) << "a count of -1 takes the terminator";
}

TEST(GetStringTypeW, RefusesTheLevelsLeftOutAndBadArguments) {
  // Not const, because one case passes this same array as the output through a reinterpret_cast,
  // which cannot remove const.
  char16_t text[2] = {u'a', u'b'};
  WORD types[2];
  struct Case {
    DWORD level;
    const char16_t* text;
    WORD* types;
    DWORD error;
  };
  // Each case has one thing wrong, so the expected error can come from just one of the two checks.
  const Case cases[] = {
      {CT_CTYPE2, text, types, ERROR_INVALID_FLAGS},
      {CT_CTYPE1 | CT_CTYPE3, text, types, ERROR_INVALID_FLAGS},
      {0, text, types, ERROR_INVALID_FLAGS},
      {CT_CTYPE1, nullptr, types, ERROR_INVALID_PARAMETER},
      {CT_CTYPE1, text, nullptr, ERROR_INVALID_PARAMETER},
      {CT_CTYPE1, text, reinterpret_cast<WORD*>(text), ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    // Cleared before each call, so an error code left by the case before cannot satisfy the check
    // when this call sets none.
    SetLastError(0);
    EXPECT_EQ(GetStringTypeW(c.level, c.text, 2, c.types), 0) << c.level;
    EXPECT_EQ(GetLastError(), c.error) << c.level;
  }
}

}  // namespace
}  // namespace platform
