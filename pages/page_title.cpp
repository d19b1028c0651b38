// The title of a page of the ring, and of the page on screen, as text.

#include "pages/pages.h"

const char* PageTitleOf(int page, const char* storedTitle) {
  if (page < PAGE_COUNT) return Text(aPageTitles[page]);
  if (const EXTRA_PAGE* extra = ExtraPageOf(page)) return Text(extra->title);
  return storedTitle[0] ? storedTitle : Text(IDS_TITLE_OWN_PAGE);
}

const char* CurrentPageTitle() {
  static char title[PAGE_TITLE_BYTES + 1];
  ReadPageTitle(PageInfo, title);
  return PageTitleOf(nCurrentPage, title);
}
