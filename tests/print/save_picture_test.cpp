// "Save as picture" through the whole program: the print dialog's picture destination gets the
// page alone at twice its size in the palette's exact colours, named after the page, and the
// parent is told where it went.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "platform/printing/destination.h"
#include "platform/printing/pdf/pdf.h"
#include "platform/printing/png/png.h"
#include "print/print.h"
#include "screen/screen.h"
#include "tests/support/book_run.h"

namespace {

using platform::headless::HeadlessHost;
namespace printing = platform::printing;

// True while bBusy is 1 and some window other than the main one is active. Both tests wait for
// this before pressing Return, so that the key reaches the dialog and not the colouring screen.
bool DialogUp() {
  return bBusy == 1 && GetActiveWindow() != hWndMain;
}

// The colours of the design's palette table: ink, paper, and family 1 shade 0 (index 29).
constexpr std::uint32_t kInkRgb = 0x000000;
// The picture keeps the paper's own grey, unlike the printed sheet, where uncoloured paper comes
// out white.
constexpr std::uint32_t kPaperRgb = 0xEFEFEF;
constexpr std::uint32_t kIndex29Rgb = 0x202022;

// The area the test's click fills, in page pixels: columns 302 to 357 and rows 202 to 259, upper
// bounds excluded. The click at (330, 230) falls well inside it.
bool InsideTheBox(int x, int y) {
  return x >= 302 && x < 358 && y >= 202 && y < 260;
}

TEST(SaveAsPicture, WritesThePageAtTwiceItsSizeInItsExactColours) {
  book::BOOK_FOLDER dir;
  book::WriteDrawings(dir, {0, 1, 2, 3, 4, 5});
  const std::filesystem::path pictures = dir / "Pictures";
  std::filesystem::create_directories(pictures);
  // The file name carries the local date, so the expected path is worked out here, before the run.
  std::time_t now = std::time(nullptr);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%d", std::localtime(&now));
  const std::filesystem::path expected = pictures / (std::string("Computer Game ") + date + ".png");

  const int status = book::RunBook(
      dir,
      [&](HeadlessHost& host, book::Script& script) {
        // The last argument replaces a value already set, so the picture lands in the test's
        // folder and not in the user's own.
        setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
        // With a single destination on offer, Return in the dialog is enough to choose it.
        printing::InstallDestinationSource([] {
          std::vector<std::unique_ptr<printing::Destination>> destinations;
          destinations.push_back(printing::png::SaveAsPicture());
          return destinations;
        });
        script.When(book::OnIntro, book::LeaveTheIntro)
            .When(book::OnColouringScreen,
                  [&host] {
                    // The colour is set directly instead of being picked on screen. The page
                    // starts 70 pixels in from the window's left and top, so the click at (400,
                    // 300) hits page pixel (330, 230). The next step waits until that pixel holds
                    // 29 and the main window is enabled before it types the print key.
                    nCurrentColour = 29;
                    host.click(70 + 330, 70 + 230);  // inside the box
                  })
            .When([] { return *PagePixel(330, 230) == 29 && IsWindowEnabled(hWndMain); },
                  [&host] { host.type("p"); })
            .When(DialogUp, [&host] { host.key(VK_RETURN); })
            .When([&host] { return !host.message_boxes().empty(); },
                  [&host, expected] {
                    const auto box = host.message_boxes().back();
                    EXPECT_EQ(box.text, "The picture was saved as\n" + expected.string());
                    EXPECT_EQ(box.caption, "Printing");
                    // Posted, not sent: the quit command waits in the queue until this step has
                    // returned.
                    PostMessageA(hWndMain, WM_COMMAND, IDM_QUIT, 0);
                  });
        book::EndOnClosingScreen(host, script);
      },
      book::END::BY_THE_STEPS,
      [](HeadlessHost&, book::Script& script) { EXPECT_TRUE(script.Done()); });
  EXPECT_EQ(status, 0);

  platform::core::Surface picture;
  ASSERT_TRUE(printing::png::ReadPng(expected.string(), picture)) << expected;
  // Twice the page's 660 x 460 pixels, with no frame around it and no quarter turn. The pixel loop
  // below relies on this size, hence ASSERT.
  ASSERT_EQ(picture.width, 1320);
  ASSERT_EQ(picture.height, 920);
  int wrong = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      // Integer halving maps each 2 x 2 block of the picture to one page pixel: columns 660 and
      // 661 both give 330, rows 460 and 461 both give 230.
      const int px = x / 2;
      const int py = y / 2;
      // Ink is tested first, so a line of the drawing that lies within the box's bounds is still
      // expected in black.
      const std::uint32_t want = book::Drawing(px, py) == INDEX_INK ? kInkRgb
                                 : InsideTheBox(px, py)             ? kIndex29Rgb
                                                                    : kPaperRgb;
      // The whole 32-bit value is compared, with no mask on the top byte. Each wrong pixel is
      // counted, but the first four alone are reported, to keep a badly wrong picture from
      // flooding the output.
      if (picture.at(x, y) != want && ++wrong < 5)
        ADD_FAILURE() << "picture pixel " << x << "," << y << " is " << std::hex << picture.at(x, y)
                      << ", not " << want;
    }
  }
  EXPECT_EQ(wrong, 0);
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// A printer that keeps what the job told it.
std::vector<printing::Document> gPrinted;
// It ignores the page itself and reports success, so the job ends as it would after a real print.
class RecordingPrinter final : public printing::Destination {
 public:
  std::string name() const override { return "Test printer"; }
  printing::PageSetup page_setup() const override {
    return printing::PageSetupForPaper(8.5, 11.0, 30);
  }
  bool submit(const platform::core::Surface&, const printing::PageSetup&,
              const printing::Document& document, const std::function<void()>&, std::string&,
              std::string&) override {
    // The document arrives by reference; a copy is kept so that a later step can look at it.
    gPrinted.push_back(document);
    return true;
  }
};

}  // namespace

// The book names the file of a destination that writes one, and only of such: a printer is
// handed no file, "Save as PDF" the book's word for a page and the time in the Documents folder.
TEST(SaveAsPdf, TheBookNamesTheFileInTheDocumentsFolderAndAPrinterGetsNone) {
  book::BOOK_FOLDER dir;
  book::WriteDrawings(dir, {0, 1, 2, 3, 4, 5});
  const std::filesystem::path documents = dir / "Papers";
  std::filesystem::create_directories(documents);
  // Set before the run starts, so that the folder is already in place when the book names its
  // file.
  setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
  const std::string documentsFolder = documents.string();

  const int status = book::RunBook(
      dir,
      [&](HeadlessHost& host, book::Script& script) {
        // Static, because the source below captures nothing and its count must outlast each call.
        // The first call sees 0 and offers the recording printer; later calls offer the PDF
        // destination. The two prints thus get different destinations as long as each dialog asks
        // the source once.
        static int opened = 0;
        printing::InstallDestinationSource([] {
          std::vector<std::unique_ptr<printing::Destination>> destinations;
          if (opened++ == 0)
            destinations.push_back(std::make_unique<RecordingPrinter>());
          else
            destinations.push_back(printing::pdf::SaveAsPdf());
          return destinations;
        });
        script.When(book::OnIntro, book::LeaveTheIntro)
            .When(book::OnColouringScreen, [&host] { host.type("p"); })
            .When(DialogUp, [&host] { host.key(VK_RETURN); })
            .When([] { return !gPrinted.empty() && IsWindowEnabled(hWndMain) && !bBusy; },
                  [&host] { host.type("p"); })
            .When(DialogUp, [&host] { host.key(VK_RETURN); })
            .When([&host] { return !host.message_boxes().empty(); },
                  [&host, documentsFolder] {
                    // The book's run is a process of its own: what the printer kept is seen here.
                    ASSERT_EQ(gPrinted.size(), 1u);
                    EXPECT_EQ(gPrinted[0].output, "") << "a printer writes no file";
                    const std::string said = host.message_boxes().back().text;
                    // Searching backwards from position 0 can match at the very start or not at
                    // all, so a result of 0 means "begins with". The rest of the name depends on
                    // the time and is left unchecked.
                    EXPECT_EQ(said.rfind("The page was saved as\n" + documentsFolder +
                                             "/Paintwick page 20",
                                         0),
                              0u)
                        << said;
                    PostMessageA(hWndMain, WM_COMMAND, IDM_QUIT, 0);
                  });
        book::EndOnClosingScreen(host, script);
      },
      book::END::BY_THE_STEPS,
      [](HeadlessHost&, book::Script& script) { EXPECT_TRUE(script.Done()); });
  EXPECT_EQ(status, 0);

  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(documents))
    files.push_back(entry.path());
  // One file after two prints shows that the printer's job left nothing in the folder. ASSERT also
  // guards the use of files[0] below.
  ASSERT_EQ(files.size(), 1u);
  const std::string name = files[0].filename().string();
  EXPECT_EQ(name.rfind("Paintwick page 20", 0), 0u) << name;
  EXPECT_EQ(files[0].extension(), ".pdf");
  std::filesystem::remove_all(dir);
}
