// One run of the whole program under the headless host, in a process of its own: a book folder,
// a script of steps, and the screens a step waits for. Every whole-program test runs the book
// through RunBook.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/headless/host.h"
#include "tests/support/book_folder.h"
#include "tests/support/recorders.h"
#include "tests/support/script.h"

namespace book {

using platform::headless::HeadlessHost;

// The screens a step waits for.
bool OnIntro();
bool OnColouringScreen();  // with a page loaded
bool ClosingScreenUp();

// Inputs most runs begin with: OK on the intro as a command, or as the Enter key.
void LeaveTheIntro();
void LeaveIntroByEnter(HeadlessHost& host);

// A click at x, y, and what it must leave behind (`holds` is looked at in the step after it).
struct CLICK_CHECK {
  std::string what;
  int x, y;
  std::function<bool()> holds;
};
// Each click in a step of its own (a fill drops the clicks waiting behind it), each checked in
// the step after it.
void ClickInTurn(HeadlessHost& host, std::vector<CLICK_CHECK> clicks);

// How a run ends.
enum class END {
  // After the steps the book is closed as the window manager closes it, and the closing
  // screen is left with Enter.
  THROUGH_CLOSING_SCREEN,
  // The steps end the book themselves.
  BY_THE_STEPS,
  // The book ends by itself without ever waiting for input (another copy runs, start-up
  // fails): the steps only prepare, and script steps never run.
  AT_ONCE,
};

// Sets up the steps of a run: as script steps, or as host.then(...) steps of the host.
using STEPS = std::function<void(HeadlessHost&, Script&)>;

// Runs the program in `folder` (its current directory) with the steps `steps` sets up, in a
// process of its own, and expects it to end with exit code 0, having waited for input at least
// once and run every step (END::AT_ONCE: never having waited); then `after` checks, still in
// that process, what the run left. Returns the process's status: 0 when the run went through
// and no check failed.
int RunBook(const std::filesystem::path& folder, const STEPS& steps,
            END end = END::THROUGH_CLOSING_SCREEN, const STEPS& after = {});

// The last step of a run that closes itself: Enter on the closing screen presses its button.
void EndOnClosingScreen(HeadlessHost& host, Script& script);

}  // namespace book
