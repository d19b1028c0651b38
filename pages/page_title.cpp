// The title of the page on screen, as text.
#include <cstring>

#include "pages/pages.h"

const char* CurrentPageTitle() {
  static char title[PAGE_TITLE_BYTES + 1];
  if (nCurrentPage < PAGE_COUNT) return aPageTitles[nCurrentPage];
  if (const EXTRA_PAGE* extra = ExtraPageOf(nCurrentPage)) return extra->lpszTitle;
  if (!ReadPageTitle(PageInfo, title)) std::strcpy(title, "My Own Page");
  return title;
}
