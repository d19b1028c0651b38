// The own pages as the folder and the parent's corner change them: the ring found anew keeps
// the page on screen, the order the parent gave, titles, and removal into the trash.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bookfolder/own_page_order.h"
#include "tests/pages/page_folder_test_support.h"

namespace fs = std::filesystem;

namespace {

class OwnPageChanges : public PAGE_FOLDER_TEST {
 protected:
  void SetUp() override {
    PAGE_FOLDER_TEST::SetUp();
    // The trash of this test's own: never the caller's.
    oldData = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    hadData = std::getenv("XDG_DATA_HOME") != nullptr;
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    nCurrentPage = 0;
    nPageCount = PAGE_COUNT;
  }
  void TearDown() override {
    if (hadData)
      setenv("XDG_DATA_HOME", oldData.c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
    nCurrentPage = 0;
    PAGE_FOLDER_TEST::TearDown();
  }
  // An own page: a line drawing with a title, a frame of ink and `n` ink pixels in a row.
  void MakePage(const std::string& name, const char* title, int n = 1) {
    std::vector<BYTE> pixels(PAGE_BYTES, INDEX_PAPER);
    for (int x = 0; x < n; ++x) pixels[std::size_t(PAGE_WIDTH) * 100 + 10 + x] = INDEX_INK;
    const std::vector<BYTE> bytes = EncodeLineDrawing(pixels.data(), title);
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  std::vector<std::string> Ring() const {
    std::vector<std::string> names;
    for (int page = PAGE_COUNT; page < nPageCount; ++page) names.push_back(PageFileName(page));
    return names;
  }
  int Find(const std::string& name) const {
    for (int page = 0; page < nPageCount; ++page)
      if (name == PageFileName(page)) return page;
    return -1;
  }
  std::string StoredTitle(const std::string& name) {
    std::vector<BYTE> pixels(PAGE_BYTES);
    char title[PAGE_TITLE_BYTES + 1];
    EXPECT_EQ(PeekPage(name.c_str(), pixels.data(), title), 1) << name;
    return title;
  }
  std::string LastBox() const {
    const auto boxes = host.message_boxes();
    return boxes.empty() ? "" : boxes.back().text;
  }
  std::string oldData;
  bool hadData = false;
};

TEST_F(OwnPageChanges, TheRingFoundAnewKeepsThePageOnScreenWhereverItsFileWent) {
  MakePage("own-001.pw7", "One");
  MakePage("own-002.pw7", "Two");
  MakePage("own-003.pw7", "Three");
  FindBookPages();
  ASSERT_EQ(Ring(), (std::vector<std::string>{"own-001.pw7", "own-002.pw7", "own-003.pw7"}));
  nCurrentPage = Find("own-002.pw7");
  ASSERT_EQ(LoadPage("own-002.pw7"), 1);

  // Added before it and after it: the ring grows and the number of the page shown follows it.
  MakePage("own-000.pw7", "Zero");
  MakePage("own-004.pw7", "Four");
  FindBookPages();
  EXPECT_EQ(Ring(), (std::vector<std::string>{"own-000.pw7", "own-001.pw7", "own-002.pw7",
                                              "own-003.pw7", "own-004.pw7"}));
  EXPECT_STREQ(PageFileName(nCurrentPage), "own-002.pw7");

  // Its file gone (a file manager): it stays, in its place, until it is left; the others go.
  fs::remove(dir / "own-002.pw7");
  fs::remove(dir / "own-000.pw7");
  FindBookPages();
  EXPECT_EQ(Ring(),
            (std::vector<std::string>{"own-001.pw7", "own-002.pw7", "own-003.pw7", "own-004.pw7"}));
  EXPECT_STREQ(PageFileName(nCurrentPage), "own-002.pw7");
  EXPECT_EQ(OwnPageFileExists(nCurrentPage), 0);
  // Once another page is shown, it is gone from the ring too.
  nCurrentPage = Find("own-003.pw7");
  ASSERT_EQ(LoadPage("own-003.pw7"), 1);
  FindBookPages();
  EXPECT_EQ(Ring(), (std::vector<std::string>{"own-001.pw7", "own-003.pw7", "own-004.pw7"}));
  EXPECT_STREQ(PageFileName(nCurrentPage), "own-003.pw7");

  // Before any page has loaded nothing is kept: a six-page start stays on page 0.
  bPageLoaded = 0;
  nCurrentPage = 0;
  fs::remove(dir / "own-003.pw7");
  FindBookPages();
  EXPECT_EQ(Ring(), (std::vector<std::string>{"own-001.pw7", "own-004.pw7"}));
  EXPECT_EQ(nCurrentPage, 0);
}

TEST_F(OwnPageChanges, MovedPagesKeepTheirOrderAndNewOnesComeLast) {
  for (const char* name : {"own-001.pw7", "own-002.pw7", "own-003.pw7"}) MakePage(name, nullptr);
  FindBookPages();
  // The last cannot go later, the first not earlier: nothing changes, nothing is written.
  EXPECT_EQ(MoveOwnPage(Find("own-003.pw7"), +1), Find("own-003.pw7"));
  EXPECT_EQ(MoveOwnPage(Find("own-001.pw7"), -1), Find("own-001.pw7"));
  EXPECT_FALSE(fs::exists(dir / OWN_PAGE_ORDER_FILE));

  const int moved = MoveOwnPage(Find("own-003.pw7"), -1);
  EXPECT_STREQ(PageFileName(moved), "own-003.pw7");
  EXPECT_EQ(Ring(), (std::vector<std::string>{"own-001.pw7", "own-003.pw7", "own-002.pw7"}));
  MoveOwnPage(Find("own-001.pw7"), +1);
  EXPECT_EQ(Ring(), (std::vector<std::string>{"own-003.pw7", "own-001.pw7", "own-002.pw7"}));
  // The order outlives the run: a fresh look at the folder finds it again.
  nPageCount = PAGE_COUNT;
  FindBookPages();
  EXPECT_EQ(Ring(), (std::vector<std::string>{"own-003.pw7", "own-001.pw7", "own-002.pw7"}));
  // A page imported meanwhile comes last.
  MakePage("own-004.pw7", nullptr);
  FindBookPages();
  EXPECT_EQ(Ring().back(), "own-004.pw7");
  EXPECT_TRUE(host.message_boxes().empty());
}

TEST_F(OwnPageChanges, AnOrderTheFolderCannotTakeIsToldAndTheOrderStays) {
  for (const char* name : {"own-001.pw7", "own-002.pw7"}) MakePage(name, nullptr);
  FindBookPages();
  // A folder where the order file should be: the new order cannot take its place.
  fs::create_directory(dir / OWN_PAGE_ORDER_FILE);
  fs::create_directory(dir / OWN_PAGE_ORDER_FILE / "x");
  EXPECT_EQ(MoveOwnPage(Find("own-002.pw7"), -1), -1);
  EXPECT_NE(LastBox().find("The new order of the pages could not be saved"), std::string::npos)
      << LastBox();
  EXPECT_EQ(Ring(), (std::vector<std::string>{"own-001.pw7", "own-002.pw7"}));
}

TEST_F(OwnPageChanges, ARemovedPageIsInTheTrashWithItsColouringAndComesBackFromIt) {
  MakePage("own-001.pw7", "Ball");
  MakePage("own-002.pw7", "Fish");
  FindBookPages();
  nCurrentPage = Find("own-002.pw7");
  ASSERT_EQ(LoadPage("own-002.pw7"), 1);
  *PagePixel(300, 300) = 17;  // the child's colouring
  PageHeader.bfReserved1 = 0;

  ASSERT_EQ(RemoveOwnPage(nCurrentPage), 1) << LastBox();
  const fs::path trash = dir / "data" / "Trash";
  ASSERT_TRUE(fs::exists(trash / "files" / "own-002.pw7"));
  ASSERT_TRUE(fs::exists(trash / "info" / "own-002.pw7.trashinfo"));
  EXPECT_FALSE(fs::exists(dir / "own-002.pw7"));
  // The colouring went with it.
  std::vector<BYTE> pixels(PAGE_BYTES);
  char title[PAGE_TITLE_BYTES + 1];
  ASSERT_EQ(PeekPage((trash / "files" / "own-002.pw7").c_str(), pixels.data(), title), 1);
  EXPECT_EQ(pixels[std::size_t(PAGE_HEIGHT - 1 - 300) * PAGE_WIDTH + 300], 17);
  EXPECT_STREQ(title, "Fish");

  // Brought back as the trash does it: the file to where it was, its info file deleted.
  fs::rename(trash / "files" / "own-002.pw7", dir / "own-002.pw7");
  fs::remove(trash / "info" / "own-002.pw7.trashinfo");
  nCurrentPage = Find("own-001.pw7");
  ASSERT_EQ(LoadPage("own-001.pw7"), 1);
  FindBookPages();
  EXPECT_EQ(Ring(), (std::vector<std::string>{"own-001.pw7", "own-002.pw7"}));
}

TEST_F(OwnPageChanges, ATrashThatCannotBeUsedLeavesThePageAndSaysWhy) {
  MakePage("own-001.pw7", "Ball");
  FindBookPages();
  struct Case {
    const char* what;
    std::function<void()> spoil;
  };
  const Case cases[] = {{"a file where the trash should be",
                         [&] {
                           fs::create_directories(dir / "data");
                           std::ofstream(dir / "data" / "Trash") << "x";
                         }},
                        {"no home to find a trash in", [&] {
                           unsetenv("XDG_DATA_HOME");
                           unsetenv("HOME");
                         }}};
  const char* home = std::getenv("HOME");
  const std::string oldHome = home ? home : "";
  for (const Case& c : cases) {
    c.spoil();
    host.clear_message_boxes();
    EXPECT_EQ(RemoveOwnPage(Find("own-001.pw7")), 0) << c.what;
    EXPECT_TRUE(fs::exists(dir / "own-001.pw7")) << c.what;
    EXPECT_NE(LastBox().find("The page own-001.pw7 was not removed"), std::string::npos)
        << c.what << ": " << LastBox();
    EXPECT_EQ(Ring(), std::vector<std::string>{"own-001.pw7"}) << c.what;
  }
  if (home) setenv("HOME", oldHome.c_str(), 1);
}

TEST_F(OwnPageChanges, TitlesAreTrimmedKeptAndRefusedByTheirCause) {
  MakePage("own-001.pw7", "Ball");
  MakePage("own-002.pw7", nullptr);  // the short table of a drawing without a title
  FindBookPages();
  const int ball = Find("own-001.pw7"), other = Find("own-002.pw7");

  EXPECT_EQ(RetitleOwnPage(other, "  Zo\xC3\xAB\xE2\x80\x99s fish \t"), 1) << LastBox();
  EXPECT_EQ(StoredTitle("own-002.pw7"), "Zo\xC3\xAB\xE2\x80\x99s fish");
  EXPECT_EQ(RetitleOwnPage(ball, "   "), 1) << "blank: no title";
  EXPECT_EQ(StoredTitle("own-001.pw7"), "");
  EXPECT_STREQ(PageTitleOf(ball, ""), "My Own Page");

  struct Refused {
    std::string title;
    const char* told;
  };
  std::string fortyOne;
  for (int i = 0; i < 41; ++i) fortyOne += "\xC5\x81";  // Ł, two bytes each
  const Refused refused[] = {
      {std::string(41, 'a'), "The title has 41 characters: a page's title may have at most 40."},
      {fortyOne, "The title has 41 characters: a page's title may have at most 40."},
      // A character of the private use area: no face the book finds has a letter for it.
      {"Cat \xEE\x80\x80", "The title cannot have the character \"\xEE\x80\x80\" (U+E000): the "
                           "book has no letter for it."},
      {"Cat \xF0\x9F\x90\xB1", "The title cannot have the character \"\xF0\x9F\x90\xB1\" "
                               "(U+1F431): the book has no letter for it."},
  };
  for (const Refused& r : refused) {
    host.clear_message_boxes();
    EXPECT_EQ(RetitleOwnPage(other, r.title.c_str()), 0) << r.title;
    EXPECT_EQ(LastBox(), r.told);
    EXPECT_EQ(StoredTitle("own-002.pw7"), "Zo\xC3\xAB\xE2\x80\x99s fish");
  }
  EXPECT_EQ(RetitleOwnPage(other, std::string(40, 'a').c_str()), 1) << "40 characters fit";
}

TEST_F(OwnPageChanges, TheTitleOfThePageOnScreenKeepsItsColouringAndLastsThroughItsSave) {
  MakePage("own-001.pw7", "Ball");
  FindBookPages();
  nCurrentPage = Find("own-001.pw7");
  ASSERT_EQ(LoadPage("own-001.pw7"), 1);
  *PagePixel(300, 300) = 17;
  PageHeader.bfReserved1 = 0;
  ASSERT_EQ(RetitleOwnPage(nCurrentPage, "Red ball"), 1) << LastBox();
  EXPECT_STREQ(CurrentPageTitle(), "Red ball");
  EXPECT_EQ(*PagePixel(300, 300), 17);
  ASSERT_EQ(StorePage("own-001.pw7"), 1);
  EXPECT_EQ(StoredTitle("own-001.pw7"), "Red ball");
  std::vector<BYTE> pixels(PAGE_BYTES);
  char title[PAGE_TITLE_BYTES + 1];
  ASSERT_EQ(PeekPage("own-001.pw7", pixels.data(), title), 1);
  EXPECT_EQ(pixels[std::size_t(PAGE_HEIGHT - 1 - 300) * PAGE_WIDTH + 300], 17);
}

TEST_F(OwnPageChanges, AReadOnlyFolderKeepsTitleAndColouringAndSaysSo) {
  // A page file without any write permission is refused to root too (the platform's save),
  // so this holds for every user.
  MakePage("own-001.pw7", "Ball");
  FindBookPages();
  fs::permissions(dir / "own-001.pw7", fs::perms::owner_read | fs::perms::group_read);
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(RetitleOwnPage(Find("own-001.pw7"), "Red ball"), 0);
  EXPECT_NE(LastBox().find("The new title could not be saved because the page own-001.pw7"),
            std::string::npos)
      << LastBox();
  fs::permissions(dir, fs::perms::owner_all);
  EXPECT_EQ(StoredTitle("own-001.pw7"), "Ball");
}

}  // namespace
