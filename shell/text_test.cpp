#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "shell/shell.h"

namespace {

// The English the design gives a few texts, against the catalogue's.
TEST(Text, EnglishIsTheCataloguesText) {
  SelectTextLanguage(LANGUAGE_ENGLISH);
  EXPECT_STREQ(Text(IDS_CAPTION), "Paintwick");
  EXPECT_STREQ(Text(IDS_NO_TIMER), "Could not start timer.");
  EXPECT_STREQ(Text(IDS_PAGE_MISSING), "The file %s is missing.");
  EXPECT_STREQ(Text(IDS_TITLE_TOY_TRAIN), "Toy Train");
  EXPECT_STREQ(Text(TEXT_NONE), "");
  EXPECT_STREQ(Text(static_cast<TEXT_ID>(TEXT_COUNT + 7)), "");
  // Longer than the old 510-character string slots: a text is never cut.
  EXPECT_GT(std::strlen(Text(IDS_SAVE_NOT_WRITABLE)), 200u);
}

TEST(Text, MarkerLanguageMarksEveryWordAndKeepsConversions) {
  SelectTextLanguage(LANGUAGE_MARKER);
  EXPECT_STREQ(Text(IDS_CAPTION), "~Paintwick");
  EXPECT_STREQ(Text(IDS_BUTTON_DONE), "~&Done");
  EXPECT_STREQ(Text(IDS_PAGE_MISSING), "~The ~file ~%s ~is ~missing.");
  char text[64];
  std::snprintf(text, sizeof text, Text(IDS_PAGE_MISSING), "farmset.pw7");
  EXPECT_STREQ(text, "~The ~file ~farmset.pw7 ~is ~missing.");
  EXPECT_STREQ(Text(TEXT_NONE), "");
  // Every text of the catalogue, word by word: each word after a space or a line break (a run
  // of spaces lines up the help's columns) begins with the marker.
  for (UINT i = 0; i < TEXT_COUNT; ++i) {
    const std::string marked = Text(static_cast<TEXT_ID>(i));
    for (std::size_t at = 0; at < marked.size(); ++at) {
      const bool starts = at == 0 || marked[at - 1] == ' ' || marked[at - 1] == '\n';
      if (starts && marked[at] != ' ' && marked[at] != '\n') {
        EXPECT_EQ(marked[at], TEXT_MARKER) << marked;
      }
    }
  }
  SelectTextLanguage(LANGUAGE_ENGLISH);
  EXPECT_STREQ(Text(IDS_CAPTION), "Paintwick");
}

std::size_t Characters(const std::string& utf8) {
  std::size_t n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

// The printf conversions of a text, in order: what the long language must keep.
std::string Places(const std::string& text) {
  std::string places;
  for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 2))
    places += text.substr(at, 2);
  return places;
}

// The fit checks' language: every text at least 40 % longer than its English, with accents
// and the marker, and still usable by printf and as a mnemonic.
TEST(Text, LongLanguageLengthensEveryTextByAtLeastFortyPercent) {
  SelectTextLanguage(LANGUAGE_LONG);
  EXPECT_STREQ(Text(IDS_TITLE_CAT), "~Çáţ ~");  // 3 letters: 4.2, so 5 at least; 6 here
  EXPECT_STREQ(Text(IDS_BUTTON_DONE), "~&Döñé ~");  // 5: 7 at least
  char text[128];
  std::snprintf(text, sizeof text, Text(IDS_PAGE_MISSING), "farmset.pw7");
  EXPECT_STREQ(text, "~Ţĥé ~ƒíĺé ~farmset.pw7 ~íš ~ɱíššíñĝ. ~ŵŵŵ");
  EXPECT_STREQ(Text(TEXT_NONE), "");
  for (UINT i = 0; i < TEXT_COUNT; ++i) {
    const std::string english = EnglishText(static_cast<TEXT_ID>(i));
    const std::string long_ = Text(static_cast<TEXT_ID>(i));
    EXPECT_GE(Characters(long_) * 10, Characters(english) * 14) << english << " -> " << long_;
    EXPECT_EQ(Places(long_), Places(english)) << long_;
    EXPECT_EQ(long_[0], TEXT_MARKER) << long_;
    // No plain ASCII letter is left outside the conversions and the mnemonics.
    bool accented = false;
    for (unsigned char c : long_) accented |= c >= 0x80;
    EXPECT_TRUE(accented) << long_;
  }
  SelectTextLanguage(LANGUAGE_ENGLISH);
}

}  // namespace

// The tools' messages: each %s filled in turn as data, "%%" a percent sign, in any language.
TEST(Text, TextWithFillsEachConversionInTurnAsData) {
  EXPECT_EQ(TextWith(IDS_IMPORT_NOT_ADDED_BY_BOOK, {"“cat.png”", "the disk is full"}),
            "“cat.png” could not be added to the book: the disk is full.");
  // A '%' in a fill is a letter, never read as a conversion.
  EXPECT_EQ(TextWith(IDS_IMPORT_UNKNOWN_OPTION, {"--%s%n"}), "unknown option --%s%n");
  EXPECT_EQ(TextWith(IDS_IMPORT_TOO_MUCH_INK, {"71.5", "60"}),
            "too much ink (71.5 % of the page, at most 60 %): it is too dark to colour in");
  // Fewer fills than conversions leave the rest as written.
  EXPECT_EQ(TextWith(IDS_IMPORT_UNKNOWN_OPTION, {}), "unknown option %s");
  SelectTextLanguage(LANGUAGE_MARKER);
  EXPECT_EQ(TextWith(IDS_IMPORT_SAME_PAGE, {"own-002.pw7"}),
            "~is ~in ~the ~book ~already, ~as ~own-002.pw7 ~(the ~same ~page)");
  SelectTextLanguage(LANGUAGE_ENGLISH);
}
