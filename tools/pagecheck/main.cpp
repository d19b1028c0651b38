// paintwick-pagecheck FILE...: reads each file as the book would (pagefile/), without a display,
// and says per file what it is or the book's own message for it. Parents use it to check a page
// of their own before putting it into the book; for a page that reads it tells its depth,
// whether it is coloured and the title it carries.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pages/pages.h"
#include "platform/kernel/program_start.h"
#include "settings/settings.h"
#include "shell/shell.h"

namespace {

std::string DescribePage(const PAGE_FILE& page) {
  const int mark = page.header.bfReserved1;
  // The title an own page carries (UTF-8, as the book reads it).
  char title[PAGE_TITLE_BYTES + 1];
  char own[PAGE_TITLE_BYTES + 128];
  if (ReadFileTitle(page.header, page.info, title))
    std::snprintf(own, sizeof own, Text(IDS_CHECK_TITLE), title);
  else
    std::snprintf(own, sizeof own, "%s", Text(IDS_CHECK_NO_TITLE));
  char text[sizeof own + 256];
  std::snprintf(
      text, sizeof text,
      Text(page.info.bmiHeader.biBitCount == 1 ? IDS_CHECK_LINE_DRAWING : IDS_CHECK_WORKING_PAGE),
      Text(mark == 1 ? IDS_CHECK_NOT_COLOURED : IDS_CHECK_COLOURED), mark, own);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  // The book's language: --language's, else the one its settings files name, else the
  // desktop's, as the book chooses it.
  std::string language;
  std::vector<const char*> files;
  bool onlyFiles = false;  // after "--", a file may be called --language too
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!onlyFiles && arg == "--") {
      onlyFiles = true;
    } else if (!onlyFiles && (arg == "--language" || arg.rfind("--language=", 0) == 0)) {
      const bool joined = arg != "--language";
      if (!joined && i + 1 == argc) {
        SelectBookLanguage("", CatalogueFolder());
        std::fprintf(stderr, "paintwick-pagecheck: %s\n", Text(IDS_LANGUAGE_NEEDS_CODE));
        return 2;
      }
      language = joined ? arg.substr(std::strlen("--language=")) : argv[++i];
    } else {
      files.push_back(argv[i]);
    }
  }
  if (language.empty())
    language = ReadBookSettingsFiles(platform::kernel::UserConfigFolder(),
                                     platform::kernel::SystemConfigFolders())
                   .language;
  SelectBookLanguage(language, CatalogueFolder());
  if (files.empty()) {
    std::fprintf(stderr, "%s\n", Text(IDS_CHECK_USAGE));
    return 2;
  }
  int failures = 0;
  PAGE_FILE page;
  for (const char* path : files) {
    const PAGE_READ read = ReadPageFileFromDisk(path, page);
    if (read == PAGE_READ_OK) {
      std::printf("%s: %s\n", path, DescribePage(page).c_str());
      continue;
    }
    ++failures;
    std::printf("%s: %s\n", path, PageReadMessage(read, path).c_str());
  }
  return failures ? 1 : 0;
}
