// RunIsolated: every run has a network namespace of its own, so runs of the whole program in
// tests that run at the same time never meet each other's single-instance mutex, while the
// processes one run starts still meet it.
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>

#include "platform/host/headless/host.h"
#include "platform/kernel.h"

using namespace platform;

namespace {

namespace fs = std::filesystem;

// An ordinary user's ids, other than the overflow ids an unmapped user namespace shows.
constexpr uid_t kUser = 4242;
constexpr gid_t kGroup = 4243;

std::string MutexName(const char* what) {
  return std::string("pw-isolated-") + what + "-" + std::to_string(getpid());
}

// True when CreateMutexA(name) found another holder of the name.
bool NameTaken(const std::string& name) {
  HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
  const bool taken = mutex != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;
  if (mutex != nullptr) CloseHandle(mutex);
  return taken;
}

int Status(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Holds the mutex `name` in a process of its own until it goes out of scope. Taking a name
// starts a server thread, and a run forked beside that thread could inherit a lock it held.
class HeldElsewhere {
 public:
  explicit HeldElsewhere(const std::string& name) {
    int ready[2];
    int done[2];
    if (pipe(ready) != 0 || pipe(done) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(done[1]);
      HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
      const char held = mutex != nullptr && GetLastError() == ERROR_SUCCESS ? 'y' : 'n';
      char byte;
      // Told to let go when the test's end of the pipe closes.
      if (write(ready[1], &held, 1) == 1) (void)!read(done[0], &byte, 1);
      if (mutex != nullptr) CloseHandle(mutex);
      _exit(0);
    }
    close(ready[1]);
    close(done[0]);
    char held = 'n';
    held_ = read(ready[0], &held, 1) == 1 && held == 'y';
    close(ready[0]);
    done_ = done[1];
  }
  ~HeldElsewhere() {
    if (done_ >= 0) close(done_);
    if (pid_ > 0) Status(pid_);
  }
  HeldElsewhere(const HeldElsewhere&) = delete;
  HeldElsewhere& operator=(const HeldElsewhere&) = delete;
  bool held() const { return held_; }

 private:
  pid_t pid_ = -1;
  int done_ = -1;
  bool held_ = false;
};

// Runs `body` in a forked child that has given up root for an ordinary user; returns the
// child's exit status.
template <class Body>
int AsUser(Body body) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(kGroup) != 0 || setuid(kUser) != 0) _exit(91);
    // Giving up root makes the process undumpable, which a process started by an ordinary
    // user is not (and which would keep it from writing its own /proc files).
    if (prctl(PR_SET_DUMPABLE, 1) != 0) _exit(92);
    _exit(body());
  }
  return Status(pid);
}

TEST(RunIsolated, ARunMeetsNoOtherRunsMutexButTheProcessesItStartsMeetItsOwn) {
  const std::string name = MutexName("own");
  HeldElsewhere outside(name);
  ASSERT_TRUE(outside.held());
  ASSERT_TRUE(NameTaken(name)) << "a second look outside must find the first holder";

  const int status = headless::RunIsolated([&] {
    // The helper is started before the run takes the name, while the run has one thread only.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    const pid_t helper = fork();
    if (helper == 0) {
      char byte;
      _exit(read(go[0], &byte, 1) == 1 && NameTaken(name) ? 0 : 1);
    }
    HANDLE mine = CreateMutexA(nullptr, FALSE, name.c_str());
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS)) << "the run found the mutex held outside it";
    ASSERT_EQ(write(go[1], "x", 1), 1);
    EXPECT_EQ(Status(helper), 0) << "a process the run started did not find the run's mutex";
    CloseHandle(mine);
  });
  EXPECT_EQ(status, 0);
}

// As root the run is made by an ordinary user first (the user namespace it then enters must
// keep that user's ids); as an ordinary user the run is made directly.
TEST(RunIsolated, AnUnprivilegedRunKeepsItsUserAndCanWriteFiles) {
  const bool root = geteuid() == 0;
  const uid_t user = root ? kUser : getuid();
  const gid_t group = root ? kGroup : getgid();
  const fs::path dir = fs::temp_directory_path() / MutexName("files");
  fs::create_directories(dir);
  ASSERT_EQ(chown(dir.c_str(), user, group), 0);
  const fs::path file = dir / "page.pw7";
  const std::string name = MutexName("user");
  auto run = [&] {
    HeldElsewhere outside(name);
    if (!outside.held()) return 80;
    return headless::RunIsolated([&] {
      EXPECT_EQ(getuid(), user);
      EXPECT_EQ(getgid(), group);
      EXPECT_FALSE(NameTaken(name));
      HFILE h = _lcreat(file.c_str(), 0);
      ASSERT_NE(h, HFILE_ERROR) << "a run cannot create files of its own user";
      _lclose(h);
    });
  };
  EXPECT_EQ(root ? AsUser(run) : run(), 0);
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, user) << "the file belongs to the user outside the namespace too";
  fs::remove_all(dir);
}

// A system that gives a process no namespace of any kind (a container whose system-call filter
// refuses unshare, as many do): the run fails at once and says why, and its body never runs.
TEST(RunIsolated, WithoutANamespaceTheRunFailsClearlyAndTheBodyNeverRuns) {
  // The failure the run reports is printed above this test's result.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_unshare, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
      _exit(90);
    if (unshare(CLONE_NEWUSER) == 0) _exit(91);
    _exit(headless::RunIsolated([] { _exit(42); }));
  }
  EXPECT_EQ(Status(pid), 1) << "42 would mean the body ran without a namespace of its own; 90 "
                               "or 91 that no filter could be set";
}

}  // namespace
