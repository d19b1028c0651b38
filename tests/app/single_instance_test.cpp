// Two copies of the program: the second one ends with exit code 0 and brings the first one's
// window back, to the front and enabled.
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/app_internal.h"
#include "tests/app/trace.h"
#include "tests/support/book_run.h"

extern char** environ;

using book::END;
using book::Script;
using platform::headless::HeadlessHost;

namespace {

TEST(SingleInstance, SecondCopyBringsTheFirstForward) {
  book::BOOK_FOLDER dir;
  book::WriteDrawings(dir, {0});
  int status = book::RunBook(dir, [&](HeadlessHost& host, Script& script) {
    static pid_t second = 0;
    static int secondStatus = -1;
    script
        .When(book::OnIntro,
              [&] {
                host.minimize();
                EnableWindow(hWndMain, FALSE);
              })
        .When([&] { return host.window_minimized(); },
              [&] {
                EXPECT_TRUE(IsIconic(hWndMain));
                // The second copy checks itself (tests/app/second_copy.cpp): it ends at
                // once, having started nothing.
                char exe[] = PW_SECOND_COPY;
                std::string folder = dir.path().string();
                char* argv[] = {exe, folder.data(), nullptr};
                ASSERT_EQ(posix_spawn(&second, exe, nullptr, nullptr, argv, environ), 0);
              })
        .When(
            [] {
              // The first copy keeps serving the second one's calls between these checks.
              if (waitpid(second, &secondStatus, WNOHANG) == second) return true;
              usleep(1000);
              return false;
            },
            [&] {
              ASSERT_TRUE(WIFEXITED(secondStatus));
              EXPECT_EQ(WEXITSTATUS(secondStatus), 0);
              EXPECT_FALSE(IsIconic(hWndMain));
              EXPECT_FALSE(host.window_minimized());
              EXPECT_TRUE(host.window_focused());
              EXPECT_TRUE(IsWindowEnabled(hWndMain));
            });
  });
  EXPECT_EQ(status, 0);
}

// A first copy that holds the mutex but has no window yet publishes none: the second copy
// simply ends, with nothing of its own started.
TEST(SingleInstance, SecondCopyEndsSilentlyWhileTheFirstHasNoWindow) {
  book::BOOK_FOLDER dir;
  book::WriteDrawings(dir, {0});
  static int release[2];
  static pid_t first = -1;
  int status = book::RunBook(
      dir,
      [](HeadlessHost&, Script&) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        ASSERT_EQ(pipe(release), 0);
        first = fork();
        ASSERT_GE(first, 0);
        if (first == 0) {
          // The first copy, caught before its window: it holds the mutex and nothing else.
          char name[64];
          const bool held = CreateMutexA(nullptr, TRUE, BuildMutexName(name)) != nullptr;
          char byte = held ? 1 : 0;
          char done = 0;
          bool ok = write(ready[1], &byte, 1) == 1 && read(release[0], &done, 1) == 1;
          _exit(ok ? 0 : 1);
        }
        char held = 0;
        ASSERT_EQ(read(ready[0], &held, 1), 1);
        ASSERT_EQ(held, 1);
        trace::Calls().clear();
      },
      END::AT_ONCE,
      [](HeadlessHost& host, Script&) {
        EXPECT_FALSE(host.window_shown());
        EXPECT_TRUE(host.message_boxes().empty());
        ASSERT_EQ(trace::Calls().size(), 1u);
        EXPECT_EQ(trace::Calls()[0].rfind("CreateMutexA PWICKWIN7S-", 0), 0u);

        const char done = 1;
        EXPECT_EQ(write(release[1], &done, 1), 1);
        int firstStatus = -1;
        waitpid(first, &firstStatus, 0);
        EXPECT_TRUE(WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == 0);
      });
  EXPECT_EQ(status, 0);
}

// The mutex says this copy is the first (another computer shares the book folder, or a
// stranger made the mutex look free), but another copy holds the book folder's lock: this copy
// tells the child, and ends before it reads or writes anything of the book.
TEST(SingleInstance, ABookThatAnotherCopyHoldsIsLeftAloneAndTheChildTold) {
  book::BOOK_FOLDER dir;
  book::WriteDrawings(dir, {0, 1});
  book::WriteFile(dir / "buy_me7.pw7.Ab12Cd.tmp", {1, 2, 3});  // a save the other copy makes
  auto listing = [&] {
    std::map<std::string, std::vector<BYTE>> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      files[entry.path().filename()] = book::ReadFile(entry.path());
    return files;
  };
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t other = fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    const std::string lock = (dir / szBookLockFile).string();
    const char held = CreateFolderLockA(lock.c_str()) != nullptr ? 1 : 0;
    char done = 0;
    const bool ok = write(ready[1], &held, 1) == 1 && read(release[0], &done, 1) == 1;
    _exit(ok ? 0 : 1);
  }
  char held = 0;
  ASSERT_EQ(read(ready[0], &held, 1), 1);
  ASSERT_EQ(held, 1);
  const auto before = listing();

  int status = book::RunBook(
      dir, [](HeadlessHost&, Script&) { trace::Calls().clear(); }, END::AT_ONCE,
      [](HeadlessHost& host, Script&) {
        EXPECT_FALSE(host.window_shown());
        const auto boxes = host.message_boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "This book is already open.");
        EXPECT_EQ(boxes[0].caption, "Paintwick");
        EXPECT_EQ(boxes[0].type, MB_ICONWARNING | MB_OK);
        // Nothing after the mutex: no window, no page, no clean-up of the other copy's saves.
        ASSERT_EQ(trace::Calls().size(), 1u);
        EXPECT_EQ(trace::Calls()[0].rfind("CreateMutexA PWICKWIN7S-", 0), 0u);
      });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(listing(), before);

  const char done = 1;
  EXPECT_EQ(write(release[1], &done, 1), 1);
  int otherStatus = -1;
  waitpid(other, &otherStatus, 0);
  EXPECT_TRUE(WIFEXITED(otherStatus) && WEXITSTATUS(otherStatus) == 0);

  // With the other copy gone, the book is this one's at once.
  status = book::RunBook(dir, [](HeadlessHost& host, Script& script) {
    script.When(book::OnIntro, [&host] {
      EXPECT_TRUE(host.message_boxes().empty());
      EXPECT_FALSE(std::filesystem::exists("buy_me7.pw7.Ab12Cd.tmp"));
    });
  });
  EXPECT_EQ(status, 0);
}

// Two copies started at the same instant on one book, a hundred times. Each runs in a network
// namespace of its own, so neither can find the other's mutex (as when a stranger holds its
// name): the book folder's lock alone decides. In every round exactly one copy colours the book
// and the other tells the child and ends, and the fill is in the page file afterwards.
TEST(SingleInstance, TwoCopiesStartedAtOnceNeverBothColourTheBook) {
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE(round);
    book::BOOK_FOLDER dir;
    book::WriteFixtureBook(dir, 1);
    int go[2], ready[2], ended[2], report[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(ended), 0);
    ASSERT_EQ(pipe(report), 0);
    pid_t copies[2];
    for (pid_t& copy : copies) {
      copy = fork();
      ASSERT_GE(copy, 0);
      if (copy != 0) continue;
      ::close(go[1]);
      const int status = platform::headless::RunIsolated([&] {
        // Entering a network namespace can take a loaded machine longer than a whole run of
        // the book: both copies first have theirs, then both go when the pipe closes.
        char start = 0;
        if (write(ready[1], "r", 1) != 1 || read(go[0], &start, 1) != 0) _exit(90);
        if (chdir(dir.path().c_str()) != 0) _exit(91);
        HeadlessHost host;
        book::LeaveIntroByEnter(host);
        host.then([&host] {
              host.click(70 + 45, 70 + 45);
            })  // box 0 of the first page
                // The book stays open until the other copy has ended: on a loaded machine a whole
                // run could otherwise be over before the other even starts, and both would win.
            .then([&] {
              pollfd other{ended[0], POLLIN, 0};
              char byte;
              if (poll(&other, 1, 10000) == 1) (void)!read(ended[0], &byte, 1);
            })
            .then([&host] { host.request_close(); })
            .then([&host] { host.key(VK_RETURN); });  // the closing screen's button
        const std::size_t queued = host.steps_left();
        EXPECT_EQ(platform::headless::RunProgram(), 0);
        EXPECT_EQ(write(ended[1], "e", 1), 1);
        const auto boxes = host.message_boxes();
        // The copy that lost never showed a window, so none of its steps could run; whether its
        // box waited for the answer depends on the machine's load, not on the book.
        const bool won = host.steps_left() == 0 && boxes.empty();
        const bool lost = host.steps_left() == queued && boxes.size() == 1 &&
                          boxes[0].text == "This book is already open.";
        if (!won && !lost) {
          ADD_FAILURE() << "neither coloured nor told: " << host.steps_left() << " steps left, "
                        << boxes.size() << " boxes, " << host.waits() << " waits";
        }
        const char outcome = won ? 'w' : lost ? 'l' : 'x';
        EXPECT_EQ(write(report[1], &outcome, 1), 1);
      });
      _exit(status);
    }
    ::close(ready[1]);  // a copy that ends before it is ready ends the wait
    char both[2];
    EXPECT_EQ(read(ready[0], both, 1) + read(ready[0], both + 1, 1), 2);
    ::close(ready[0]);
    ::close(ended[0]);
    ::close(ended[1]);
    ::close(go[0]);
    ::close(go[1]);
    ::close(report[1]);
    char outcomes[3] = {};
    EXPECT_EQ(read(report[0], outcomes, 1) + read(report[0], outcomes + 1, 1), 2);
    ::close(report[0]);
    for (pid_t copy : copies) {
      int status = -1;
      waitpid(copy, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    const std::string seen(outcomes, 2);
    EXPECT_TRUE(seen == "wl" || seen == "lw") << seen;
    book::PAGE_BITS page;
    int cleanMark = -1;
    ASSERT_TRUE(book::ReadPage(dir / book::kPageFiles[0], &page, &cleanMark));
    EXPECT_EQ(page.at(45, 45), 29) << "the fill is not in the page";
    EXPECT_EQ(cleanMark, 0);
    if (HasFailure()) break;
  }
}

}  // namespace
