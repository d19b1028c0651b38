// The folder lock between real processes: one holder at a time, freed by any end of the holder,
// and never following a link or needing a folder it may write.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/kernel.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

class FolderLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "kernel_lock_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    lock_ = (dir_ / ".lock").string();
  }
  void TearDown() override {
    fs::permissions(dir_, fs::perms::owner_all);
    fs::remove_all(dir_);
  }

  // A process of its own takes the lock, says so through a pipe, and holds it until killed.
  pid_t HolderElsewhere(const std::string& path) {
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      ::close(ready[0]);
      const char taken = CreateFolderLockA(path.c_str()) != nullptr ? 'y' : 'n';
      (void)!::write(ready[1], &taken, 1);
      for (;;) pause();
    }
    ::close(ready[1]);
    char taken = 0;
    EXPECT_EQ(::read(ready[0], &taken, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(taken, 'y');
    return pid;
  }

  static void End(pid_t pid) {
    ::kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
  }

  fs::path dir_;
  std::string lock_;
};

TEST_F(FolderLockTest, OneHolderAtATimeAndACrashedHolderFreesItAtOnce) {
  const pid_t first = HolderElsewhere(lock_);
  SetLastError(0);
  EXPECT_EQ(CreateFolderLockA(lock_.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_LOCK_VIOLATION);
  End(first);  // kill -9: nothing of the holder's runs any more
  HANDLE mine = CreateFolderLockA(lock_.c_str());
  ASSERT_NE(mine, nullptr);
  // Held in this process: another process is kept out, until the handle is closed.
  const pid_t probe = fork();
  if (probe == 0)
    _exit(CreateFolderLockA(lock_.c_str()) == nullptr && GetLastError() == ERROR_LOCK_VIOLATION
              ? 0
              : 1);
  int status = 0;
  waitpid(probe, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(CloseHandle(mine));
  const pid_t again = HolderElsewhere(lock_);
  End(again);
}

// A book folder the user may not write (a parent's own shared pages): the folder itself is
// locked, and nothing is made in it. Root writes every folder, so the check runs as nobody.
TEST_F(FolderLockTest, AFolderThatTakesNoNewFileIsLockedItself) {
  constexpr uid_t kNobody = 65534;
  if (geteuid() == 0) {
    ASSERT_EQ(chown(dir_.c_str(), kNobody, kNobody), 0);
  }
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 &&
        (setresgid(kNobody, kNobody, kNobody) != 0 || setresuid(kNobody, kNobody, kNobody) != 0))
      _exit(10);
    if (chmod(dir_.c_str(), 0555) != 0) _exit(11);
    HANDLE first = CreateFolderLockA(lock_.c_str());
    if (first == nullptr) _exit(12);
    if (fs::exists(lock_)) _exit(13);
    const pid_t other = fork();
    if (other == 0)
      _exit(CreateFolderLockA(lock_.c_str()) == nullptr && GetLastError() == ERROR_LOCK_VIOLATION
                ? 0
                : 1);
    int status = 0;
    waitpid(other, &status, 0);
    _exit(WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 14);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10 user, 11 chmod, 12 no lock, 13 a file made, 14 shared";
}

TEST_F(FolderLockTest, AReadOnlyLockFileStillLocks) {
  std::ofstream(lock_) << "";
  fs::permissions(lock_, static_cast<fs::perms>(0444));
  const pid_t first = HolderElsewhere(lock_);
  EXPECT_EQ(CreateFolderLockA(lock_.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_LOCK_VIOLATION);
  End(first);
}

TEST_F(FolderLockTest, ALinkUnderTheLockFilesNameIsNeverFollowed) {
  const fs::path target = dir_ / "elsewhere";
  fs::create_symlink(target, lock_);
  SetLastError(0);
  EXPECT_EQ(CreateFolderLockA(lock_.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(fs::exists(target));
}

}  // namespace

namespace {

// Two copies started at the same instant, a hundred times over: each time exactly one of them
// holds the lock, never both and never neither.
TEST_F(FolderLockTest, TwoTakersAtTheSameInstantNeverBothWin) {
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE(round);
    int go[2], result[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(result), 0);
    pid_t takers[2];
    for (pid_t& taker : takers) {
      taker = fork();
      if (taker == 0) {
        ::close(go[1]);
        char start = 0;
        if (::read(go[0], &start, 1) != 0) _exit(2);  // released when the pipe closes
        const char won = CreateFolderLockA(lock_.c_str()) != nullptr ? 'w' : 'l';
        (void)!::write(result[1], &won, 1);
        for (;;) pause();  // holds what it won until it is ended
      }
    }
    ::close(go[0]);
    ::close(go[1]);  // both start now
    char outcome[2] = {};
    ASSERT_EQ(::read(result[0], &outcome[0], 1), 1);
    ASSERT_EQ(::read(result[0], &outcome[1], 1), 1);
    ::close(result[0]);
    ::close(result[1]);
    for (pid_t taker : takers) End(taker);
    EXPECT_EQ((outcome[0] == 'w') + (outcome[1] == 'w'), 1) << outcome[0] << outcome[1];
  }
}

}  // namespace
