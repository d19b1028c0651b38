// The page chooser: every page of the ring as a big picture of its colouring, three to a row in
// the frame's opening, scrolled by dragging, the wheel and the keys; a click (or Enter on the
// marked one) opens a page, the page left saved first as at a turn. It is reached from the
// colouring screen by the Home key or a click on the title plate, and Escape goes back to the
// page that was shown. While it is up the frame's buttons are hidden, so nothing of the
// colouring screen can act under it. Tabs in the top frame (or Tab and Shift+Tab) show all
// pages, the pages of one age band, or the parent's own pages only; the choice stays for the
// run.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "pages/pages.h"
#include "screen/screen.h"
#include "shell/shell.h"

namespace {

constexpr int kOpeningLeft = PAGE_LEFT, kOpeningTop = PAGE_TOP;
constexpr int kColumns = 3;
constexpr int kCellWidth = PAGE_WIDTH / kColumns;  // 220
constexpr int kCellHeight = 172;
constexpr int kThumbWidth = 198, kThumbHeight = 138;  // the page at three tenths of its size
constexpr int kThumbLeft = (kCellWidth - kThumbWidth) / 2, kThumbTop = 8;
constexpr int kWheelStep = 60;  // pixels a notch
constexpr int kDragSlop = 6;    // a press that moves less than this is a click
// The title plate in the bottom frame, between the two page buttons: the chooser's button.
constexpr RECT kPlate = {330, 553, 470, 584};
constexpr COLORREF kOpeningCream = RGB(255, 243, 208);
constexpr COLORREF kMarkInk = RGB(77, 41, 15);
// The lettering of the tabs and of the titles under the pictures, in pixels, and the smallest
// it shrinks to for a long word.
constexpr int kTabLettering = 14, kTitleLettering = 12, kSmallestLettering = 8;

// What the grid shows: every page, the further pages of one age band, or the own pages.
enum CHOOSER_FILTER { FILTER_ALL, FILTER_SIMPLE, FILTER_MIDDLE, FILTER_DETAILED, FILTER_OWN };
struct FILTER_TAB {
  CHOOSER_FILTER filter;
  TEXT_ID label;
};
constexpr FILTER_TAB kTabs[] = {{FILTER_ALL, IDS_TAB_ALL_PAGES},
                                {FILTER_SIMPLE, IDS_TAB_AGES_3_TO_4},
                                {FILTER_MIDDLE, IDS_TAB_AGES_5_TO_6},
                                {FILTER_DETAILED, IDS_TAB_AGES_7_TO_8},
                                {FILTER_OWN, IDS_TAB_OWN_PAGES}};
// The tabs stand in the top frame over the page opening, where the family buttons are hidden,
// sharing its width.
constexpr int kTabTop = 22, kTabHeight = 32, kTabGap = 8;
// A parent may hide the age bands' tabs (the book's pages are then offered all together).
bool bAgeBandTabs = true;

bool IsBandFilter(CHOOSER_FILTER filter) {
  return filter == FILTER_SIMPLE || filter == FILTER_MIDDLE || filter == FILTER_DETAILED;
}

std::vector<FILTER_TAB> ShownTabs() {
  std::vector<FILTER_TAB> tabs;
  for (const FILTER_TAB& tab : kTabs)
    if (bAgeBandTabs || !IsBandFilter(tab.filter)) tabs.push_back(tab);
  return tabs;
}

// When a page file was written and how long it is: a picture made of it is the file's as long
// as both stay, whatever program wrote the file.
struct FILE_STAMP {
  std::filesystem::file_time_type written{};
  std::uintmax_t size = 0;
  friend bool operator==(const FILE_STAMP&, const FILE_STAMP&) = default;
};

FILE_STAMP StampOf(const std::string& file) {
  std::error_code error;
  FILE_STAMP stamp;
  stamp.written = std::filesystem::last_write_time(file, error);
  if (!error) stamp.size = std::filesystem::file_size(file, error);
  return error ? FILE_STAMP{} : stamp;
}

struct THUMBNAIL {
  std::vector<std::uint32_t> pixels;  // kThumbWidth x kThumbHeight, rows top-down, 0x00RRGGBB
  // The title the file holds, "" for none: the title shown is worded when it is drawn, in the
  // book's language of that moment.
  std::string storedTitle;
  bool readable = false;
  FILE_STAMP stamp;  // the file as it was when the picture was made of it
};

bool bChooserShown = false;
int nScroll = 0;  // pixels of the grid above the opening's top
int nMarked = 0;  // the place in the grid (of aShown) whose page Enter opens, framed
CHOOSER_FILTER nFilter = FILTER_ALL;
std::vector<int> aShown;  // the pages the grid shows, in ring order
bool bPressed = false, bDragging = false;
int nPressY = 0, nPressScroll = 0;
std::map<std::string, THUMBNAIL> aThumbnails;  // by page file; the page shown is made anew

int ShownCount() {
  return static_cast<int>(aShown.size());
}

int Rows() {
  return (ShownCount() + kColumns - 1) / kColumns;
}

bool PassesFilter(int page, CHOOSER_FILTER filter) {
  const EXTRA_PAGE* extra = ExtraPageOf(page);
  switch (filter) {
    case FILTER_SIMPLE:
      return extra && extra->band == BAND_SIMPLE;
    case FILTER_MIDDLE:
      return extra && extra->band == BAND_MIDDLE;
    case FILTER_DETAILED:
      return extra && extra->band == BAND_DETAILED;
    case FILTER_OWN:
      return page >= PAGE_COUNT && !extra;
    case FILTER_ALL:
      break;
  }
  return true;
}

// Fills the grid with the pages of the filter, marking `page` when it is among them (else the
// first), and scrolls to the mark.
void ShowPagesOf(CHOOSER_FILTER filter, int page) {
  nFilter = filter;
  aShown.clear();
  for (int p = 0; p < nPageCount; ++p)
    if (PassesFilter(p, filter)) aShown.push_back(p);
  const auto at = std::find(aShown.begin(), aShown.end(), page);
  nMarked = at == aShown.end() ? 0 : static_cast<int>(at - aShown.begin());
  nScroll = 0;
}

RECT TabRect(int tab) {
  const int count = static_cast<int>(ShownTabs().size());
  const int width = (PAGE_WIDTH - (count - 1) * kTabGap) / count;
  const int left = PAGE_LEFT + tab * (width + kTabGap);
  return {left, kTabTop, left + width, kTabTop + kTabHeight};
}

// The shown tab at x, y, or -1.
int TabAt(int x, int y) {
  const int count = static_cast<int>(ShownTabs().size());
  for (int tab = 0; tab < count; ++tab) {
    const RECT r = TabRect(tab);
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return tab;
  }
  return -1;
}

// A tab is a plate of the opening's cream with the lettering's brown; the chosen one is the
// other way round.
void DrawTabs(HDC hdc) {
  const int oldMode = SetBkMode(hdc, TRANSPARENT);
  HBRUSH cream = CreateSolidBrush(kOpeningCream), brown = CreateSolidBrush(kMarkInk);
  const std::vector<FILTER_TAB> tabs = ShownTabs();
  for (int tab = 0; tab < static_cast<int>(tabs.size()); ++tab) {
    const FILTER_TAB& shown = tabs[static_cast<std::size_t>(tab)];
    const bool chosen = shown.filter == nFilter;
    RECT r = TabRect(tab);
    FillRect(hdc, &r, brown);
    const RECT inside = {r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    if (!chosen) FillRect(hdc, &inside, cream);
    SetTextColor(hdc, chosen ? kOpeningCream : kMarkInk);
    DrawFittedText(hdc, Text(shown.label), inside, DT_CENTER | DT_VCENTER, kTabLettering, FW_BOLD,
                   kSmallestLettering);
  }
  DeleteObject(cream);
  DeleteObject(brown);
  SetBkMode(hdc, oldMode);
}

int MaxScroll() {
  return std::max(0, Rows() * kCellHeight - PAGE_HEIGHT);
}

void ClampScroll() {
  nScroll = std::clamp(nScroll, 0, MaxScroll());
}

const THUMBNAIL& ThumbnailOf(int page) {
  const std::string file = PageFileName(page);
  auto found = aThumbnails.find(file);
  if (found != aThumbnails.end()) return found->second;
  THUMBNAIL& thumb = aThumbnails[file];
  thumb.stamp = StampOf(file);
  char stored[PAGE_TITLE_BYTES + 1] = "";  // a title of 40 letters takes up to 160 bytes
  if (page == nCurrentPage && bPageLoaded && lpDib) {  // the colouring as it is now
    ShrinkPageImage(lpDib, kThumbWidth, kThumbHeight, thumb.pixels);
    ReadPageTitle(PageInfo, stored);
    thumb.readable = true;
  } else {
    std::vector<BYTE> pixels(PAGE_BYTES);
    thumb.readable = PeekPage(file.c_str(), pixels.data(), stored) == 1;
    if (thumb.readable) ShrinkPageImage(pixels.data(), kThumbWidth, kThumbHeight, thumb.pixels);
  }
  thumb.storedTitle = stored;
  return thumb;
}

// The cell of place `slot` of the grid in the opening's own coordinates.
RECT CellRect(int slot) {
  const int left = (slot % kColumns) * kCellWidth;
  const int top = (slot / kColumns) * kCellHeight - nScroll;
  return {left, top, left + kCellWidth, top + kCellHeight};
}

void DrawThumbnail(HDC hdc, int slot) {
  const RECT cell = CellRect(slot);
  const int page = aShown[static_cast<std::size_t>(slot)];
  const THUMBNAIL& thumb = ThumbnailOf(page);
  const int x = cell.left + kThumbLeft, y = cell.top + kThumbTop;
  if (slot == nMarked) {
    HBRUSH mark = CreateSolidBrush(kMarkInk);
    const RECT frame = {x - 5, y - 5, x + kThumbWidth + 5, y + kThumbHeight + 5};
    FillRect(hdc, &frame, mark);
    DeleteObject(mark);
  }
  if (thumb.readable) {
    DrawPixels32(hdc, x, y, kThumbWidth, kThumbHeight, thumb.pixels.data());
  } else {
    const RECT blank = {x, y, x + kThumbWidth, y + kThumbHeight};
    FillRect(hdc, &blank, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  const int oldMode = SetBkMode(hdc, TRANSPARENT);
  const COLORREF oldInk = SetTextColor(hdc, kMarkInk);
  const RECT band = {cell.left, y + kThumbHeight + 6, cell.right, y + kThumbHeight + 22};
  DrawFittedText(hdc, PageTitleOf(page, thumb.storedTitle.c_str()), band, DT_CENTER | DT_VCENTER, kTitleLettering, FW_BOLD,
                 kSmallestLettering);
  SetTextColor(hdc, oldInk);
  SetBkMode(hdc, oldMode);
}

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  {
    BACK_BUFFER buffer(hdc, 800, 600);
    DrawBorder(buffer.Dc());
    DrawTabs(buffer.Dc());
    // The grid is drawn in a picture of the opening's size, so that a row cut by its edges
    // never reaches the frame.
    BACK_BUFFER opening(hdc, PAGE_WIDTH, PAGE_HEIGHT);
    HBRUSH cream = CreateSolidBrush(kOpeningCream);
    const RECT all = {0, 0, PAGE_WIDTH, PAGE_HEIGHT};
    FillRect(opening.Dc(), &all, cream);
    DeleteObject(cream);
    const int first = nScroll / kCellHeight * kColumns;
    const int last = std::min(ShownCount(), ((nScroll + PAGE_HEIGHT) / kCellHeight + 1) * kColumns);
    for (int slot = first; slot < last; ++slot) DrawThumbnail(opening.Dc(), slot);
    opening.CopyTo(buffer.Dc(), kOpeningLeft, kOpeningTop);
    buffer.CopyTo(hdc, 0, 0);
  }
  EndPaint(hwnd, &ps);
}

void Redraw(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, FALSE);
}

// Scrolls so that the marked page is wholly in the opening.
void ShowMarked() {
  const int top = (nMarked / kColumns) * kCellHeight;
  if (top < nScroll) nScroll = top;
  if (top + kCellHeight > nScroll + PAGE_HEIGHT) nScroll = top + kCellHeight - PAGE_HEIGHT;
  ClampScroll();
}

void Close(HWND hwnd) {
  bChooserShown = false;
  bPressed = bDragging = false;
  ReleaseCapture();
  GiveBackWholeWindow();
  Redraw(hwnd);
}

void OpenPage(HWND hwnd, int page) {
  Close(hwnd);
  if (page == nCurrentPage) return;
  StorePage(PageFileName(nCurrentPage));  // a page that cannot be saved stays in memory
  // A page that does not load has said why; the page left is still in memory and stays.
  if (LoadPage(PageFileName(page))) nCurrentPage = page;
}

int PageAt(int x, int y) {
  if (x < kOpeningLeft || x >= kOpeningLeft + PAGE_WIDTH || y < kOpeningTop ||
      y >= kOpeningTop + PAGE_HEIGHT)
    return -1;
  const int column = (x - kOpeningLeft) / kCellWidth;
  const int row = (y - kOpeningTop + nScroll) / kCellHeight;
  const int slot = row * kColumns + column;
  return slot < ShownCount() ? aShown[static_cast<std::size_t>(slot)] : -1;
}

// The next or previous tab's pages, keeping the page marked now where it is among them.
void StepFilter(HWND hwnd, int step) {
  const std::vector<FILTER_TAB> tabs = ShownTabs();
  const int count = static_cast<int>(tabs.size());
  int tab = 0;
  while (tab < count && tabs[static_cast<std::size_t>(tab)].filter != nFilter) ++tab;
  tab = (tab + step + count) % count;
  const int marked = nMarked < ShownCount() ? aShown[static_cast<std::size_t>(nMarked)] : -1;
  ShowPagesOf(tabs[static_cast<std::size_t>(tab)].filter, marked);
  ShowMarked();
  Redraw(hwnd);
}

int PointX(LPARAM lParam) {
  return static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(lParam)));
}
int PointY(LPARAM lParam) {
  return static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(lParam)));
}

void OnKey(HWND hwnd, UINT vk) {
  int marked = nMarked;
  switch (vk) {
    case VK_ESCAPE:
      Close(hwnd);
      return;
    case VK_RETURN:
    case VK_SPACE:
      if (nMarked < ShownCount()) OpenPage(hwnd, aShown[static_cast<std::size_t>(nMarked)]);
      return;
    case VK_TAB:
      StepFilter(hwnd, GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
      return;
    case VK_LEFT:
      marked -= 1;
      break;
    case VK_RIGHT:
      marked += 1;
      break;
    case VK_UP:
      marked -= kColumns;
      break;
    case VK_DOWN:
      marked += kColumns;
      break;
    case VK_PRIOR:
      marked -= 2 * kColumns;
      break;
    case VK_NEXT:
      marked += 2 * kColumns;
      break;
    case VK_HOME:
      marked = 0;
      break;
    case VK_END:
      marked = ShownCount() - 1;
      break;
    default:
      return;
  }
  nMarked = std::clamp(marked, 0, std::max(0, ShownCount() - 1));
  ShowMarked();
  Redraw(hwnd);
}

void OnButtonUp(HWND hwnd, LPARAM lParam) {
  if (!bPressed) return;
  const bool click = !bDragging;
  bPressed = bDragging = false;
  ReleaseCapture();
  if (!click) return;
  const int page = PageAt(PointX(lParam), PointY(lParam));
  if (page >= 0) OpenPage(hwnd, page);
}

void OnPointerMove(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  SetCursor(hCurArrow);
  if (!bPressed || !(wParam & MK_LBUTTON)) return;
  const int moved = PointY(lParam) - nPressY;
  if (!bDragging && std::abs(moved) < kDragSlop) return;
  bDragging = true;
  const int before = nScroll;
  nScroll = nPressScroll - moved;
  ClampScroll();
  if (nScroll != before) Redraw(hwnd);
}

void OnWheel(HWND hwnd, WPARAM wParam) {
  const int turn = static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(wParam)));
  const int before = nScroll;
  nScroll -= turn * kWheelStep / WHEEL_DELTA;
  ClampScroll();
  if (nScroll != before) Redraw(hwnd);
}

}  // namespace

int PageChooserShown() {
  return bChooserShown ? 1 : 0;
}

int OpenPageChooser(HWND hwnd) {
  if (nScreenState != SCREEN_COLOURING || bChooserShown || !bPageLoaded) return 0;
  bChooserShown = true;
  FindBookPages();  // the pages of the book folder as they are now, the page shown among them
  aThumbnails.erase(PageFileName(nCurrentPage));  // its colouring may have changed since
  // Files another program wrote or took away meanwhile are pictured anew.
  std::erase_if(aThumbnails,
                [](const auto& entry) { return StampOf(entry.first) != entry.second.stamp; });
  ShowPagesOf(nFilter, nCurrentPage);  // pages may have come and gone since it was last up
  bPressed = bDragging = false;
  ShowMarked();
  TakeWholeWindow(hwnd);
  return 1;
}

int PageChooserMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!bChooserShown) {
    // The ways in, from the colouring screen: the Home key and a click on the title plate.
    if (nScreenState != SCREEN_COLOURING || bBusy) return 0;
    if (msg == WM_KEYDOWN && wParam == VK_HOME) return OpenPageChooser(hwnd);
    if (msg == WM_LBUTTONDOWN) {
      const int x = PointX(lParam), y = PointY(lParam);
      if (x >= kPlate.left && x < kPlate.right && y >= kPlate.top && y < kPlate.bottom)
        return OpenPageChooser(hwnd);
    }
    return 0;
  }
  // A close ends the book from the colouring screen, with its buttons back.
  static constexpr FULL_SCREEN kChooser = {Paint, Close, [] { bChooserShown = false; }};
  if (const int answered = FullScreenMessage(hwnd, msg, kChooser); answered >= 0) return answered;
  // Input while a dialog, the closing screen or a print job runs is dropped, as on the page.
  switch (msg) {
    case WM_KEYDOWN:
      if (!bBusy) OnKey(hwnd, static_cast<UINT>(wParam));
      return 1;
    case WM_CHAR:
    case WM_KEYUP:
    case WM_COMMAND:
      return 1;
    case WM_LBUTTONDOWN:
      if (bBusy) return 1;
      if (const int tab = TabAt(PointX(lParam), PointY(lParam)); tab >= 0) {
        const int marked = nMarked < ShownCount() ? aShown[static_cast<std::size_t>(nMarked)] : -1;
        ShowPagesOf(ShownTabs()[static_cast<std::size_t>(tab)].filter, marked);
        ShowMarked();
        Redraw(hwnd);
        return 1;
      }
      bPressed = true;
      bDragging = false;
      nPressY = PointY(lParam);
      nPressScroll = nScroll;
      SetCapture(hwnd);
      return 1;
    case WM_LBUTTONUP:
      OnButtonUp(hwnd, lParam);
      return 1;
    case WM_MOUSEMOVE:
      if (!bBusy) OnPointerMove(hwnd, wParam, lParam);
      return 1;
    case WM_MOUSEWHEEL:
      if (!bBusy) OnWheel(hwnd, wParam);
      return 1;
    default:
      return 0;
  }
}

void ShowAgeBandTabs(int show) {
  bAgeBandTabs = show != 0;
  // A band hidden while it was the one chosen: every page, as the chooser opens the first time.
  if (!bAgeBandTabs && IsBandFilter(nFilter)) nFilter = FILTER_ALL;
}
