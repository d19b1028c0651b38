// The parent's own pages on the real program, with real keys and clicks: pages renamed, moved,
// removed into the trash and brought back from it, a picture of the Pictures folder made the
// last page, pages that come and go in the book folder while the book is open, and what is
// refused. The screen is reached as a parent reaches it: through the parent's corner's door and
// its Own pages row.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bookfolder/trash.h"
#include "tests/e2e/book_screen.h"
#include "tests/e2e/corner_door.h"
#include "tests/support/tools/import/made_pictures_test_support.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

constexpr int kRowHeight = 92;

// The middle of plate `i` of `count` in the bottom frame.
constexpr int kPlateY = 552;
int PlateX(int i, int count) {
  const int width = (660 - (count - 1) * 8) / count;
  return 70 + i * (width + 8) + width / 2;
}

// The row (0 to 4) framed as marked (in the screen's ink), or -1.
int MarkedOwnPage(const Image& s) {
  for (int row = 0; row < 5; ++row)
    if (s.at(kPageX + 5, kPageY + row * kRowHeight + 46) == kCornerInk) return row;
  return -1;
}

// Own page `k` (1 to 4) is a frame of ink with a bar of ink at x 150k to 150k + 40: the row
// whose picture shows which bar tells which page it is. 0 when no row picture shows one alone.
int PageInRow(const Image& s, int row) {
  int found = 0;
  for (int k = 1; k <= 4; ++k) {
    const int tx = (150 * k + 20) * 99 / 660;
    if (s.at(kPageX + 20 + tx, kPageY + row * kRowHeight + 11 + 34) == kInk) {
      if (found) return 0;
      found = k;
    }
  }
  return found;
}

// A line drawing of 1 bit has no room for a title: `title` is kept by an 8-bit page only.
std::vector<BYTE> OwnPageFile(int k, const std::string& title, WORD bits = 1) {
  book::PAGE_FIELDS fields;
  fields.title = title;
  fields.bitCount = bits;
  // An 8-bit page shows its own colours: ink, paper and the colour every run starts with as the
  // book's are, the rest grey.
  fields.colour = [](int i) -> std::uint32_t {
    return i == 0 ? 0x000000 : i == 225 ? 0xEFEFEF : i == 29 ? 0x202022 : 0x808080;
  };
  return book::BuildPageFile(fields, [k](int x, int y) {
    const bool frame = x < 4 || y < 4 || x >= PAGE_WIDTH - 4 || y >= PAGE_HEIGHT - 4;
    const bool bar = x >= 150 * k && x < 150 * k + 40;
    return static_cast<BYTE>(frame || bar ? book::kInk : book::kPaper);
  });
}

std::string StoredTitle(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<BYTE> bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
  BITMAPFILEHEADER header;
  PAGE_INFO info;
  std::vector<BYTE> pixels(PAGE_BYTES);
  if (!DecodePageFile(bytes.data(), bytes.size(), header, info, pixels.data())) return "(none)";
  char title[PAGE_TITLE_BYTES + 1];
  ReadPageTitle(info, title);
  return title;
}

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A box over the screen `under`: most of the middle changed.
bool BoxOver(const Image& s, const Image& under) {
  return RegionMismatches(s, 230, 240, under, 230, 240, 340, 120) > 1000;
}

struct Book {
  XSession x;
  fs::path home, book;
  KillOnLeaving ender{-1};
  std::optional<Page> page0;
  Image shot;

  // A book folder with own pages 1..`pages` (own-00k.pw7, bar k, titled "Page k").
  void Prepare(const std::string& name, int pages) {
    home = FreshFolder(name);
    book = home / "data" / "paintwick";
    fs::create_directories(book);
    for (int k = 1; k <= pages; ++k)
      book::WriteFile(book / ("own-00" + std::to_string(k) + ".pw7"),
                      OwnPageFile(k, "Page " + std::to_string(k)));
  }
  // Started and on page 0.
  bool Launch(std::map<std::string, std::string> env = {}) {
    page0 = StartOnPage0(x, home, {}, env, ender);
    return page0.has_value();
  }
  bool Start(const std::string& name, int pages) {
    Prepare(name, pages);
    return Launch();
  }
  // Through the door and the corner's Own pages row.
  bool OpenOwnPages() {
    return OpenOwnPagesWithKeys(x, kOneToOne) && WaitFor(x, 10, shot, OwnPagesUp);
  }
  // Escape to the corner, Escape to the colouring screen.
  bool LeaveOwnPages() {
    x.Key("Escape");
    if (!WaitFor(x, 10, shot, CornerUp)) return false;
    x.Key("Escape");
    return WaitFor(x, 10, shot, [](const Image& s) { return !DoorOrCornerUp(s); });
  }
  bool Shows(const fs::path& file) {
    const auto page = ReadPage(file);
    return page &&
           WaitFor(x, 10, shot, [&](const Image& s) { return PageMismatches(s, *page) == 0; });
  }
  // Which own page (its bar) each row of the list shows, from the top, as long as rows show one.
  std::vector<int> Rows() {
    shot = SettledScreenshot(x);
    std::vector<int> rows;
    for (int row = 0; row < 5 && PageInRow(shot, row); ++row) rows.push_back(PageInRow(shot, row));
    return rows;
  }
};

}  // namespace

// A page renamed with a title beyond ASCII and moved by key and by plate: the file takes the
// title, the order file the order, and the ring of pages follows it.
TEST(OwnPagesCorner, APageIsRenamedAndMovedAndTheRingFollows) {
  Book b;
  ASSERT_TRUE(b.x.ok()) << "Xvfb is needed (scripts/install-deps.sh installs it)";
  ASSERT_TRUE(b.Start("corner-pages", 3)) << "the book did not reach page 0";
  ASSERT_TRUE(b.OpenOwnPages()) << "the corner's row did not open the own pages";
  EXPECT_EQ(b.Rows(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(MarkedOwnPage(b.shot), 0);
  const auto artefacts = ArtefactFolder("own-pages-corner");
  b.x.SavePng((artefacts / "list.png").string());

  // Rename the second page, typing a title beyond ASCII.
  b.x.Key("Down");
  ASSERT_TRUE(WaitFor(b.x, 10, b.shot, [](const Image& s) { return MarkedOwnPage(s) == 1; }));
  b.x.Key("F2");
  for (int i = 0; i < 6; ++i) b.x.Key("BackSpace");  // "Page 2"
  b.x.Type("Zo\xC3\xAB\xE2\x80\x99s fish");
  b.x.Key("Return");
  EXPECT_TRUE(WaitUntil(10, [&] {
    return StoredTitle(b.book / "own-002.pw7") == "Zo\xC3\xAB\xE2\x80\x99s fish";
  })) << StoredTitle(b.book / "own-002.pw7");
  b.x.SavePng((artefacts / "renamed.png").string());

  // Earlier by Ctrl+Up, then by the plate: it stands first; the marking goes with it.
  b.x.Key("ctrl+Up");
  ASSERT_TRUE(WaitFor(b.x, 10, b.shot, [](const Image& s) { return PageInRow(s, 0) == 2; }));
  EXPECT_EQ(MarkedOwnPage(b.shot), 0);
  EXPECT_EQ(b.Rows(), (std::vector<int>{2, 1, 3}));
  b.x.Click(PlateX(1, 6), kPlateY);  // "Later"
  EXPECT_EQ(b.Rows(), (std::vector<int>{1, 2, 3}));
  b.x.Click(PlateX(0, 6), kPlateY);  // "Earlier"
  EXPECT_EQ(b.Rows(), (std::vector<int>{2, 1, 3}));
  EXPECT_EQ(Slurp(b.book / ".own-pages.order"), "own-002.pw7\nown-001.pw7\nown-003.pw7\n");

  // Back on the colouring screen the ring has the new order: Page Up from page 0 is the last.
  ASSERT_TRUE(b.LeaveOwnPages());
  ASSERT_TRUE(b.Shows(b.book / "compgam.pw7"));
  for (const char* file : {"own-003.pw7", "own-001.pw7", "own-002.pw7"}) {
    b.x.Key("Prior");
    EXPECT_TRUE(b.Shows(b.book / file)) << file;
  }
  EXPECT_EQ(Quit(b.x, b.ender), std::optional<int>(0));
}

// The page on screen, removed: marked when the screen opens, asked first (Cancel keeps it), then
// into the trash with its info file and its colouring; the ring goes on without it, and a turn
// after the trash gives it back finds it again, whole: title, drawing and colouring.
TEST(OwnPagesCorner, APageIsRemovedIntoTheTrashAndBroughtBack) {
  Book b;
  ASSERT_TRUE(b.x.ok()) << "Xvfb is needed (scripts/install-deps.sh installs it)";
  b.Prepare("corner-trash", 3);
  book::WriteFile(b.book / "own-002.pw7", OwnPageFile(2, "Page 2", 8));
  ASSERT_EQ(StoredTitle(b.book / "own-002.pw7"), "Page 2");
  ASSERT_TRUE(b.Launch()) << "the book did not reach page 0";
  // Back from page 0: own-003, then own-002, the page to remove, coloured.
  for (const char* file : {"own-003.pw7", "own-002.pw7"}) {
    b.x.Key("Prior");
    ASSERT_TRUE(b.Shows(b.book / file)) << file;
  }
  const auto drawing = ReadPage(b.book / "own-002.pw7");
  ASSERT_TRUE(drawing);
  const auto area = AreaAt(*drawing, 100, 100);  // left of the bar, inside the frame
  ASSERT_FALSE(area.empty());
  ASSERT_TRUE(ColourArea(b.x, area, b.shot));
  ASSERT_TRUE(b.OpenOwnPages());
  EXPECT_EQ(MarkedOwnPage(b.shot), 1) << "the page shown is not the one marked";
  const Image list = SettledScreenshot(b.x);
  b.x.Key("Delete");
  ASSERT_TRUE(WaitFor(b.x, 10, b.shot, [&](const Image& s) { return BoxOver(s, list); }))
      << "no question before the removal";
  b.x.Key("Escape");  // Cancel: nothing goes
  ASSERT_TRUE(WaitFor(b.x, 10, b.shot, [&](const Image& s) { return !BoxOver(s, list); }));
  EXPECT_TRUE(fs::exists(b.book / "own-002.pw7"));
  b.x.Key("Delete");
  ASSERT_TRUE(WaitFor(b.x, 10, b.shot, [&](const Image& s) { return BoxOver(s, list); }));
  b.x.Key("Return");  // OK
  const fs::path trash = b.home / "data" / "Trash";
  EXPECT_TRUE(WaitUntil(10, [&] { return fs::exists(trash / "files" / "own-002.pw7"); }));
  EXPECT_FALSE(fs::exists(b.book / "own-002.pw7"));
  const std::string info = Slurp(trash / "info" / "own-002.pw7.trashinfo");
  EXPECT_NE(info.find("[Trash Info]\nPath=" + trash::EscapePath((b.book / "own-002.pw7").string())),
            std::string::npos)
      << info;
  EXPECT_EQ(b.Rows(), (std::vector<int>{1, 3}));
  // Leaving shows the next page of the ring: the one removed is gone from it.
  ASSERT_TRUE(b.LeaveOwnPages());
  EXPECT_TRUE(b.Shows(b.book / "own-003.pw7"));
  b.x.Key("Next");
  EXPECT_TRUE(b.Shows(b.book / "compgam.pw7"));

  // Gone from the ring: back from page 0, the own pages end at own-001, before the book's
  // last further page.
  for (const char* file : {"own-003.pw7", "own-001.pw7", "tower.pw7"}) {
    b.x.Key("Prior");
    EXPECT_TRUE(b.Shows(b.book / file)) << file;
  }

  // Brought back as the trash does it: the file moved back, its info file deleted; the next
  // turns find it at its place, between the other two, its title with it.
  fs::rename(trash / "files" / "own-002.pw7", b.book / "own-002.pw7");
  fs::remove(trash / "info" / "own-002.pw7.trashinfo");
  for (const char* file : {"own-001.pw7", "own-002.pw7"}) {
    b.x.Key("Next");
    EXPECT_TRUE(b.Shows(b.book / file)) << file;
  }
  EXPECT_EQ(StoredTitle(b.book / "own-002.pw7"), "Page 2");
  const auto back = ReadPage(b.book / "own-002.pw7");
  ASSERT_TRUE(back);
  int unfilled = 0;
  for (auto [ax, ay] : area) unfilled += back->at(ax, ay) != 29;
  EXPECT_EQ(unfilled, 0) << "the trash did not keep the colouring";
  EXPECT_EQ(Quit(b.x, b.ender), std::optional<int>(0));
}

// A picture of the Pictures folder becomes the last page without a restart; one the import
// refuses is told and adds nothing. Both are shown as small pictures first.
TEST(OwnPagesCorner, APictureOfThePicturesFolderBecomesTheLastPageAndARefusedOneAddsNothing) {
  Book b;
  ASSERT_TRUE(b.x.ok()) << "Xvfb is needed (scripts/install-deps.sh installs it)";
  b.Prepare("corner-pictures", 1);
  const fs::path pictures = b.home / "Bilder";  // as the desktop names it
  fs::create_directories(pictures);
  // A blank page (nothing to colour), a drawing of a frame on a wider paper (two areas), and
  // what is no picture.
  std::ofstream(pictures / "a-blank.jpg", std::ios::binary)
      << made_pictures::FramedJpeg(400, 200, 0, false);
  std::ofstream(pictures / "b-frame.jpg", std::ios::binary)
      << made_pictures::FramedJpeg(400, 200, 8, false);
  std::ofstream(pictures / "notes.txt") << "not a picture";
  ASSERT_TRUE(b.Launch({{"XDG_PICTURES_DIR", pictures.string()}}))
      << "the book did not reach page 0";
  ASSERT_TRUE(b.OpenOwnPages());
  const auto artefacts = ArtefactFolder("own-pages-pictures");

  // Insert: the pictures, each as a small picture of itself: the frame's ink shows in the
  // second, the first is white.
  b.x.Key("Insert");
  auto inkIn = [](const Image& s, int cell) {
    int ink = 0;
    for (int y = 0; y < 112; ++y)
      for (int x = 0; x < 150; ++x) {
        const Rgb c = s.at(kPageX + cell * 165 + 7 + x, kPageY + 8 + y);
        ink += c.r < 60 && c.g < 60 && c.b < 60;
      }
    return ink;
  };
  const bool framed = WaitFor(b.x, 10, b.shot, [&](const Image& s) { return inkIn(s, 1) > 200; });
  b.x.SavePng((artefacts / "pictures.png").string());
  ASSERT_TRUE(framed) << "no small picture of the frame";
  EXPECT_EQ(inkIn(b.shot, 0), 0);
  EXPECT_EQ(inkIn(b.shot, 2), 0) << "a third cell: the text file is no picture";

  // The blank one is refused, said in a box, and adds nothing.
  const Image grid = b.shot;
  b.x.Key("Return");
  ASSERT_TRUE(WaitFor(b.x, 15, b.shot, [&](const Image& s) { return BoxOver(s, grid); }))
      << "the refusal was not told";
  b.x.SavePng((artefacts / "refused.png").string());
  b.x.Key("Return");
  ASSERT_TRUE(WaitFor(b.x, 10, b.shot, [&](const Image& s) { return !BoxOver(s, grid); }));
  EXPECT_FALSE(fs::exists(b.book / "own-002.pw7"));

  // The frame, by a click on it and the plate: the last page, marked in the list at once.
  b.x.Click(kPageX + 165 + 80, kPageY + 60);
  b.x.Click(PlateX(0, 2), kPlateY);
  ASSERT_TRUE(WaitFor(b.x, 15, b.shot, [&](const Image& s) { return BoxOver(s, grid); }))
      << "the page made was not told";
  b.x.Key("Return");
  ASSERT_TRUE(WaitFor(b.x, 10, b.shot, [](const Image& s) { return MarkedOwnPage(s) == 1; }));
  ASSERT_TRUE(fs::exists(b.book / "own-002.pw7"));
  // Without a restart: Page Up from page 0 is the new page.
  ASSERT_TRUE(b.LeaveOwnPages());
  b.x.Key("Prior");
  EXPECT_TRUE(b.Shows(b.book / "own-002.pw7"));
  EXPECT_EQ(Quit(b.x, b.ender), std::optional<int>(0));
}

// Pages imported, removed or replaced in the book folder while the book is open (by
// paintwick-import, a file manager) are there at the next turn; the page on screen stays with
// its colouring until it is left, and the colouring is kept.
TEST(OwnPagesCorner, PagesThatComeAndGoInTheFolderAreThereAtTheNextTurn) {
  Book b;
  ASSERT_TRUE(b.x.ok()) << "Xvfb is needed (scripts/install-deps.sh installs it)";
  ASSERT_TRUE(b.Start("folder-changes", 1));
  // Imported while the book is open: the next turn back from page 0 finds it, last.
  std::ofstream(b.home / "grid.svg")
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"300\">"
         "<g fill=\"none\" stroke=\"black\" stroke-width=\"3\"><rect x=\"20\" y=\"20\" "
         "width=\"160\" height=\"160\"/><circle cx=\"300\" cy=\"150\" r=\"70\"/></g></svg>";
  const std::string command = "XDG_DATA_HOME=" + (b.home / "data").string() + " " PW_IMPORT " " +
                              (b.home / "grid.svg").string() + " >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  ASSERT_TRUE(fs::exists(b.book / "own-002.pw7"));
  b.x.Key("Prior");
  ASSERT_TRUE(b.Shows(b.book / "own-002.pw7")) << "the imported page is not the last one";

  // Colour it; meanwhile a file manager takes its file away and replaces the other own page.
  const auto page = ReadPage(b.book / "own-002.pw7");
  ASSERT_TRUE(page);
  const auto area = PickArea(*page);
  ASSERT_TRUE(ColourArea(b.x, area, b.shot));
  fs::remove(b.book / "own-002.pw7");
  book::WriteFile(b.book / "own-001.tmp", OwnPageFile(4, "Four"));
  fs::rename(b.book / "own-001.tmp", b.book / "own-001.pw7");
  // The page stays on screen; the turn saves the colouring (nothing of it is lost) and shows
  // the replaced page as it is now.
  EXPECT_TRUE(ShowsColour29(SettledScreenshot(b.x), area));
  b.x.Key("Prior");
  EXPECT_TRUE(b.Shows(b.book / "own-001.pw7")) << "the replaced page is not shown as it is now";
  const auto kept = ReadPage(b.book / "own-002.pw7");
  ASSERT_TRUE(kept) << "the colouring of the page whose file went was lost";
  int unfilled = 0;
  for (auto [ax, ay] : area) unfilled += kept->at(ax, ay) != 29;
  EXPECT_EQ(unfilled, 0);
  EXPECT_EQ(Quit(b.x, b.ender), std::optional<int>(0));
}

// What cannot be done is told, and nothing is lost: a trash that cannot be used leaves the page
// where it was; a title a read-only page cannot take, or one the title rule refuses, leaves it
// its old one.
TEST(OwnPagesCorner, ATrashThatCannotBeUsedAndAReadOnlyPageAreToldAndLoseNothing) {
  Book b;
  ASSERT_TRUE(b.x.ok()) << "Xvfb is needed (scripts/install-deps.sh installs it)";
  b.Prepare("corner-refusals", 2);
  const std::string readOnly = Slurp(b.book / "own-002.pw7");
  std::ofstream(b.home / "data" / "Trash") << "a file where the trash should be";
  fs::permissions(b.book / "own-002.pw7", static_cast<fs::perms>(0444));
  ASSERT_TRUE(b.Launch());
  ASSERT_TRUE(b.OpenOwnPages());
  const Image list = b.shot;

  b.x.Key("Delete");
  ASSERT_TRUE(WaitFor(b.x, 10, b.shot, [&](const Image& s) { return BoxOver(s, list); }));
  const Image asked = b.shot;
  b.x.Key("Return");  // yes, remove it
  // The question goes and the box that says why takes its place.
  ASSERT_TRUE(WaitFor(b.x, 10, b.shot, [&](const Image& s) {
    return BoxOver(s, list) && RegionMismatches(s, 230, 240, asked, 230, 240, 340, 120) > 200;
  })) << "the trash's refusal was not told";
  b.x.SavePng((ArtefactFolder("own-pages-refusals") / "trash.png").string());
  b.x.Key("Return");
  ASSERT_TRUE(WaitFor(b.x, 10, b.shot, [&](const Image& s) { return !BoxOver(s, list); }));
  EXPECT_TRUE(fs::exists(b.book / "own-001.pw7"));
  EXPECT_EQ(b.Rows(), (std::vector<int>{1, 2}));

  // The read-only page: a new title is refused and told; its file keeps the old one.
  b.x.Key("Down");
  ASSERT_TRUE(WaitFor(b.x, 10, b.shot, [](const Image& s) { return MarkedOwnPage(s) == 1; }));
  b.x.Key("F2");
  b.x.Type("X");
  const Image typing = SettledScreenshot(b.x);
  b.x.Key("Return");
  ASSERT_TRUE(WaitFor(b.x, 10, b.shot, [&](const Image& s) { return BoxOver(s, typing); }))
      << "the refused title was not told";
  b.x.Key("Return");
  b.x.Key("Escape");  // the typing, then the screen
  EXPECT_EQ(Slurp(b.book / "own-002.pw7"), readOnly);

  // A title that would turn its own letters round (U+202E) is refused as paintwick-import
  // refuses it, and the page keeps its old one.
  b.x.Key("Up");
  ASSERT_TRUE(WaitFor(b.x, 10, b.shot, [](const Image& s) { return MarkedOwnPage(s) == 0; }));
  const std::string writable = Slurp(b.book / "own-001.pw7");
  b.x.Key("F2");
  b.x.Type(std::string("Cat\xE2\x80\xAE") + "Dog");
  const Image overridden = SettledScreenshot(b.x);
  b.x.Key("Return");
  ASSERT_TRUE(WaitFor(b.x, 10, b.shot, [&](const Image& s) { return BoxOver(s, overridden); }))
      << "the refused title was not told";
  b.x.SavePng((ArtefactFolder("own-pages-refusals") / "override.png").string());
  b.x.Key("Return");
  b.x.Key("Escape");
  EXPECT_EQ(Slurp(b.book / "own-001.pw7"), writable);
  ASSERT_TRUE(b.LeaveOwnPages());
  EXPECT_EQ(Quit(b.x, b.ender), std::optional<int>(0));
}
