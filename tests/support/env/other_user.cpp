/*
 * Runs a function in a forked child that has given up this user's ids, and hands back its exit
 * status. As root the child simply switches ids. Otherwise two pipes keep parent and child in
 * step: the child enters a new user namespace and reports it, the parent has the id maps written
 * from outside, and only after its answer does the child take its new ids and run the body.
 */
#include "tests/support/env/other_user.h"

#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

extern char** environ;

namespace testenv {
namespace {

constexpr unsigned kNobody = 65534;

// The first subordinate id and their count of this user in /etc/subuid or /etc/subgid, whose
// lines are NAME:FIRST:COUNT or UID:FIRST:COUNT.
bool Subordinate(const char* file, unsigned id, unsigned& first, unsigned& count) {
  const passwd* user = getpwuid(getuid());
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string owner, start, number;
    if (!std::getline(fields, owner, ':') || !std::getline(fields, start, ':') ||
        !std::getline(fields, number))
      continue;
    // A line may name its owner by number or by login name; the first line that matches decides,
    // even if its count is zero.
    if (owner != std::to_string(id) && !(user && owner == user->pw_name)) continue;
    first = unsigned(std::stoul(start));
    count = unsigned(std::stoul(number));
    return count > 0;
  }
  return false;
}

int Wait(pid_t pid) {
  int status = 0;
  // A signal can interrupt the wait, which is then simply taken up again.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Follows the shell's convention: a child killed by signal 11 gives 139.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// newuidmap PID 0 OWN 1 1 FIRST 1: inside, 0 is this user and 1 the first subordinate id.
bool Map(const char* tool, pid_t pid, unsigned own, unsigned first) {
  // For user 1000 with first subordinate id 100000 the ranges are "0 1000 1" and "1 100000 1".
  std::vector<std::string> args = {tool, std::to_string(pid),   "0", std::to_string(own), "1",
                                   "1",  std::to_string(first), "1"};
  std::vector<char*> argv;
  // The pointers lead into the strings of args, which must not change from here until the spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t mapper = -1;
  if (posix_spawnp(&mapper, tool, nullptr, nullptr, argv.data(), environ) != 0) return false;
  return Wait(mapper) == 0;
}

}  // namespace

int AsOtherUser(const std::function<int()>& body, std::string& why) {
  const std::string howTo =
      "; a test that needs a second user runs as root, or as a user with subordinate ids in "
      "/etc/subuid and /etc/subgid and newuidmap installed (apt-get install uidmap)";
  unsigned firstUid = 0, uidCount = 0, firstGid = 0, gidCount = 0;
  const bool root = geteuid() == 0;
  if (!root) {
    if (!Subordinate("/etc/subuid", getuid(), firstUid, uidCount) ||
        !Subordinate("/etc/subgid", getuid(), firstGid, gidCount)) {
      why = "no subordinate ids for this user" + howTo;
      return -1;
    }
  }
  // `unshared` carries the child's report to the parent, `mapped` the parent's answer to the
  // child.
  int unshared[2], mapped[2];
  if (pipe(unshared) != 0 || pipe(mapped) != 0) {
    why = std::string("pipe: ") + std::strerror(errno);
    return -1;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    close(unshared[0]);
    close(mapped[1]);
    if (root) {
      // The user id goes last, because without root's privilege the groups could no longer be
      // changed.
      if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
          setresuid(kNobody, kNobody, kNobody) != 0)
        _exit(120);
    } else {
      const char ok = unshare(CLONE_NEWUSER) == 0 ? 'y' : 'n';
      char answer = 'n';
      if (write(unshared[1], &ok, 1) != 1 || ok != 'y') _exit(121);
      if (read(mapped[0], &answer, 1) != 1 || answer != 'y') _exit(122);
      if (setgroups(0, nullptr) != 0 || setresgid(1, 1, 1) != 0 || setresuid(1, 1, 1) != 0)
        _exit(123);
    }
    // Changing ids makes a process undumpable, which a stranger's ordinary process is not.
    prctl(PR_SET_DUMPABLE, 1);
    // _exit skips the exit handlers and stdio buffers inherited from the parent. Only the low 8
    // bits of the result reach it.
    _exit(body());
  }
  // With the parent's copy closed, its read below returns 0 if the child ends without reporting,
  // instead of blocking.
  close(unshared[1]);
  close(mapped[0]);
  if (!root) {
    char ok = 'n';
    const bool entered = read(unshared[0], &ok, 1) == 1 && ok == 'y';
    const bool mappedIds = entered && Map("newuidmap", pid, getuid(), firstUid) &&
                           Map("newgidmap", pid, getgid(), firstGid);
    const char answer = mappedIds ? 'y' : 'n';
    (void)!write(mapped[1], &answer, 1);
    if (!mappedIds) {
      Wait(pid);
      close(unshared[0]);
      close(mapped[1]);
      why = std::string(entered ? "newuidmap or newgidmap failed"
                                : "this system gives this user no user namespace") +
            howTo;
      return -1;
    }
  }
  close(unshared[0]);
  close(mapped[1]);
  const int status = Wait(pid);
  // 120 to 123 are the child's own set-up failures, so `body` must not return them as results.
  if (status >= 120 && status <= 123) {
    why = "the child could not take the other user's ids (" + std::to_string(status) + ")" + howTo;
    return -1;
  }
  return status;
}

}  // namespace testenv
