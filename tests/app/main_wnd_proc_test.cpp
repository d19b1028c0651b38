// The window procedure through the whole program: the first-page search, every way of closing,
// the busy test, the cursor choice, and the diagnostics.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <string>

#include "app/app_internal.h"
#include "pages/pages.h"
#include "platform/core/clock.h"
#include "tests/app/trace.h"
#include "tests/support/book_run.h"

using platform::headless::HeadlessHost;
using Calls = std::vector<std::string>;
namespace fs = std::filesystem;

using book::ClosingScreenUp;
using book::LeaveTheIntro;
using book::OnColouringScreen;
using book::OnIntro;
using book::Script;

namespace {

int Count(const Calls& calls, const std::string& call) {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

TEST(FirstPage, SearchSkipsMissingPages) {
  book::BOOK_FOLDER dir;
  book::WriteDrawings(dir, {2});
  int status = book::RunBook(
      dir,
      [](HeadlessHost& host, Script& script) {
        script.When(OnIntro, LeaveTheIntro).When(OnColouringScreen, [&host] {
          EXPECT_EQ(nCurrentPage, 2);
          EXPECT_STREQ(CurrentPageTitle(), "Farm Set");
          EXPECT_EQ(hCurCurrent, hCurEdit);
          host.request_close();
        });
        book::EndOnClosingScreen(host, script);
      },
      book::END::BY_THE_STEPS,
      [](HeadlessHost& host, Script&) {
        auto boxes = host.message_boxes();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].text, "The file compgam.pw7 is missing.");
        EXPECT_EQ(boxes[1].text, "The file dollhous.pw7 is missing.");
        EXPECT_EQ(boxes[1].caption, "Paintwick");
      });
  EXPECT_EQ(status, 0);
  fs::remove_all(dir);
}

TEST(FirstPage, NoPageAtAllEndsTheProgram) {
  book::BOOK_FOLDER dir;
  book::WriteDrawings(dir, {});
  int status = book::RunBook(
      dir,
      [](HeadlessHost&, Script& script) {
        script.When(OnIntro, [] {
          trace::Calls().clear();
          LeaveTheIntro();
        });
      },
      book::END::BY_THE_STEPS,
      [](HeadlessHost& host, Script&) {
        auto boxes = host.message_boxes();
        ASSERT_EQ(boxes.size(), 7u);
        for (int page = 0; page < PAGE_COUNT; ++page) {
          EXPECT_EQ(boxes[static_cast<std::size_t>(page)].text,
                    std::string("The file ") + aPageFiles[page] + " is missing.");
        }
        EXPECT_EQ(boxes[6].text,
                  "All of the Paintwick pages are missing or damaged. The program is unusable.");
        EXPECT_EQ(boxes[6].caption, "Paintwick");
        EXPECT_EQ(boxes[6].type, MB_OK);
        // Nothing was saved: no page was ever loaded.
        EXPECT_EQ(trace::Calls(),
                  (Calls{"DestroyCursor", "KillTimer 1", "ReleaseSounds", "ReleasePageBuffers",
                         "RestoreScreenMode", "PostQuitMessage 0"}));
      });
  EXPECT_EQ(status, 0);
  for (const auto& entry : fs::directory_iterator(dir)) {
    // No page was written; the book's lock file is all that is new.
    const std::string name = entry.path().filename();
    EXPECT_TRUE(name == "printer.dta" || name == ".paintwick.lock") << name;
  }
  fs::remove_all(dir);
}

// The box of a first page that cannot be loaded holds the book: clicks on Quit, Down and Info
// and the command keys made while it is up do nothing, Return or Escape dismiss it, and the
// search then shows page 1 with the window ready for use.
TEST(FirstPage, BoxOfAnUnloadablePageHoldsTheBookUntilAnswered) {
  struct Case {
    const char* what;
    bool damaged;
    UINT dismiss;
    const char* text;
  };
  const Case cases[] = {
      {"missing, Return", false, VK_RETURN, "The file compgam.pw7 is missing."},
      {"damaged, Escape", true, VK_ESCAPE, "This is not a Paintwick page."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    book::BOOK_FOLDER dir;
    book::WriteDrawings(dir, {1, 2});
    if (c.damaged) book::WriteFile(dir / "compgam.pw7", {'B', 'M', 0, 0, 0, 0});
    auto boxUp = [] { return nScreenState == 0 && !bPageLoaded && GetActiveWindow() != hWndMain; };
    int status = book::RunBook(
        dir,
        [&](HeadlessHost& host, Script& script) {
          host.set_message_box_policy(
              [](const platform::headless::MessageBoxRecord&) { return std::optional<int>(); });
          script.When(OnIntro, LeaveTheIntro)
              .When(boxUp,
                    [&host] {
                      host.click(60, 34);    // Quit
                      host.click(506, 565);  // Down
                      host.click(740, 34);   // Info
                      host.type("qic");
                      host.key(VK_NEXT);
                    })
              .Then([] {})  // what was clicked has had its time to run
              .When(boxUp,
                    [&host, &c] {
                      EXPECT_FALSE(IsWindowEnabled(hWndMain));
                      EXPECT_EQ(bBusy, 0);  // neither Info nor the closing screen opened
                      EXPECT_EQ(nCurrentPage, 0);
                      EXPECT_EQ(host.message_boxes().size(), 1u);
                      host.key(c.dismiss);
                    })
              .When(OnColouringScreen, [&host] {
                EXPECT_EQ(nCurrentPage, 1);
                EXPECT_TRUE(IsWindowEnabled(hWndMain));
                EXPECT_EQ(GetFocus(), hWndMain);
                host.request_close();
              });
          book::EndOnClosingScreen(host, script);
        },
        book::END::BY_THE_STEPS,
        [&c](HeadlessHost& host, Script& script) {
          EXPECT_TRUE(script.Done());
          auto boxes = host.message_boxes();
          ASSERT_EQ(boxes.size(), 1u);
          EXPECT_EQ(boxes[0].text, c.text);
          EXPECT_FALSE(boxes[0].answer.has_value());  // answered by the key, in its own loop
        });
    EXPECT_EQ(status, 0);
    fs::remove_all(dir);
  }
}

// Special files under the names the book reads never block it: a FIFO as the first page is a
// missing page (the search goes on to page 1), a FIFO or a device as the song means no music.
TEST(SpecialFiles, AFifoOrDeviceNeverBlocksTheBook) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> plant;
    std::size_t boxes;
    int page;
  };
  const Case cases[] = {
      {"FIFO as the first page",
       [](const fs::path& d) { mkfifo((d / "compgam.pw7").c_str(), 0644); }, 1, 1},
      {"FIFO as the song", [](const fs::path& d) { mkfifo((d / "pwick7.mid").c_str(), 0644); }, 0,
       0},
      {"device as the song",
       [](const fs::path& d) { fs::create_symlink("/dev/zero", d / "pwick7.mid"); }, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    book::BOOK_FOLDER dir;
    book::WriteDrawings(dir, {1, 2});
    if (c.page == 0) book::WriteFile(dir / "compgam.pw7", book::ReadFile(dir / "dollhous.pw7"));
    c.plant(dir);
    int status = book::RunBook(
        dir,
        [&c](HeadlessHost& host, Script& script) {
          script.When(OnIntro, LeaveTheIntro).When(OnColouringScreen, [&c, &host] {
            EXPECT_EQ(nCurrentPage, c.page);
            host.request_close();
          });
          book::EndOnClosingScreen(host, script);
        }, book::END::BY_THE_STEPS,
        [&c](HeadlessHost& host, Script& script) {
          EXPECT_TRUE(script.Done());
          auto boxes = host.message_boxes();
          ASSERT_EQ(boxes.size(), c.boxes);
          if (c.boxes) {
            EXPECT_EQ(boxes[0].text,
                      "The file compgam.pw7 is not a page: a folder or a special file has its "
                      "name.");
          }
        });
    EXPECT_EQ(status, 0);
    fs::remove_all(dir);
  }
}

// A save that fails as a page is left or the book is closed is told once per page; the
// colouring stays in the book (turning back shows it) and reaches the file when a later save
// can write it.
TEST(SavingPages, AFailedSaveIsToldOnceAndTheColouringStaysInTheBook) {
  book::BOOK_FOLDER dir;
  book::WriteDrawings(dir, {0, 1, 2, 3, 4, 5});
  const std::vector<BYTE> oldPage0 = book::ReadFile(dir / "compgam.pw7");
  const std::vector<BYTE> oldPage1 = book::ReadFile(dir / "dollhous.pw7");
  const std::string fullText =
      "The page compgam.pw7 could not be saved because the disk is full. Please free some disk "
      "space. The book keeps the colouring while it stays open and saves it when the page is "
      "left again.";
  int status = book::RunBook(
      dir,
      [&](HeadlessHost& host, Script& script) {
        script.When(OnIntro, LeaveTheIntro)
            .When(OnColouringScreen,
                  [] {
                    *PagePixel(10, 10) = 117;  // as a fill would leave it
                    FileFaultAfterBytes(1000, FILE_FAULT_DISK_FULL);
                    SendMessageA(hWndMain, WM_COMMAND, IDM_NEXT_PAGE, 0);
                  })
            .Then([&] {
              EXPECT_EQ(nCurrentPage, 1);
              auto boxes = host.message_boxes();
              ASSERT_EQ(boxes.size(), 1u);
              EXPECT_EQ(boxes[0].text, fullText);
              EXPECT_EQ(boxes[0].type, MB_ICONWARNING | MB_OK);
              *PagePixel(20, 20) = 118;
              SendMessageA(hWndMain, WM_COMMAND, IDM_PREVIOUS_PAGE, 0);  // page 1 fails too
              EXPECT_EQ(nCurrentPage, 0);
              EXPECT_EQ(*PagePixel(10, 10), 117);  // from memory: the file has the old page
              EXPECT_NE(host.pixel(80, 80), host.pixel(81, 81));  // coloured, next to paper
              SendMessageA(hWndMain, WM_COMMAND, IDM_NEXT_PAGE, 0);
              EXPECT_EQ(*PagePixel(20, 20), 118);
              EXPECT_EQ(host.message_boxes().size(), 2u);  // once for each page
              FileFaultAfterBytes(0, FILE_FAULT_NONE);     // room on the disk again
              PostMessageA(hWndMain, WM_COMMAND, IDM_QUIT, 0);
            });
        book::EndOnClosingScreen(host, script);
      },
      book::END::BY_THE_STEPS,
      [](HeadlessHost& host, Script& script) {
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(host.message_boxes().size(), 2u);
      });
  EXPECT_EQ(status, 0);
  // Quit saved page 1 and, with it, the kept page 0.
  auto page0 = book::ReadFile(dir / "compgam.pw7");
  auto page1 = book::ReadFile(dir / "dollhous.pw7");
  ASSERT_EQ(page0.size(), 304678u);
  ASSERT_EQ(page1.size(), 304678u);
  EXPECT_EQ(page0[1078 + (459 - 10) * 660 + 10], 117);
  EXPECT_EQ(page1[1078 + (459 - 20) * 660 + 20], 118);
  EXPECT_NE(page0, oldPage0);
  EXPECT_NE(page1, oldPage1);
  for (const auto& entry : fs::directory_iterator(dir)) {
    EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
  }
  fs::remove_all(dir);
}

// Quit or any close that cannot save tells the parent too, and the book still ends; the page
// file keeps its old content.
TEST(SavingPages, AFailedSaveAtTheEndIsToldAndThePageFileKept) {
  for (bool quit : {true, false}) {
    SCOPED_TRACE(quit ? "Quit" : "the window manager's close");
    book::BOOK_FOLDER dir;
    book::WriteDrawings(dir, {0});
    const std::vector<BYTE> old = book::ReadFile(dir / "compgam.pw7");
    int status = book::RunBook(
        dir,
        [quit](HeadlessHost& host, Script& script) {
          script.When(OnIntro, LeaveTheIntro).When(OnColouringScreen, [quit, &host] {
            *PagePixel(10, 10) = 117;
            FileFaultAfterBytes(0, FILE_FAULT_IO_ERROR);
            if (quit) {
              PostMessageA(hWndMain, WM_COMMAND, IDM_QUIT, 0);
            } else {
              host.request_close();
            }
          });
          book::EndOnClosingScreen(host, script);
        },
        book::END::BY_THE_STEPS,
        [](HeadlessHost& host, Script&) {
          auto boxes = host.message_boxes();
          ASSERT_EQ(boxes.size(), 1u);
          EXPECT_EQ(boxes[0].text.rfind("The page compgam.pw7 could not be saved because the disk "
                                        "reported an error.",
                                        0),
                    0u);
        });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(book::ReadFile(dir / "compgam.pw7"), old);
    fs::remove_all(dir);
  }
}

// However the program is closed, the closing screen shows until its button is used, the page
// with the child's colouring is saved exactly once, and only Quit stops the music itself.
TEST(Closing, EveryCloseSavesOnceAndShowsTheClosingScreen) {
  struct Case {
    const char* what;
    std::function<void(HeadlessHost&)> close;
    int stopMusic;
  };
  const Case cases[] = {
      {"Quit", [](HeadlessHost&) { PostMessageA(hWndMain, WM_COMMAND, IDM_QUIT, 0); }, 1},
      {"the window manager's close", [](HeadlessHost& host) { host.request_close(); }, 0},
      {"Alt+F4", [](HeadlessHost& host) { host.key(VK_F4, platform::headless::kAlt); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    book::BOOK_FOLDER dir;
    book::WriteDrawings(dir, {0, 1, 2, 3, 4, 5});
    int status = book::RunBook(
        dir,
        [&c](HeadlessHost& host, Script& script) {
          script.When(OnIntro, LeaveTheIntro)
              .When(OnColouringScreen,
                    [&] {
                      *PagePixel(10, 10) = 117;  // as a fill would leave it
                      PageHeader.bfReserved1 = 0;
                      trace::Calls().clear();
                      c.close(host);
                    })
              .When(ClosingScreenUp, [&host] {
                host.key(VK_ESCAPE);  // does not end the closing screen
                SendMessageA(hWndMain, WM_COMMAND, IDM_NEXT_PAGE, 0);
                SendMessageA(hWndMain, WM_CHAR, 'n', 0);
                host.request_close();  // a second close waits for the first
              });
          script.When(ClosingScreenUp, [&host] {
            EXPECT_EQ(nCurrentPage, 0);
            host.key(VK_RETURN);
          });
        },
        book::END::BY_THE_STEPS,
        [&c](HeadlessHost&, Script& script) {
          EXPECT_TRUE(script.Done());
          Calls calls = trace::Calls();
          EXPECT_EQ(Count(calls, "SavePage compgam.pw7"), 1);
          EXPECT_EQ(Count(calls, "StopMusic"), c.stopMusic);
          EXPECT_EQ(Count(calls, "RunTableDialog 3"), 1);
          EXPECT_EQ(calls.back(), "PostQuitMessage 0");
        });
    EXPECT_EQ(status, 0);
    auto file = book::ReadFile(dir / "compgam.pw7");
    ASSERT_EQ(file.size(), 304678u);
    EXPECT_EQ(file[6], 0);                               // clean mark
    EXPECT_EQ(file[1078 + (459 - 10) * 660 + 10], 117);  // the colouring
    fs::remove_all(dir);
  }
}

TEST(Input, BusyDropsInputAndTheCursorFollowsThePage) {
  book::BOOK_FOLDER dir;
  book::WriteDrawings(dir, {0, 1, 2, 3, 4, 5});
  int status = book::RunBook(
      dir,
      [](HeadlessHost& host, Script& script) {
        script
            .When(OnIntro,
                  [] {
                    HCURSOR before = hCurCurrent;
                    SendMessageA(hWndMain, WM_MOUSEMOVE, 0, MAKELPARAM(100, 100));
                    EXPECT_EQ(hCurCurrent, before);  // the intro keeps its cursor
                    EXPECT_EQ(ptPointer.x, 0);
                    LeaveTheIntro();
                  })
            .When(OnColouringScreen,
                  [] {
                    struct Case {
                      int x, y;
                      bool page;
                    };
                    const Case cases[] = {{69, 300, false},  {70, 70, true},   {729, 529, true},
                                          {730, 300, false}, {400, 69, false}, {400, 530, false},
                                          {5, 5, false}};
                    for (const Case& c : cases) {
                      SendMessageA(hWndMain, WM_MOUSEMOVE, 0,
                                   MAKELPARAM(static_cast<WORD>(c.x), static_cast<WORD>(c.y)));
                      EXPECT_EQ(hCurCurrent, c.page ? hCurEdit : hCurArrow) << c.x << "," << c.y;
                      EXPECT_EQ(ptPointer.x, c.x);
                      EXPECT_EQ(ptPointer.y, c.y);
                    }
                    EXPECT_EQ(SendMessageA(hWndMain, WM_TIMER, 1, 0), 0);
                    PostMessageA(hWndMain, WM_COMMAND, IDM_INFO, 0);
                  })
            .When([] { return bBusy == 1; },
                  [] {
                    POINT before = ptPointer;
                    BYTE pixel = *PagePixel(100, 100);
                    HCURSOR cursor = hCurCurrent;
                    SendMessageA(hWndMain, WM_COMMAND, IDM_NEXT_PAGE, 0);
                    SendMessageA(hWndMain, WM_CHAR, 'n', 0);
                    SendMessageA(hWndMain, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
                    SendMessageA(hWndMain, WM_LBUTTONDOWN, 0, MAKELPARAM(170, 170));
                    EXPECT_EQ(nCurrentPage, 0);
                    EXPECT_EQ(ptPointer.x, before.x);
                    EXPECT_EQ(hCurCurrent, cursor);
                    EXPECT_EQ(*PagePixel(100, 100), pixel);
                    EXPECT_EQ(bBusy, 1);
                    PostMessageA(GetActiveWindow(), WM_COMMAND, IDOK, 0);  // Done
                  })
            .When([] { return bBusy == 0 && GetActiveWindow() == hWndMain; },
                  [] {
                    EXPECT_EQ(nCurrentPage, 0);  // nothing dropped came back later
                    PostMessageA(hWndMain, WM_COMMAND, IDM_QUIT, 0);
                  });
        book::EndOnClosingScreen(host, script);
      },
      book::END::BY_THE_STEPS, [](HeadlessHost&, Script& script) { EXPECT_TRUE(script.Done()); });
  EXPECT_EQ(status, 0);
  fs::remove_all(dir);
}

// The ending of every modal operation: input queued meanwhile is dropped, other messages stay,
// and a mouse move at the pointer's place has the cursor chosen again.
TEST(Input, ModalEndingDropsQueuedInputAndRefreshesTheCursor) {
  book::BOOK_FOLDER dir;
  book::WriteDrawings(dir, {0});
  int status = book::RunBook(
      dir,
      [](HeadlessHost& host, Script& script) {
        script.When(OnIntro, LeaveTheIntro)
            .When(OnColouringScreen, [&host] { host.move(300, 250); })
            .Then([&host] {
              PostMessageA(hWndMain, WM_KEYDOWN, 'N', 0);
              PostMessageA(hWndMain, WM_CHAR, 'n', 0);
              PostMessageA(hWndMain, WM_LBUTTONDOWN, 0, MAKELPARAM(170, 170));
              PostMessageA(hWndMain, WM_USER + 5, 0, 0);
              // Both ends of the keyboard range (256-264) and the mouse range (512-521) go; the
              // numbers just outside them stay.
              for (UINT m : {256u, 264u, 512u, 521u, 255u, 265u, 511u, 522u})
                PostMessageA(hWndMain, m, 0, 0);
              DiscardQueuedInput(hWndMain);
              MSG msg;
              EXPECT_FALSE(PeekMessageA(&msg, hWndMain, 256, 264, PM_NOREMOVE));
              EXPECT_FALSE(PeekMessageA(&msg, hWndMain, 512, 521, PM_NOREMOVE));
              for (UINT m : {255u, 265u, 511u, 522u})
                EXPECT_TRUE(PeekMessageA(&msg, hWndMain, m, m, PM_REMOVE)) << m;
              EXPECT_TRUE(PeekMessageA(&msg, hWndMain, WM_USER + 5, WM_USER + 5, PM_REMOVE));
              ptPointer = {0, 0};
              RefreshPointerCursor(hWndMain);
              EXPECT_EQ(ptPointer.x, 300);
              EXPECT_EQ(ptPointer.y, 250);
              ASSERT_TRUE(PeekMessageA(&msg, hWndMain, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
              EXPECT_EQ(msg.lParam, MAKELPARAM(300, 250));
              host.request_close();
            });
        book::EndOnClosingScreen(host, script);
      },
      book::END::BY_THE_STEPS, [](HeadlessHost&, Script& script) { EXPECT_TRUE(script.Done()); });
  EXPECT_EQ(status, 0);
  fs::remove_all(dir);
}

// Closes the program from the intro, through the closing screen.
void CloseFromTheIntro(HeadlessHost& host, Script& script) {
  script.When(OnIntro, [&host] { host.request_close(); });
  book::EndOnClosingScreen(host, script);
}

// The stamp is the millisecond clock read as a signed 32-bit value, in tenths truncated toward
// zero, less the time origin: each row sits on a rounding edge or the sign's.
TEST(Diagnostics, LogStampCountsWholeTenthsOfTheSignedClock) {
  class FixedClock : public platform::core::Clock {
   public:
    std::uint64_t now_us() override { return ms * 1000; }
    void sleep_until_us(std::uint64_t) override {}
    std::uint64_t ms = 0;
  };
  struct Case {
    std::uint64_t ms;
    LONG base;
    const char* line;
  };
  const Case cases[] = {
      {99, 0, "0:  tick"},           {100, 0, "1:  tick"},  {199, 0, "1:  tick"},
      {200, 0, "2:  tick"},          {250, 3, "-1:  tick"}, {0x7FFFFFFFu, 0, "21474836:  tick"},
      {0xFFFFFF9Du, 0, "0:  tick"},   // -99 ms
      {0xFFFFFF39u, 0, "-1:  tick"},  // -199 ms: truncated, not rounded down to -2
      {0xFFFFFF38u, 0, "-2:  tick"},  // -200 ms
  };
  book::BOOK_FOLDER dir;
  const fs::path old = fs::current_path();
  fs::current_path(dir.path());
  FixedClock clock;
  platform::core::set_clock(&clock);
  const int wasLogging = bLogging;
  const LONG wasBase = dwLogBase;
  bLogging = 1;
  for (const Case& c : cases) {
    clock.ms = c.ms;
    dwLogBase = c.base;
    fs::remove("log.txt");
    EXPECT_EQ(LogMessage("%s", "tick"), 1);
    std::ifstream log("log.txt");
    std::string line;
    std::getline(log, line);
    EXPECT_EQ(line, c.line) << c.ms << " ms, origin " << c.base;
  }
  bLogging = wasLogging;
  dwLogBase = wasBase;
  platform::core::set_clock(nullptr);
  fs::current_path(old);
}

TEST(Diagnostics, LogIsWrittenOnlyWhenSwitchedOn) {
  for (int on : {0, 1}) {
    SCOPED_TRACE(on);
    book::BOOK_FOLDER dir;
    book::WriteDrawings(dir, {0});
    std::ofstream(dir / "log.txt.keep") << "";
    if (on) std::ofstream(dir / "log.txt") << "earlier run\n";
    int status = book::RunBook(
        dir,
        [on](HeadlessHost& host, Script& script) {
          bLogging = on;
          CloseFromTheIntro(host, script);
        },
        book::END::BY_THE_STEPS);
    EXPECT_EQ(status, 0);
    if (!on) {
      EXPECT_FALSE(fs::exists(dir / "log.txt"));
    } else {
      std::ifstream log(dir / "log.txt");
      std::string line;
      std::getline(log, line);
      EXPECT_EQ(line, "earlier run");  // appended, not replaced
      int lines = 0, midi = 0;
      // Each line: a tick count (it may be negative), a colon, two spaces, the call.
      auto call = [](const std::string& l) -> std::optional<std::string> {
        std::size_t i = l.starts_with('-') ? 1 : 0;
        const std::size_t digits = i;
        while (i < l.size() && l[i] >= '0' && l[i] <= '9') ++i;
        if (i == digits || l.compare(i, 3, ":  ") != 0) return std::nullopt;
        return l.substr(i + 3);
      };
      while (std::getline(log, line)) {
        const auto logged = call(line);
        ASSERT_TRUE(logged) << line;
        ++lines;
        if (*logged == "MidiManager.InitializedMIDI();") ++midi;
      }
      EXPECT_GE(lines, 2);  // the music start and at least one activation
      EXPECT_EQ(midi, 1);
    }
    fs::remove_all(dir);
  }
}

TEST(Diagnostics, AssertionBoxLetsTheUserGoOnOrEnd) {
  const std::string kText =
      "at line 97 in file Drawbrdr: \"DeleteObject ( HBMSave )\": OK to continue.";
  for (int answer : {IDOK, IDCANCEL}) {
    SCOPED_TRACE(answer);
    book::BOOK_FOLDER dir;
    book::WriteDrawings(dir, {0});
    int status = book::RunBook(
        dir,
        [&](HeadlessHost& host, Script& script) {
          host.set_message_box_policy(
              [answer](const platform::headless::MessageBoxRecord&) { return answer; });
          script.When(OnIntro, [&] {
            int beeps = host.beeps();
            AssertFailed("DeleteObject ( HBMSave )", "Drawbrdr", 97);
            EXPECT_GT(host.beeps(), beeps);
            auto boxes = host.message_boxes();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, kText);
            EXPECT_EQ(boxes[0].caption, "ASSERTION FAILURE");
            EXPECT_EQ(boxes[0].type, MB_OKCANCEL | MB_ICONSTOP | MB_TASKMODAL);
            EXPECT_EQ(IsWindow(hWndMain), answer == IDOK);
          });
          if (answer == IDOK) CloseFromTheIntro(host, script);
        },
        book::END::BY_THE_STEPS, [](HeadlessHost&, Script& script) { EXPECT_TRUE(script.Done()); });
    EXPECT_EQ(status, 0);
    fs::remove_all(dir);
  }
}

}  // namespace
