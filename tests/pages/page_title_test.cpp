// An own page's title in the fourth bytes of its colour table: written, read, kept through a
// load of the line drawing and the save of the working page, and never read out of pixels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "platform/host/headless/host.h"
#include "tests/pages/page_folder_test_support.h"
#include "tests/support/page_file.h"

namespace fs = std::filesystem;
using book::PAGE_FIELDS;

namespace {

// Puts "T1" and `text` where an own page keeps its title, in a file of the page format.
void StampTitle(std::vector<BYTE>& file, const std::string& text, const char* mark = "T1") {
  const std::string stored = mark + text;
  for (std::size_t i = 0; i <= stored.size(); ++i)
    file[54 + 4 * i + 3] = i < stored.size() ? static_cast<BYTE>(stored[i]) : 0;
}

TEST(PageTitle, WritesAndReadsBackOnlyPrintableTitlesThatFit) {
  struct Case {
    std::string title;
    bool stored;
  };
  const Case cases[] = {
      {"Tractor", true},
      {"Grandma's big red tractor & hay", true},
      {std::string(40, 'x'), true},  // the longest title
      {std::string(41, 'x'), false},
      {"", false},
      {"Tab\there", false},
      {"K\xC3\xA4"
       "fer",
       true},                                 // UTF-8
      {"Zo\xC3\xAB\xE2\x80\x99s cat", true},  // "Zoë’s cat"
      {"\xC5\x81ukasz", true},                // "Łukasz": beyond Latin-1
      {"K\xE4"
       "fer",
       false},  // Latin-1 bytes are no UTF-8
      {"bell\x7F", false},
      {"C1 \xC2\x9D", false},
      {"cut \xC5", false},
      {[] {
         std::string s;
         for (int i = 0; i < PAGE_TITLE_MAX; ++i) s += "\xC5\x82";  // 40 x ł: 80 bytes
         return s;
       }(),
       true},
      {[] {
         std::string s;
         for (int i = 0; i <= PAGE_TITLE_MAX; ++i) s += "\xC5\x82";
         return s;
       }(),
       false},
  };
  for (const Case& c : cases) {
    PAGE_INFO info{};
    EXPECT_EQ(WritePageTitle(info, c.title.c_str()), c.stored ? 1 : 0) << c.title;
    char back[PAGE_TITLE_BYTES + 1] = "junk";
    EXPECT_EQ(ReadPageTitle(info, back), c.stored ? 1 : 0) << c.title;
    EXPECT_EQ(std::string(back), c.stored ? c.title : "") << c.title;
    if (c.stored) {  // plain ASCII in Latin-1's mark, which older books read too
      const bool ascii = std::all_of(c.title.begin(), c.title.end(),
                                     [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
      EXPECT_EQ(info.bmiColors[1].rgbReserved, ascii ? '1' : '2') << c.title;
    }
    for (int i = 0; i < 256; ++i) {  // no colour is touched
      EXPECT_EQ(info.bmiColors[i].rgbRed | info.bmiColors[i].rgbGreen | info.bmiColors[i].rgbBlue,
                0);
    }
  }
}

TEST(PageTitle, ATableWithoutTheMarkOrWithoutAnEndHasNoTitle) {
  PAGE_INFO info{};
  char back[PAGE_TITLE_BYTES + 1];
  for (int i = 0; i < 256; ++i) info.bmiColors[i].rgbReserved = 'a';  // another program's bytes
  EXPECT_EQ(ReadPageTitle(info, back), 0);
  info.bmiColors[0].rgbReserved = 'T';
  info.bmiColors[1].rgbReserved = '1';
  EXPECT_EQ(ReadPageTitle(info, back), 0) << "no terminator within the longest title";
  EXPECT_STREQ(back, "");
  info.bmiColors[1].rgbReserved = '2';
  EXPECT_EQ(ReadPageTitle(info, back), 0) << "nor within the longest UTF-8 title";
  EXPECT_STREQ(back, "");
}

TEST(PageTitle, ATitleOfLatin1FromBeforeReadsAsItsUtf8) {
  PAGE_INFO info{};
  const std::string stored =
      "T1K\xE4"
      "fer \xA9";
  for (std::size_t i = 0; i <= stored.size(); ++i)
    info.bmiColors[i].rgbReserved = i < stored.size() ? static_cast<BYTE>(stored[i]) : 0;
  char back[PAGE_TITLE_BYTES + 1];
  EXPECT_EQ(ReadPageTitle(info, back), 1);
  EXPECT_STREQ(back,
               "K\xC3\xA4"
               "fer \xC2\xA9");
  info.bmiColors[5].rgbReserved = 0x92;  // no Latin-1 character: as before, no title
  EXPECT_EQ(ReadPageTitle(info, back), 0);
}

class PageTitleFile : public PAGE_FOLDER_TEST {
 protected:
  std::string TitleInMemory() {
    char title[PAGE_TITLE_BYTES + 1];
    ReadPageTitle(PageInfo, title);
    return title;
  }
};

TEST_F(PageTitleFile, ALineDrawingWithAWholeTableKeepsItsTitleThroughLoadAndSave) {
  auto file = book::BuildPageFile(PAGE_FIELDS{.offBits = 14 + 1064}, book::AllPaper);
  StampTitle(file, "Tractor");
  book::WriteFile("own-001.pw7", file);
  ASSERT_EQ(LoadPage("own-001.pw7"), 1);
  EXPECT_EQ(TitleInMemory(), "Tractor");
  EXPECT_EQ(PageInfo.bmiColors[100].rgbRed, MasterPalette[100].red) << "the palette is there";
  ASSERT_EQ(SavePage("own-001.pw7"), 1);
  PageInfo = {};
  ASSERT_EQ(LoadPage("own-001.pw7"), 1);  // now the 8-bit working page
  EXPECT_EQ(PageInfo.bmiHeader.biBitCount, 8);
  EXPECT_EQ(TitleInMemory(), "Tractor");
}

TEST_F(PageTitleFile, AUtf8TitleAndALatin1OneLastThroughLoadAndSave) {
  auto file = book::BuildPageFile(PAGE_FIELDS{.offBits = 14 + 1064}, book::AllPaper);
  StampTitle(file, "\xC5\x81ukasz", "T2");
  book::WriteFile("own-001.pw7", file);
  ASSERT_EQ(LoadPage("own-001.pw7"), 1);
  EXPECT_EQ(TitleInMemory(), "\xC5\x81ukasz");
  ASSERT_EQ(SavePage("own-001.pw7"), 1);
  PageInfo = {};
  ASSERT_EQ(LoadPage("own-001.pw7"), 1);
  EXPECT_EQ(TitleInMemory(), "\xC5\x81ukasz");

  StampTitle(file,
             "K\xE4"
             "fer");  // a title from before, in Latin-1
  book::WriteFile("own-002.pw7", file);
  ASSERT_EQ(LoadPage("own-002.pw7"), 1);
  EXPECT_EQ(TitleInMemory(),
            "K\xC3\xA4"
            "fer");
  ASSERT_EQ(SavePage("own-002.pw7"), 1);
  PageInfo = {};
  ASSERT_EQ(LoadPage("own-002.pw7"), 1);
  EXPECT_EQ(TitleInMemory(),
            "K\xC3\xA4"
            "fer")
      << "saved in UTF-8 now, the same title";
}

TEST_F(PageTitleFile, PixelsAfterAShortTableAreNeverATitle) {
  // The two-entry table of a drawing program, and pixel bytes that happen to spell a title in
  // the block the loader reads after the file header.
  auto file = book::BuildPageFile(PAGE_FIELDS{}, book::AllPaper);
  StampTitle(file, "AB");
  book::WriteFile("own-001.pw7", file);
  ASSERT_EQ(LoadPage("own-001.pw7"), 1);
  EXPECT_EQ(TitleInMemory(), "");
  for (int i = 0; i < 256; ++i) EXPECT_EQ(PageInfo.bmiColors[i].rgbReserved, 0) << i;
}

}  // namespace
