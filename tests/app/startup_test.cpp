// Start-up and shutdown of the whole program: the order of their calls, and exit code 0 on
// every path, the failing ones included.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <regex>

#include "app/app_internal.h"
#include "pages/pages.h"
#include "tests/app/trace.h"
#include "tests/support/book_run.h"

using platform::headless::HeadlessHost;
using platform::headless::MessageBoxRecord;
using Calls = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

// These tests run the whole program through book::RunBook in a temporary book folder: one callback
// prepares the host, the script and any forced failure, and a later one checks the result once the
// program has ended. What they mostly check is the recorded call trace, compared with the two
// lists below, which Join strings together. The order inside kStartup matters beyond the
// comparison: the allocation test cuts the list after its fifth entry, AllocPageBuffers, so a call
// added before that point means changing the cut as well. The last test needs no run and calls the
// text helpers directly.
const Calls kStartup = {
    "CreateMutexA PWICKWIN7S-6f3c2a1e-8b4d-4e7a-9c15-2d7e0b9a4f63",
    "RegisterClassA PWICKWIN7",
    "CreateWindowExA Paintwick 7",
    "DirectDrawCreate",
    "AllocPageBuffers",
    "InitDialogTables",
    "LoadBitmapA TopBottomBorder",
    "LoadBitmapA LeftRightBorder",
    "LoadBitmapA DotPattern",
    "LoadBitmapA DotPatternShadow",
    "LoadBitmapA Titles",
    "LoadSounds",
    "SetTimer 1 50",
};
// The same six calls are expected however far start-up got: KillTimer 1 also follows a SetTimer
// that failed, and ReleaseSounds also comes when the allocation failed before LoadSounds.
const Calls kShutdown = {"DestroyCursor",      "KillTimer 1",       "ReleaseSounds",
                         "ReleasePageBuffers", "RestoreScreenMode", "PostQuitMessage 0"};

Calls Join(std::initializer_list<Calls> parts) {
  Calls all;
  for (const Calls& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Answers each box by its text; boxes not listed get OK.
HeadlessHost::Policy Answers(std::map<std::string, int> answers) {
  // The map is captured by value because the policy is called during the run, after this
  // function's parameter is gone.
  return [answers](const MessageBoxRecord& box) -> std::optional<int> {
    auto it = answers.find(box.text);
    return it == answers.end() ? IDOK : it->second;
  };
}

// The file size checked at the end is that of a complete one-bit page: 62 bytes of headers and
// colour table plus 460 rows of 84 bytes make 38702. A page saved again at a greater depth would
// be larger.
TEST(Startup, RunsInOrderAndQuitEndsWithTheShutdownSequence) {
  book::BOOK_FOLDER dir;
  book::WriteDrawings(dir, {0, 1, 2, 3, 4, 5});
  int status = book::RunBook(
      dir,
      [](HeadlessHost& host, book::Script& script) {
        script
            .When(book::OnIntro,
                  [&host] {
                    EXPECT_TRUE(host.window_shown());
                    EXPECT_TRUE(host.fullscreen());
                    // ShowWindow comes only after SetTimer, the last entry of kStartup, so the
                    // window stays hidden until everything that can fail in these tests has
                    // succeeded.
                    EXPECT_EQ(trace::Calls(),
                              Join({kStartup,
                                    {"ShowWindow 1", "InitializeFileNames pwick7.mid",
                                     "InitializedMIDI"}}));
                    // The check after the run compares the entire trace, so the start-up calls
                    // must go now. Whatever is recorded from here on, even before the quit
                    // command, counts there.
                    trace::Calls().clear();
                    book::LeaveTheIntro();
                  })
            .When([] { return nScreenState == 0; },
                  [] {
                    EXPECT_EQ(nCurrentPage, 0);
                    EXPECT_EQ(hCurCurrent, hCurEdit);
                    // Posting queues the command, so the quit is handled by the message loop after
                    // this step has returned, not inside it.
                    PostMessageA(hWndMain, WM_COMMAND, IDM_QUIT, 0);
                  });
        book::EndOnClosingScreen(host, script);
      },
      book::END::BY_THE_STEPS,
      [](HeadlessHost& host, book::Script& script) {
        // The expectations inside the steps count only if the steps ran, so a script that stalled
        // must fail here.
        EXPECT_TRUE(script.Done());
        // Nobody coloured the page: there is nothing to save.
        EXPECT_EQ(trace::Calls(), Join({{"StopMusic", "RunTableDialog 3"}, kShutdown}));
        EXPECT_TRUE(host.message_boxes().empty());
      });
  EXPECT_EQ(status, 0);
  // The line drawing stays on disk as it was.
  EXPECT_EQ(fs::file_size(dir / "compgam.pw7"), 38702u);
  fs::remove_all(dir);
}

// A display that cannot switch to 800 x 600: the book starts all the same, in the mode it finds,
// and only the log (when it is on) tells.
TEST(Startup, RefusedDisplayModeStartsInTheCurrentModeWithoutAMessage) {
  book::BOOK_FOLDER dir;
  book::WriteDrawings(dir, {0});
  int status = book::RunBook(
      dir,
      [](HeadlessHost& host, book::Script& script) {
        // Logging has to be on before the program starts, because the refusal leaves no other mark
        // than the line looked for in log.txt.
        bLogging = 1;
        host.refuse_fullscreen(true);
        script.When(book::OnIntro, [&host] {
          EXPECT_TRUE(host.window_shown());
          EXPECT_FALSE(host.fullscreen());
          host.request_close();
        });
        book::EndOnClosingScreen(host, script);
      },
      book::END::BY_THE_STEPS,
      [](HeadlessHost& host, book::Script& script) {
        EXPECT_TRUE(script.Done());
        EXPECT_TRUE(host.message_boxes().empty());
        EXPECT_EQ(trace::Calls().back(), "PostQuitMessage 0");
      });
  EXPECT_EQ(status, 0);
  std::ifstream log(dir / "log.txt");
  std::string line;
  // Each matching line adds 1. With no log file the loop ends at once and the count stays 0, which
  // fails the check too; a second attempt at the mode would make it 2.
  int refusals = 0;
  while (std::getline(log, line)) refusals += line.ends_with(":  SetDisplayMode");
  EXPECT_EQ(refusals, 1);
  fs::remove_all(dir);
}

// SetTimer is recorded even when it fails, so the trace holds all of kStartup and then all of
// kShutdown. ShowWindow must not appear, and the exit code is still 0.
TEST(Startup, FailingTimerShowsItsBoxAndShutsDown) {
  book::BOOK_FOLDER dir;
  book::WriteDrawings(dir, {0});
  int status = book::RunBook(
      dir, [](HeadlessHost&, book::Script&) { trace::FailTimer(true); }, book::END::AT_ONCE,
      [](HeadlessHost& host, book::Script&) {
        auto boxes = host.message_boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Could not start timer.");
        EXPECT_EQ(boxes[0].caption, "Start Up");
        EXPECT_EQ(boxes[0].type, MB_ICONEXCLAMATION | MB_OK);
        EXPECT_FALSE(host.window_shown());
        EXPECT_FALSE(host.fullscreen());  // the display mode is back
        EXPECT_EQ(trace::Calls(), Join({kStartup, kShutdown}));
      });
  EXPECT_EQ(status, 0);
  fs::remove_all(dir);
}

TEST(Startup, FailingAllocationWithRetryAndCancel) {
  const std::string kRetry = "There is not enough memory to play this game.";
  const std::string kAssert = "at line 20 in file Gmem: \"lpDib\": OK to continue.";
  struct Case {
    const char* what;
    int retryAnswer;
    int assertAnswer;
    // For Retry this is compared only up to the length of kStartup; for the Cancel cases it must
    // be everything left in the trace, so an empty list means that no shutdown call was made.
    Calls after;  // what follows AllocPageBuffers
  };
  const Case cases[] = {
      // Retry gets the memory: start-up goes on and the book opens.
      {"retry", IDRETRY, IDOK, Calls(kStartup.begin() + 5, kStartup.end())},
      // Cancel, then OK: start-up fails, the window is never shown.
      {"cancel, continue", IDCANCEL, IDOK, {}},
      // Cancel, then Cancel: the window is destroyed, which runs the shutdown sequence.
      {"cancel, end", IDCANCEL, IDCANCEL, kShutdown},
  };
  book::BOOK_FOLDER dir;
  book::WriteDrawings(dir, {0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int status = book::RunBook(
        dir,
        [&](HeadlessHost& host, book::Script& script) {
          host.set_message_box_policy(
              Answers({{kRetry, c.retryAnswer}, {kAssert, c.assertAnswer}}));
          script.When(book::OnIntro, [&host] { host.request_close(); });
          book::EndOnClosingScreen(host, script);
          // Just one allocation fails, so the attempt made after Retry succeeds and no second box
          // appears.
          GlobalFailNextAllocations(1);
        },
        c.retryAnswer == IDRETRY ? book::END::BY_THE_STEPS : book::END::AT_ONCE,
        [&](HeadlessHost& host, book::Script& script) {
          auto boxes = host.message_boxes();
          ASSERT_GE(boxes.size(), 1u);
          EXPECT_EQ(boxes[0].text, kRetry);
          Calls calls = trace::Calls();
          // The min keeps the range inside a trace of fewer than five calls, which then fails the
          // comparison below instead of being read past its end.
          Calls head(calls.begin(), calls.begin() + std::min<std::size_t>(5, calls.size()));
          EXPECT_EQ(head, Calls(kStartup.begin(), kStartup.begin() + 5));
          if (c.retryAnswer == IDRETRY) {
            EXPECT_EQ(boxes.size(), 1u);
            EXPECT_TRUE(script.Done());
            // The slice covers entries 5 to 12, InitDialogTables to SetTimer, and leaves out what
            // the opened book and its closing add afterwards.
            EXPECT_EQ(Calls(calls.begin() + 5, calls.begin() + static_cast<long>(kStartup.size())),
                      c.after);
          } else {
            ASSERT_EQ(boxes.size(), 2u);
            EXPECT_EQ(boxes[1].text, kAssert);
            EXPECT_FALSE(host.window_shown());
            EXPECT_EQ(Calls(calls.begin() + 5, calls.end()), c.after);
          }
        });
    EXPECT_EQ(status, 0);
  }
  fs::remove_all(dir);
}

// The second argument picks the slot. Loading into slot 0 again overwrites what the earlier
// pointer shows, while slot 1 keeps its caption, so a box can use both at once.
TEST(Startup, TextSlotsKeepTextAndCaptionApart) {
  char* text = LoadText(2, 0);
  char* caption = LoadText(1, 1);
  EXPECT_NE(text, caption);
  EXPECT_STREQ(text, "Could not start timer.");
  EXPECT_STREQ(caption, "Start Up");
  EXPECT_EQ(LoadText(9, 0), text);  // the same slot again: the same buffer, the new text
  EXPECT_STREQ(text, "All of the Paintwick pages are missing or damaged. The program is unusable.");
  EXPECT_STREQ(caption, "Start Up");
  // The mutex name: the class name, "S", a hyphen and the GUID, 47 characters.
  char name[64];
  // PWICKWIN7 has 9 characters, "S" and the hyphen add 2 and the GUID has 36, which makes 47; the
  // 64-byte buffer also holds the terminating zero.
  EXPECT_EQ(std::strlen(BuildMutexName(name)), 47u);
  EXPECT_TRUE(std::regex_match(
      name, std::regex("PWICKWIN7S-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")))
      << name;
}

}  // namespace
