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

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "tools/artgen/line_drawing.h"
#include "tests/support/tools/import/made_pictures_test_support.h"

namespace fs = std::filesystem;

namespace {

// What a finished program left behind. A status of -1 means it did not exit by itself, for example
// because a signal ended it.
struct Result {
  int status = -1;
  std::string out, err;
};

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives every test a scratch folder with its pictures, its data home and the book inside, and runs
// the real programs against it. The tests judge by exit status, output and the files left in the
// book, so no state passes from one test to another.
class ImportTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name together keep tests that run at the same time out of each
    // other's folder.
    dir = fs::temp_directory_path() /
          ("pw-import-tool-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A process that died earlier may have had the same id and left its folder, so the old one
    // goes first.
    fs::remove_all(dir);
    // Only the pictures folder is made; the book folder is left for the tool to create, and tests
    // that need it beforehand make it themselves.
    fs::create_directories(dir / "pictures");
    data = dir / "data";
    book = data / "paintwick";
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs a program with XDG_DATA_HOME set to `dataHome` and, if told, a limit on file sizes.
  Result Run(const std::string& program, const std::vector<std::string>& args,
             const fs::path& dataHome, long fileSizeLimit = 0) const {
    // Every run truncates and reuses these two files, which is why their text is copied into the
    // Result before Run returns.
    const fs::path out = dir / "out.txt", err = dir / "err.txt";
    const pid_t pid = fork();
    if (pid == 0) {
      const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(o, 1);
      dup2(e, 2);
      // Set after the fork, so only the child sees the made-up data home and the test process
      // keeps its own environment.
      setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
      if (fileSizeLimit) {
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails as on a full disk
        // The ignored signal and the limit both survive execv, so they hold for the program that
        // is started. The limit also covers the redirected output files.
        rlimit limit{rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      // execv wants an array of non-const pointers that ends in a null one. The strings belong to
      // `program` and `args`, which stay alive in the child until the program is replaced.
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      // Reached only when execv fails. _exit leaves without running the test process's exit
      // handlers or flushing its copied buffers, and 127 is the shell's usual status for a command
      // that was not found.
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
  }
  Result Import(const std::vector<std::string>& args, long fileSizeLimit = 0) const {
    return Run(PW_IMPORT, args, data, fileSizeLimit);
  }

  // Pictures drawn for the test, black on white unless the drawing says otherwise.
  fs::path Png(const std::string& name, int w, int h, const std::function<void(cairo_t*)>& draw) {
    const fs::path path = dir / "pictures" / (name + ".png");
    // Surface hands over ownership, so the surface has to be destroyed here once the file is
    // written.
    cairo_surface_t* s = Surface(w, h, draw);
    EXPECT_EQ(cairo_surface_write_to_png(s, path.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(s);
    return path;
  }
  // Draws like Png, then copies the pixels into a pixbuf with noise added and saves that as a
  // JPEG, so the tool meets the uneven paper and ink of a scan or a photo of a drawing.
  fs::path NoisyJpeg(const std::string& name, int w, int h,
                     const std::function<void(cairo_t*)>& draw) {
    const fs::path path = dir / "pictures" / (name + ".jpg");
    cairo_surface_t* s = Surface(w, h, draw);
    GdkPixbuf* pb = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, w, h);
    // A fixed seed gives the same noise in every run, so a failure can be repeated.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> noise(-25, 25);
    const unsigned char* src = cairo_image_surface_get_data(s);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // An RGB24 surface keeps each pixel in a 32-bit word with red in bits 16 to 23, and its
        // rows may be padded, so the row is found by the stride and not by w * 4.
        const uint32_t p = reinterpret_cast<const uint32_t*>(
            src + size_t(y) * cairo_image_surface_get_stride(s))[x];
        guchar* d = gdk_pixbuf_get_pixels(pb) + size_t(y) * gdk_pixbuf_get_rowstride(pb) + x * 3;
        // One value serves all three channels of a pixel, so the noise changes the brightness and
        // leaves grey as grey.
        const int n = noise(random);
        // The shifts are 16, 8 and 0 for red, green and blue. The clamp matters at both ends:
        // black with noise -25 stays 0 and white with +25 stays 255, where a bare cast would wrap
        // round.
        for (int k = 0; k < 3; ++k)
          d[k] = guchar(std::clamp(int(p >> (16 - 8 * k) & 255) + n, 0, 255));
      }
    EXPECT_TRUE(gdk_pixbuf_save(pb, path.c_str(), "jpeg", nullptr, "quality", "70", nullptr));
    g_object_unref(pb);
    cairo_surface_destroy(s);
    return path;
  }
  fs::path File(const std::string& name, const std::string& bytes) {
    const fs::path path = dir / "pictures" / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // Every name in the folder counts, hidden ones too, so a temporary file left behind by the tool
  // makes the comparisons fail. A missing book folder gives an empty list, and the sort is needed
  // because a directory is read in no fixed order.
  std::vector<std::string> BookFiles() const {
    std::vector<std::string> names;
    if (fs::exists(book))
      for (const auto& e : fs::directory_iterator(book)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir, data, book;

 private:
  // Returns a surface the caller must destroy. A new RGB24 surface starts out black, so it is
  // painted white before black is set as the colour `draw` begins with.
  static cairo_surface_t* Surface(int w, int h, const std::function<void(cairo_t*)>& draw) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    draw(cr);
    cairo_destroy(cr);
    // Finishes pending drawing before NoisyJpeg reads the pixel memory directly.
    cairo_surface_flush(s);
    return s;
  }
};

// A page worth colouring, in any size: a 4 x 3 grid of boxes, each with a circle inside,
// anti-aliased: 12 boxes, 12 circles and the outside make 25 areas.
void Grid(cairo_t* cr, double w, double h) {
  // At least 2 pixels wide, so the lines of small pictures still close; a width of 800 gives 4.
  cairo_set_line_width(cr, std::max(2.0, w / 200));
  for (int k = 0; k < 12; ++k) {
    // k % 4 is the column and k / 4 the row. On 800 x 600, k = 5 is column 1 of row 1, so x = 800
    // * 0.28 = 224 and y = 600 * 0.37 = 222.
    const double x = w * (0.05 + 0.23 * (k % 4)), y = h * (0.06 + 0.31 * (k / 4));
    cairo_rectangle(cr, x, y, w * 0.2, h * 0.26);
    // Without a new sub-path cairo_arc would join the circle to the rectangle's corner with a
    // straight line, which would cut the box's area in two.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w * 0.1, y + h * 0.13, std::min(w, h) * 0.08, 0, 2 * M_PI);
  }
  cairo_stroke(cr);
}

// The same boxes and circles as Grid, from the same fractions, so an SVG page must come out with
// the same 25 areas. Keep the two in step.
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
  // Neither default is what a page of the tool holds, so a file that is too short or has another
  // signature fails the comparisons of both fields.
  int bits = 0, cleanMark = -1;
  std::string title;
};
PageFields ReadFields(const fs::path& path) {
  const std::string d = Slurp(path);
  PageFields f;
  // 1078 is 54 + 256 * 4, the end of the table. The last byte the title loop can touch is 54 + 4 *
  // 255 + 3 = 1077, so this check keeps it inside the string.
  if (d.size() < 1078 || d.compare(0, 2, "P7") != 0) return f;
  f.bits = std::uint8_t(d[28]);
  // Low byte first. The casts keep a byte of 0x80 or more from being sign-extended into the upper
  // bits.
  f.cleanMark = std::uint8_t(d[6]) | std::uint8_t(d[7]) << 8;
  // The text sits in the fourth byte of each table entry. Those of entries 0 and 1 (bytes 57 and
  // 61) are the marker, the title starts with entry 2 at byte 65, and it ends at a zero or with
  // the table.
  if (d[57] == 'T' && (d[61] == '1' || d[61] == '2'))  // Latin-1, UTF-8
    for (int i = 2; i < 256 && d[54 + 4 * i + 3]; ++i) f.title += d[54 + 4 * i + 3];
  return f;
}

// One run takes three formats, so this also checks that pages are numbered in the order of the
// arguments and that one --title goes to all of them.
TEST_F(ImportTool, AddsPngSvgAndNoisyJpegPagesThatTheBookLoads) {
  const fs::path png = Png("grid", 800, 600, [](cairo_t* cr) { Grid(cr, 800, 600); });
  const fs::path svg = File("grid.svg", GridSvg(330, 230));
  const fs::path jpeg = NoisyJpeg("grid", 640, 480, [](cairo_t* cr) { Grid(cr, 640, 480); });
  // The literal is split because a hex escape takes every hex digit that follows it: the "f" of
  // "fer" would become part of \xA4.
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
    EXPECT_EQ(f.title,
              "K\xC3\xA4"
              "fer")
        << name << ": the title in UTF-8";
    // A second program reads the page as well, so the result does not rest on ReadFields alone.
    const Result check = Run(PW_PAGECHECK, {(book / name).string()}, data);
    EXPECT_EQ(check.out, (book / name).string() +
                             ": a Paintwick page, 1-bit line drawing, not coloured yet (clean "
                             "mark 1), title \xE2\x80\x9CK\xC3\xA4"
                             "fer\xE2\x80\x9D\n");
  }
}

// The gap from 2 to 6 is not filled: a new page goes after the greatest name, so 7 leads to
// own-008.pw7. The old files are not real pages, which shows that numbering and adding do not
// depend on what they hold.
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

TEST_F(ImportTool, RefusesBadPicturesInOneLineAndWritesNothing) {
  const std::string png = Png("grid", 660, 460, [](cairo_t* cr) { Grid(cr, 660, 460); });
  struct Case {
    std::string picture;
    std::vector<std::string> options;
    std::string message;  // what the one line says after "paintwick-import: "
  };
  const std::string pngBytes = Slurp(png);
  const std::string jpegBytes =
      Slurp(NoisyJpeg("grid", 640, 480, [](cairo_t* cr) { Grid(cr, 640, 480); }));
  // Half of the file keeps the header, so it is still recognised as a JPEG and fails only while
  // its pixels are read.
  const std::string cutJpeg = jpegBytes.substr(0, jpegBytes.size() / 2);
  const std::string gradient = Png("gradient", 660, 460, [](cairo_t* cr) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 460);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.3, 0.5, 0.95);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.5, 0.4, 0.1);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
  });
  // Building this table writes all the pictures before the first import runs, so each file name
  // may be used only once. Messages that start with ":" follow the picture's path; the others are
  // about the title and stand without it. Some stop early, since only the beginning of the line is
  // compared.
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
       ": looks like a colour photo, not a line drawing: it has too many tones between paper "
       "and ink (--force makes a page of it all the same)"},
      {Png("one-line", 660, 460,
           [](cairo_t* cr) {
             // An open curve closes nothing in, so the whole paper is one area, one short of the
             // two that are needed.
             cairo_set_line_width(cr, 6);
             cairo_move_to(cr, 50, 400);
             cairo_curve_to(cr, 200, 50, 400, 50, 600, 400);
             cairo_stroke(cr);
           }),
       {},
       ": would make a poor page: only 1 area big enough to colour (at least 2 are needed): its "
       "lines close nothing in (--force makes a page of it all the same)"},
      {File("cut.jpg", cutJpeg), {}, ": is damaged or incomplete (Premature end of JPEG file)"},
      {File("notes.svg", "<html><body>not a drawing</body></html>"),
       {},
       ": is not a PNG, JPEG or SVG picture"},
      {png,
       {"--title", "Rocket \xF0\x9F\x9A\x80"},
       "the title cannot hold \xE2\x80\x9C\xF0\x9F\x9A\x80\xE2\x80\x9D (U+1F680): the book's "
       "lettering has no such character"},
      {png,
       {"--title", "\xEE\x80\x80"},
       "the title cannot hold \xE2\x80\x9C\xEE\x80\x80\xE2\x80\x9D (U+E000): the book's lettering "
       "has no such character"},
      {png, {"--title", "Tab\there"}, "the title cannot hold the control character U+0009 (a tab)"},
      {png, {"--title", "caf\xE9"}, "the title is not UTF-8 text (byte 0xE9 at place 4"},
      {png,
       {"--title", std::string(41, 'x')},
       "the title is longer than 40 characters (it has 41)"},
      {png,
       {"--title", "\xCC\x88q"},
       "the title cannot hold \xE2\x80\x9C\xCC\x88\xE2\x80\x9D (U+0308, a mark for the letter "
       "before it): there is no letter before it"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{c.picture};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Result r = Import(args);
    EXPECT_EQ(r.status, 1) << c.picture;
    EXPECT_EQ(r.out, "") << c.picture;
    // rfind with position 0 can only match at the very start: it gives 0 for a message that begins
    // with ":" and npos for any other.
    const bool aboutTitle = c.message.rfind(":", 0) != 0;
    const std::string start = "paintwick-import: " + (aboutTitle ? "" : c.picture) + c.message;
    EXPECT_EQ(r.err.rfind(start, 0), 0u) << r.err;
    // Exactly one newline, so neither a second message nor a library's own warning has slipped
    // into the output.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // Looked at after each case and not once at the end, so that a failure names the picture that
    // left something behind.
    EXPECT_TRUE(BookFiles().empty()) << c.picture;
  }
}

// Two failures at different steps: the folder cannot be made at all, and the folder is made but
// the page does not fit.
TEST_F(ImportTool, ABookFolderThatCannotBeWrittenOrAFullDiskLeaveNothing) {
  const std::string png = Png("grid", 660, 460, [](cairo_t* cr) { Grid(cr, 660, 460); });
  std::ofstream(dir / "plain-file") << "not a folder";
  // The data home is a plain file. mkdir on the file itself says EEXIST, which is passed over, and
  // then mkdir on "paintwick" below it fails, so no temporary file is ever made.
  const Result blocked = Run(PW_IMPORT, {png}, dir / "plain-file");
  EXPECT_EQ(blocked.status, 1);
  EXPECT_EQ(blocked.err.rfind("paintwick-import: " + png + ": cannot make the book folder " +
                                  (dir / "plain-file" / "paintwick").string(),
                              0),
            0u)
      << blocked.err;

  // The disk fills up in the middle of the page: the half-written file goes again.
  const Result full = Import({png}, 20000);
  // 660 x 460 pixels at 1 bit are 37950 bytes, so a limit of 20000 is hit part of the way through
  // the page.
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err.rfind("paintwick-import: " + png + ": cannot write the page into " +
                               book.string() + " (File too large)",
                           0),
            0u)
      << full.err;
  // The folder is made before anything is written and stays after the failure; only the temporary
  // file is removed.
  EXPECT_TRUE(fs::exists(book));
  EXPECT_TRUE(BookFiles().empty()) << BookFiles()[0];
}

// Compares the preview pixel by pixel with the page that landed in the book: ink where the page
// has ink, and elsewhere one tint for each area.
TEST_F(ImportTool, PreviewShowsInkAndEveryAreaTinted) {
  const std::string png = Png("grid", 660, 460, [](cairo_t* cr) { Grid(cr, 660, 460); });
  const fs::path preview = dir / "preview.png";
  const Result r = Import({png, "--preview", preview});
  // The checks that end the test come first, because the loops below index the preview and the
  // page by a fixed 660 x 460.
  ASSERT_EQ(r.status, 0) << r.err;
  GdkPixbuf* shown = gdk_pixbuf_new_from_file(preview.c_str(), nullptr);
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(gdk_pixbuf_get_width(shown), 660);
  ASSERT_EQ(gdk_pixbuf_get_height(shown), 460);
  const artgen::Page page = artgen::readPageFile((book / "own-001.pw7").string());
  std::vector<int> labels;
  const std::vector<int> sizes = artgen::regionSizes(page, &labels);
  std::map<int, std::set<uint32_t>> tintsOfArea;
  int inkWrong = 0;
  for (int y = 0; y < 460; ++y)
    for (int x = 0; x < 660; ++x) {
      // Rows may be padded and a PNG may load with or without an alpha channel, so both the stride
      // and the channel count are asked for.
      const guchar* p = gdk_pixbuf_get_pixels(shown) + size_t(y) * gdk_pixbuf_get_rowstride(shown) +
                        size_t(x) * gdk_pixbuf_get_n_channels(shown);
      const uint32_t rgb = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
      const size_t i = size_t(y) * 660 + x;
      // Counts mistakes in both directions: ink that is not pure black, and pure black where the
      // page has no ink.
      if (page.ink[i] != (rgb == 0)) ++inkWrong;
      if (!page.ink[i]) tintsOfArea[labels[i]].insert(rgb);
    }
  g_object_unref(shown);
  EXPECT_EQ(inkWrong, 0);
  std::set<uint32_t> tints;
  // A single colour in each set means no area is patchy. With 25 different tints from 25 areas, no
  // two areas share one.
  for (const auto& [area, colours] : tintsOfArea) {
    EXPECT_EQ(colours.size(), 1u) << "area " << area << " in one tint";
    tints.insert(*colours.begin());
  }
  EXPECT_EQ(sizes.size(), 25u);
  EXPECT_EQ(tints.size(), 25u) << "every area a tint of its own";
  // No area may be left plain white, or it would look like untouched paper.
  EXPECT_EQ(tints.count(0xFFFFFF), 0u);
}

// The book's own six drawings, imported like any parent's picture, give at least as many areas
// as the pages the book ships.
TEST_F(ImportTool, TheBooksOwnDrawingsComeOutWithAtLeastTheirAreas) {
  // The order matters: the picture at index k becomes page k + 1 in the empty book, and the loop
  // below pairs them that way.
  const char* const names[6] = {"compgam", "dollhous", "farmset", "stuffed", "tricycle", "buy_me7"};
  std::vector<std::string> args;
  for (const char* name : names)
    args.push_back(std::string(PW_SOURCE_DIR) + "/resources/art/pages/" + name + ".svg");
  const Result r = Import(args);
  ASSERT_EQ(r.status, 0) << r.err;
  for (int k = 0; k < 6; ++k) {
    char own[16];
    std::snprintf(own, sizeof own, "own-%03d.pw7", k + 1);
    const auto shipped = artgen::regionSizes(
        artgen::readPageFile(std::string(PW_BOOK_DIR) + "/" + names[k] + ".pw7"));
    const auto imported = artgen::regionSizes(artgen::readPageFile((book / own).string()));
    EXPECT_GE(imported.size(), shipped.size()) << names[k];
    // A fixed floor besides the comparison, so the test cannot pass just because the shipped page
    // itself has few areas.
    EXPECT_GE(imported.size(), 30u) << names[k];
  }
}

}  // namespace

namespace {

// ---- Titles: UTF-8, trimmed, blank is none ----

TEST_F(ImportTool, TitlesAreUtf8TrimmedAndABlankOneIsNone) {
  const std::string png = Png("grid", 660, 460, [](cairo_t* cr) { Grid(cr, 660, 460); });
  struct Case {
    std::string given, stored;
  };
  std::string qaf40;
  for (int i = 0; i < 40; ++i) qaf40 += "\xD9\x82";
  const Case cases[] = {
      {"  Zo\xC3\xAB\xE2\x80\x99s cat \t", "Zo\xC3\xAB\xE2\x80\x99s cat"},  // "Zoë’s cat"
      {"Zoe\xCC\x88", "Zo\xC3\xAB"},  // e and a combining diaeresis: one ë
      {"\xC5\x81ukasz", "\xC5\x81ukasz"},
      {"   ", ""},
      {"", ""},
      {std::string(40, 'x'), std::string(40, 'x')},
      {std::string(20, ' ') + std::string(40, 'y') + " ", std::string(40, 'y')},
      // Right to left: 40 Arabic letters (80 bytes) are as long as a title may be.
      {"\xD9\x82\xD8\xB7\xD8\xAA\xD9\x8A", "\xD9\x82\xD8\xB7\xD8\xAA\xD9\x8A"},
      {qaf40, qaf40},
  };
  int added = 0;
  for (const Case& c : cases) {
    // Without --force the second round would be refused, since the picture is already in the book
    // under another title.
    const Result r = Import({png, "--title", c.given, "--force"});  // the same picture again
    ASSERT_EQ(r.status, 0) << r.err;
    char own[16];
    // The book starts empty and each round adds one page, so the nth case is own-n: the first
    // title is in own-001 and the blank one in own-004, which the checks after the loop rely on.
    std::snprintf(own, sizeof own, "own-%03d.pw7", ++added);
    EXPECT_EQ(ReadFields(book / own).title, c.stored) << c.given;
  }
  const Result check = Run(PW_PAGECHECK, {(book / "own-001.pw7").string()}, data);
  EXPECT_NE(check.out.find(", title \xE2\x80\x9CZo\xC3\xAB\xE2\x80\x99s cat\xE2\x80\x9D\n"),
            std::string::npos)
      << check.out;
  const Result none = Run(PW_PAGECHECK, {(book / "own-004.pw7").string()}, data);
  EXPECT_NE(none.out.find(", no title of its own\n"), std::string::npos) << none.out;
}

// ---- --force passes over every quality check, never a safety one ----

TEST_F(ImportTool, ForceMakesAPageOfEveryQualityRefusalAndOfNoSafetyOne) {
  // Black stripes of 4 pixels in every 6 make two thirds of the picture ink.
  const std::string stripes = Png("stripes", 660, 460, [](cairo_t* cr) {
    for (int x = 0; x < 660; x += 6) cairo_rectangle(cr, x, 0, 4, 460);
    cairo_fill(cr);
  });
  // First without --force, to see that the refusal names the ink and not the photo check.
  const Result dense = Import({stripes});
  EXPECT_EQ(dense.status, 1);
  EXPECT_NE(dense.err.find(": would make a poor page: too much ink ("), std::string::npos)
      << "the true cause, not a photo: " << dense.err;
  const std::string photo = Png("gradient", 660, 460, [](cairo_t* cr) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 660, 460);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.1, 0.1, 0.1);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.95, 0.95, 0.95);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
  });
  const std::string white = Png("white", 660, 460, [](cairo_t*) {});
  // One picture for each kind of quality refusal: too much ink, too many tones and no lines at
  // all. Each becomes a page, hence the three files counted afterwards.
  for (const std::string& picture : {stripes, photo, white}) {
    const Result r = Import({picture, "--force"});
    EXPECT_EQ(r.status, 0) << picture << ": " << r.err;
  }
  EXPECT_EQ(BookFiles().size(), 3u);
  // Safety: unreadable, too large, not a picture; --force changes nothing.
  const std::string notes = File("notes.png", "shopping: milk, bread\n");
  for (const std::string& picture : {notes, (dir / "nothere.png").string()}) {
    const Result r = Import({picture, "--force"});
    EXPECT_EQ(r.status, 1) << picture;
  }
  // Still the three pages from before, so the two refused pictures added nothing.
  EXPECT_EQ(BookFiles().size(), 3u);
}

// ---- Pictures too large, refused from their header; SVG drawing cut off ----

// A PNG header of w x h (grey) and the start of its data only: reading it would take all of
// w x h, and any reader that got past the header finds the data cut.
std::string PngHeaderOnly(uint32_t w, uint32_t h) {
  using made_pictures::Be32;
  using made_pictures::PngChunk;
  // The lengths are given because the five bytes after the size contain zeros, and a std::string
  // made from a plain literal would stop at the first of them.
  return std::string("\x89PNG\r\n\x1a\n", 8) +
         PngChunk("IHDR", Be32(w) + Be32(h) + std::string("\x08\x00\x00\x00\x00", 5)) +
         PngChunk("IDAT", std::string("\x78\x9c", 2));
}

using made_pictures::JpegClaiming;

// A message of "is damaged or incomplete" means the size was accepted and reading went on to the
// cut data; the other messages come from the size or the memory needed. That is how the cases show
// on which side of a limit a header falls.
TEST_F(ImportTool, PicturesOverTheMegapixelLimitOrUnderTheSmallestAreRefusedFromTheirHeader) {
  const std::string jpeg =
      Slurp(NoisyJpeg("grid", 640, 480, [](cairo_t* cr) { Grid(cr, 640, 480); }));
  const std::string progressive = made_pictures::FramedJpeg(660, 460, 8, true);
  struct Case {
    std::string name, bytes, message;
  };
  // The megapixel limit is exact although the message rounds: 10000 x 10001 is 100.01 megapixels
  // and is refused as "100", while 10000 x 10000 and 2500000 x 40 are both exactly 100 and pass.
  const Case cases[] = {
      // 948 KB or 50 bytes, it makes no odds: the header says too much.
      {"huge.png", PngHeaderOnly(30000, 30000),
       "is too large (30000 x 30000 pixels, 900 megapixels; at most 100 megapixels)"},
      {"over.png", PngHeaderOnly(10000, 10001),
       "is too large (10000 x 10001 pixels, 100 megapixels; at most 100 megapixels)"},
      {"limit.png", PngHeaderOnly(10000, 10000), "is damaged or incomplete ("},  // read on
      {"long.png", PngHeaderOnly(2500000, 40), "is damaged or incomplete ("},
      // The smallest picture there can be a page of, and a pixel less either way.
      {"smallest.png", PngHeaderOnly(160, 40), "is damaged or incomplete ("},
      {"narrow.png", PngHeaderOnly(159, 40),
       "is too small to colour (159 x 40 pixels; at least 160 x 40 are needed)"},
      {"low.png", PngHeaderOnly(160, 39),
       "is too small to colour (160 x 39 pixels; at least 160 x 40 are needed)"},
      {"huge.jpg", JpegClaiming(jpeg, 30000, 30000),
       "is too large (30000 x 30000 pixels, 900 megapixels; at most 100 megapixels)"},
      {"over.jpg", JpegClaiming(jpeg, 10000, 10001), "is too large (10000 x 10001 pixels"},
      {"limit.jpg", JpegClaiming(jpeg, 10000, 10000), "is damaged or incomplete ("},
      // A progressive JPEG is held whole: 100 megapixels of grey need 200 MB, 64 need 128.
      {"progressive.jpg", JpegClaiming(progressive, 10000, 10000),
       "is too large to read (a progressive JPEG is held whole while it is read, and this one "
       "needs more than 160 MB)"},
      {"progressive-64.jpg", JpegClaiming(progressive, 8000, 8000), "is damaged or incomplete ("},
  };
  for (const Case& c : cases) {
    const std::string path = File(c.name, c.bytes);
    // --force is given throughout, so these limits are shown to hold even where the quality checks
    // are passed over.
    const Result r = Import({path, "--force"});
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_EQ(r.err.rfind("paintwick-import: " + path + ": " + c.message, 0), 0u) << r.err;
  }
  EXPECT_TRUE(BookFiles().empty());
}

TEST_F(ImportTool, AnSvgOfNestedReferencesIsCutOffAndOneWithItsTagLateIsRead) {
  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
      "width=\"660\" height=\"460\"><defs><path id=\"a0\" d=\"M10 10 L200 200\" "
      "stroke=\"black\"/>";
  // Each group refers ten times to the one before it, so a12 stands for 10^12 copies of one line
  // in a file of a few kilobytes. Drawing it would not end in any useful time, so the tool has to
  // give up by itself.
  for (int level = 1; level <= 12; ++level) {
    svg += "<g id=\"a" + std::to_string(level) + "\">";
    for (int k = 0; k < 10; ++k) svg += "<use xlink:href=\"#a" + std::to_string(level - 1) + "\"/>";
    svg += "</g>";
  }
  svg += "</defs><use xlink:href=\"#a12\"/></svg>";
  const std::string nested = File("nested.svg", svg);
  const Result r = Import({nested, "--force"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("paintwick-import: " + nested + ": is too complex to draw (", 0), 0u)
      << r.err;

  // A long comment first: the <svg tag comes after 4096 bytes.
  const std::string grid = GridSvg(330, 230);
  // The grid's own XML declaration is cut off with the substr, because a declaration may stand
  // only at the very start of a document and this one already has one before the comment.
  const std::string late =
      File("late.svg", "<?xml version=\"1.0\"?>\n<!--" + std::string(8000, ' ') + "-->\n" +
                           grid.substr(grid.find("<svg")));
  const Result read = Import({late});
  EXPECT_EQ(read.status, 0) << read.err;
}

// ---- The same picture twice, and where a new page goes ----

TEST_F(ImportTool, APictureAlreadyInTheBookIsToldAndSkippedUnlessForced) {
  const std::string png = Png("grid", 660, 460, [](cairo_t* cr) { Grid(cr, 660, 460); });
  ASSERT_EQ(Import({png}).status, 0);
  // Another title does not make it another page: the drawing is what counts, and the message names
  // the page that already holds it.
  const Result again = Import({png, "--title", "Another name"});
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.err, "paintwick-import: " + png +
                           ": is in the book already, as own-001.pw7 (the same page) (--force "
                           "makes a page of it all the same)\n");
  EXPECT_EQ(BookFiles(), std::vector<std::string>{"own-001.pw7"});
  // With --force the same drawing is added a second time under the next number.
  EXPECT_EQ(Import({png, "--force"}).status, 0);
  EXPECT_EQ(BookFiles(), (std::vector<std::string>{"own-001.pw7", "own-002.pw7"}));
}

// Empty files under the names given, as pages of the ring (the numbering looks at names only).
void Names(const fs::path& folder, const std::vector<std::string>& names) {
  fs::create_directories(folder);
  for (const std::string& name : names) std::ofstream(folder / name) << "a page";
}

TEST_F(ImportTool, ANewPageComesLastWhereverTheNumbersStand) {
  const std::string png = Png("grid", 660, 460, [](cairo_t* cr) { Grid(cr, 660, 460); });
  struct Case {
    std::vector<std::string> there;
    std::string added;  // "" when refused
  };
  const Case cases[] = {
      {{}, "own-001.pw7"},
      {{"own-001.pw7", "own-007.pw7"}, "own-008.pw7"},
      {{"own-998.pw7"}, "own-999.pw7"},                  // the last number
      {{"own-001.pw7", "own-999.pw7"}, ""},              // none after it: not own-002
      {{"own-050.pw7", "own-1000.pw7"}, "own-101.pw7"},  // own-1000 sorts after own-100
      {{"own-003.pw7", "own-zebra.pw7"}, ""},            // nothing numbered comes after it
  };
  for (const Case& c : cases) {
    // Every case starts from no book at all, so the pages of the case before cannot shift the
    // numbers.
    fs::remove_all(book);
    Names(book, c.there);
    const Result r = Import({png});
    std::vector<std::string> expected = c.there;
    if (!c.added.empty()) expected.push_back(c.added);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(BookFiles(), expected) << c.added;
    if (c.added.empty()) {
      EXPECT_EQ(r.status, 1);
      // The message names the last page in the way, so the names in `there` have to be listed in
      // sorted order for back() to be that page.
      EXPECT_NE(r.err.find(": no number is left for a new page: it would have to come after " +
                           c.there.back() +
                           ", and own-999.pw7 is the highest an own page can have; nothing was "
                           "added\n"),
                std::string::npos)
          << r.err;
    } else {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(BookFiles().back() == c.added || c.added == "own-101.pw7", true);
    }
    // The files that were there must still hold the text Names gave them, whether the import was
    // accepted or refused.
    for (const std::string& name : c.there) EXPECT_EQ(Slurp(book / name), "a page") << name;
  }
}

TEST_F(ImportTool, ANameInTheWayIsPassedOverAndNothingIsEverReplaced) {
  const std::string png = Png("grid", 660, 460, [](cairo_t* cr) { Grid(cr, 660, 460); });
  // A folder of the next name (no page of the ring, but the name is taken) and, at the end of
  // the numbers, a folder on own-999: the page cannot go anywhere after own-998.
  Names(book, {"own-001.pw7"});
  // ownPages leaves folders out, so own-002 is offered as the next name. link() then fails with
  // EEXIST, the search goes on after 2, and the page lands on own-003.
  fs::create_directory(book / "own-002.pw7");
  Result r = Import({png});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_regular_file(book / "own-003.pw7"));
  EXPECT_TRUE(fs::is_directory(book / "own-002.pw7"));

  fs::remove_all(book);
  Names(book, {"own-998.pw7"});
  // Here own-999 is the only name left to try. Once it proves taken, the search would start at
  // 1000, past the highest number, and ends in the refusal.
  fs::create_directory(book / "own-999.pw7");
  r = Import({png});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("no number is left for a new page"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::is_directory(book / "own-999.pw7"));
  EXPECT_EQ(Slurp(book / "own-998.pw7"), "a page");
}

TEST_F(ImportTool, ABookOfAsManyOwnPagesAsItShowsTakesNoMore) {
  const std::string png = Png("grid", 660, 460, [](cairo_t* cr) { Grid(cr, 660, 460); });
  std::vector<std::string> names;
  // Stops at 998 so that the next import is the last one that fits. The files are written directly
  // because that many runs of the tool would be slow.
  for (int n = 1; n <= 998; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "own-%03d.pw7", n);
    names.push_back(name);
  }
  Names(book, names);
  EXPECT_EQ(Import({png}).status, 0) << "the 999th";
  // --force gets past the check for a picture that is already there, so the refusal is about the
  // number of pages alone.
  const Result r = Import({png, "--force"});
  EXPECT_EQ(r.status, 1);
  // The count is looked at before a name is sought, so the message is about a full book and not
  // about numbers running out, although both are true here.
  EXPECT_NE(r.err.find("the book holds 999 own pages already, as many as it shows"),
            std::string::npos)
      << r.err;
  // Also shows that the refused import took its temporary file away again.
  EXPECT_EQ(BookFiles().size(), 999u);
}

// ---- --list and --remove ----

TEST_F(ImportTool, ListTellsEachPagesTitleAreasAndWhetherItIsColoured) {
  // Nothing has made the book folder yet: a missing folder is told as a book without own pages.
  EXPECT_EQ(Import({"--list"}).out, "The book in " + book.string() + " has no own pages.\n");
  const std::string grid = Png("grid", 660, 460, [](cairo_t* cr) { Grid(cr, 660, 460); });
  // A closed ring makes two areas, its inside and the paper around it, which is the count the list
  // has to show.
  const std::string ball = Png("ball", 660, 460, [](cairo_t* cr) {
    cairo_set_line_width(cr, 5);
    cairo_arc(cr, 330, 230, 200, 0, 2 * M_PI);
    cairo_stroke(cr);
  });
  ASSERT_EQ(Import({grid, "--title", "Zo\xC3\xAB\xE2\x80\x99s cat"}).status, 0);
  ASSERT_EQ(Import({ball}).status, 0);
  // The child colours the ball: the clean mark goes to 0 and an area is filled.
  std::string page = Slurp(book / "own-002.pw7");
  page[6] = 0;
  std::ofstream(book / "own-002.pw7", std::ios::binary) << page;
  // The name alone makes this an own page, so it is listed with the reason it does not load and
  // turns the exit status to 1.
  std::ofstream(book / "own-003.pw7") << "not a page";
  const Result r = Import({"--list"});
  EXPECT_EQ(r.out,
            "own-001  \xE2\x80\x9CZo\xC3\xAB\xE2\x80\x99s cat\xE2\x80\x9D  25 areas  not coloured "
            "yet\n"
            "own-002  (no title: \xE2\x80\x9CMy Own Page\xE2\x80\x9D)  2 areas  coloured\n"
            "own-003  does not load: This is not a Paintwick page.\n")
      << r.out;
  EXPECT_EQ(r.status, 1) << "a page that does not load";
  // Pages a parent moved inside the book are listed in the ring's order.
  std::ofstream(book / ".own-pages.order") << "own-002.pw7\nown-003.pw7\n";
  const std::string listed = Import({"--list"}).out;
  // The two spaces after the name match the beginning of a list line. The order file names only
  // 002 and 003, so 001, which it leaves out, comes after them.
  EXPECT_LT(listed.find("own-002  "), listed.find("own-003  ")) << listed;
  EXPECT_LT(listed.find("own-003  "), listed.find("own-001  ")) << listed;
}

TEST_F(ImportTool, RemoveMovesThePageToTheTrashWithWhereItCameFrom) {
  const std::string grid = Png("grid", 660, 460, [](cairo_t* cr) { Grid(cr, 660, 460); });
  ASSERT_EQ(Import({grid, "--title", "Tractor"}).status, 0);
  // Kept so that the file in the trash can be compared byte for byte with the page that was made.
  const std::string made = Slurp(book / "own-001.pw7");
  const Result r = Import({"--remove", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "own-001.pw7 (\xE2\x80\x9CTractor\xE2\x80\x9D) is in the trash now: the book no longer "
            "shows it, and the trash can put it back.\n");
  EXPECT_TRUE(BookFiles().empty());
  EXPECT_EQ(Slurp(data / "Trash/files/own-001.pw7"), made);
  const std::string info = Slurp(data / "Trash/info/own-001.pw7.trashinfo");
  // Only the beginning is compared, because the deletion date that follows changes with every run.
  EXPECT_EQ(
      info.rfind("[Trash Info]\nPath=" + (book / "own-001.pw7").string() + "\nDeletionDate=", 0),
      0u)
      << info;
  // The trash folder the tool makes is open to its owner alone, whatever the umask of the test
  // run.
  EXPECT_EQ(fs::status(data / "Trash").permissions() & fs::perms::all, fs::perms::owner_all);

  // The same name again lands beside the first; a number not in the book is told.
  ASSERT_EQ(Import({grid, "--force"}).status, 0);
  // --remove takes the full file name as well as the bare number used above. The page is own-001
  // again because the book was empty, so its name in the trash is already taken and the new one
  // gets ".2", in the info file too.
  EXPECT_EQ(Import({"--remove", "own-001.pw7"}).status, 0);
  EXPECT_TRUE(fs::exists(data / "Trash/files/own-001.2.pw7"));
  EXPECT_TRUE(fs::exists(data / "Trash/info/own-001.2.pw7.trashinfo"));
  // A bare 7 is widened to the three-digit name, which the message then shows.
  const Result missing = Import({"--remove", "7"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err,
            "paintwick-import: own-007.pw7 is not an own page of the book (--list shows them)\n");
}

TEST_F(ImportTool, ATrashThatCannotBeUsedLeavesThePageInTheBook) {
  const std::string grid = Png("grid", 660, 460, [](cairo_t* cr) { Grid(cr, 660, 460); });
  ASSERT_EQ(Import({grid}).status, 0);
  // The first import has made the data home by now, so this file can be put exactly where the
  // trash folder would go.
  std::ofstream(data / "Trash") << "a file where the trash should be";
  const Result r = Import({"--remove", "001"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "paintwick-import: cannot move own-001.pw7 to the trash: the trash " +
                       (data / "Trash").string() +
                       " cannot be used (Not a directory); it stays in the book\n");
  EXPECT_EQ(BookFiles(), std::vector<std::string>{"own-001.pw7"});
}

// ---- The desktop's action ----

TEST_F(ImportTool, TheDesktopEntryNamesNoPictureTypeSoItIsNeverTheirDefault) {
  const std::string entry = Slurp(PW_DESKTOP_ENTRY);
  EXPECT_EQ(entry.find("MimeType"), std::string::npos) << entry;
  EXPECT_EQ(entry.find("NoDisplay=true"), std::string::npos) << "offered among all applications";
  EXPECT_NE(entry.find("Exec="), std::string::npos);
}

TEST_F(ImportTool, AddToBookShowsTheResultInAWrappingBoxInSentences) {
  const std::string grid = Png("grid", 660, 460, [](cairo_t* cr) { Grid(cr, 660, 460); });
  const std::string photo = Png("a-holiday-photo-with-a-long-name", 660, 460, [](cairo_t* cr) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 460);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.3, 0.5, 0.95);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.5, 0.4, 0.1);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
  });
  const fs::path bin = dir / "bin";
  fs::create_directories(bin);
  // Puts a small shell script in place of a dialog program. It writes each argument it is given on
  // a line of its own to <box>.txt, so the test can read what would have been shown.
  auto standIn = [&](const std::string& box) {
    std::ofstream(bin / box) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > "
                             << (dir / (box + ".txt")).string() << "\n";
    fs::permissions(bin / box, fs::perms::owner_all);
  };
  // The script's PATH will hold only this folder, which hides any real dialog program of the
  // machine. fold is linked in because the script needs it for the box that does not wrap.
  fs::create_symlink("/usr/bin/fold", bin / "fold");
  // The "sh" after the command text becomes $0, so the two pictures arrive as "$@". The outer
  // shell is started by its full path and sets PATH for the script only.
  auto run = [&]() {
    return Run("/bin/sh",
               {"-c", "PATH=" + bin.string() + " exec /bin/sh " PW_ADD_TO_BOOK " \"$@\"", "sh",
                grid, photo},
               data);
  };

  standIn("zenity");
  Result r = run();
  EXPECT_EQ(r.status, 1) << "one picture was refused";
  const std::string shown = Slurp(dir / "zenity.txt");
  // The whole text is compared: one result for each picture, in sentences, with the file's name in
  // place of its path.
  EXPECT_EQ(shown,
            "--error\n--title=Add to Paintwick book\n--no-markup\n--width=440\n"
            "--text=\xE2\x80\x9Cgrid.png\xE2\x80\x9D is a page of the book now (own-001.pw7, 25 "
            "areas to colour). It comes after all the other pages: Page Up from the book's first "
            "page reaches it.\n\n"
            "\xE2\x80\x9C"
            "a-holiday-photo-with-a-long-name.png\xE2\x80\x9D looks like a colour "
            "photo, not a line drawing: it has too many tones between paper and ink. It was not "
            "added to the book.\n");
  // The command line's own wording, its option and its program name, must not reach someone who
  // only sees the box.
  EXPECT_EQ(shown.find("--force"), std::string::npos);
  EXPECT_EQ(shown.find("paintwick-import"), std::string::npos);

  // Opened from the menu, with no picture: how to use it.
  const Result none =
      Run("/bin/sh", {"-c", "PATH=" + bin.string() + " exec /bin/sh " PW_ADD_TO_BOOK, "sh"}, data);
  // Being opened without a picture is no error, so the status is 0 and the box is an --info one.
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(Slurp(dir / "zenity.txt")
                .rfind("--info\n--title=Add to Paintwick book\n--no-markup\n"
                       "--width=440\n--text=To add a picture to the Paintwick "
                       "book, choose it in the file manager: Open With",
                       0),
            0u)
      << Slurp(dir / "zenity.txt");

  // xmessage alone: it does not wrap, so the lines are folded for it.
  fs::remove(bin / "zenity");
  standIn("xmessage");
  // The grid is in the book from the first run and would now be refused as a double, so the book
  // is emptied to get the same two results again.
  fs::remove_all(book);
  r = run();
  const std::string folded = Slurp(dir / "xmessage.txt");
  EXPECT_NE(folded.find("Add to Paintwick book"), std::string::npos) << folded;
  std::istringstream lines(folded);
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count)
    EXPECT_LE(line.size(), 66u) << line;  // 64 columns (a few more bytes for “ ”)
  // Makes sure there was text to fold: with an empty or nearly empty file the loop above would
  // check next to nothing and still pass.
  EXPECT_GT(count, 6) << folded;
}

TEST_F(ImportTool, EveryFileOfTheCorpusIsRefusedInOneLine) {
  const fs::path corpus = PW_CORPUS_DIR;
  // The corpus is not needed to build or run the other tests, so the test is skipped and not
  // failed where it is absent.
  if (!fs::exists(corpus / "bmp")) GTEST_SKIP() << "no corpus at " << corpus;
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(corpus / "bmp")) {
    if (!e.is_regular_file() || e.path().extension() != ".bmp") continue;
    // --force is given to show that it does not open the way for a format the tool does not read.
    const Result r = Import({e.path().string(), "--force"});
    ++files;
    EXPECT_EQ(r.status, 1) << e.path();
    // Only these two complete lines are accepted; an empty file is told apart from one of another
    // format.
    const bool known = r.err == "paintwick-import: " + e.path().string() +
                                    ": is not a PNG, JPEG or SVG picture\n" ||
                       r.err == "paintwick-import: " + e.path().string() + ": is an empty file\n";
    EXPECT_TRUE(known) << r.err;
  }
  // Guards against a walk that finds few or no files, which would otherwise pass without having
  // tested much.
  EXPECT_GT(files, 100);
  EXPECT_TRUE(BookFiles().empty());
}

}  // namespace
