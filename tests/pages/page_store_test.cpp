// Loading and saving pages: the 1-bit and 8-bit forms, what is refused and why, and saves that
// never damage the page file on disk.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <random>

#include "app/app.h"
#include "platform/host/headless/host.h"
#include "tests/pages/page_folder_test_support.h"
#include "tests/support/designed_colours.h"
#include "tests/support/page_file.h"

namespace fs = std::filesystem;
using book::PAGE_FIELDS;

namespace {

class PageStore : public PAGE_FOLDER_TEST {
 protected:
  // Puts a recognisable 8-bit page into memory, as if loaded.
  void LoadMarkerPage() {
    book::WriteFile("marker.pw7", book::BuildPageFile(PAGE_FIELDS{.bitCount = 8}, [](int x, int y) {
                      return static_cast<BYTE>(1 + (x + y) % 224);
                    }));
    ASSERT_EQ(LoadPage("marker.pw7"), 1);
    host.clear_message_boxes();
  }

  // What lies in the folder besides the page files of the test.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
      const std::string name = entry.path().filename();
      if (name.size() < 4 || name.compare(name.size() - 4, 4, ".pw7") != 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(PageStore, LineDrawingBecomesAWorkingPage) {
  // Ink at the top-left pixel and along row 100; the padding bits of every row are ink bits
  // and must not show anywhere.
  auto ink = [](int x, int y) { return (x == 0 && y == 0) || y == 100 ? INDEX_INK : INDEX_PAPER; };
  // The image size of a line drawing means nothing and must not get it refused.
  book::WriteFile("compgam.pw7",
                  book::BuildPageFile(PAGE_FIELDS{.cleanMark = 1, .sizeImage = 12345}, ink));
  ASSERT_EQ(LoadPage("compgam.pw7"), 1);
  EXPECT_TRUE(host.message_boxes().empty());

  EXPECT_EQ(lpDib[302940], INDEX_INK);  // page pixel (0, 0): the top row is stored last
  EXPECT_EQ(lpDib[659], INDEX_PAPER);   // page pixel (659, 459)
  for (int y = 0; y < PAGE_HEIGHT; ++y)
    for (int x = 0; x < PAGE_WIDTH; ++x) ASSERT_EQ(*PagePixel(x, y), ink(x, y)) << x << "," << y;

  const BITMAPINFOHEADER& bi = PageInfo.bmiHeader;
  EXPECT_EQ(bi.biBitCount, 8);
  EXPECT_EQ(bi.biClrUsed, 0u);
  EXPECT_EQ(bi.biSizeImage, static_cast<DWORD>(PAGE_BYTES));
  // The header is packed: copy its fields out before the comparisons take their address.
  const DWORD offBits = PageHeader.bfOffBits;
  const DWORD size = PageHeader.bfSize;
  const WORD cleanMark = PageHeader.bfReserved1;
  const WORD reserved2 = PageHeader.bfReserved2;
  EXPECT_EQ(offBits, 1078u);
  EXPECT_EQ(size, 304678u);
  EXPECT_EQ(cleanMark, 1);
  EXPECT_EQ(reserved2, 0x1234);
  for (int i = 0; i < 256; ++i) {  // the file's own two-colour table is not used
    EXPECT_EQ(PageInfo.bmiColors[i].rgbRed, MasterPalette[i].red) << i;
    EXPECT_EQ(PageInfo.bmiColors[i].rgbBlue, MasterPalette[i].blue) << i;
  }
}

TEST_F(PageStore, SavedLineDrawingIsAWorkingPageThatLoadsTheSame) {
  auto ink = [](int x, int y) { return (x * 7 + y * 3) % 11 == 0 ? INDEX_INK : INDEX_PAPER; };
  book::WriteFile("farmset.pw7", book::BuildPageFile(PAGE_FIELDS{.cleanMark = 1}, ink));
  ASSERT_EQ(LoadPage("farmset.pw7"), 1);
  std::vector<BYTE> pixels(lpDib, lpDib + PAGE_BYTES);
  PAGE_INFO info = PageInfo;

  ASSERT_EQ(SavePage("farmset.pw7"), 1);
  std::vector<BYTE> file = book::ReadFile("farmset.pw7");
  ASSERT_EQ(file.size(), 304678u);
  EXPECT_FALSE(fs::exists("farmset.pw7.tmp"));
  auto u16 = [&](int at) { return file[at] | file[at + 1] << 8; };
  auto u32 = [&](int at) { return static_cast<DWORD>(u16(at) | u16(at + 2) << 16); };
  EXPECT_EQ(file[0], 0x50);
  EXPECT_EQ(file[1], 0x37);
  EXPECT_EQ(u32(2), 304678u);
  EXPECT_EQ(u16(6), 1);
  EXPECT_EQ(u16(8), 0x1234);
  EXPECT_EQ(u32(10), 1078u);
  EXPECT_EQ(u16(28), 8);
  EXPECT_EQ(u32(34), 303600u);
  EXPECT_EQ(u32(46), 0u);
  EXPECT_EQ(file[54 + 4 * 225 + 2], 239);  // paper, red

  std::fill(lpDib, lpDib + PAGE_BYTES, 7);
  ASSERT_EQ(LoadPage("farmset.pw7"), 1);
  EXPECT_EQ(std::vector<BYTE>(lpDib, lpDib + PAGE_BYTES), pixels);
  EXPECT_EQ(std::memcmp(&PageInfo, &info, sizeof info), 0);
  EXPECT_TRUE(host.message_boxes().empty());
}

TEST_F(PageStore, MissingFileIsReportedByName) {
  EXPECT_EQ(LoadPage("dollhous.pw7"), 0);
  const auto boxes = host.message_boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "The file dollhous.pw7 is missing.");
  EXPECT_EQ(boxes[0].caption, "Paintwick");
  EXPECT_EQ(boxes[0].type, MB_ICONWARNING | MB_OK);
}

// Every file that does not fit the buffers, or is cut short, is refused before a pixel is read,
// and the page in memory stays as it was.
TEST_F(PageStore, FilesThatDoNotFitAreRefusedAndThePageSurvives) {
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
  };
  auto eight = [](PAGE_FIELDS f) {
    f.bitCount = 8;
    return book::BuildPageFile(f, book::AllPaper);
  };
  auto one = [](PAGE_FIELDS f) { return book::BuildPageFile(f, book::AllPaper); };  // as given
  std::vector<BYTE> cutEight = eight({});
  cutEight.resize(200000);
  std::vector<BYTE> cutEightByOne = eight({});
  cutEightByOne.pop_back();
  std::vector<BYTE> cutOne = one({});
  cutOne.resize(cutOne.size() - 1);
  std::vector<BYTE> lateOffset = eight({.offBits = 2000});  // right length, pixels start late
  lateOffset.resize(PAGE_FILE_BYTES);
  std::vector<BYTE> outside = one({.offBits = 400000});
  outside.resize(62 + PAGE_ROW_BYTES_1BIT * PAGE_HEIGHT);
  std::vector<BYTE> headerOnly = eight({});
  headerOnly.resize(20);
  const Case cases[] = {
      {"an ordinary bitmap", one({.magic = 0x4D42})},
      {"first magic byte one off", one({.magic = 0x3751})},
      {"second magic byte one off", one({.magic = 0x3850})},
      {"8-bit cut short", cutEight},
      {"8-bit cut short by a byte", cutEightByOne},
      {"1-bit cut short by a byte", cutOne},
      {"only part of the header", headerOnly},
      {"too wide", one({.width = 640})},
      {"a column narrow", one({.width = PAGE_WIDTH - 1})},
      {"a column wide", eight({.width = PAGE_WIDTH + 1})},
      {"too tall", eight({.height = 480})},
      {"a row short", eight({.height = PAGE_HEIGHT - 1})},
      {"a row tall", one({.height = PAGE_HEIGHT + 1})},
      {"top-down rows", one({.height = -PAGE_HEIGHT})},
      {"two planes", one({.planes = 2})},
      {"4-bit", one({.bitCount = 4})},
      {"24-bit", one({.bitCount = 24})},
      {"compressed", eight({.compression = 1})},
      {"wrong image size", eight({.sizeImage = 303604})},
      {"image size a byte short", eight({.sizeImage = 303599})},
      {"pixels past the end", lateOffset},
      {"pixel offset outside the file", outside},
      {"a larger info header", eight({.infoSize = 108})},
  };
  LoadMarkerPage();
  std::vector<BYTE> pixels(lpDib, lpDib + PAGE_BYTES);
  BITMAPFILEHEADER header = PageHeader;
  PAGE_INFO info = PageInfo;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    book::WriteFile("stuffed.pw7", c.bytes);
    host.clear_message_boxes();
    EXPECT_EQ(LoadPage("stuffed.pw7"), 0);
    const auto boxes = host.message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "This is not a Paintwick page.");
    EXPECT_EQ(boxes[0].caption, "Paintwick");
    EXPECT_EQ(boxes[0].type, MB_OK);
    EXPECT_EQ(std::memcmp(&PageHeader, &header, sizeof header), 0);
    EXPECT_EQ(std::memcmp(&PageInfo, &info, sizeof info), 0);
    EXPECT_EQ(std::memcmp(lpDib, pixels.data(), PAGE_BYTES), 0);
  }
}

TEST_F(PageStore, EightBitPageKeepsItsOwnColourTable) {
  std::vector<BYTE> file =
      book::BuildPageFile(PAGE_FIELDS{.cleanMark = 0, .bitCount = 8},
                          [](int x, int) { return static_cast<BYTE>(x % 226); });
  book::WriteFile("tricycle.pw7", file);
  ASSERT_EQ(LoadPage("tricycle.pw7"), 1);
  EXPECT_EQ(std::memcmp(&PageInfo, &file[14], sizeof PageInfo), 0);
  EXPECT_EQ(std::memcmp(lpDib, &file[1078], PAGE_BYTES), 0);
  EXPECT_EQ(PageHeader.bfReserved1, 0);
}

// The platform's save runs on the real file system with each error it can meet; the page store
// tells the parent once per page which one it was, in the book's own words, and keeps the
// colouring until a later save gets it into the file.
TEST_F(PageStore, FailedSaveIsToldOnceAndTheColouringKept) {
  struct Case {
    const char* what;
    const char* page;
    std::function<void()> breakIt, mendIt;
    const char* text;
  };
  const Case cases[] = {
      {"disk full", "kept-full.pw7", [] { FileFaultAfterBytes(5000, FILE_FAULT_DISK_FULL); },
       [] { FileFaultAfterBytes(0, FILE_FAULT_NONE); },
       "The page kept-full.pw7 could not be saved because the disk is full. Please free some disk "
       "space. The book keeps the colouring while it stays open and saves it when the page is "
       "left again."},
      {"input/output error", "kept-io.pw7",
       [] { FileFaultAfterBytes(300000, FILE_FAULT_IO_ERROR); },
       [] { FileFaultAfterBytes(0, FILE_FAULT_NONE); },
       "The page kept-io.pw7 could not be saved because the disk reported an error. Please check "
       "the disk. The book keeps the colouring while it stays open and saves it when the page is "
       "left again."},
      // Something that is no page file stands under the page's name.
      {"a folder in its place", "kept-folder.pw7",
       [] {
         fs::rename("kept-folder.pw7", "kept-folder.pw7.saved");
         fs::create_directory("kept-folder.pw7");
       },
       [] {
         fs::remove("kept-folder.pw7");
         fs::rename("kept-folder.pw7.saved", "kept-folder.pw7");
       },
       "The page kept-folder.pw7 could not be saved because a folder or a special file has its "
       "name in the book folder. The book keeps the colouring while it stays open and saves it "
       "when the page is left again."},
      // A parent made the page read-only: root, who may write anything, leaves it alone too.
      {"read-only", "kept-read-only.pw7",
       [] { fs::permissions("kept-read-only.pw7", static_cast<fs::perms>(0444)); },
       [] { fs::permissions("kept-read-only.pw7", static_cast<fs::perms>(0644)); },
       "The page kept-read-only.pw7 could not be saved because its file is read-only. The book "
       "keeps the colouring while it stays open and saves it when the page is left again, once "
       "the file may be written."},
  };
  book::WriteFile("other.pw7", book::BuildPageFile(PAGE_FIELDS{}, book::AllPaper));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<BYTE> old = book::BuildPageFile(PAGE_FIELDS{.bitCount = 8}, book::AllPaper);
    book::WriteFile(c.page, old);
    ASSERT_EQ(LoadPage(c.page), 1);
    *PagePixel(5, 5) = 42;  // the child's colouring
    host.clear_message_boxes();

    c.breakIt();
    EXPECT_EQ(StorePage(c.page), 0);
    auto boxes = host.message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].caption, "Paintwick");
    EXPECT_EQ(boxes[0].type, MB_ICONWARNING | MB_OK);

    ASSERT_EQ(LoadPage("other.pw7"), 1);  // another page is shown...
    EXPECT_EQ(*PagePixel(5, 5), INDEX_PAPER);
    ASSERT_EQ(LoadPage(c.page), 1);  // ...and turning back shows the colouring, not the file
    EXPECT_EQ(*PagePixel(5, 5), 42);
    EXPECT_EQ(StorePage(c.page), 0);  // still failing: the parent knows already
    EXPECT_EQ(host.message_boxes().size(), 1u);
    ASSERT_EQ(LoadPage("other.pw7"), 1);
    c.mendIt();
    if (fs::is_regular_file(c.page)) {
      EXPECT_EQ(book::ReadFile(c.page), old);
    }

    // Leaving any page tries the kept ones again; saved, the page is no longer kept.
    EXPECT_EQ(StorePage("other.pw7"), 1);
    std::vector<BYTE> file = book::ReadFile(c.page);
    ASSERT_EQ(file.size(), static_cast<std::size_t>(PAGE_FILE_BYTES));
    EXPECT_EQ(file[1078 + (PAGE_HEIGHT - 1 - 5) * PAGE_WIDTH + 5], 42);
    book::WriteFile(c.page, old);
    ASSERT_EQ(LoadPage(c.page), 1);
    EXPECT_EQ(*PagePixel(5, 5), INDEX_PAPER);
    EXPECT_EQ(host.message_boxes().size(), 1u);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
  }
}

// Leaving a page nobody changed writes nothing: its file stays byte for byte what it was, in
// whatever form (a line drawing stays 1-bit), and a file or folder that cannot be written costs
// no message. A change of the clean mark alone is a change.
TEST_F(PageStore, UntouchedPagesKeepTheirFilesByteForByte) {
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
  };
  std::vector<BYTE> late = book::BuildPageFile(PAGE_FIELDS{.bitCount = 8, .offBits = 2048},
                                               [](int x, int) { return BYTE(1 + x % 224); });
  late.resize(late.size() + 300, 0xAB);  // bytes after the pixels, as another program may leave
  const Case cases[] = {
      {"a blank line drawing", book::BuildPageFile(PAGE_FIELDS{}, book::AllPaper)},
      {"a coloured working page",
       book::BuildPageFile(PAGE_FIELDS{.cleanMark = 0, .bitCount = 8},
                           [](int x, int y) { return BYTE((x * y) % 226); })},
      {"pixels at another offset", late},
      {"an own page with its title",
       book::BuildPageFile(PAGE_FIELDS{.title = "Our cat"}, book::AllPaper)},
  };
  for (const bool writable : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (writable ? "" : ", read-only"));
      fs::permissions(dir, fs::perms::owner_all);
      book::WriteFile("own-001.pw7", c.bytes);
      if (!writable) {
        fs::permissions("own-001.pw7", static_cast<fs::perms>(0444));
        fs::permissions(dir, static_cast<fs::perms>(0555));
      }
      host.clear_message_boxes();
      ASSERT_EQ(LoadPage("own-001.pw7"), 1);
      EXPECT_EQ(StorePage("own-001.pw7"), 1);
      // A fill taken back by undo leaves the same page: still nothing to write.
      const BYTE old = *PagePixel(3, 3);
      *PagePixel(3, 3) = 99;
      *PagePixel(3, 3) = old;
      EXPECT_EQ(StorePage("own-001.pw7"), 1);
      EXPECT_TRUE(host.message_boxes().empty());
      EXPECT_EQ(book::ReadFile("own-001.pw7"), c.bytes);
      EXPECT_EQ(Leftovers(), std::vector<std::string>{});
      fs::permissions(dir, fs::perms::owner_all);
      fs::permissions("own-001.pw7", static_cast<fs::perms>(0644));

      // The clean mark alone changed: the page is saved, as every changed page is.
      PageHeader.bfReserved1 = PageHeader.bfReserved1 ? 0 : 1;
      const WORD mark = PageHeader.bfReserved1;
      EXPECT_EQ(StorePage("own-001.pw7"), 1);
      const std::vector<BYTE> saved = book::ReadFile("own-001.pw7");
      ASSERT_EQ(saved.size(), static_cast<std::size_t>(PAGE_FILE_BYTES));
      EXPECT_EQ(saved[6] | saved[7] << 8, mark);
    }
  }
}

// Whatever the file's own offset and length were, a saved page describes the pixels as they
// are written, so it loads again as the same page. Pages of random form, as the book accepts
// them (any offset and trailing bytes, either depth, a title or none), saved and read again.
TEST_F(PageStore, EverySavedPageReadsBackAsTheSamePicture) {
  std::mt19937 random(20270101);
  int accepted = 0;
  for (int round = 0; round < 120; ++round) {
    SCOPED_TRACE(round);
    PAGE_FIELDS fields;
    fields.bitCount = random() % 2 ? 8 : 1;
    fields.cleanMark = static_cast<WORD>(random() % 2);
    fields.reserved2 = static_cast<WORD>(random());
    const int table = fields.bitCount == 1 ? 8 : 1024;
    // Offsets before, at and after where the pixels would follow the colour table.
    fields.offBits = static_cast<DWORD>(14 + 40 + random() % (table + 1200));
    if (random() % 3 == 0) fields.title = "Page " + std::to_string(round);
    const unsigned seed = static_cast<unsigned>(random());
    std::vector<BYTE> bytes = book::BuildPageFile(fields, [&](int x, int y) {
      return fields.bitCount == 1 ? BYTE((x * 31 + y * 17 + seed) % 5 ? 225 : 0)
                                  : BYTE((x * 13 + y * 7 + seed) % 226);
    });
    bytes.resize(bytes.size() + random() % 3000, BYTE(random()));
    book::WriteFile("farmset.pw7", bytes);
    host.clear_message_boxes();
    if (!LoadPage("farmset.pw7")) continue;  // an offset that overlaps the header is refused
    ++accepted;
    BYTE& coloured = *PagePixel(int(random() % PAGE_WIDTH), int(random() % PAGE_HEIGHT));
    coloured = coloured == 77 ? 78 : 77;
    const std::vector<BYTE> pixels(lpDib, lpDib + PAGE_BYTES);
    const PAGE_INFO info = PageInfo;
    const WORD mark = PageHeader.bfReserved1;
    ASSERT_EQ(StorePage("farmset.pw7"), 1);
    std::fill(lpDib, lpDib + PAGE_BYTES, 7);
    ASSERT_EQ(LoadPage("farmset.pw7"), 1);
    EXPECT_EQ(std::vector<BYTE>(lpDib, lpDib + PAGE_BYTES), pixels);
    EXPECT_EQ(std::memcmp(&PageInfo, &info, sizeof info), 0);
    EXPECT_EQ(PageHeader.bfReserved1, mark);
    EXPECT_EQ(fs::file_size("farmset.pw7"), static_cast<std::uintmax_t>(PAGE_FILE_BYTES));
    EXPECT_TRUE(host.message_boxes().empty());
  }
  EXPECT_GT(accepted, 60);
}

// A page whose file cannot be opened is told by what stands under its name.
TEST_F(PageStore, APageThatCannotBeOpenedIsToldByItsCause) {
  fs::create_directory("compgam.pw7");
  ASSERT_EQ(mkfifo("dollhous.pw7", 0644), 0);
  struct Case {
    const char* file;
    const char* text;
  };
  const Case cases[] = {
      {"compgam.pw7",
       "The file compgam.pw7 is not a page: a folder or a special file has its name."},
      {"dollhous.pw7",
       "The file dollhous.pw7 is not a page: a folder or a special file has its name."},
      {"farmset.pw7", "The file farmset.pw7 is missing."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    host.clear_message_boxes();
    EXPECT_EQ(LoadPage(c.file), 0);
    const auto boxes = host.message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].type, MB_ICONWARNING | MB_OK);
  }
}

TEST_F(PageStore, StaleTemporaryFilesGoAtStart) {
  for (const char* name : {"compgam.pw7.tmp", "buy_me7.pw7.Zz09aB.tmp", "own-003.pw7.q1W2e3.tmp"}) {
    book::WriteFile(name, {1, 2, 3});
  }
  book::WriteFile("compgam.pw7", {1});
  book::WriteFile("own-003.pw7", {1});
  RemoveStaleSaves();
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
  EXPECT_TRUE(fs::exists("compgam.pw7"));
}

TEST_F(PageStore, NothingIsSavedBeforeAPageHasLoaded) {
  EXPECT_EQ(SavePage("compgam.pw7"), 0);
  EXPECT_FALSE(fs::exists("compgam.pw7"));
}

TEST(Palette, EveryEntryHoldsItsDesignedColourAfterBuilding) {
  PageInfo = PAGE_INFO{};
  ASSERT_EQ(BuildPalette(), 1);
  for (int i = 0; i < 256; ++i) {
    const RGBQUAD& q = PageInfo.bmiColors[i];
    const std::uint32_t rgb = std::uint32_t(q.rgbRed) << 16 | q.rgbGreen << 8 | q.rgbBlue;
    EXPECT_EQ(rgb, book::DesignedColour(i))
        << "colour index " << i << " (family " << (i - 1) / 28 << ", shade " << (i - 1) % 28 << ")";
  }
  EXPECT_EQ(PageInfo.bmiHeader.biSize, 0u);  // the header waits for the first page
}

}  // namespace
