// Two copies of one test binary: the test runs as the first copy and starts itself again with
// --second-copy NAME as the later one, pumping its own interface queue meanwhile.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

extern char** environ;

namespace two_copies {

inline std::string& Self() {
  static std::string self;
  return self;
}

// Runs the second copy on mutex `name`, calling `pump` until it has ended; returns what it
// printed.
inline std::string RunSecondCopy(const std::string& name, const std::function<void()>& pump) {
  int out[2];
  EXPECT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string mode = "--second-copy";
  char* argv[] = {Self().data(), mode.data(), const_cast<char*>(name.c_str()), nullptr};
  pid_t pid = -1;
  EXPECT_EQ(posix_spawn(&pid, Self().c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string report;
  for (;;) {
    pump();
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, 2) <= 0) continue;
    char buf[256];
    ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    report.append(buf, static_cast<std::size_t>(n));
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return report;
}

// The test binary's main: the second copy's body, or the tests.
inline int Main(int argc, char** argv, int (*secondCopy)(const char* name)) {
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) Self().assign(self, static_cast<std::size_t>(n));
  if (argc == 3 && std::strcmp(argv[1], "--second-copy") == 0) return secondCopy(argv[2]);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

}  // namespace two_copies
