// The second copy of SingleInstance.SecondCopyBringsTheFirstForward: the program started in the
// first copy's book folder (the one argument) while the first copy runs. It must end at once with
// exit code 0, having done nothing but the single-instance check: no window class, no window, no
// display switch. Exits 0 when it did; otherwise says what it saw and exits 1.
#include <unistd.h>

#include <cstdio>

#include "platform/host/headless/host.h"
#include "tests/app/trace.h"

int main(int argc, char** argv) {
  if (argc != 2 || chdir(argv[1]) != 0) {
    std::fprintf(stderr, "usage: second_copy BOOK-FOLDER\n");
    return 2;
  }
  platform::headless::HeadlessHost host;
  trace::Calls().clear();
  const int code = platform::headless::RunProgram();
  const auto& calls = trace::Calls();
  const bool onlyTheCheck = calls.size() == 1 && calls[0].rfind("CreateMutexA PWICKWIN7S-", 0) == 0;
  if (code == 0 && !host.window_shown() && onlyTheCheck) return 0;
  std::fprintf(stderr, "second copy: exit code %d, window %s, calls:\n", code,
               host.window_shown() ? "shown" : "not shown");
  for (const std::string& call : calls) std::fprintf(stderr, "  %s\n", call.c_str());
  return 1;
}
