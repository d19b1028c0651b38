// The further pages in the ring: after the six and before a parent's own pages, with their
// titles on the plate, coloured and kept in the book folder like the six; and every page the
// build ships loads, turns and prints as the book's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "pages/pages.h"
#include "screen/screen.h"
#include "tests/screen/ring_test_support.h"
#include "tests/support/book_run.h"

namespace book {
namespace {

namespace fs = std::filesystem;

// The plate a little taller than the title row, where a title in lettering is drawn.
std::vector<std::uint32_t> PlateShown(const HeadlessHost& host) {
  std::vector<std::uint32_t> plate;
  for (int y = kTitleY - 2; y < kTitleY + kTitleH + 2; ++y)
    for (int x = kTitleX; x < kTitleX + kTitleW; ++x) plate.push_back(host.pixel(x, y) & 0xFFFFFF);
  return plate;
}

TEST(ExtraPages, FollowTheSixInTheirOrderAndComeBeforeOwnPages) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  // The first, second and last of the further pages; the others are not in this folder.
  WritePage(folder / "tower.pw7", MarkedPage(500), 1);
  WritePage(folder / "whale.pw7", MarkedPage(300), 1);
  WritePage(folder / "apple.pw7", MarkedPage(350), 1);
  // Own pages whose titles are those of two further pages, to compare the plates with.
  WritePage(folder / "own-001.pw7", MarkedPage(400), 1, "Big Whale");
  WritePage(folder / "own-002.pw7", MarkedPage(450), 1, "Fairy Tower");
  std::vector<std::vector<std::uint32_t>> plates(11);
  const int status = RunBook(folder, [&](HeadlessHost& host, Script&) {
    LeaveIntroByEnter(host);
    host.then([&] {
      EXPECT_EQ(nPageCount, 11);
      EXPECT_STREQ(PageFileName(6), "whale.pw7");
      EXPECT_STREQ(PageFileName(7), "apple.pw7");
      EXPECT_STREQ(PageFileName(8), "tower.pw7");
      EXPECT_STREQ(PageFileName(9), "own-001.pw7");
      EXPECT_STREQ(PageFileName(10), "own-002.pw7");
    });
    // Down from page 5 reaches the further pages, then the own pages, then page 0 again.
    for (int page = 1; page <= 5; ++page) host.then([&host] { PageDown(host); });
    const struct { int page, mark; } ring[] = {{6, 300}, {7, 350}, {8, 500}, {9, 400}, {10, 450}};
    for (const auto& step : ring) {
      host.then([&host] { PageDown(host); });
      host.then([&host, &plates, step] {
        EXPECT_EQ(nCurrentPage, step.page);
        EXPECT_EQ(ShownIndex(host, step.mark, 340), INDEX_INK) << "page " << step.page;
        plates[std::size_t(step.page)] = PlateShown(host);
      });
    }
    host.then([&host] { PageDown(host); });
    host.then([&] {
      EXPECT_EQ(nCurrentPage, 0);
      EXPECT_TRUE(host.message_boxes().empty()) << host.message_boxes()[0].text;
      // A further page's title is lettered on the plate as an own page's is.
      EXPECT_EQ(plates[6], plates[9]) << "whale.pw7 is called Big Whale";
      EXPECT_EQ(plates[8], plates[10]) << "tower.pw7 is called Fairy Tower";
      EXPECT_NE(plates[6], plates[7]);
      PageUp(host);  // from page 0 Up reaches the last own page, not a further page
    });
    host.then([&] { EXPECT_EQ(nCurrentPage, 10); });
  });
  EXPECT_EQ(status, 0);
}

TEST(ExtraPages, TheirColouringIsKeptInTheBookFolder) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  WritePage(folder / "whale.pw7", MarkedPage(300), 1);
  const int status = RunBook(folder, [&](HeadlessHost& host, Script&) {
    LeaveIntroByEnter(host);
    for (int page = 1; page <= 6; ++page) host.then([&host] { PageDown(host); });
    host.then([&] {
      ASSERT_EQ(nCurrentPage, 6);
      nCurrentColour = 29;
      host.click(70 + 200, 70 + 200);
    });
    host.then([&] {
      EXPECT_EQ(ShownIndex(host, 200, 200), 29);
      PageDown(host);  // leaves the page: saved
    });
    host.then([&] {
      EXPECT_EQ(nCurrentPage, 0);
      PAGE_BITS saved;
      int mark = -1;
      EXPECT_TRUE(ReadPage(folder / "whale.pw7", &saved, &mark));
      EXPECT_EQ(saved.at(200, 200), 29);
      EXPECT_EQ(saved.at(300, 340), INDEX_INK);
      EXPECT_EQ(mark, 0) << "no longer clean";
    });
  });
  EXPECT_EQ(status, 0);
  // The next start shows the colouring from the file.
  const int again = RunBook(folder, [&](HeadlessHost& host, Script&) {
    LeaveIntroByEnter(host);
    host.then([&] { PageUp(host); });
    host.then([&] {
      EXPECT_EQ(nCurrentPage, 6);
      EXPECT_EQ(ShownIndex(host, 200, 200), 29);
    });
  });
  EXPECT_EQ(again, 0);
}

// Every page file the build makes, in a book folder as the launcher fills it: the ring holds
// them all without a message, and each prints as the picture of its drawing, under its title.
TEST(ExtraPages, EveryShippedPageLoadsAndPrints) {
  BOOK_FOLDER folder;
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(PW_BOOK_DIR)) {
    if (entry.path().extension() != ".pw7") continue;
    fs::copy_file(entry.path(), folder / entry.path().filename().string());
    files.push_back(entry.path().filename().string());
  }
  ASSERT_GE(files.size(), 36u);
  std::vector<long> inkOnPage(files.size(), -1);
  std::vector<std::string> names(files.size()), titles(files.size());
  std::vector<SHEET> sheets;
  const int status = RunBook(folder, [&](HeadlessHost& host, Script&) {
    RecordSheets(&sheets);
    LeaveIntroByEnter(host);
    host.then([&] { EXPECT_EQ(nPageCount, int(files.size())); });
    for (std::size_t page = 0; page < files.size(); ++page) {
      host.then([&, page] {
        EXPECT_EQ(nCurrentPage, int(page));
        names[page] = PageFileName(nCurrentPage);
        titles[page] = CurrentPageTitle();
        long ink = 0;
        for (int y = 0; y < PAGE_HEIGHT; ++y)
          for (int x = 0; x < PAGE_WIDTH; ++x) ink += *PagePixel(x, y) == INDEX_INK;
        inkOnPage[page] = ink;
        host.type("p");
      });
      host.then([&host] { host.key(VK_RETURN); });  // the print dialog's OK
      host.then([&host] { PageDown(host); });
    }
    host.then([&] {  // the book runs in a process of its own: compare there
      EXPECT_EQ(nCurrentPage, 0) << "the ring came round";
      EXPECT_TRUE(host.message_boxes().empty()) << host.message_boxes()[0].text;
      ASSERT_EQ(sheets.size(), files.size());
      for (std::size_t page = 0; page < files.size(); ++page) {
        SCOPED_TRACE(names[page]);
        EXPECT_EQ(sheets[page].title, titles[page]);
        EXPECT_NE(titles[page], "My Own Page") << "a page of the book without its title";
        // The picture is the page at twice its size: four black pixels for each ink pixel.
        EXPECT_EQ(sheets[page].black, 4 * inkOnPage[page]);
        EXPECT_GT(inkOnPage[page], PAGE_WIDTH * PAGE_HEIGHT / 50);
      }
      EXPECT_EQ(names[6], "whale.pw7") << "the further pages follow the six";
    });
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace book
