// A parent's title as the book will letter it: composed, trimmed, blank is none, and a refusal
// that names the character in the way.
#include "tools/import/title.h"

#include <gtest/gtest.h>

namespace {

using import::makeTitle;

TEST(Title, IsComposedAndTrimmedAndKeepsEveryLetterTheBookHas) {
  struct Case {
    std::string given, text;
  };
  const Case cases[] = {
      {"Tractor", "Tractor"},
      {"  Zo\xC3\xAB\xE2\x80\x99s cat\t ", "Zo\xC3\xAB\xE2\x80\x99s cat"},
      {"Zoe\xCC\x88", "Zo\xC3\xAB"},  // e and a combining diaeresis: one ë
      {"\xC5\x81ukasz", "\xC5\x81ukasz"},
      {"\xCE\x9A\xCE\xB1\xCF\x84\xCE\xB5\xCF\x81\xCE\xAF\xCE\xBD\xCE\xB1",  // Greek
       "\xCE\x9A\xCE\xB1\xCF\x84\xCE\xB5\xCF\x81\xCE\xAF\xCE\xBD\xCE\xB1"},
      {"\xD0\x9C\xD0\xB0\xD1\x88\xD0\xB0", "\xD0\x9C\xD0\xB0\xD1\x88\xD0\xB0"},  // Cyrillic
      {"\xC2\xA0\xC2\xA0", ""},  // no-break spaces only: blank
      {"", ""},
      {std::string(40, 'x'), std::string(40, 'x')},
      {std::string(40, 'x') + "   ", std::string(40, 'x')},
      {"\xC5\x81" + std::string(39, 'x'), "\xC5\x81" + std::string(39, 'x')},  // 40 characters
      // Chinese, Arabic and Hebrew are lettered with the face found for each, right to left
      // where the script reads so; a mark the shaping puts on the letter before it stays.
      {"\xE5\xB0\x8F\xE7\x8C\xAB", "\xE5\xB0\x8F\xE7\x8C\xAB"},
      {"\xD9\x82\xD8\xB7\xD8\xAA\xD9\x8A", "\xD9\x82\xD8\xB7\xD8\xAA\xD9\x8A"},  // Arabic
      {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"},  // Hebrew
      {"\xD9\x82\xD9\x8E\xD8\xB7", "\xD9\x82\xD9\x8E\xD8\xB7"},  // with a fatha on its first letter
      {"q\xCC\x88", "q\xCC\x88"},  // no composed q with a diaeresis: the mark on the q
      {"Cat \xD9\x82\xD8\xB7", "Cat \xD9\x82\xD8\xB7"},
      {"\xD9\x82" + std::string(39, 'x'), "\xD9\x82" + std::string(39, 'x')},  // 40 characters
  };
  for (const Case& c : cases) {
    const import::Title t = makeTitle(c.given);
    EXPECT_EQ(t.error, "") << c.given;
    EXPECT_EQ(t.text, c.text) << c.given;
  }
}

// The joiners choose a joined or a separate form of the letters on either side (Persian writes
// with them): between two letters they stay; anywhere else they would mean nothing and are
// refused by name.
TEST(Title, AJoinerStaysOnlyBetweenTwoLetters) {
  struct Case {
    std::string given;
    bool kept;
  };
  const std::string zwnj = "\xE2\x80\x8C", zwj = "\xE2\x80\x8D";
  const std::string mi = "\xD9\x85\xDB\x8C", khaham = "\xD8\xAE\xD9\x88\xD8\xA7\xD9\x87\xD9\x85";
  const Case cases[] = {
      {mi + zwnj + khaham, true},                      // Persian: mi-khaham
      {"\xD9\x84" + zwj + "\xD8\xA7", true},           // lam, joiner, alef
      {"\xD9\x82\xD9\x8E" + zwnj + "\xD8\xB7", true},  // after a letter's mark
      {"a" + zwj + "b", true},
      {zwnj + mi, false},                 // at the start
      {mi + zwj, false},                  // at the end
      {mi + " " + zwnj + khaham, false},  // after a space
      {mi + zwj + " " + khaham, false},   // before a space
      {"1" + zwnj + "2", false},          // between digits
      {mi + zwnj + zwj + khaham, false},  // beside another joiner
  };
  for (const Case& c : cases) {
    const import::Title t = makeTitle(c.given);
    if (c.kept) {
      EXPECT_EQ(t.error, "") << c.given;
      EXPECT_EQ(t.text, c.given);
    } else {
      const bool nonJoiner =
          c.given.find(zwnj) != std::string::npos &&
          (c.given.find(zwj) == std::string::npos || c.given.find(zwnj) < c.given.find(zwj));
      EXPECT_EQ(t.error, std::string("the title can hold ") + (nonJoiner ? "U+200C" : "U+200D") +
                             " (a joiner) only between two letters")
          << c.given;
      EXPECT_EQ(t.text, "") << c.given;
    }
  }
}

TEST(Title, ARefusalNamesTheCharacter) {
  struct Case {
    std::string given, error;
  };
  const Case cases[] = {
      {"Rocket \xF0\x9F\x9A\x80",
       "the title cannot hold \xE2\x80\x9C\xF0\x9F\x9A\x80\xE2\x80\x9D (U+1F680): the book's "
       "lettering has no such character"},
      {"\xEE\x80\x80",
       "the title cannot hold \xE2\x80\x9C\xEE\x80\x80\xE2\x80\x9D (U+E000): the "
       "book's lettering has no such character"},
      {"\xCC\x88q",
       "the title cannot hold \xE2\x80\x9C\xCC\x88\xE2\x80\x9D (U+0308, a mark for "
       "the letter before it): there is no letter before it"},
      {"Cat \xD9\x8E",
       "the title cannot hold \xE2\x80\x9C\xD9\x8E\xE2\x80\x9D (U+064E, a mark for "
       "the letter before it): there is no letter before it"},
      {"\xD9\x82\xE2\x80\xAE\xD8\xB7",  // a right-to-left override would reorder the rest
       "the title cannot hold the control character U+202E"},
      {"\xD9\x82" + std::string(40, 'x'), "the title is longer than 40 characters (it has 41)"},
      {"a\tb", "the title cannot hold the control character U+0009 (a tab)"},
      {"a\nb", "the title cannot hold the control character U+000A (a line break)"},
      {"a\xE2\x80\x8B"
       "b",
       "the title cannot hold the control character U+200B"},
      {"caf\xE9", "the title is not UTF-8 text (byte 0xE9 at place 4 cannot start a character)"},
      {std::string(41, 'x'), "the title is longer than 40 characters (it has 41)"},
      {"\xC5\x81" + std::string(40, 'x'), "the title is longer than 40 characters (it has 41)"},
  };
  for (const Case& c : cases) {
    const import::Title t = makeTitle(c.given);
    EXPECT_EQ(t.error, c.error) << c.given;
    EXPECT_EQ(t.text, "") << c.given;
  }
}

}  // namespace
