// Moving a file to the freedesktop.org trash: files/ and info/, the info file's contents, names
// made unique, and a trash that cannot be used leaving the file where it was.
#include "bookfolder/trash.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test gets a folder with "book" in it for the pages. "Trash" is not made here, so a test can
// leave that to MoveToTrash or put something of its own there.
class Trash : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("pw-trash-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "book");
  }
  void TearDown() override { fs::remove_all(dir); }
  // Writes a page into the book and returns its absolute path, which MoveToTrash insists on.
  fs::path Page(const std::string& name, const std::string& text = "page") {
    std::ofstream(dir / "book" / name) << text;
    return dir / "book" / name;
  }
  fs::path dir;
};

TEST(TrashPath, IsEscapedAsFileManagersReadIt) {
  // The two bytes C3 AB are one letter in UTF-8; the path is escaped byte by byte, so they give
  // two codes.
  EXPECT_EQ(trash::EscapePath("/home/zo\xC3\xAB/My book/own-001.pw7"),
            "/home/zo%C3%AB/My%20book/own-001.pw7");
  // A percent sign is escaped too, otherwise "%b" would be read back as the start of a code.
  EXPECT_EQ(trash::EscapePath("/a%b#c?d"), "/a%25b%23c%3Fd");
}

TEST_F(Trash, TheFileGoesToFilesAndItsOriginToInfo) {
  const fs::path page = Page("own-001.pw7", "the page");
  // The trash does not exist yet, so this also covers the making of its folders.
  const trash::Result r = trash::MoveToTrash(page, (dir / "Trash").string());
  ASSERT_TRUE(r.moved) << r.error;
  EXPECT_EQ(r.name, "own-001.pw7");
  EXPECT_FALSE(fs::exists(page));
  EXPECT_EQ(Slurp(dir / "Trash/files/own-001.pw7"), "the page");
  const std::string info = Slurp(dir / "Trash/info/own-001.pw7.trashinfo");
  const std::string start = "[Trash Info]\nPath=" + trash::EscapePath(page) + "\nDeletionDate=";
  // rfind from position 0 can match only at the start, so this is a test for a prefix.
  ASSERT_EQ(info.rfind(start, 0), 0u) << info;
  const std::string date = info.substr(start.size());
  EXPECT_EQ(date.size(), 20u) << date;  // 2027-01-01T16:30:00 and the line's end
  EXPECT_EQ(date[4], '-');
  EXPECT_EQ(date[10], 'T');
  EXPECT_EQ(date.back(), '\n');
  // All three folders are asked for with 0700; the empty entry stands for the trash itself.
  for (const char* folder : {"", "/files", "/info"})
    EXPECT_EQ(fs::status(dir.string() + "/Trash" + folder).permissions() & fs::perms::all,
              fs::perms::owner_all)
        << folder;
}

TEST_F(Trash, ANameTakenInFilesOrInfoGetsANumber) {
  fs::create_directories(dir / "Trash/files");
  fs::create_directories(dir / "Trash/info");
  // The first name is taken only in info/, so the O_EXCL open fails and the loop goes on to number
  // 2.
  std::ofstream(dir / "Trash/info/own-001.pw7.trashinfo") << "[Trash Info]\n";
  // The second is taken only in files/: its record can be made, but the move finds the target
  // there, takes the record back and goes on to number 3.
  std::ofstream(dir / "Trash/files/own-001.2.pw7") << "a file without its info";
  const trash::Result r = trash::MoveToTrash(Page("own-001.pw7"), (dir / "Trash").string());
  ASSERT_TRUE(r.moved) << r.error;
  EXPECT_EQ(r.name, "own-001.3.pw7");
  EXPECT_EQ(Slurp(dir / "Trash/files/own-001.2.pw7"), "a file without its info");
  EXPECT_FALSE(fs::exists(dir / "Trash/info/own-001.2.pw7.trashinfo")) << "taken back";
  EXPECT_TRUE(fs::exists(dir / "Trash/info/own-001.3.pw7.trashinfo"));
}

TEST_F(Trash, ATrashThatCannotBeUsedLeavesTheFileAndNoInfo) {
  const fs::path page = Page("own-001.pw7");
  // mkdir finds the name taken by a file, which makeFolder reports as ENOTDIR.
  std::ofstream(dir / "Trash") << "not a folder";
  trash::Result r = trash::MoveToTrash(page, (dir / "Trash").string());
  EXPECT_FALSE(r.moved);
  EXPECT_EQ(r.error, "the trash " + (dir / "Trash").string() + " cannot be used (Not a directory)");
  EXPECT_TRUE(fs::exists(page));

  // A trash whose files/ may not be written: the info file is taken back again.
  fs::remove(dir / "Trash");
  fs::create_directories(dir / "Trash/files");
  fs::create_directories(dir / "Trash/info");
  // Root is not held back by folder permissions, so the move would succeed and the case could not
  // be shown.
  if (geteuid() != 0) {
    // Still readable and searchable, so the folder checks pass and the record is written; only the
    // rename into files/ is refused.
    fs::permissions(dir / "Trash/files", fs::perms::owner_read | fs::perms::owner_exec);
    r = trash::MoveToTrash(page, (dir / "Trash").string());
    EXPECT_FALSE(r.moved);
    EXPECT_NE(r.error.find("Permission denied"), std::string::npos) << r.error;
    EXPECT_TRUE(fs::exists(page));
    EXPECT_TRUE(fs::is_empty(dir / "Trash/info"));
    fs::permissions(dir / "Trash/files", fs::perms::owner_all);
  }
  // Refused by the first check, before the file system is asked anything.
  r = trash::MoveToTrash("relative/own-001.pw7", (dir / "Trash").string());
  EXPECT_FALSE(r.moved);
  EXPECT_EQ(r.error, "the path is not absolute");
  // lstat fails before the trash is looked at, so the error is the system's bare reason without
  // the trash's name.
  r = trash::MoveToTrash((dir / "book/nothere.pw7").string(), (dir / "Trash").string());
  EXPECT_EQ(r.error, "No such file or directory");
}

TEST_F(Trash, AFileOnAnotherDiskStaysWhereItIs) {
  // /dev/shm is a file system of its own where there is one.
  struct stat shm {
  }, tmp{};
  // The test needs a writable /dev/shm on another device than the temporary folder, and is skipped
  // otherwise.
  if (::stat("/dev/shm", &shm) != 0 || ::stat(dir.c_str(), &tmp) != 0 || shm.st_dev == tmp.st_dev ||
      ::access("/dev/shm", W_OK) != 0)
    GTEST_SKIP() << "no second file system to try";
  const fs::path other = fs::path("/dev/shm") / ("pw-trash-" + std::to_string(getpid()));
  fs::create_directories(other);
  std::ofstream(other / "own-001.pw7") << "page";
  const trash::Result r =
      trash::MoveToTrash((other / "own-001.pw7").string(), (dir / "Trash").string());
  EXPECT_FALSE(r.moved);
  EXPECT_EQ(r.error, "it is on another disk than the trash " + (dir / "Trash").string());
  EXPECT_TRUE(fs::exists(other / "own-001.pw7"));
  // The folder exists, since the trash is made before the devices are compared, but no record was
  // written in it.
  EXPECT_TRUE(fs::is_empty(dir / "Trash/info"));
  // This folder lies outside `dir`, so TearDown would not remove it.
  fs::remove_all(other);
}

TEST(TrashHome, IsUnderXdgDataHomeOrHome) {
  const char* data = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // Copied before the first setenv, because the pointers from getenv may no longer hold the old
  // values after a change.
  const std::string savedData = data ? data : "", savedHome = home ? home : "";
  setenv("XDG_DATA_HOME", "/data", 1);
  EXPECT_EQ(trash::HomeTrash(), "/data/Trash");
  // The relative value is passed over, so the answer has to come from HOME.
  setenv("XDG_DATA_HOME", "relative", 1);
  setenv("HOME", "/home/zoe", 1);
  EXPECT_EQ(trash::HomeTrash(), "/home/zoe/.local/share/Trash");
  unsetenv("XDG_DATA_HOME");
  unsetenv("HOME");
  EXPECT_EQ(trash::HomeTrash(), "");
  // Both variables are unset at this point, so one that was not set before the test simply stays
  // that way.
  if (data) setenv("XDG_DATA_HOME", savedData.c_str(), 1);
  if (home) setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
