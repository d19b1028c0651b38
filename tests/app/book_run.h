// One run of the whole program for the shell's tests: a fixture book folder, the headless host
// and a script, in a process of its own, and the screens a step waits for.
#pragma once

#include <functional>

#include "app/app.h"
#include "pages/pages.h"
#include "tests/app/book.h"

namespace book {

inline bool OnIntro() {
  return nScreenState == 2;
}
inline bool OnColouringScreen() {
  return nScreenState == 0 && bPageLoaded;
}
inline bool ClosingScreenUp() {
  return bBusy == 1 && GetActiveWindow() != hWndMain;
}
inline void LeaveTheIntro() {
  PostMessageA(hWndMain, WM_COMMAND, 1007, 0);
}

using Steps = std::function<void(platform::headless::HeadlessHost&, Script&)>;

// Runs the program in `dir` with the host and the script that `steps` sets up, in a process of
// its own, and expects exit code 0; then `after` checks, still in that process, what the run
// left. Returns the process's status: 0 when the run ended and no check failed.
inline int Run(const fs::path& dir, const Steps& steps, const Steps& after = {}) {
  return platform::headless::RunIsolated([&] {
    platform::headless::HeadlessHost host;
    fs::current_path(dir);
    Script script(host);
    steps(host, script);
    EXPECT_EQ(platform::headless::RunProgram(), 0);
    if (after) after(host, script);
  });
}

// The last step of a run that closes: Enter on the closing screen presses its button.
inline void EndOnClosingScreen(platform::headless::HeadlessHost& host, Script& script) {
  script.When(ClosingScreenUp, [&host] { host.key(VK_RETURN); });
}

}  // namespace book
