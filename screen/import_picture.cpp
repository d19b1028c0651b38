// A picture of the parent's made a page by paintwick-import itself, so that the book adds pages
// with the same engine and the same refusals as the tool: the tool runs as a program of its own
// (its limits on time and memory hold for it, never for the book), told the picture as one
// argument after "--", never through a shell. Its answer is the sentences it writes for a box.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "screen/own_pages_corner.h"
#include "shell/shell.h"

extern char** environ;

namespace {

// Beside the book's own program (the build tree), else where the package puts the tool.
std::string ImportProgram() {
  char self[4096];
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (length > 0) {
    std::string beside(self, std::size_t(length));
    beside = beside.substr(0, beside.find_last_of('/') + 1) + "paintwick-import";
    if (::access(beside.c_str(), X_OK) == 0) return beside;
  }
  return PW_INSTALLED_IMPORT;
}

// The tool's sentences without the blank lines it ends them with.
std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

std::string CannotRun(const std::string& program, int error) {
  char text[1024];
  std::snprintf(text, sizeof text, Text(IDS_IMPORT_CANNOT_RUN), program.c_str(),
                std::strerror(error));
  return text;
}

}  // namespace

int ImportPicture(const char* picture, std::string& told) {
  const std::string program = ImportProgram();
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) {
    told = CannotRun(program, errno);
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  const char* argv[] = {program.c_str(), "--desktop", "--", picture, nullptr};
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr,
                                 const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string answer;
  if (!failed) {
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(out[0], buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      if (answer.size() < 65536) answer.append(buffer, std::size_t(n));
    }
  }
  ::close(out[0]);
  int status = 0;
  if (failed) {
    told = CannotRun(program, failed);
    return -1;
  }
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  told = Trimmed(answer);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return 1;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {  // the program was not found
    told = CannotRun(program, ENOENT);
    return -1;
  }
  return 0;
}
