// The own pages' order: what the order file says, what it cannot say, and a folder without it.
#include "bookfolder/own_page_order.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

// One row of the table: the pages found, the order text, and the ring expected from the two.
struct OrderCase {
  const char* what;
  Names found;  // as the folder listing gives them
  std::string orderText;
  Names ring;
};

// Each row goes through OrderOwnPages alone, with no folder involved. In the row of imported
// pages, 002 and 001 are placed from the text, then 003 and 004 follow sorted, though the listing
// gave 004 first.
TEST(OwnPageOrder, PutsThePagesInTheRingsOrder) {
  const OrderCase cases[] = {
      {"no order file: name order, as every book before",
       {"own-010.pw7", "own-002.pw7", "own-001.pw7"},
       "",
       {"own-001.pw7", "own-002.pw7", "own-010.pw7"}},
      {"the file's order",
       {"own-001.pw7", "own-002.pw7", "own-003.pw7"},
       "own-003.pw7\nown-001.pw7\nown-002.pw7\n",
       {"own-003.pw7", "own-001.pw7", "own-002.pw7"}},
      {"pages it does not name come after, in name order (a page imported, brought back)",
       {"own-001.pw7", "own-002.pw7", "own-004.pw7", "own-003.pw7"},
       "own-002.pw7\nown-001.pw7\n",
       {"own-002.pw7", "own-001.pw7", "own-003.pw7", "own-004.pw7"}},
      {"names of pages gone are passed over",
       {"own-001.pw7", "own-002.pw7"},
       "own-009.pw7\nown-002.pw7\nown-001.pw7\n",
       {"own-002.pw7", "own-001.pw7"}},
      {"a name twice counts once, where it first stands",
       {"own-001.pw7", "own-002.pw7"},
       "own-002.pw7\nown-001.pw7\nown-002.pw7\n",
       {"own-002.pw7", "own-001.pw7"}},
      {"line ends of another editor, no last line end",
       {"own-001.pw7", "own-002.pw7"},
       "own-002.pw7\r\nown-001.pw7",
       {"own-002.pw7", "own-001.pw7"}},
      {"paths and other files are no names of pages",
       {"own-001.pw7", "own-002.pw7"},
       "../own-002.pw7\n/etc/passwd\nown-002.pw7/\n own-002.pw7\n\n",
       {"own-001.pw7", "own-002.pw7"}},
      {"no pages", {}, "own-001.pw7\n", {}},
  };
  for (const OrderCase& c : cases) EXPECT_EQ(OrderOwnPages(c.found, c.orderText), c.ring) << c.what;
}

TEST(OwnPageOrder, WhatIsWrittenReadsBackInTheSameOrder) {
  const Names ring = {"own-007.pw7", "own-001.pw7", "own-003.pw7"};
  // The pages go in sorted by name, so the order 007, 001, 003 can come only from the text.
  EXPECT_EQ(OrderOwnPages({"own-001.pw7", "own-003.pw7", "own-007.pw7"}, OwnPageOrderText(ring)),
            ring);
}

// Gives each test an empty folder of its own to hold the order file.
class OrderFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep runs side by side out of each other's folder.
    dir = fs::temp_directory_path() /
          ("pw-order-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by an earlier run that had the same process id would spoil the count of
    // entries.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    // The owner's rights are added back first, since a folder without them could not be emptied.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir);
  }
  fs::path dir;
};

TEST_F(OrderFile, IsWrittenWholeAndReadBack) {
  std::string error;
  ASSERT_EQ(WriteOwnPageOrder(dir, {"own-002.pw7", "own-001.pw7"}, &error), 1) << error;
  EXPECT_EQ(ReadOwnPageOrder(dir), "own-002.pw7\nown-001.pw7\n");
  // The second text is shorter, 12 bytes after 24, so any remainder of the first would show in the
  // next read.
  ASSERT_EQ(WriteOwnPageOrder(dir, {"own-001.pw7"}, &error), 1) << error;
  EXPECT_EQ(ReadOwnPageOrder(dir), "own-001.pw7\n");
  // Nothing of the writing is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(OrderFile, AFolderThatTakesNoFileKeepsTheOldOrderAndSaysWhy) {
  std::string error;
  ASSERT_EQ(WriteOwnPageOrder(dir, {"own-002.pw7", "own-001.pw7"}, &error), 1) << error;
  // Root may write into a folder without write permission, so the folder is made one that
  // nobody can write: a file system mounted read-only is not at hand; a folder whose name is
  // taken by a file is.
  const fs::path notAFolder = dir / "file";
  std::ofstream(notAFolder) << "x";
  // The path becomes "file/.own-pages.order.XXXXXX", and mkstemp fails with ENOTDIR because "file"
  // is no folder.
  EXPECT_EQ(WriteOwnPageOrder(notAFolder, {"own-001.pw7"}, &error), 0);
  EXPECT_EQ(error, "Not a directory");
  EXPECT_EQ(ReadOwnPageOrder(dir), "own-002.pw7\nown-001.pw7\n");
}

TEST_F(OrderFile, SomethingElseInItsPlaceIsNoOrderAndNeverBlocks) {
  // A folder can be opened for reading, so it is the S_ISREG test that turns it down, not the
  // open.
  fs::create_directory(dir / OWN_PAGE_ORDER_FILE);
  EXPECT_EQ(ReadOwnPageOrder(dir), "");
  // mkfifo fails when the name is taken, so the folder has to go first.
  fs::remove(dir / OWN_PAGE_ORDER_FILE);
  ASSERT_EQ(::mkfifo((dir / OWN_PAGE_ORDER_FILE).c_str(), 0600), 0);
  EXPECT_EQ(ReadOwnPageOrder(dir), "");  // returns at once: no writer is waited for
  // Opening the FIFO for writing would wait for a reader, so it is removed before a regular file
  // is written under the name.
  fs::remove(dir / OWN_PAGE_ORDER_FILE);
  // Ten bytes over the limit of 65536: sixteen full reads of 4096 reach the limit exactly, and the
  // rest is never read.
  std::ofstream(dir / OWN_PAGE_ORDER_FILE) << std::string(OWN_PAGE_ORDER_MAX_BYTES + 10, 'a');
  EXPECT_EQ(ReadOwnPageOrder(dir).size(), std::size_t(OWN_PAGE_ORDER_MAX_BYTES));
}

}  // namespace
