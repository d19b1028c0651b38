// paintwick-pagecheck FILE...: loads each file with the program's own page loader, without a
// display, and says per file what loaded or the exact message the program would show. Parents
// use it to check a page of their own before putting it into the book; for a page that loads it
// tells its depth, whether it is coloured and the title it carries.
#include <cstdio>
#include <fstream>
#include <string>

#include "app/app.h"
#include "pages/pages.h"
#include "platform/host/headless/host.h"
#include "shell/shell.h"

namespace {

// The loader turns a line drawing into a working page, so the depth is read from the file.
int BitDepthInFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char header[30] = {};
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return 0;
  return header[28] | header[29] << 8;
}

std::string DescribePage(int bitDepth) {
  const int mark = PageHeader.bfReserved1;
  // The title an own page carries (UTF-8, as the book reads it).
  char title[PAGE_TITLE_BYTES + 1];
  char own[PAGE_TITLE_BYTES + 128];
  if (ReadPageTitle(PageInfo, title))
    std::snprintf(own, sizeof own, Text(IDS_CHECK_TITLE), title);
  else
    std::snprintf(own, sizeof own, "%s", Text(IDS_CHECK_NO_TITLE));
  char text[sizeof own + 256];
  std::snprintf(text, sizeof text,
                Text(bitDepth == 1 ? IDS_CHECK_LINE_DRAWING : IDS_CHECK_WORKING_PAGE),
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
  platform::headless::HeadlessHost host;  // answers every box with OK and records it
  hInst = reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(1));
  BuildPalette();
  if (!AllocPageBuffers()) {
    std::fprintf(stderr, "%s\n", Text(IDS_CHECK_NO_MEMORY));
    return 2;
  }

  int failures = 0;
  for (int i = 1; i < argc; ++i) {
    const char* path = argv[i];
    std::size_t boxesBefore = host.message_boxes().size();
    if (LoadPage(path)) {
      std::printf("%s: %s\n", path, DescribePage(BitDepthInFile(path)).c_str());
      continue;
    }
    ++failures;
    auto boxes = host.message_boxes();
    std::string message =
        boxes.size() > boxesBefore ? boxes.back().text : std::string(Text(IDS_CHECK_UNREADABLE));
    std::printf("%s: %s\n", path, message.c_str());
  }
  ReleasePageBuffers();
  return failures ? 1 : 0;
}
