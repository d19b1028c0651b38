/*
 * Checks the wildcard search calls against a temporary folder filled by each test. Most tests go
 * through one helper that runs a whole search, from the first match to the close, and returns the
 * sorted names; the others step through by hand to look at the data of an entry, the end of the
 * search or its timing. A search yields its first entry on opening, and the last error then tells
 * why it stopped or never began.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/kernel.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

class FindFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kernel_find_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The file is filled with the given number of x characters, so its size is known exactly; by
  // default it is empty.
  void Make(const std::string& name, std::size_t bytes = 0) const {
    std::ofstream(dir_ / name) << std::string(bytes, 'x');
  }
  // Every name the search yields, sorted, with the last error after the end.
  std::vector<std::string> Find(const std::string& pattern, DWORD* endError = nullptr) const {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data{};
    HANDLE search = FindFirstFileA(pattern.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) {
      if (endError) *endError = GetLastError();
      return names;
    }
    // The first name is already in data when the search opens, so it is stored before the next one
    // is asked for.
    do names.push_back(data.cFileName);
    while (FindNextFileA(search, &data));
    // Taken before FindClose, which could change the last error.
    if (endError) *endError = GetLastError();
    EXPECT_TRUE(FindClose(search));
    // A folder lists its entries in no set order, so expected lists must be in byte order:
    // "own-.pw7" comes before "own-001.pw7" because '.' sorts below '0'.
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path dir_;
};

TEST_F(FindFilesTest, WildcardsMatchAsOnTheClassicPlatform) {
  for (const char* name : {"own-001.pw7", "own-002.pw7", "own-.pw7", "own-3.pw7.tmp", "owner.pw7",
                           "xown-4.pw7", "own-[a].pw7", ".own-5.pw7"})
    Make(name);
  struct Case {
    const char* pattern;
    std::vector<std::string> names;
  };
  // A star also matches nothing, which lets "own-.pw7" in, and the pattern must cover the whole
  // name, which keeps "own-3.pw7.tmp" out of the first case.
  const Case cases[] = {
      {"own-*.pw7", {"own-.pw7", "own-001.pw7", "own-002.pw7", "own-[a].pw7"}},
      {"own-00?.pw7", {"own-001.pw7", "own-002.pw7"}},
      {"own-[a].pw7", {"own-[a].pw7"}},  // brackets are plain characters
      {"*own-*",
       {".own-5.pw7", "own-.pw7", "own-001.pw7", "own-002.pw7", "own-3.pw7.tmp", "own-[a].pw7",
        "xown-4.pw7"}},
      {"owner.pw7", {"owner.pw7"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Find((dir_ / c.pattern).string()), c.names) << c.pattern;
}

TEST_F(FindFilesTest, FillsNameSizeAndKindAndEndsWithNoMoreFiles) {
  Make("big.pw7", 1234);
  fs::create_directory(dir_ / "folder.pw7");
  WIN32_FIND_DATAA data{};
  HANDLE search = FindFirstFileA((dir_ / "*.pw7").string().c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  int files = 0, folders = 0;
  do {
    if (std::string(data.cFileName) == "big.pw7") {
      ++files;
      EXPECT_EQ(data.nFileSizeLow, 1234u);
      EXPECT_EQ(data.nFileSizeHigh, 0u);
      EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
    } else {
      // Only two entries end in .pw7, so whatever isn't the file has to be the folder; the counts
      // below catch one that is missing or repeated.
      ++folders;
      EXPECT_STREQ(data.cFileName, "folder.pw7");
      EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
    }
  } while (FindNextFileA(search, &data));
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  EXPECT_EQ(files, 1);
  EXPECT_EQ(folders, 1);
  EXPECT_FALSE(FindNextFileA(search, &data)) << "the end stays the end";
  EXPECT_TRUE(FindClose(search));
  EXPECT_FALSE(FindClose(search)) << "a closed search is gone";
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(FindFilesTest, NoMatchAndNoFolderAreFileNotFound) {
  DWORD error = 0;
  EXPECT_TRUE(Find((dir_ / "own-*.pw7").string(), &error).empty());
  EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
  // A missing folder gives the same code as a folder without a match, so callers can't tell the
  // two apart by the error.
  EXPECT_TRUE(Find((dir_ / "missing" / "*.pw7").string(), &error).empty());
  EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
}

TEST_F(FindFilesTest, APatternWithoutAFolderSearchesTheCurrentDirectory) {
  Make("own-007.pw7");
  const fs::path before = fs::current_path();
  fs::current_path(dir_);
  const auto names = Find("own-*.pw7");
  // Goes back before the check, so the working directory is restored whether or not the names
  // match.
  fs::current_path(before);
  EXPECT_EQ(names, std::vector<std::string>{"own-007.pw7"});
}

TEST_F(FindFilesTest, TheFolderIsReadWhenTheSearchStarts) {
  Make("a.pw7");
  WIN32_FIND_DATAA data{};
  HANDLE search = FindFirstFileA((dir_ / "*.pw7").string().c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  Make("b.pw7");  // made after the start: not part of this search
  EXPECT_FALSE(FindNextFileA(search, &data));
  EXPECT_TRUE(FindClose(search));
}

}  // namespace
