// A parent's own pages (own-*.pw7) in the ring after the six: order, titles on the plate,
// colouring, saving and clearing, and a book that has nothing but own pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/app.h"
#include "pages/pages.h"
#include "platform/printing/destination.h"
#include "screen/screen.h"
#include "tests/screen/ring_test_support.h"
#include "tests/support/book_run.h"

namespace book {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint32_t> TitleRowShown(const HeadlessHost& host) {
  std::vector<std::uint32_t> row;
  for (int y = kTitleY; y < kTitleY + kTitleH; ++y)
    for (int x = kTitleX; x < kTitleX + kTitleW; ++x) row.push_back(host.pixel(x, y) & 0xFFFFFF);
  return row;
}

// How many pixels of the title row are the lettering's dark brown or close to it.
int LetteringPixels(const HeadlessHost& host) {
  int dark = 0;
  for (std::uint32_t p : TitleRowShown(host)) {
    const int r = int(p >> 16 & 255), g = int(p >> 8 & 255), b = int(p & 255);
    if (r < 140 && g < 100 && b < 60) ++dark;
  }
  return dark;
}

// The plate shows one of the six pages' titles.
bool ShowsATitleOfTheSix(const HeadlessHost& host) {
  for (const char* title :
       {"Computer Game", "Doll House", "Farm Set", "Stuffed Animals", "Tricycle", "Toy Train"})
    if (ScreenDiffersFromTitle(host, title) == 0) return true;
  return false;
}

std::string StoredTitle(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (d.size() < 14 + 1064 || d[54 + 3] != 'T' || d[54 + 7] != '1') return "";
  std::string title;
  for (int i = 2; i < 256 && d[54 + 4 * i + 3] != 0; ++i) title += d[54 + 4 * i + 3];
  return title;
}

TEST(OwnPages, JoinTheRingAfterTheSixInNameOrder) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  WritePage(folder / "own-010.pw7", MarkedPage(500), 1, "Ten");
  WritePage(folder / "own-002.pw7", MarkedPage(400), 1, "Jumpy");  // reaches below the row
  // Not pages of the ring: a save's temporary file, a folder, names without the "own-" part.
  WritePage(folder / "own-003.pw7.tmp", MarkedPage(300), 1);
  WritePage(folder / "own.pw7", MarkedPage(300), 1);
  WritePage(folder / "myown-4.pw7", MarkedPage(300), 1);
  fs::create_directory(folder / "own-005.pw7");
  const int status = RunBook(folder, [&](HeadlessHost& host, Script&) {
    LeaveIntroByEnter(host);
    host.then([&] {
      EXPECT_EQ(nPageCount, 8);
      EXPECT_STREQ(PageFileName(6), "own-002.pw7");
      EXPECT_STREQ(PageFileName(7), "own-010.pw7");
      PageUp(host);
    });
    // Up from page 0 reaches the last own page, then the one before it, then page 5.
    host.then([&] {
      EXPECT_EQ(nCurrentPage, 7);
      EXPECT_EQ(ShownIndex(host, 500, 340), INDEX_INK);
      EXPECT_NE(ShownIndex(host, 400, 340), INDEX_INK);
      PageUp(host);
    });
    host.then([&] {
      EXPECT_EQ(nCurrentPage, 6);
      EXPECT_EQ(ShownIndex(host, 400, 340), INDEX_INK);
      PageUp(host);
    });
    host.then([&] {
      EXPECT_EQ(nCurrentPage, 5);
      EXPECT_EQ(ScreenDiffersFromTitle(host, "Toy Train"), 0) << "page 5 shows its title again";
      // Nothing of the own page's lettering is left above or below the title's band: the plate
      // is as the frame's artwork has it (the bottom frame is its rows 70 to 139).
      EXPECT_EQ(ScreenDiffersFromBitmap(host, "TopBottomBorder", 330, 555, 140, 4, 330, 95), 0);
      EXPECT_EQ(ScreenDiffersFromBitmap(host, "TopBottomBorder", 330, 573, 140, 4, 330, 113), 0);
      PageDown(host);
    });
    host.then([&] {
      EXPECT_EQ(nCurrentPage, 6);
      PageDown(host);
    });
    host.then([&] {
      EXPECT_EQ(nCurrentPage, 7);
      PageDown(host);
    });
    // Down from the last own page comes round to page 0 with its own title.
    host.then([&] {
      EXPECT_EQ(nCurrentPage, 0);
      EXPECT_EQ(ScreenDiffersFromTitle(host, "Computer Game"), 0);
      EXPECT_TRUE(host.message_boxes().empty()) << host.message_boxes()[0].text;
    });
  });
  EXPECT_EQ(status, 0);
}

TEST(OwnPages, ShowTheirOwnTitleOnThePlate) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  WritePage(folder / "own-001.pw7", MarkedPage(400), 1, "Two");
  WritePage(folder / "own-002.pw7", MarkedPage(400), 1, "Ten");
  WritePage(folder / "own-003.pw7", MarkedPage(400), 1);  // no title stored
  WritePage(folder / "own-004.pw7", MarkedPage(400), 1, "My Own Page");
  WritePage(folder / "own-005.pw7", MarkedPage(400), 1,
            "A very long title that cannot fit the plate");  // 43 characters: not a title
  WritePage(folder / "own-006.pw7", MarkedPage(400), 1, "Grandma's big red tractor & hay");
  std::vector<std::vector<std::uint32_t>> rows(12);
  const int status = RunBook(folder, [&](HeadlessHost& host, Script&) {
    LeaveIntroByEnter(host);
    for (int page = 1; page <= 6; ++page) host.then([&host] { PageDown(host); });
    for (int page = 6; page < 12; ++page) {
      host.then([&host, &rows, page] {
        EXPECT_EQ(nCurrentPage, page);
        rows[std::size_t(page)] = TitleRowShown(host);
        EXPECT_FALSE(ShowsATitleOfTheSix(host)) << "page " << page;
        EXPECT_GT(LetteringPixels(host), 20) << "no lettering on page " << page;
        // The row stays plate colour at both ends, like the artwork's rows.
        const std::uint32_t plate = rows[std::size_t(page)][0];
        EXPECT_EQ(rows[std::size_t(page)][kTitleW - 1], plate);
        EXPECT_EQ(rows[std::size_t(page)][std::size_t(kTitleW * kTitleH - 1)], plate);
        InvalidateRect(hWndMain, nullptr, FALSE);
      });
      // Composing the whole screen again draws the same title as the turn did.
      host.then([&host, &rows, page] {
        EXPECT_EQ(TitleRowShown(host), rows[std::size_t(page)]) << "page " << page;
        PageDown(host);
      });
    }
    host.then([&] {  // the program runs in a child process: compare there
      EXPECT_NE(rows[6], rows[7]) << "two titles look alike";
      EXPECT_EQ(rows[8], rows[9]) << "a page without a title is called My Own Page";
      EXPECT_EQ(rows[10], rows[8]) << "an overlong stored title is no title";
      EXPECT_NE(rows[11], rows[8]);
    });
  });
  EXPECT_EQ(status, 0);
}

TEST(OwnPages, AreColouredSavedAndClearedLikeTheSix) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  WritePage(folder / "own-001.pw7", MarkedPage(400), 1, "Tractor");
  const int status = RunBook(folder, [&](HeadlessHost& host, Script&) {
    LeaveIntroByEnter(host);
    host.then([&] { PageUp(host); });
    host.then([&] {
      EXPECT_EQ(nCurrentPage, 6);
      host.click(70 + 200, 70 + 200);
    });
    host.then([&] {
      EXPECT_EQ(ShownIndex(host, 200, 200), 29);
      EXPECT_EQ(PageHeader.bfReserved1, 0);
      PageDown(host);  // leaves the own page: saved
    });
    host.then([&] {
      EXPECT_EQ(nCurrentPage, 0);
      PAGE_BITS saved;
      int mark = -1;
      EXPECT_TRUE(ReadPage(folder / "own-001.pw7", &saved, &mark));
      EXPECT_EQ(saved.at(200, 200), 29);
      EXPECT_EQ(saved.at(400, 340), INDEX_INK);
      EXPECT_EQ(mark, 0);
      EXPECT_EQ(fs::file_size(folder / "own-001.pw7"), 304678u);
      EXPECT_EQ(StoredTitle(folder / "own-001.pw7"), "Tractor") << "the save kept the title";
      PageUp(host);
    });
    host.then([&] {
      EXPECT_EQ(ShownIndex(host, 200, 200), 29) << "the colouring came back from the file";
      host.type("c");
    });
    host.then([&] {
      EXPECT_EQ(ShownIndex(host, 200, 200), INDEX_PAPER);
      EXPECT_EQ(PageHeader.bfReserved1, 1);
    });
  });
  EXPECT_EQ(status, 0);
  // Closing saves the cleared own page with its title.
  PAGE_BITS saved;
  int mark = -1;
  EXPECT_TRUE(ReadPage(folder / "own-001.pw7", &saved, &mark));
  EXPECT_EQ(saved.at(200, 200), INDEX_PAPER);
  EXPECT_EQ(mark, 1);
  EXPECT_EQ(StoredTitle(folder / "own-001.pw7"), "Tractor");
}

TEST(OwnPages, APictureOfAnOwnPageIsNamedAfterItsTitle) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  WritePage(folder / "own-001.pw7", MarkedPage(400), 1, "Tractor");
  WritePage(folder / "own-002.pw7", MarkedPage(400), 1);
  std::vector<SHEET> sheets;
  const int status = RunBook(folder, [&](HeadlessHost& host, Script&) {
    RecordSheets(&sheets);
    LeaveIntroByEnter(host);
    for (int page : {7, 6, 5}) {
      host.then([&host] { PageUp(host); });
      host.then([&host, page] {
        EXPECT_EQ(nCurrentPage, page);
        host.type("p");
      });
      host.then([&host] { host.key(VK_RETURN); });  // the print dialog's OK
    }
    host.then([&] {
      std::vector<std::string> titles;
      for (const SHEET& sheet : sheets) titles.push_back(sheet.title);
      EXPECT_EQ(titles, (std::vector<std::string>{"My Own Page", "Tractor", "Toy Train"}));
    });
  });
  EXPECT_EQ(status, 0);
}

TEST(OwnPages, ABookOfOwnPagesAloneStartsOnTheFirstOfThem) {
  BOOK_FOLDER folder;
  WritePage(folder / "own-001.pw7", MarkedPage(400), 1, "Only");
  const int status = RunBook(folder, [&](HeadlessHost& host, Script&) {
    LeaveIntroByEnter(host);
    host.then([&] {
      EXPECT_EQ(host.message_boxes().size(), 6u) << "the six missing pages are reported";
      EXPECT_EQ(nCurrentPage, 6);
      EXPECT_EQ(ShownIndex(host, 400, 340), INDEX_INK);
      EXPECT_FALSE(ShowsATitleOfTheSix(host));
      PageDown(host);
    });
    // The ring holds the six (all missing) and this page: a turn comes back to it.
    host.then([&] {
      EXPECT_EQ(host.message_boxes().size(), 12u);
      EXPECT_EQ(nCurrentPage, 6);
    });
  });
  EXPECT_EQ(status, 0);
}

// A title in UTF-8, as paintwick-import stores one that is not plain ASCII ("T2" marks it).
void WriteUtf8TitledPage(const fs::path& file, const std::string& title) {
  WritePage(file, MarkedPage(400), 1, title);
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(54 + 4 * 1 + 3);
  f.put('2');
}

// Titles beyond plain ASCII are lettered with every character: the diaeresis, the curly
// apostrophe, Ł's stroke, Greek; a title stored in Latin-1 by an older import shows its own.
TEST(OwnPages, LetterUtf8TitlesWithEveryCharacterAndLatin1OnesAsBefore) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  WritePage(folder / "own-001.pw7", MarkedPage(400), 1, "Zoe's cat");
  WriteUtf8TitledPage(folder / "own-002.pw7", "Zo\xC3\xAB\xE2\x80\x99s cat");
  WriteUtf8TitledPage(folder / "own-003.pw7", "Zo\xC3\xAB's cat");
  WritePage(folder / "own-004.pw7", MarkedPage(400), 1, "Zo\xEB's cat");  // Latin-1, "T1"
  WritePage(folder / "own-005.pw7", MarkedPage(400), 1, "Lukasz");
  WriteUtf8TitledPage(folder / "own-006.pw7", "\xC5\x81ukasz");
  std::vector<std::vector<std::uint32_t>> rows(12);
  std::vector<int> ink(12);
  const int status = RunBook(folder, [&](HeadlessHost& host, Script&) {
    LeaveIntroByEnter(host);
    for (int page = 1; page <= 6; ++page) host.then([&host] { PageDown(host); });
    for (int page = 6; page < 12; ++page)
      host.then([&host, &rows, &ink, page] {
        EXPECT_EQ(nCurrentPage, page);
        rows[std::size_t(page)] = TitleRowShown(host);
        EXPECT_GT(LetteringPixels(host), 20) << "page " << page;
        // Lettered pixels (any not of the plate) of the whole band an own title has, accents
        // above the row too.
        const std::uint32_t plate = host.pixel(338, 559) & 0xFFFFFF;
        int lettered = 0;
        for (int y = 559; y < 573; ++y)
          for (int x = 338; x < 462; ++x) lettered += (host.pixel(x, y) & 0xFFFFFF) != plate;
        ink[std::size_t(page)] = lettered;

        PageDown(host);
      });
    host.then([&] {
      EXPECT_NE(rows[6], rows[8]) << "ë is not e";
      EXPECT_GT(ink[8], ink[6]) << "ë has the dots e lacks";
      EXPECT_NE(rows[7], rows[8]) << "the curly apostrophe is drawn";
      EXPECT_EQ(rows[9], rows[8]) << "the same title in Latin-1 from an older import";
      EXPECT_NE(rows[11], rows[10]) << "\u0141 is not L";
      EXPECT_GT(ink[11], ink[10]) << "\u0141 has its stroke";
    });
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace book
