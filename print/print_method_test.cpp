#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "print/print.h"

namespace {

namespace fs = std::filesystem;

// Each test runs in a fresh empty folder, as the program runs in its book folder.
class PrintMethodFile : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/pw_print_method_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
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

// Runs `body` where file permissions hold: as it is for an ordinary user, or, for root (as in
// CI), in a child that first becomes the unprivileged user "nobody". Returns what `body`
// returned, or -1 when the child could not give up root.
int AsOrdinaryUser(const std::function<int()>& body) {
  if (geteuid() != 0) return body();
  const pid_t child = fork();
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(255);
    _exit(body());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status) == 255 ? -1 : WEXITSTATUS(status);
}

TEST_F(PrintMethodFile, ReadOnlyFileYieldsTheDefaultAndStaysUnchanged) {
  Write(std::string("\x02\0\0\0", 4));
  chmod("printer.dta", 0444);
  fs::permissions(folder_, fs::perms::all);  // the folder stays open to the other user
  // 1: the file was read after all; 2: the value chosen was written over it.
  const int outcome = AsOrdinaryUser([] {
    nPrintMethod = 2;
    LoadPrintMethod();
    if (nPrintMethod != 0) return 1;
    nPrintMethod = 1;
    SavePrintMethod();
    return Read() == std::string("\x02\0\0\0", 4) ? 0 : 2;
  });
  EXPECT_NE(outcome, 1) << "a read-only file that cannot be opened read-write still gave its value";
  EXPECT_NE(outcome, 2) << "saving changed a read-only file";
  EXPECT_EQ(outcome, 0);
  EXPECT_EQ(Read(), std::string("\x02\0\0\0", 4));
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
