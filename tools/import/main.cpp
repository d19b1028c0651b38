// paintwick-import PICTURE... [--title TEXT] [--preview OUT.png] [--force] [--desktop]: makes a
// colouring page of each picture (PNG, JPEG or SVG) and adds it to the book folder as
// own-NNN.pw7, where the book finds it after its six pages, always as the last page. Every page
// is read back as the book reads it (pagefile/) before it is added.
// paintwick-import --list: the own pages, with their titles, areas and whether they are
// coloured. paintwick-import --remove N: moves own-N.pw7 to the desktop's trash.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bookfolder/own_page_order.h"
#include "bookfolder/trash.h"
#include "pages/pages.h"
#include "platform/kernel/program_start.h"
#include "settings/settings.h"
#include "shell/shell.h"
#include "tools/import/book_file.h"
#include "tools/import/picture.h"
#include "tools/import/preview.h"
#include "tools/import/title.h"

namespace {

struct Options {
  std::vector<std::string> pictures;
  std::string title;  // UTF-8, "" for none
  std::string preview;
  bool force = false;
  bool desktop = false;  // words for a message box (the file manager's "Add to Paintwick book")
  bool list = false;
  std::string remove;
  std::string language;  // --language's code, "" for the book's
};

// The usage's lines, the second and third under the first's command.
void PrintUsage(std::FILE* to) {
  std::fprintf(to, "%s\n       %s\n       %s\n%s\n", Text(IDS_IMPORT_USAGE),
               Text(IDS_IMPORT_USAGE_LIST), Text(IDS_IMPORT_USAGE_REMOVE),
               Text(IDS_IMPORT_USAGE_LANGUAGE));
}

std::string Number(int n) {
  return std::to_string(n);
}

std::string Quoted(const std::string& utf8) {
  return TextWith(IDS_IMPORT_QUOTED, {utf8});
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos || slash + 1 == path.size() ? path : path.substr(slash + 1);
}

// Returning 1 lets a caller report and leave in one statement. Where the command line itself is
// wrong, ParseOptions drops that 1 with a comma and gives 2.
int Fail(const std::string& what, const std::string& why) {
  std::fprintf(stderr, "paintwick-import: %s%s%s\n", what.c_str(), what.empty() ? "" : ": ",
               why.c_str());
  return 1;
}

// What became of one picture, said on the terminal or, for the desktop's box, in sentences.
enum class Fault { Safety, Quality, Book };

int Refuse(const Options& options, const std::string& picture, const std::string& why,
           Fault fault) {
  if (!options.desktop) {
    return Fail(picture, fault == Fault::Quality ? TextWith(IDS_IMPORT_FORCE_IT, {why}) : why);
  }
  const std::string name = Quoted(BaseName(picture));
  std::printf("%s\n\n",
              TextWith(fault == Fault::Book ? IDS_IMPORT_NOT_ADDED_BY_BOOK : IDS_IMPORT_NOT_ADDED,
                       {name, why})
                  .c_str());
  return 1;
}

// 0 when the options are good, else the exit status after the message.
int ParseOptions(int argc, char** argv, Options* options) {
  bool onlyPictures = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](const char* name, std::string* into) {
      const std::string prefix = std::string(name) + "=";
      if (arg.rfind(prefix, 0) == 0) {
        *into = arg.substr(prefix.size());
        return true;
      }
      if (arg != name || i + 1 >= argc) return false;
      *into = argv[++i];
      return true;
    };
    std::string text;
    if (onlyPictures || arg.empty() || arg[0] != '-' || arg == "-") {
      options->pictures.push_back(arg);
    } else if (arg == "--") {
      onlyPictures = true;
    } else if (arg == "--help" || arg == "-h") {
      PrintUsage(stdout);
      std::exit(0);
    } else if (arg == "--force") {
      options->force = true;
    } else if (arg == "--desktop") {
      options->desktop = true;
    } else if (arg == "--list") {
      options->list = true;
    } else if (arg == "--remove" || arg.rfind("--remove=", 0) == 0) {
      if (!value("--remove", &options->remove) || options->remove.empty())
        return Fail("", Text(IDS_IMPORT_REMOVE_NEEDS_NUMBER)), 2;
    } else if (arg == "--title" || arg.rfind("--title=", 0) == 0) {
      if (!value("--title", &text)) return Fail("", Text(IDS_IMPORT_TITLE_NEEDS_TEXT)), 2;
      const import::Title title = import::makeTitle(text);
      if (!title.error.empty()) return Fail("", title.error), 1;
      options->title = title.text;
    } else if (arg == "--language" || arg.rfind("--language=", 0) == 0) {
      // Chosen before the options are read (LanguageAsked); here it is only passed over.
      if (!value("--language", &options->language) || options->language.empty())
        return Fail("", Text(IDS_LANGUAGE_NEEDS_CODE)), 2;
    } else if (arg == "--preview" || arg.rfind("--preview=", 0) == 0) {
      if (!value("--preview", &options->preview) || options->preview.empty())
        return Fail("", Text(IDS_IMPORT_PREVIEW_NEEDS_NAME)), 2;
    } else {
      PrintUsage(stderr);
      return Fail("", TextWith(IDS_IMPORT_UNKNOWN_OPTION, {arg})), 2;
    }
  }
  if (options->list || !options->remove.empty()) {
    if (!options->pictures.empty() || (options->list && !options->remove.empty()))
      return Fail("", Text(IDS_IMPORT_GO_ALONE)), 2;
    return 0;
  }
  if (options->pictures.empty()) {
    PrintUsage(stderr);
    return 2;
  }
  if (!options->preview.empty() && options->pictures.size() > 1)
    return Fail("", Text(IDS_IMPORT_ONE_PREVIEW)), 2;
  return 0;
}

// The ink of a page as read from its file, as the import makes pages (row 0 at the top).
import::Page InkOf(const PAGE_FILE& file) {
  import::Page page;
  page.ink.resize(size_t(PAGE_WIDTH) * PAGE_HEIGHT);
  for (int y = 0; y < PAGE_HEIGHT; ++y)
    for (int x = 0; x < PAGE_WIDTH; ++x)
      page.ink[size_t(y) * PAGE_WIDTH + x] =
          file.pixels[size_t(PAGE_HEIGHT - 1 - y) * PAGE_WIDTH + x] == INDEX_INK;
  return page;
}

bool SameInk(const import::Page& page, const PAGE_FILE& file) {
  const import::Page read = InkOf(file);
  for (size_t i = 0; i < read.ink.size(); ++i)
    if ((read.ink[i] != 0) != (page.ink[i] != 0)) return false;
  return true;
}

std::string StoredTitle(const PAGE_FILE& file) {
  char stored[PAGE_TITLE_BYTES + 1];
  ReadFileTitle(file.header, file.info, stored);
  return stored;
}

// The book's way of reading reads the file back, and it must hold exactly the page and title
// made.
bool ReadsAsMade(const std::string& path, const import::Page& page, const std::string& title) {
  PAGE_FILE file;
  if (ReadPageFileFromDisk(path.c_str(), file) != PAGE_READ_OK) return false;
  return SameInk(page, file) && file.header.bfReserved1 == 1 && title == StoredTitle(file);
}

// The own page that holds the same lines already, or "".
std::string SamePageInBook(const std::string& folder, const import::Page& page) {
  PAGE_FILE file;
  for (const std::string& name : import::ownPages(folder))
    if (ReadPageFileFromDisk((folder + "/" + name).c_str(), file) == PAGE_READ_OK &&
        SameInk(page, file))
      return name;
  return "";
}

int ImportOne(const std::string& picture, const Options& options, const std::string& folder) {
  const import::Loaded loaded = import::loadPicture(picture);
  if (!loaded.error.empty()) return Refuse(options, picture, loaded.error, Fault::Safety);
  // The quality checks, each with its own cause; --force passes over every one.
  const bool force = options.force;
  const import::Kind kind = import::classify(loaded.sheet);
  if (!force && kind == import::Kind::Empty)
    return Refuse(options, picture, Text(IDS_IMPORT_EMPTY), Fault::Quality);
  if (!force && kind == import::Kind::AllBlack)
    return Refuse(options, picture, Text(IDS_IMPORT_ALL_DARK), Fault::Quality);
  if (!force && (kind == import::Kind::Photo || kind == import::Kind::ColourPhoto))
    return Refuse(
        options, picture,
        Text(kind == import::Kind::ColourPhoto ? IDS_IMPORT_COLOUR_PHOTO : IDS_IMPORT_PHOTO),
        Fault::Quality);
  const import::Made made = import::makeLineArt(loaded.sheet);
  const std::string why = import::checkPage(made);
  if (!force && !why.empty())
    return Refuse(options, picture, TextWith(IDS_IMPORT_POOR_PAGE, {why}), Fault::Quality);
  if (!force) {
    const std::string same = SamePageInBook(folder, made.page);
    if (!same.empty())
      return Refuse(options, picture, TextWith(IDS_IMPORT_SAME_PAGE, {same}), Fault::Quality);
  }

  const std::vector<uint8_t> bytes = import::encodeOwnPage(made.page, options.title);
  std::string error;
  const std::string placed = import::addToBook(
      folder, bytes,
      [&](const std::string& path) { return ReadsAsMade(path, made.page, options.title); }, &error);
  if (placed.empty()) return Refuse(options, picture, error, Fault::Book);
  if (!options.preview.empty()) {
    const std::string failed = import::writePreview(made.page, options.preview);
    if (!failed.empty()) std::fprintf(stderr, "paintwick-import: %s\n", failed.c_str());
  }
  const bool one = made.areas == 1;
  if (options.desktop) {
    std::printf("%s\n\n",
                TextWith(one ? IDS_IMPORT_ADDED_SAID_ONE : IDS_IMPORT_ADDED_SAID,
                         {Quoted(BaseName(picture)), BaseName(placed), Number(made.areas)})
                    .c_str());
  } else {
    std::printf("%s\n", TextWith(one ? IDS_IMPORT_ADDED_ONE : IDS_IMPORT_ADDED,
                                 {picture, placed, Number(made.areas)})
                            .c_str());
  }
  return 0;
}

// One line a page, in the ring's order: its name, title, areas and whether it is coloured.
int List(const std::string& folder) {
  const std::vector<std::string> pages =
      OrderOwnPages(import::ownPages(folder), ReadOwnPageOrder(folder));
  if (pages.empty()) {
    std::printf("%s\n", TextWith(IDS_IMPORT_NO_OWN_PAGES, {folder}).c_str());
    return 0;
  }
  int failures = 0;
  PAGE_FILE file;
  for (const std::string& name : pages) {
    const std::string number = name.substr(0, name.size() - 4);
    const std::string path = folder + "/" + name;
    if (const PAGE_READ read = ReadPageFileFromDisk(path.c_str(), file); read != PAGE_READ_OK) {
      ++failures;
      std::printf(
          "%s  %s\n", number.c_str(),
          TextWith(IDS_IMPORT_DOES_NOT_LOAD, {PageReadMessage(read, path.c_str())}).c_str());
      continue;
    }
    const std::string title = StoredTitle(file);
    const int areas = import::countAreas(InkOf(file));
    const std::string named =
        title.empty() ? TextWith(IDS_IMPORT_NO_TITLE, {Text(IDS_TITLE_OWN_PAGE)}) : Quoted(title);
    const char* state =
        Text(file.header.bfReserved1 == 1 ? IDS_CHECK_NOT_COLOURED : IDS_CHECK_COLOURED);
    std::printf(
        "%s  %s  %s  %s\n", number.c_str(), named.c_str(),
        TextWith(areas == 1 ? IDS_IMPORT_AREAS_ONE : IDS_IMPORT_AREAS, {Number(areas)}).c_str(),
        state);
  }
  return failures ? 1 : 0;
}

// "3", "003", "own-003" and "own-003.pw7" all name own-003.pw7; other own-*.pw7 names go as
// they are.
std::string PageNamed(const std::string& given) {
  if (!given.empty() && given.find_first_not_of("0123456789") == std::string::npos &&
      given.size() <= 3) {
    char name[32];
    std::snprintf(name, sizeof name, "own-%03d.pw7", std::atoi(given.c_str()));
    return name;
  }
  if (given.rfind("own-", 0) == 0)
    return given.size() > 4 && given.compare(given.size() - 4, 4, ".pw7") == 0 ? given
                                                                               : given + ".pw7";
  return "";
}

int Remove(const std::string& folder, const std::string& given) {
  const std::string name = PageNamed(given);
  const std::vector<std::string> pages = import::ownPages(folder);
  if (name.empty() || std::find(pages.begin(), pages.end(), name) == pages.end())
    return Fail("", TextWith(IDS_IMPORT_NOT_OWN_PAGE, {name.empty() ? given : name}));
  const std::string path = folder + "/" + name;
  PAGE_FILE file;
  const std::string title =
      ReadPageFileFromDisk(path.c_str(), file) == PAGE_READ_OK ? StoredTitle(file) : "";
  const trash::Result moved = trash::MoveToTrash(path);
  if (!moved.moved) return Fail("", TextWith(IDS_IMPORT_CANNOT_TRASH, {name, moved.error}));
  std::printf("%s\n", (title.empty() ? TextWith(IDS_IMPORT_TRASHED, {name})
                                     : TextWith(IDS_IMPORT_TRASHED_TITLED, {name, Quoted(title)}))
                          .c_str());
  return 0;
}

// The code --language gives, looked for before the other options so that what they say is in
// it; "" when none is given.
std::string LanguageAsked(int argc, char** argv) {
  std::string code;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") break;
    if (arg.rfind("--language=", 0) == 0)
      code = arg.substr(std::strlen("--language="));
    else if (arg == "--language" && i + 1 < argc)
      code = argv[++i];
    else if ((arg == "--title" || arg == "--preview" || arg == "--remove") && i + 1 < argc)
      ++i;
  }
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  // The book's language (--language, else its settings files', else the desktop's), and what a
  // parent or the administrator keeps from it: the same files the book reads say so.
  const SETTINGS settings = ReadBookSettingsFiles(platform::kernel::UserConfigFolder(),
                                                  platform::kernel::SystemConfigFolders());
  const std::string asked = LanguageAsked(argc, argv);
  SelectBookLanguage(asked.empty() ? settings.language : asked, CatalogueFolder());
  Options options;
  if (const int status = ParseOptions(argc, argv, &options)) return status;
  std::string error;
  const std::string folder = import::bookFolder(&error);
  if (folder.empty()) return Fail("", error);

  int status = 0;
  if (options.list) {
    status = List(folder);
  } else if (!options.remove.empty()) {
    status = Remove(folder, options.remove);
  } else {
    int failures = 0;
    if (!settings.bImport) {
      ReleasePageBuffers();
      if (options.desktop) {
        std::printf("%s\n\n", Text(IDS_IMPORT_TURNED_OFF_SAID));
        return 1;
      }
      return Fail("", Text(IDS_IMPORT_TURNED_OFF));
    }
    for (const std::string& picture : options.pictures)
      failures += ImportOne(picture, options, folder);
    status = failures ? 1 : 0;
  }
  return status;
}
