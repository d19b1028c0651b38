// paintwick-import as a parent runs it: pictures in, pages in the book folder out, every refusal
// one line with status 1 and nothing written; the book's own six drawings as a yardstick.
#include <cairo.h>
#include <fcntl.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "tools/artgen/page_file.h"

namespace fs = std::filesystem;

namespace {

// What one run of a program left behind; status stays -1 when the program was ended by a signal
// instead of exiting.
struct Result {
  int status = -1;
  std::string out, err;
};

// Reads in binary so page files come back byte for byte; a file that cannot be opened gives "".
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives each test a folder of its own, named after the process and the test, so tests running side
// by side do not meet. Programs are run as real child processes with their data home pointed into
// that folder, and the tests then judge the exit status, the two output streams and the files
// found in the book.
class ImportTool : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("pw-import-tool-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was cut short may have left a folder of the same name, and old pages in it would
    // shift the numbers the tests expect.
    fs::remove_all(dir);
    fs::create_directories(dir / "pictures");
    data = dir / "data";
    // The book folder is only named here, not made: the first import has to make it.
    book = data / "paintwick";
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs a program with XDG_DATA_HOME set to `dataHome` and, if told, a limit on file sizes.
  Result Run(const std::string& program, const std::vector<std::string>& args,
             const fs::path& dataHome, long fileSizeLimit = 0) const {
    // Each run truncates and reuses these two files, so their text is copied into the Result
    // before the next run.
    const fs::path out = dir / "out.txt", err = dir / "err.txt";
    const pid_t pid = fork();
    // The redirection, the environment and the limit are set in the child only, so the test
    // process and later runs keep their own.
    if (pid == 0) {
      const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(o, 1);
      dup2(e, 2);
      setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
      // An ignored signal stays ignored across execv(), so the program sees write() fail with
      // EFBIG; by default SIGXFSZ would end it before it could clean up or report.
      if (fileSizeLimit) {
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails as on a full disk
        rlimit limit{rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      // execv() wants the program name first and a null pointer last. The pointers borrow from
      // program and args, which outlive the call.
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      // Reached only if execv() failed. _exit() leaves at once, without running the exit handlers
      // copied from the test process.
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // The child has ended by now, so both files are complete when they are read.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
  }
  Result Import(const std::vector<std::string>& args, long fileSizeLimit = 0) const {
    return Run(PW_IMPORT, args, data, fileSizeLimit);
  }

  // Pictures drawn for the test, black on white unless the drawing says otherwise.
  fs::path Png(const std::string& name, int w, int h, const std::function<void(cairo_t*)>& draw) {
    const fs::path path = dir / "pictures" / (name + ".png");
    cairo_surface_t* s = Surface(w, h, draw);
    EXPECT_EQ(cairo_surface_write_to_png(s, path.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(s);
    return path;
  }
  // The same kind of drawing as a poor scan: grain is added to each pixel, and the JPEG
  // compression then blurs the lines a little more.
  fs::path NoisyJpeg(const std::string& name, int w, int h,
                     const std::function<void(cairo_t*)>& draw) {
    const fs::path path = dir / "pictures" / (name + ".jpg");
    cairo_surface_t* s = Surface(w, h, draw);
    GdkPixbuf* pb = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, w, h);
    // A fixed seed gives the same grain on every run, so the number of areas found does not vary.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> noise(-25, 25);
    const unsigned char* src = cairo_image_surface_get_data(s);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // An RGB24 surface keeps each pixel as a 32-bit number, 0x00RRGGBB, in the machine's byte
        // order. The stride is in bytes, so the row is found before the cast to pixels.
        const uint32_t p = reinterpret_cast<const uint32_t*>(
            src + size_t(y) * cairo_image_surface_get_stride(s))[x];
        guchar* d = gdk_pixbuf_get_pixels(pb) + size_t(y) * gdk_pixbuf_get_rowstride(pb) + x * 3;
        // One noise value serves all three channels, so the grain changes brightness and adds next
        // to no colour. The shifts 16, 8 and 0 pick red, green and blue in the order the pixbuf
        // wants them.
        const int n = noise(random);
        for (int k = 0; k < 3; ++k)
          d[k] = guchar(std::clamp(int(p >> (16 - 8 * k) & 255) + n, 0, 255));
      }
    EXPECT_TRUE(gdk_pixbuf_save(pb, path.c_str(), "jpeg", nullptr, "quality", "70", nullptr));
    g_object_unref(pb);
    cairo_surface_destroy(s);
    return path;
  }
  // Stores the bytes as they are, whatever the name says, so a text can pose as a .png.
  fs::path File(const std::string& name, const std::string& bytes) {
    const fs::path path = dir / "pictures" / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // Lists hidden files as well, so a temporary file left behind shows up here. A folder that was
  // never made counts as empty, and sorting is needed because directory_iterator promises no
  // order.
  std::vector<std::string> BookFiles() const {
    std::vector<std::string> names;
    if (fs::exists(book))
      for (const auto& e : fs::directory_iterator(book)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir, data, book;

 private:
  // A new surface is all black, so white paper is painted first and black is left set as the
  // colour to draw with. The flush makes the pixels ready to be read directly. The caller destroys
  // the surface.
  static cairo_surface_t* Surface(int w, int h, const std::function<void(cairo_t*)>& draw) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    return s;
  }
};

// A page worth colouring, in any size: a 4 x 3 grid of boxes, each with a circle inside,
// anti-aliased: 12 boxes, 12 circles and the outside make 25 areas.
void Grid(cairo_t* cr, double w, double h) {
  cairo_set_line_width(cr, std::max(2.0, w / 200));
  for (int k = 0; k < 12; ++k) {
    // k % 4 is the column and k / 4 the row: box 5 is in column 1 of row 1 and starts at 0.28 of
    // the width and 0.37 of the height.
    const double x = w * (0.05 + 0.23 * (k % 4)), y = h * (0.06 + 0.31 * (k / 4));
    cairo_rectangle(cr, x, y, w * 0.2, h * 0.26);
    // Without a new sub-path the arc would be joined to the box by a straight line, which would
    // cut up the space between them.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w * 0.1, y + h * 0.13, std::min(w, h) * 0.08, 0, 2 * M_PI);
  }
  cairo_stroke(cr);
}

// The same layout as Grid() written as SVG text, so it should give the same 25 areas. The strokes
// are dark grey, not black, so the tool also has to take #222 for ink.
std::string GridSvg(int w, int h) {
  std::ostringstream svg;
  svg << "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << w
      << "\" height=\"" << h << "\">\n<g fill=\"none\" stroke=\"#222\" stroke-width=\"2\">\n";
  for (int k = 0; k < 12; ++k) {
    const double x = w * (0.05 + 0.23 * (k % 4)), y = h * (0.06 + 0.31 * (k / 4));
    svg << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << w * 0.2 << "\" height=\""
        << h * 0.26 << "\"/><circle cx=\"" << x + w * 0.1 << "\" cy=\"" << y + h * 0.13 << "\" r=\""
        << std::min(w, h) * 0.08 << "\"/>\n";
  }
  svg << "</g></svg>\n";
  return svg.str();
}

// The fields of a page file the tool promises: 1 bit, clean mark 1, and the stored title.
struct PageFields {
  // Defaults no good page can have, so a file that is not a page fails the checks instead of
  // passing by chance.
  int bits = 0, cleanMark = -1;
  std::string title;
};
PageFields ReadFields(const fs::path& path) {
  const std::string d = Slurp(path);
  PageFields f;
  // 1078 is 14 bytes of file header, 40 of picture header and 256 colours of 4 bytes: everything
  // before the rows.
  if (d.size() < 1078 || d.compare(0, 2, "P7") != 0) return f;
  f.bits = std::uint8_t(d[28]);
  // The mark is a 16-bit field, low byte first.
  f.cleanMark = std::uint8_t(d[6]) | std::uint8_t(d[7]) << 8;
  // The title lies in the fourth byte of the colour entries. Entries 0 and 1 hold the mark 'T' and
  // '1' at offsets 57 and 61, the first letter follows at 65, and a zero byte or the end of the
  // table ends the text.
  if (d[57] == 'T' && d[61] == '1')
    for (int i = 2; i < 256 && d[54 + 4 * i + 3]; ++i) f.title += d[54 + 4 * i + 3];
  return f;
}

// All three formats go through a single run, which shows that numbers are given in the order of
// the arguments and that one --title goes onto every page.
TEST_F(ImportTool, AddsPngSvgAndNoisyJpegPagesThatTheBookLoads) {
  const fs::path png = Png("grid", 800, 600, [](cairo_t* cr) { Grid(cr, 800, 600); });
  const fs::path svg = File("grid.svg", GridSvg(330, 230));
  const fs::path jpeg = NoisyJpeg("grid", 640, 480, [](cairo_t* cr) { Grid(cr, 640, 480); });
  // The literal is split because the f and e of "fer" are hex digits and would be read as part of
  // the \xA4 escape.
  const Result r = Import({png, svg, jpeg, "--title",
                           "K\xC3\xA4"
                           "fer"});  // UTF-8 "Käfer"
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string expected =
      png.string() + ": added to the book as " + (book / "own-001.pw7").string() +
      " (25 areas to colour)\n" + svg.string() + ": added to the book as " +
      (book / "own-002.pw7").string() + " (25 areas to colour)\n" + jpeg.string() +
      ": added to the book as " + (book / "own-003.pw7").string() + " (25 areas to colour)\n";
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(BookFiles(), (std::vector<std::string>{"own-001.pw7", "own-002.pw7", "own-003.pw7"}));
  for (const char* name : {"own-001.pw7", "own-002.pw7", "own-003.pw7"}) {
    const PageFields f = ReadFields(book / name);
    EXPECT_EQ(f.bits, 1) << name;
    EXPECT_EQ(f.cleanMark, 1) << name;
    // The two UTF-8 bytes C3 A4 have to arrive as the single Latin-1 byte E4.
    EXPECT_EQ(f.title,
              "K\xE4"
              "fer")
        << name << ": the title in the book's 8-bit text";
    // A second program reads the page as well, so the result does not rest on this file's own idea
    // of the format.
    const Result check = Run(PW_PAGECHECK, {(book / name).string()}, data);
    EXPECT_EQ(check.out, (book / name).string() +
                             ": a Paintwick page, 1-bit line drawing, not coloured yet (clean "
                             "mark 1)\n");
  }
}

// Neither file made here is a real page: names alone decide the number. The gap from 2 to 6 stays
// open, since numbering goes on after the highest.
TEST_F(ImportTool, NeverWritesOverAFileAndCarriesOnAfterTheHighestNumber) {
  fs::create_directories(book);
  std::ofstream(book / "own-001.pw7") << "a parent's own file";
  std::ofstream(book / "own-007.pw7") << "another";
  const fs::path png = Png("grid", 660, 460, [](cairo_t* cr) { Grid(cr, 660, 460); });
  const Result r = Import({png});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(BookFiles(), (std::vector<std::string>{"own-001.pw7", "own-007.pw7", "own-008.pw7"}));
  EXPECT_EQ(Slurp(book / "own-001.pw7"), "a parent's own file");
  EXPECT_EQ(ReadFields(book / "own-008.pw7").title, "") << "no --title: the book's own name";
}

// Runs the tool once for each bad input against the same book, which has to stay empty throughout.
// A message that starts with a colon is about the picture and follows its path; the others are
// about the title and follow the program's name directly.
TEST_F(ImportTool, RefusesBadPicturesInOneLineAndWritesNothing) {
  // A good picture, so the title cases below can fail only because of their title.
  const std::string png = Png("grid", 660, 460, [](cairo_t* cr) { Grid(cr, 660, 460); });
  struct Case {
    std::string picture;
    std::vector<std::string> options;
    std::string message;  // what the one line says after "paintwick-import: "
  };
  // The first third of these bytes still has the PNG signature, so the cut file is recognised as a
  // PNG and must be refused as incomplete.
  const std::string pngBytes = Slurp(png);
  // Colour all over and no paper or lines. The table uses it twice: refused as a photo, then with
  // --force, where it gets past that test and must still fail for having too few areas.
  const std::string gradient = Png("gradient", 660, 460, [](cairo_t* cr) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 460);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.3, 0.5, 0.95);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.5, 0.4, 0.1);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
  });
  // Limits are tested just beyond the edge where that is easy: 41 letters against the 40 allowed.
  // The --force message stops before its number, so the exact count of areas is left open.
  const Case cases[] = {
      {(dir / "nothere.png").string(), {}, ": cannot be read (No such file or directory)"},
      {File("notes.png", "shopping: milk, bread\n"), {}, ": is not a PNG, JPEG or SVG picture"},
      {File("empty.png", ""), {}, ": is an empty file"},
      {File("cut.png", pngBytes.substr(0, pngBytes.size() / 3)), {}, ": is damaged or incomplete"},
      {File("broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect"),
       {},
       ": is a damaged SVG picture"},
      {Png("white", 660, 460, [](cairo_t*) {}), {}, ": is empty: there are no lines on it"},
      {Png("black", 660, 460, [](cairo_t* cr) { cairo_paint(cr); }),
       {},
       ": is all dark: there is nothing to colour in"},
      {Png("tiny", 120, 90, [](cairo_t* cr) { Grid(cr, 120, 90); }),
       {},
       ": is too small to colour (120 x 90 pixels; at least 160 x 40 are needed)"},
      {gradient,
       {},
       ": looks like a colour photo, not a line drawing (use --force to make a page of it "
       "anyway)"},
      {gradient, {"--force"}, ": would make a poor page: only "},
      {Png("circle-square", 660, 460,
           [](cairo_t* cr) {
             // The circle spans x 60 to 300 and the box 380 to 600, so they do not touch: two
             // insides and one outside make the 3 areas.
             cairo_set_line_width(cr, 3);
             cairo_arc(cr, 180, 230, 120, 0, 2 * M_PI);
             cairo_stroke(cr);
             cairo_rectangle(cr, 380, 110, 220, 240);
             cairo_stroke(cr);
           }),
       {},
       ": would make a poor page: only 3 areas big enough to colour (at least 10 are needed)"},
      {png, {"--title", "Rocket \xF0\x9F\x9A\x80"}, "the title can hold only Latin letters"},
      {png, {"--title", std::string(41, 'x')}, "the title is longer than 40 characters"},
      {png, {"--title="}, "the title is empty"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{c.picture};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Result r = Import(args);
    EXPECT_EQ(r.status, 1) << c.picture;
    EXPECT_EQ(r.out, "") << c.picture;
    // rfind(text, 0) can match only at position 0, so it works as a "starts with" test, here and
    // in the checks below.
    const bool aboutTitle = c.message.rfind(":", 0) != 0;
    const std::string start = "paintwick-import: " + (aboutTitle ? "" : c.picture) + c.message;
    EXPECT_EQ(r.err.rfind(start, 0), 0u) << r.err;
    // Exactly one line break: the refusal is one whole line with nothing after it.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(BookFiles().empty()) << c.picture;
  }
}

TEST_F(ImportTool, ABookFolderThatCannotBeWrittenOrAFullDiskLeaveNothing) {
  const std::string png = Png("grid", 660, 460, [](cairo_t* cr) { Grid(cr, 660, 460); });
  std::ofstream(dir / "plain-file") << "not a folder";
  // A plain file where the data home should be stops the folder from being made for any user, even
  // root, whom permission bits would not hold back.
  const Result blocked = Run(PW_IMPORT, {png}, dir / "plain-file");
  EXPECT_EQ(blocked.status, 1);
  EXPECT_EQ(blocked.err.rfind("paintwick-import: " + png + ": cannot make the book folder " +
                                  (dir / "plain-file" / "paintwick").string(),
                              0),
            0u)
      << blocked.err;

  // The disk fills up in the middle of the page: the half-written file goes again.
  const Result full = Import({png}, 20000);
  // The rows alone take at least 83 x 460 = 38180 bytes, so a limit of 20000 is hit part of the
  // way through. The write that crosses it comes back short, and the next one fails with "File too
  // large".
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err.rfind("paintwick-import: " + png + ": cannot write the page into " +
                               book.string() + " (File too large)",
                           0),
            0u)
      << full.err;
  // The folder is made before the page is written, so it stays; only the unfinished file has to
  // go.
  EXPECT_TRUE(fs::exists(book));
  // The text after << is worked out only when the check fails, so element 0 is not read from an
  // empty list.
  EXPECT_TRUE(BookFiles().empty()) << BookFiles()[0];
}

// Compares the preview picture with the page file from the same run, pixel by pixel: black has to
// stand exactly where the page has ink, and each area has to show one tint that no other area
// shares.
TEST_F(ImportTool, PreviewShowsInkAndEveryAreaTinted) {
  const std::string png = Png("grid", 660, 460, [](cairo_t* cr) { Grid(cr, 660, 460); });
  const fs::path preview = dir / "preview.png";
  const Result r = Import({png, "--preview", preview});
  ASSERT_EQ(r.status, 0) << r.err;
  GdkPixbuf* shown = gdk_pixbuf_new_from_file(preview.c_str(), nullptr);
  ASSERT_NE(shown, nullptr);
  // These must stop the test, not just fail it: the loops below read 660 x 460 pixels without
  // looking at the real size.
  ASSERT_EQ(gdk_pixbuf_get_width(shown), 660);
  ASSERT_EQ(gdk_pixbuf_get_height(shown), 460);
  const artgen::Page page = artgen::readPageFile((book / "own-001.pw7").string());
  std::vector<int> labels;
  // labels holds the area number of each paper pixel, which ties a place in the preview to its
  // area.
  const std::vector<int> sizes = artgen::regionSizes(page, &labels);
  std::map<int, std::set<uint32_t>> tintsOfArea;
  // Wrong pixels are counted and checked once at the end; a check inside the loop could print up
  // to 303600 failures.
  int inkWrong = 0;
  for (int y = 0; y < 460; ++y)
    for (int x = 0; x < 660; ++x) {
      // Rows may be padded and pixels may have 3 or 4 bytes, so both steps are asked of the
      // pixbuf.
      const guchar* p = gdk_pixbuf_get_pixels(shown) + size_t(y) * gdk_pixbuf_get_rowstride(shown) +
                        size_t(x) * gdk_pixbuf_get_n_channels(shown);
      const uint32_t rgb = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
      const size_t i = size_t(y) * 660 + x;
      // Works both ways: ink that is not pure black is wrong, and so is paper that is.
      if (page.ink[i] != (rgb == 0)) ++inkWrong;
      if (!page.ink[i]) tintsOfArea[labels[i]].insert(rgb);
    }
  g_object_unref(shown);
  EXPECT_EQ(inkWrong, 0);
  std::set<uint32_t> tints;
  for (const auto& [area, colours] : tintsOfArea) {
    EXPECT_EQ(colours.size(), 1u) << "area " << area << " in one tint";
    // The set drops repeats, so two areas sharing a tint would leave fewer than 25 tints below.
    tints.insert(*colours.begin());
  }
  EXPECT_EQ(sizes.size(), 25u);
  EXPECT_EQ(tints.size(), 25u) << "every area a tint of its own";
  // White would mean an area left without a tint, the outside of the grid included.
  EXPECT_EQ(tints.count(0xFFFFFF), 0u);
}

// The book's own six drawings, imported like any parent's picture, give at least as many areas
// as the pages the book ships.
TEST_F(ImportTool, TheBooksOwnDrawingsComeOutWithAtLeastTheirAreas) {
  const char* const names[6] = {"compgam", "dollhous", "farmset", "stuffed", "tricycle", "buy_me7"};
  std::vector<std::string> args;
  for (const char* name : names)
    args.push_back(std::string(PW_SOURCE_DIR) + "/resources/art/pages/" + name + ".svg");
  // All six go into one run on an empty book, so drawing k becomes own page k + 1; the loop below
  // relies on that order.
  const Result r = Import(args);
  ASSERT_EQ(r.status, 0) << r.err;
  for (int k = 0; k < 6; ++k) {
    char own[16];
    std::snprintf(own, sizeof own, "own-%03d.pw7", k + 1);
    // Both counts come from the same function and take in areas of every size, so they can be
    // compared directly.
    const auto shipped = artgen::regionSizes(
        artgen::readPageFile(std::string(PW_BOOK_DIR) + "/" + names[k] + ".pw7"));
    const auto imported = artgen::regionSizes(artgen::readPageFile((book / own).string()));
    EXPECT_GE(imported.size(), shipped.size()) << names[k];
    // A floor that does not depend on the shipped pages, so a poor shipped page cannot make a poor
    // import pass.
    EXPECT_GE(imported.size(), 30u) << names[k];
  }
}

}  // namespace
