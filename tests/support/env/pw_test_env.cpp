// pw-test-env PROGRAM [ARG]...: runs PROGRAM in a private world (private_env.h) and removes the
// world when PROGRAM has ended, whether it passed, failed or crashed. Its exit status is
// PROGRAM's; a world that cannot be made or removed fails the run and says why. CTest puts it in
// front of every test, so a test run by hand the same way gets the same world:
//   build/tests/support/env/pw-test-env build/tests/e2e/book_e2e_tests --gtest_filter=...
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/env/private_env.h"

extern char** environ;

namespace {

pid_t gChild = -1;

// Ending the run (CTest's time limit, Ctrl+C) ends the test, and the world is removed after it.
void PassOn(int signal) {
  if (gChild > 0) kill(gChild, signal);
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
    while (waitpid(gChild, &status, 0) < 0 && errno == EINTR) {
    }
    code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  std::string why;
  if (!world.Remove(why)) {
    std::fprintf(stderr, "pw-test-env: the test left files that cannot be removed: %s\n",
                 why.c_str());
    if (code == 0) code = 1;
  }
  return code;
}
