// Page turning: Up and Down move through the pages in a ring, saving the page left.
#include "pages/pages.h"
#include "screen/screen.h"
#include "shell/shell.h"

namespace {

enum TURN_DIRECTION { TURN_BACK, TURN_FORWARD };

// The ring is the six pages and, after them, the parent's own pages.
int Neighbour(int page, TURN_DIRECTION direction) {
  return (page + (direction == TURN_FORWARD ? 1 : nPageCount - 1)) % nPageCount;
}

int TurnPage(HWND hwnd, TURN_DIRECTION direction) {
  StorePage(PageFileName(nCurrentPage));  // a page that cannot be saved stays in memory
  // Pages added, removed or changed in the book folder meanwhile take their places now; the
  // page left keeps its own until the turn has taken the child elsewhere.
  FindBookPages();
  // At most one pass round the ring, the page just saved being the last candidate. When nothing
  // loads, the pass ends where it began: a failed load leaves the page image alone, so the page
  // left is still there to show. nCurrentPage names the page in memory throughout: the book may
  // end inside a candidate's "missing" box, and the save at the end must not write the page
  // left into the candidate's file.
  int candidate = nCurrentPage;
  for (int tries = 0; tries < nPageCount; ++tries) {
    candidate = Neighbour(candidate, direction);
    if (LoadPage(PageFileName(candidate))) {
      nCurrentPage = candidate;
      break;
    }
  }

  HDC hdc = GetDC(hwnd);
  DrawPage(hdc);
  DrawPageTitle(hdc);
  ReleaseDC(hwnd, hdc);
  SetFocus(hwnd);
  return 0;
}

}  // namespace

int NextPage(HWND hwnd) {
  return TurnPage(hwnd, TURN_FORWARD);
}

int PreviousPage(HWND hwnd) {
  return TurnPage(hwnd, TURN_BACK);
}
