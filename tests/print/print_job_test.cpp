// The Print command through the whole program: the print dialog, one page under the document's
// name, and the ending every modal operation has: what the child typed or clicked while the page
// was spooled has no effect, and the cursor follows the pointer again.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "platform/audio/sound_log.h"
#include "platform/printing/destination.h"
#include "platform/printing/printer_jobs.h"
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
              const printing::Document& document, const std::function<void()>& progress,
              std::string&, std::string&) override {
    spooled.title = document.name;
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

// The print dialog offers `PRINTER` alone.
template <class PRINTER>
void OfferOnly() {
  printing::InstallDestinationSource([] {
    std::vector<std::unique_ptr<printing::Destination>> destinations;
    destinations.push_back(std::make_unique<PRINTER>());
    return destinations;
  });
}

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
        OfferOnly<PrinterWithABusyChild>();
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

// A printer that counts the pages it was handed.
int nPagesTaken = 0;
class CountingPrinter final : public printing::Destination {
 public:
  std::string name() const override { return "Test printer"; }
  printing::PageSetup page_setup() const override {
    return printing::PageSetupForPaper(8.5, 11.0, 30);
  }
  bool submit(const platform::core::Surface&, const printing::PageSetup&,
              const printing::Document&, const std::function<void()>&, std::string&,
              std::string&) override {
    ++nPagesTaken;
    return true;
  }
};

using printing::JobCall;

struct FAILED_CALL {
  const char* name;
  std::optional<JobCall> fails;
  int pages;  // pages the printer is handed
};

void PrintTo(const FAILED_CALL& c, std::ostream* os) {
  *os << c.name;
}

class PrintJobCalls : public testing::TestWithParam<FAILED_CALL> {};

// The page is ended also when the document or the page failed to start; the document is ended,
// which hands the page to the printer, only when ending the page succeeded.
TEST_P(PrintJobCalls, TheDocumentIsEndedOnlyAfterTheEndedPage) {
  const FAILED_CALL& c = GetParam();
  book::BOOK_FOLDER dir;
  book::WriteDrawings(dir, {0, 1, 2, 3, 4, 5});
  const int status = book::RunBook(
      dir,
      [&c](HeadlessHost& host, book::Script& script) {
        nPagesTaken = 0;
        OfferOnly<CountingPrinter>();
        script.When(book::OnIntro, book::LeaveTheIntro)
            .When(book::OnColouringScreen,
                  [&host, &c] {
                    printing::ClearJobCallLog();
                    platform::audio::ClearSoundLog();
                    if (c.fails) printing::FailNextJobCall(*c.fails);
                    host.type("p");
                  })
            .When(PrintDialogUp, [&host] { host.key(VK_RETURN); })
            .When([] { return bBusy == 0 && !printing::JobCallLog().empty(); },
                  [&c] {
                    const auto log = printing::JobCallLog();
                    auto result = [&log](JobCall call) -> std::optional<int> {
                      for (const auto& record : log)
                        if (record.call == call) return record.result;
                      return std::nullopt;
                    };
                    EXPECT_EQ(log.front().call, JobCall::StartDoc);
                    ASSERT_TRUE(result(JobCall::EndPage).has_value()) << "the page is not ended";
                    const bool pageEnded = *result(JobCall::EndPage) > 0;
                    EXPECT_EQ(pageEnded, !c.fails);
                    EXPECT_EQ(result(JobCall::EndDoc).has_value(), pageEnded)
                        << (pageEnded ? "an ended page is not handed to the printer"
                                      : "a failed page is still handed to the printer");
                    EXPECT_EQ(nPagesTaken, c.pages);
                    EXPECT_TRUE(platform::audio::SoundLog().empty()) << "printing played a sound";
                    EXPECT_TRUE(IsWindowEnabled(hWndMain));
                    PostMessageA(hWndMain, WM_COMMAND, IDM_QUIT, 0);
                  });
        book::EndOnClosingScreen(host, script);
      },
      book::END::BY_THE_STEPS,
      [](HeadlessHost&, book::Script& script) { EXPECT_TRUE(script.Done()); });
  EXPECT_EQ(status, 0);
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(PrintJob, PrintJobCalls,
                         testing::Values(FAILED_CALL{"NothingFails", std::nullopt, 1},
                                         FAILED_CALL{"StartDocFails", JobCall::StartDoc, 0},
                                         FAILED_CALL{"StartPageFails", JobCall::StartPage, 0},
                                         FAILED_CALL{"EndPageFails", JobCall::EndPage, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
