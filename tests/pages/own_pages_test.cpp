// The own pages as the folder and the parent's corner change them: the ring found anew keeps
// the page on screen, the order the parent gave, titles, and removal into the trash.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
      {std::string(41, 'a'),
       "The title was not changed: the title is longer than 40 characters (it has 41)."},
      {fortyOne, "The title was not changed: the title is longer than 40 characters (it has 41)."},
      // A character of the private use area: no face the book finds has a letter for it.
      {"Cat \xEE\x80\x80",
       "The title was not changed: the title cannot hold "
       "\xE2\x80\x9C\xEE\x80\x80\xE2\x80\x9D (U+E000): the book's "
       "lettering has no such character."},
      {"Cat \xF0\x9F\x90\xB1",
       "The title was not changed: the title cannot hold "
       "\xE2\x80\x9C\xF0\x9F\x90\xB1\xE2\x80\x9D (U+1F431): the "
       "book's lettering has no such character."},
  };
  for (const Refused& r : refused) {
    host.clear_message_boxes();
    EXPECT_EQ(RetitleOwnPage(other, r.title.c_str()), 0) << r.title;
    EXPECT_EQ(LastBox(), r.told);
    EXPECT_EQ(StoredTitle("own-002.pw7"), "Zo\xC3\xAB\xE2\x80\x99s fish");
  }
  EXPECT_EQ(RetitleOwnPage(other, std::string(40, 'a').c_str()), 1) << "40 characters fit";
}

// What paintwick-import says on the terminal of `--title TITLE` before it reads a picture, and
// its exit status: the refusal of the title, or the picture's own trouble when the title is good.
struct IMPORT_SAID {
  int status;
  std::string said;
};
IMPORT_SAID ImportWithTitle(const std::string& title) {
  int pipe_[2];
  if (pipe(pipe_) != 0) return {-1, "no pipe"};
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipe_[1], 2);
    close(pipe_[0]);
    close(pipe_[1]);
    execl(PW_IMPORT, PW_IMPORT, "--title", title.c_str(), "no-such-picture.png", nullptr);
    _exit(127);
  }
  close(pipe_[1]);
  std::string said;
  char buffer[512];
  for (ssize_t n; (n = read(pipe_[0], buffer, sizeof buffer)) > 0;)
    said.append(buffer, std::size_t(n));
  close(pipe_[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, said};
}

// One rule for a title in both places a parent can give one: the parent's corner keeps what
// paintwick-import keeps, and refuses what it refuses with the same words.
TEST_F(OwnPageChanges, TheCornerAndTheImportAnswerEveryTitleAlike) {
  MakePage("own-001.pw7", "Ball");
  FindBookPages();
  const int page = Find("own-001.pw7");
  const std::string zwj = "\xE2\x80\x8D", mark = "\xCC\x88";
  const std::string joinerRefused = "the title can hold U+200D (a joiner) only between two letters";
  const std::string markRefused = "the title cannot hold \xE2\x80\x9C" + mark +
                                  "\xE2\x80\x9D (U+0308, a mark for the letter before it): there "
                                  "is no letter before it";
  const std::string tooLong = "the title is longer than 40 characters (it has 41)";
  struct Case {
    std::string given, kept, refused;  // refused "": the title is kept as `kept`
  };
  std::string fortyLetters;
  for (int i = 0; i < 40; ++i) fortyLetters += "\xC5\x81";  // Ł, two bytes each
  const Case cases[] = {
      {std::string("Cat\xE2\x80\xAE") + "Dog", "",
       "the title cannot hold the control character U+202E"},
      {"\xD9\x82\xE2\x80\xAE\xD8\xB7", "", "the title cannot hold the control character U+202E"},
      {zwj + "ab", "", joinerRefused},
      {"a" + zwj + "b", "a" + zwj + "b", ""},
      {"\xD9\x84" + zwj + "\xD8\xA7", "\xD9\x84" + zwj + "\xD8\xA7", ""},  // lam, joiner, alef
      {"ab" + zwj, "", joinerRefused},
      {"a " + zwj + "b", "", joinerRefused},
      {"a" + zwj + " b", "", joinerRefused},
      {mark, "", markRefused},
      {"Cat " + mark, "", markRefused},
      {"q" + mark, "q" + mark, ""},  // no composed form: the mark on the q
      {"\xD9\x82\xD8\xB7\xD8\xAA", "\xD9\x82\xD8\xB7\xD8\xAA", ""},  // Arabic
      {"\xE5\xB0\x8F\xE7\x8C\xAB", "\xE5\xB0\x8F\xE7\x8C\xAB", ""},  // Chinese
      {"  Cat\t ", "Cat", ""},
      {std::string(40, 'x'), std::string(40, 'x'), ""},
      {std::string(41, 'x'), "", tooLong},
      {fortyLetters, fortyLetters, ""},
      {fortyLetters + "x", "", tooLong},
      {"\xD9\x82" + std::string(40, 'x'), "", tooLong},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(RetitleOwnPage(page, "Ball"), 1) << LastBox();
    host.clear_message_boxes();
    const int kept = RetitleOwnPage(page, c.given.c_str());
    const IMPORT_SAID import = ImportWithTitle(c.given);
    if (c.refused.empty()) {
      EXPECT_EQ(kept, 1) << c.given << ": " << LastBox();
      EXPECT_EQ(StoredTitle("own-001.pw7"), c.kept) << c.given;
      // The title passed; the picture that is not there is what the import stops at.
      EXPECT_EQ(import.said.rfind("paintwick-import: no-such-picture.png: ", 0), 0u)
          << c.given << ": " << import.said;
    } else {
      EXPECT_EQ(kept, 0) << c.given;
      EXPECT_EQ(LastBox(), "The title was not changed: " + c.refused + ".") << c.given;
      EXPECT_EQ(StoredTitle("own-001.pw7"), "Ball") << c.given;
      EXPECT_EQ(import.said, "paintwick-import: " + c.refused + "\n") << c.given;
      EXPECT_EQ(import.status, 1) << c.given;
    }
  }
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
