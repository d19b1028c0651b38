#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "print/print.h"

namespace {

namespace fs = std::filesystem;

// Each test runs in a fresh empty folder, as the program runs in its book folder.
class PrintMethodFile : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "pw_print_method_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    previous_ = fs::current_path();
    fs::current_path(folder_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::permissions(folder_ / "printer.dta", fs::perms::owner_all, fs::perm_options::add, ignored_);
    fs::remove_all(folder_);
  }
  static void Write(const std::string& bytes) {
    std::ofstream("printer.dta", std::ios::binary) << bytes;
  }
  static std::string Read() {
    std::ifstream in("printer.dta", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  fs::path folder_;
  fs::path previous_;
  std::error_code ignored_;
};

TEST_F(PrintMethodFile, MissingFileIsCreatedHoldingTheDefault) {
  nPrintMethod = 2;
  LoadPrintMethod();
  EXPECT_EQ(nPrintMethod, 0);
  EXPECT_EQ(Read(), std::string(4, '\0'));
}

TEST_F(PrintMethodFile, ReadsWhatTheFirstFourBytesHold) {
  struct CASE {
    std::string bytes;
    int method;
  };
  const CASE cases[] = {
      {std::string("\x01\0\0\0", 4), 1},
      {std::string("\x02", 1), 2},  // a short file fills the low-order end
      {std::string("\x07\0\0\0", 4), 7},
      {std::string("\x02\0\0\0\x55\x66", 6), 2},
      {std::string("\xff\xff\xff\xff", 4), -1},
      {std::string(), 0},
  };
  for (const CASE& c : cases) {
    Write(c.bytes);
    nPrintMethod = 99;
    LoadPrintMethod();
    EXPECT_EQ(nPrintMethod, c.method) << "file of " << c.bytes.size() << " bytes";
  }
}

TEST_F(PrintMethodFile, SaveWritesTheValueAndKeepsLaterBytes) {
  Write(std::string("\x01\0\0\0\x55\x66", 6));
  nPrintMethod = 7;  // an unknown value read earlier goes back as it was
  SavePrintMethod();
  EXPECT_EQ(Read(), std::string("\x07\0\0\0\x55\x66", 6));
  nPrintMethod = 0;
  LoadPrintMethod();
  EXPECT_EQ(nPrintMethod, 7);
}

TEST_F(PrintMethodFile, SaveCreatesAMissingFile) {
  nPrintMethod = 2;
  SavePrintMethod();
  EXPECT_EQ(Read(), std::string("\x02\0\0\0", 4));
}

// Root passes every permission check, so the load and the save run in a child that is an
// ordinary user (nobody) when the tests run as root, as in CI; the folder is open to it, as a
// user's own book folder is.
TEST_F(PrintMethodFile, ReadOnlyFileYieldsTheDefaultAndStaysUnchanged) {
  Write(std::string("\x02\0\0\0", 4));
  chmod("printer.dta", 0444);
  chmod(folder_.c_str(), 0777);
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    if (geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
         setresuid(kNobody, kNobody, kNobody) != 0))
      _exit(90);
    LoadPrintMethod();
    if (nPrintMethod != 0) _exit(1);
    nPrintMethod = 1;
    SavePrintMethod();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 90) << "could not become an ordinary user";
  EXPECT_NE(WEXITSTATUS(status), 1) << "a read-only file must give the default method";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Read(), std::string("\x02\0\0\0", 4)) << "a read-only file must stay unchanged";
}

// Neither opened nor created, for root too: a folder stands in the file's place.
TEST_F(PrintMethodFile, UnopenableFileYieldsTheDefaultAndSavingChangesNothing) {
  fs::create_directory("printer.dta");
  nPrintMethod = 2;
  LoadPrintMethod();
  EXPECT_EQ(nPrintMethod, 0);
  nPrintMethod = 1;
  SavePrintMethod();
  EXPECT_TRUE(fs::is_directory("printer.dta"));
}

}  // namespace
