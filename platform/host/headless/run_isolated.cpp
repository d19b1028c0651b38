// Kept in a file of its own, so that only test binaries link GoogleTest through it.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "platform/host/headless/host.h"
#include "platform/host/headless/network_namespace.h"

namespace platform::headless {
namespace {

// Counts the assertion failures of the child only (the parent's earlier ones are not its own).
class FailureCounter : public ::testing::EmptyTestEventListener {
 public:
  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    if (result.failed()) ++failures;
  }
  int failures = 0;
};

// A run that hangs for this long is stuck for good; the child is ended so the suite goes on.
constexpr unsigned kChildTimeLimitSeconds = 120;

// The threads this process has now (its entries in /proc/self/task), 0 when it cannot tell.
int ThreadCount() {
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return 0;
  int count = 0;
  while (const dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] != '.') ++count;
  }
  closedir(tasks);
  return count;
}

}  // namespace

int RunIsolated(std::function<void()> body) {
  // A child forked while another thread holds a lock (the C library's, a sanitizer's
  // allocator's) finds it held for good and hangs at its first use of it; such a run fails at
  // once instead, here in the parent.
  if (const int threads = ThreadCount(); threads > 1) {
    ADD_FAILURE() << "RunIsolated: called from a process with " << threads
                  << " threads; a child forked from it could hang on a lock another thread held";
    return 1;
  }
  std::fflush(nullptr);  // nothing buffered is written twice
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("RunIsolated: fork");
    return -1;
  }
  if (pid == 0) {
    alarm(kChildTimeLimitSeconds);
    auto* counter = new FailureCounter;
    ::testing::UnitTest::GetInstance()->listeners().Append(counter);
    int code = 0;
    if (const std::string why = EnterOwnNetworkNamespace(); !why.empty()) {
      ADD_FAILURE() << "RunIsolated: the run cannot have a network namespace of its own, so it "
                       "would meet other runs' single-instance mutex ("
                    << why << ")";
      std::fflush(nullptr);
      _exit(1);
    }
    // The mutex's socket would live in the user's runtime folder, which every run shares; in
    // its own network namespace the abstract name keeps runs apart.
    unsetenv("XDG_RUNTIME_DIR");
    try {
      body();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "RunIsolated: exception: %s\n", e.what());
      code = 1;
    } catch (...) {
      std::fprintf(stderr, "RunIsolated: unknown exception\n");
      code = 1;
    }
    if (counter->failures > 0) code = 1;
    std::fflush(nullptr);
    _exit(code);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) {
    std::fprintf(stderr, "RunIsolated: the child died of signal %d\n", WTERMSIG(status));
    return 128 + WTERMSIG(status);
  }
  return -1;
}

}  // namespace platform::headless
