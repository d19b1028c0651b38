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
  // Every text of the catalogue, word by word.
  for (UINT i = 0; i < TEXT_COUNT; ++i) {
    const std::string marked = Text(static_cast<TEXT_ID>(i));
    for (std::size_t at = 0; at < marked.size(); ++at) {
      if (at == 0 || marked[at - 1] == ' ') {
        EXPECT_EQ(marked[at], TEXT_MARKER) << marked;
      }
    }
  }
  SelectTextLanguage(LANGUAGE_ENGLISH);
  EXPECT_STREQ(Text(IDS_CAPTION), "Paintwick");
}

}  // namespace
