// pw-test-env PROGRAM [ARG]...: runs PROGRAM in a private world (private_env.h) and removes the
// world when PROGRAM has ended, whether it passed, failed or crashed. Every program PROGRAM
// started and left running (a book, an X server, whatever it started in turn, in a session of
// its own or not) is ended then too, before the world goes: nothing of a test outlives it. Its
// exit status is PROGRAM's; a world that cannot be made or removed fails the run and says why.
// CTest puts it in front of every test, so a test run by hand the same way gets the same world:
//   build/tests/support/env/pw-test-env build/tests/e2e/book_e2e_tests --gtest_filter=...
#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/env/private_env.h"

extern char** environ;

namespace {

pid_t gChild = -1;

// Ending the run (CTest's time limit, Ctrl+C) ends the test, and the world is removed after it.
void PassOn(int signal) {
  if (gChild > 0) kill(gChild, signal);
}

// The processes whose parent is this one: what the test left that has not been waited for.
// Read from /proc, since a process that another one started and left comes to us (we are its
// subreaper) without telling.
std::map<pid_t, std::string> Children() {
  std::map<pid_t, std::string> children;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return children;
  const pid_t self = getpid();
  while (const dirent* entry = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (pid <= 0 || *end != '\0') continue;
    std::ifstream in(std::string("/proc/") + entry->d_name + "/stat");
    std::string stat;
    std::getline(in, stat);
    // "pid (name) state ppid ...": the name may hold spaces and parentheses, so it ends at the
    // last ')'.
    const auto open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 4 > stat.size())
      continue;
    const char state = stat[close + 2];
    const long parent = std::strtol(stat.c_str() + close + 4, nullptr, 10);
    if (parent == self && state != 'Z')
      children[pid_t(pid)] = stat.substr(open + 1, close - open - 1);
  }
  closedir(proc);
  return children;
}

// Ends whatever the test left running: each is asked to end (SIGTERM: an X server then takes
// its socket away, a book saves into the world, which goes next), and killed when it has not
// ended two seconds later. Their own children come to us as their parents end, and are ended
// the same way. Says on stderr what was left, so the test that left it can be mended.
void EndLeftovers() {
  using Clock = std::chrono::steady_clock;
  const auto killAt = Clock::now() + std::chrono::seconds(2);
  std::map<pid_t, std::string> left;
  std::map<pid_t, int> sent;  // the last signal each was sent
  for (;;) {
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    const std::map<pid_t, std::string> children = Children();
    if (children.empty()) {
      if (waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    const int signal = Clock::now() < killAt ? SIGTERM : SIGKILL;
    for (const auto& [pid, name] : children) {
      left.emplace(pid, name);
      if (sent[pid] != signal) kill(pid, signal);
      sent[pid] = signal;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (left.empty()) return;
  std::string names;
  for (const auto& [pid, name] : left) names += " " + name + " (" + std::to_string(pid) + ")";
  std::fprintf(stderr, "pw-test-env: the test left %zu program%s running, ended now:%s\n",
               left.size(), left.size() == 1 ? "" : "s", names.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: pw-test-env PROGRAM [ARG]...\n");
    return 2;
  }
  const char* tmp = std::getenv("TMPDIR");
  testenv::PRIVATE_ENV world(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp");
  if (!world.ok()) {
    std::fprintf(stderr, "pw-test-env: %s\n", world.why().c_str());
    return 1;
  }
  const std::vector<std::string> variables = world.Variables(environ);
  std::vector<char*> envp;
  for (const std::string& v : variables) envp.push_back(const_cast<char*>(v.c_str()));
  envp.push_back(nullptr);

  for (int s : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) signal(s, PassOn);
  // What the test starts and leaves, however deep, comes to us when its parent ends, not to
  // the machine's init, where it would live on with no one to end it.
  if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) std::perror("pw-test-env: PR_SET_CHILD_SUBREAPER");
  std::fflush(nullptr);
  gChild = fork();
  if (gChild == 0) {
    for (int s : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) signal(s, SIG_DFL);
    // The program is found on the caller's PATH, as the caller named it.
    environ = envp.data();
    execvp(argv[1], argv + 1);
    std::fprintf(stderr, "pw-test-env: cannot run %s: %s\n", argv[1], std::strerror(errno));
    _exit(127);
  }
  int status = 0, code = 1;
  if (gChild < 0) {
    std::perror("pw-test-env: fork");
  } else {
    // Orphans that end while the test runs are waited for at once: a test that waits for one
    // of them to be gone must not find it a zombie.
    for (;;) {
      int any = 0;
      const pid_t ended = waitpid(-1, &any, 0);
      if (ended == gChild) status = any;
      if (ended == gChild || (ended < 0 && errno != EINTR)) break;
    }
    code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    gChild = -1;  // its id may be another process's now: a late signal is not passed on to it
  }
  EndLeftovers();
  std::string why;
  if (!world.Remove(why)) {
    std::fprintf(stderr, "pw-test-env: the test left files that cannot be removed: %s\n",
                 why.c_str());
    if (code == 0) code = 1;
  }
  return code;
}
