// The shell's log as the music tests see it: the lines are kept in memory, so a test can read
// what the music wrote.
#include <cstdarg>
#include <cstdio>

#include "music/music.h"
#include "tests/support/music/music_test_support.h"
#include "shell/shell.h"

std::vector<std::string>& LoggedLines() {
  static std::vector<std::string> lines;
  return lines;
}

int LogMessage(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  LoggedLines().push_back(line);
  return 1;
}
