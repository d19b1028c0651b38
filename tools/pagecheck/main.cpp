// paintwick-pagecheck FILE...: reads each file as the book would (pagefile/), without a display,
// and says per file what it is or the book's own message for it. Parents use it to check a page
// of their own before putting it into the book; for a page that reads it tells its depth,
// whether it is coloured and the title it carries.
#include <cstdio>
#include <string>

#include "pages/pages.h"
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
  // The parent's language, as the desktop gives it to every program.
  SelectBookLanguage("", CatalogueFolder());
  if (argc < 2) {
    std::fprintf(stderr, "%s\n", Text(IDS_CHECK_USAGE));
    return 2;
  }
  int failures = 0;
  PAGE_FILE page;
  for (int i = 1; i < argc; ++i) {
    const char* path = argv[i];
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
