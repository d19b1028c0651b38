// Every dialog, nested or not, leaves nothing behind when it closes: neither its template's
// memory nor a drawing object.
#include <gtest/gtest.h>

#include "app/app.h"
#include "dialogs/dialogs.h"
#include "tests/app/trace.h"
#include "tests/support/book_run.h"

namespace {

// Drives one run of the program through the info dialog, two dialogs opened from it and the
// closing screen, then compares the counts recorded around each. Commands are posted, not sent, so
// a step returns without waiting for the dialog it opens, and the next step's condition watches
// the active window instead.
constexpr int IDC_ABOUT = 110;
constexpr int IDC_PRINT_OPTIONS = 111;

// Null while the main window is active, so the result doubles as the test for an open dialog.
HWND ActiveDialog() {
  return GetActiveWindow() != hWndMain ? GetActiveWindow() : nullptr;
}

TEST(DialogRuns, EachDialogLeavesNoMemoryAndNoDrawingObject) {
  book::BOOK_FOLDER dir;
  book::WriteDrawings(dir, {0});
  const int status = book::RunBook(
      dir,
      [](platform::headless::HeadlessHost& host, book::Script& script) {
        // Static, so that the captureless lambdas below can name it and it outlives this setup
        // function.
        static HWND info;
        script.When(book::OnIntro, book::LeaveTheIntro)
            .When(book::OnColouringScreen, [] { PostMessageA(hWndMain, WM_COMMAND, IDM_INFO, 0); })
            .When(ActiveDialog,
                  [] {
                    // Kept so that later steps can tell a nested dialog from the return to this
                    // one.
                    info = ActiveDialog();
                    PostMessageA(info, WM_COMMAND, IDC_ABOUT, 0);
                  })
            .When([] { return ActiveDialog() != info; }, [&host] { host.key(VK_ESCAPE); })
            .When([] { return ActiveDialog() == info; },
                  [] { PostMessageA(info, WM_COMMAND, IDC_PRINT_OPTIONS, 0); })
            .When([] { return ActiveDialog() != info; }, [&host] { host.key(VK_RETURN); })
            .When([] { return ActiveDialog() == info; }, [&host] { host.key(VK_RETURN); })
            .When([] { return !ActiveDialog(); },
                  [] { PostMessageA(hWndMain, WM_COMMAND, IDM_QUIT, 0); });
        book::EndOnClosingScreen(host, script);
      },
      book::END::BY_THE_STEPS,
      [](platform::headless::HeadlessHost&, book::Script& script) {
        EXPECT_TRUE(script.Done());
        const auto& runs = trace::DialogRuns();
        // A wrong count returns here, before the loop could index past the four entries of the
        // expected order.
        ASSERT_EQ(runs.size(), 4u);
        // The nested ones end first.
        const int order[] = {DLG_ABOUT, DLG_PRINT_OPTIONS, DLG_INFO, DLG_CLOSING};
        for (std::size_t i = 0; i < runs.size(); ++i) {
          SCOPED_TRACE(runs[i].index);
          EXPECT_EQ(runs[i].index, order[i]);
          EXPECT_EQ(runs[i].blocksAfter, runs[i].blocksBefore);
          EXPECT_EQ(runs[i].drawingObjectsAfter, runs[i].drawingObjectsBefore);
        }
      });
  EXPECT_EQ(status, 0);
  std::filesystem::remove_all(dir);
}

}  // namespace
