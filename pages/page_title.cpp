// The title of the page on screen, as text.
#include <cstring>

#include "pages/pages.h"

const char* CurrentPageTitle() {
  static char title[PAGE_TITLE_MAX + 1];
  if (nCurrentPage < PAGE_COUNT) return aPageTitles[nCurrentPage];
  if (!ReadPageTitle(PageInfo, title)) std::strcpy(title, "My Own Page");
  return title;
}
