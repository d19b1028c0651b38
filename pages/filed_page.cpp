// What the current page's file holds, as far as the book knows: the page as it was last read
// from its file or written into it. Leaving a page that still equals it needs no save, so an
// untouched page keeps its file byte for byte (a line drawing stays a line drawing), and a
// folder that cannot be written costs no message for pages nobody coloured. The whole page is
// compared, clean mark and colour table included, so a fill taken back by undo counts as
// untouched and no change can slip past a forgotten mark.
#include <cstring>
#include <string>
#include <vector>

#include "pages/pages_internal.h"

namespace {

struct FILED_PAGE {
  std::string fileName;  // empty: the page in memory is not known to equal any file
  BITMAPFILEHEADER header;
  PAGE_INFO info;
  std::vector<BYTE> pixels;
};

// Never destroyed, like the kept pages: a save may run while the process ends.
FILED_PAGE& Filed() {
  static auto* page = new FILED_PAGE;
  return *page;
}

}  // namespace

void RememberFiledPage(const char* fileName) {
  FILED_PAGE& filed = Filed();
  filed.header = PageHeader;
  filed.info = PageInfo;
  filed.pixels.assign(lpDib, lpDib + PAGE_BYTES);
  filed.fileName = fileName;
}

void ForgetFiledPage() {
  Filed().fileName.clear();
}

int PageMatchesFile(const char* fileName) {
  const FILED_PAGE& filed = Filed();
  return !filed.fileName.empty() && filed.fileName == fileName &&
         std::memcmp(&filed.header, &PageHeader, sizeof PageHeader) == 0 &&
         std::memcmp(&filed.info, &PageInfo, sizeof PageInfo) == 0 &&
         std::memcmp(filed.pixels.data(), lpDib, PAGE_BYTES) == 0;
}
