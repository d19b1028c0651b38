/*
 * Runs the whole program once in a process of its own and supplies the conditions and inputs its
 * steps use. RunBook enters the folder, has the caller queue steps, adds the closing ones if
 * asked, and only then starts the program. Its last checks make sure that the queued steps were
 * really reached.
 */
#include "tests/support/book_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <utility>

#include "app/app.h"
#include "pages/pages.h"

namespace book {

bool OnIntro() {
  return nScreenState == SCREEN_INTRO;
}

bool OnColouringScreen() {
  return nScreenState == SCREEN_COLOURING && bPageLoaded;
}

bool ClosingScreenUp() {
  return bBusy == 1 && GetActiveWindow() != hWndMain;
}

void LeaveTheIntro() {
  PostMessageA(hWndMain, WM_COMMAND, IDM_LEAVE_INTRO, 0);
}

void LeaveIntroByEnter(HeadlessHost& host) {
  host.then([&host] { host.key(VK_RETURN); });
}

void ClickInTurn(HeadlessHost& host, std::vector<CLICK_CHECK> clicks) {
  // The steps run after this function has returned, so each holds a share of the list.
  const auto all = std::make_shared<std::vector<CLICK_CHECK>>(std::move(clicks));
  for (std::size_t i = 0; i < all->size(); ++i) {
    host.then([&host, all, i] { host.click((*all)[i].x, (*all)[i].y); });
    host.then([all, i] {
      const CLICK_CHECK& c = (*all)[i];
      EXPECT_TRUE(c.holds()) << "after a click " << c.what << " at " << c.x << "," << c.y;
    });
  }
}

int RunBook(const std::filesystem::path& folder, const STEPS& steps, END end, const STEPS& after) {
  return platform::headless::RunIsolated([&] {
    // Changed inside the isolated process, so the test's own current directory stays as it was.
    if (chdir(folder.c_str()) != 0) {
      ADD_FAILURE() << "cannot enter " << folder;
      return;
    }
    HeadlessHost host;
    Script script(host);
    steps(host, script);
    if (end == END::THROUGH_CLOSING_SCREEN) {
      // Queued on the host behind the steps given there, or as the script's last steps.
      auto close = [&host] { host.request_close(); };
      auto enter = [&host] { host.key(VK_RETURN); };
      // Nothing has run yet, so Done() here means that no script steps were set up and the closing
      // belongs on the host's queue.
      if (script.Done()) {
        host.then(close).then(enter);
      } else {
        script.Then(close).When(ClosingScreenUp, enter);
      }
    }
    EXPECT_EQ(platform::headless::RunProgram(), 0);
    // A run that ended before waiting once, or before its last step, would otherwise pass
    // without checking anything.
    if (end == END::AT_ONCE) {
      EXPECT_EQ(host.waits(), 0u) << "the program waited for input";
    } else {
      EXPECT_GT(host.waits(), 0u);
      EXPECT_TRUE(script.Done()) << "the program ended before the script did";
      EXPECT_EQ(host.steps_left(), 0u) << "the program ended before the steps did";
    }
    // The default `after` is an empty function, and calling that would throw.
    if (after) after(host, script);
  });
}

void EndOnClosingScreen(HeadlessHost& host, Script& script) {
  script.When(ClosingScreenUp, [&host] { host.key(VK_RETURN); });
}

}  // namespace book
