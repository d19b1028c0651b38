// The Print command through the whole program: the print dialog, one page under the document's
// name, and the ending every modal operation has: what the child typed or clicked while the page
// was spooled has no effect, and the cursor follows the pointer again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "platform/printing/destination.h"
#include "print/print.h"
#include "tests/support/book_run.h"

namespace {

using platform::headless::HeadlessHost;
namespace printing = platform::printing;

// What the program was like while its page was being spooled.
struct SPOOLED {
  std::string title;
  int pages = 0;
  int inkPixels = 0;
  bool busy = false;
  bool windowDisabled = false;
  bool hourglass = false;
};
SPOOLED spooled;
HeadlessHost* pHost = nullptr;

// A printer that takes the page at once, with the child pressing keys and clicking meanwhile.
class PrinterWithABusyChild final : public printing::Destination {
 public:
  std::string name() const override { return "Test printer"; }
  printing::PageSetup page_setup() const override {
    return printing::PageSetupForPaper(8.5, 11.0, 30);  // a small raster keeps the test quick
  }
  bool submit(const platform::core::Surface& page, const printing::PageSetup&,
              const std::string& title, const std::function<void()>& progress, std::string&,
              std::string&) override {
    spooled.title = title;
    ++spooled.pages;
    for (std::uint32_t pixel : page.pixels) spooled.inkPixels += (pixel & 0xFFFFFF) == 0;
    spooled.busy = bBusy == 1;
    spooled.windowDisabled = !IsWindowEnabled(hWndMain);
    spooled.hourglass = hCurCurrent == hCurWait;
    // The next page, Clear, and a fill on the paper: some taken by the job's abort procedure,
    // the rest still waiting when the job ends.
    pHost->key(VK_NEXT);
    pHost->type("c");
    pHost->click(70 + 300, 70 + 300);
    progress();
    pHost->key(VK_NEXT);
    pHost->type("c");
    pHost->click(70 + 300, 70 + 300);
    return true;
  }
};

bool PrintDialogUp() {
  return bBusy == 1 && GetActiveWindow() != hWndMain;
}

TEST(PrintJob, InputWhileSpoolingHasNoEffectAndTheCursorIsChosenAgain) {
  book::BOOK_FOLDER dir;
  book::WriteDrawings(dir, {0, 1, 2, 3, 4, 5});
  const int status = book::RunBook(
      dir,
      [](HeadlessHost& host, book::Script& script) {
        pHost = &host;
        printing::InstallDestinationSource([] {
          std::vector<std::unique_ptr<printing::Destination>> destinations;
          destinations.push_back(std::make_unique<PrinterWithABusyChild>());
          return destinations;
        });
        script.When(book::OnIntro, book::LeaveTheIntro)
            .When(book::OnColouringScreen,
                  [&host] {
                    PageHeader.bfReserved1 = 0;  // coloured: Clear would wipe it
                    host.move(30, 300);          // the frame: the arrow
                    host.type("p");
                  })
            .When(PrintDialogUp, [&host] { host.key(VK_RETURN); })
            .When([] { return spooled.pages == 1 && bBusy == 0; },
                  [] {
                    EXPECT_EQ(spooled.title, "Paintwick: Printing");
                    EXPECT_GT(spooled.inkPixels, 0);  // the framed page is on the sheet
                    EXPECT_TRUE(spooled.busy);
                    EXPECT_TRUE(spooled.windowDisabled);
                    EXPECT_TRUE(spooled.hourglass);
                    // Nothing typed or clicked meanwhile happened, then or later.
                    EXPECT_EQ(nCurrentPage, 0);
                    EXPECT_EQ(PageHeader.bfReserved1, 0);
                    EXPECT_EQ(*PagePixel(300, 300), INDEX_PAPER);
                    EXPECT_TRUE(IsWindowEnabled(hWndMain));
                    EXPECT_EQ(GetFocus(), hWndMain);
                    // The pointer is over the page now: the page cursor.
                    EXPECT_EQ(ptPointer.x, 370);
                    EXPECT_EQ(ptPointer.y, 370);
                    EXPECT_EQ(hCurCurrent, hCurEdit);
                    PostMessageA(hWndMain, WM_COMMAND, IDM_QUIT, 0);
                  });
        book::EndOnClosingScreen(host, script);
      },
      book::END::BY_THE_STEPS,
      [](HeadlessHost&, book::Script& script) {
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(spooled.pages, 1);
      });
  EXPECT_EQ(status, 0);
  std::filesystem::remove_all(dir);
}

}  // namespace
