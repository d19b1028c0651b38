// paintwick-import PICTURE... [--title TEXT] [--preview OUT.png] [--force]: makes a colouring
// page of each picture (PNG, JPEG or SVG) and adds it to the book folder as own-NNN.pw7, where
// the book finds it after its six pages. Every page is loaded back with the book's own loader
// before it is added.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "pages/pages.h"
#include "platform/host/headless/host.h"
#include "tools/import/book_file.h"
#include "tools/import/picture.h"
#include "tools/import/preview.h"

namespace {

constexpr const char* kUsage =
    "usage: paintwick-import PICTURE... [--title TEXT] [--preview OUT.png] [--force]\n";

// One set of options serves the whole run: the same title goes on each picture's page and `force`
// holds for all of them.
struct Options {
  std::vector<std::string> pictures;
  std::string title;  // Latin-1, as the book draws it
  bool titled = false;
  std::string preview;
  bool force = false;
};

// The book's text is 8-bit: the title must be Latin-1 letters and signs, without controls.
bool ToLatin1(const std::string& utf8, std::string* out) {
  // Two-byte sequences are unpacked by hand: é comes as C3 A9, and 3 << 6 | 0x29 gives E9, its
  // Latin-1 code. Longer sequences lie beyond Latin-1 anyway, so they are refused without being
  // decoded.
  out->clear();
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    unsigned code;
    if (c < 0x80) {
      code = c, i += 1;
    } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size() && (utf8[i + 1] & 0xC0) == 0x80) {
      code = (c & 0x1Fu) << 6 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu), i += 2;
    } else {
      return false;  // beyond U+07FF, or not UTF-8 at all
    }
    // Both control ranges go, 00 to 1F and 7F to 9F. Two bytes can also spell codes up to 7FF, so
    // C4 80 (code 100 hex) is turned away here.
    if (code < 0x20 || (code >= 0x7F && code < 0xA0) || code > 0xFF) return false;
    out->push_back(static_cast<char>(code));
  }
  return true;
}

// Returning 1 lets a caller report and leave in one statement. Where the command line itself is
// wrong, ParseOptions drops that 1 with a comma and gives 2.
int Fail(const std::string& what, const std::string& why) {
  std::fprintf(stderr, "paintwick-import: %s%s%s\n", what.c_str(), what.empty() ? "" : ": ",
               why.c_str());
  return 1;
}

// 0 when the options are good, else the exit status after the message.
int ParseOptions(int argc, char** argv, Options* options) {
  bool onlyPictures = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes both "--title=TEXT" and "--title TEXT". The second form moves the loop's own `i` on,
    // so the text is not read again as a picture; it is taken as it stands, even when it begins
    // with a dash.
    auto value = [&](const char* name, std::string* into) {
      const std::string prefix = std::string(name) + "=";
      if (arg.rfind(prefix, 0) == 0) {
        *into = arg.substr(prefix.size());
        return true;
      }
      if (i + 1 >= argc) return false;
      *into = argv[++i];
      return true;
    };
    // An empty argument must be caught before arg[0] is looked at. After "--" a name such as
    // "-cat.png" counts as a picture too.
    if (onlyPictures || arg.empty() || arg[0] != '-' || arg == "-") {
      options->pictures.push_back(arg);
    } else if (arg == "--") {
      onlyPictures = true;
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      // Help ends the program here, because main takes a returned 0 to mean that it should go on.
      std::exit(0);
    } else if (arg == "--force") {
      options->force = true;
    } else if (arg == "--title" || arg.rfind("--title=", 0) == 0) {
      std::string text;
      if (!value("--title", &text)) return Fail("", "--title needs a text"), 2;
      if (text.empty()) return Fail("", "the title is empty"), 1;
      if (!ToLatin1(text, &options->title))
        return Fail("", "the title can hold only Latin letters, digits and signs"), 1;
      // Measured after the conversion, so é counts as one character and not as its two UTF-8
      // bytes.
      if (options->title.size() > PAGE_TITLE_MAX)
        return Fail("",
                    "the title is longer than " + std::to_string(PAGE_TITLE_MAX) + " characters"),
               1;
      options->titled = true;
    } else if (arg == "--preview" || arg.rfind("--preview=", 0) == 0) {
      if (!value("--preview", &options->preview) || options->preview.empty())
        return Fail("", "--preview needs a file name"), 2;
    } else {
      std::fputs(kUsage, stderr);
      return Fail("", "unknown option " + arg), 2;
    }
  }
  if (options->pictures.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // One preview name cannot serve several pages: each would be written over the one before.
  if (!options->preview.empty() && options->pictures.size() > 1)
    return Fail("", "--preview takes one picture at a time"), 2;
  return 0;
}

// The book's own loader reads the file back, and it must hold exactly the page and title made.
bool LoadsAsMade(const std::string& path, const import::Page& page, const std::string& title) {
  // LoadPage fills the program's shared page, which PagePixel, PageInfo and PageHeader then read.
  // The page buffers must therefore be allocated before this runs, and the page it held before is
  // gone.
  if (!LoadPage(path.c_str())) return false;
  // Only ink against not-ink is compared, since the two sides store it differently: a palette
  // index in the book, zero or non-zero in `page.ink`. The index into `page.ink` needs PAGE_WIDTH
  // to equal kPageW.
  for (int y = 0; y < PAGE_HEIGHT; ++y)
    for (int x = 0; x < PAGE_WIDTH; ++x)
      if ((*PagePixel(x, y) == INDEX_INK) != (page.ink[size_t(y) * PAGE_WIDTH + x] != 0))
        return false;
  char stored[PAGE_TITLE_MAX + 1];
  ReadPageTitle(PageInfo, stored);
  return PageHeader.bfReserved1 == 1 && title == stored;
}

// Gives 0 or 1, so that main can add the results up as a count of failures.
int ImportOne(const std::string& picture, const Options& options, const std::string& folder) {
  const import::Loaded loaded = import::loadPicture(picture);
  if (!loaded.error.empty()) return Fail(picture, loaded.error);
  switch (import::classify(loaded.sheet)) {
    case import::Kind::Empty:
      return Fail(picture, "is empty: there are no lines on it");
    case import::Kind::AllBlack:
      return Fail(picture, "is all dark: there is nothing to colour in");
    case import::Kind::ColourPhoto:
    case import::Kind::Photo:
      // Force lifts only the photo refusal. Empty and all-dark pictures are still turned away
      // above, and a forced photo must still pass checkPage.
      if (options.force) break;
      return Fail(
          picture,
          std::string("looks like a ") +
              (import::classify(loaded.sheet) == import::Kind::ColourPhoto ? "colour " : "") +
              "photo, not a line drawing (use --force to make a page of it anyway)");
    case import::Kind::LineDrawing:
      break;
  }
  const import::Made made = import::makeLineArt(loaded.sheet);
  const std::string why = import::checkPage(made);
  if (!why.empty()) return Fail(picture, "would make a poor page: " + why);

  const std::vector<uint8_t> bytes = import::encodeOwnPage(made.page, options.title);
  std::string error;
  const std::string placed = import::addToBook(
      folder, bytes,
      [&](const std::string& path) { return LoadsAsMade(path, made.page, options.title); }, &error);
  if (placed.empty()) return Fail(picture, error);
  // The page is in the book by now, so a preview that cannot be written is reported but does not
  // make the import a failure.
  if (!options.preview.empty()) {
    const std::string failed = import::writePreview(made.page, options.preview);
    if (!failed.empty()) std::fprintf(stderr, "paintwick-import: %s\n", failed.c_str());
  }
  std::printf("%s: added to the book as %s (%d areas to colour)\n", picture.c_str(), placed.c_str(),
              made.areas);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (const int status = ParseOptions(argc, argv, &options)) return status;
  std::string error;
  const std::string folder = import::bookFolder(&error);
  if (folder.empty()) return Fail("", error);

  // LoadsAsMade runs the book's loader, so the host, the palette and the page buffers are set up
  // before the first picture, in the same order as in paintwick-pagecheck.
  platform::headless::HeadlessHost host;  // the loader's message boxes go nowhere
  hInst = reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(1));
  BuildPalette();
  if (!AllocPageBuffers()) return Fail("", "not enough memory");
  // A picture that fails does not stop those after it. The count is cut down to 0 or 1 at the end
  // because an exit status keeps only 8 bits: 256 failures would read as success.
  int failures = 0;
  for (const std::string& picture : options.pictures)
    failures += ImportOne(picture, options, folder);
  ReleasePageBuffers();
  return failures ? 1 : 0;
}
