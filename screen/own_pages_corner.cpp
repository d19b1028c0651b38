// The parent's own pages, a full screen in the frame like the page chooser: a list of the own
// pages (picture, title, coloured or not) in ring order, the marked one framed, and plates in
// the bottom frame for what can be done with it; a second view shows the pictures of the
// parent's Pictures folder to make a page of. While it is up the frame's buttons are hidden
// and it takes every message, so nothing of the colouring screen acts under it.
#include "screen/own_pages_corner.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "pages/pages.h"
#include "screen/screen.h"
#include "shell/shell.h"

namespace {

// A row's height is the unit for drawing, scrolling and clicks alike: DrawPageRow multiplies the
// slot by it and OnClick divides by it, so row heights must stay equal.
constexpr int kRowHeight = 92;
constexpr int kRows = PAGE_HEIGHT / kRowHeight;     // 5 rows in the opening
constexpr int kThumbWidth = 99, kThumbHeight = 69;  // the page at 15 %
constexpr int kPictureColumns = 4, kPictureRows = 3;
constexpr int kPictureCellWidth = PAGE_WIDTH / kPictureColumns;  // 165
constexpr int kPictureCellHeight = PAGE_HEIGHT / kPictureRows;   // 153
constexpr int kPictureWidth = 150, kPictureHeight = 112;
constexpr RECT kHeading = {PAGE_LEFT, 22, PAGE_LEFT + PAGE_WIDTH, 54};
// The plates end at 567, four pixels above the line of keys at 571; a taller plate needs that line
// moved too.
constexpr int kPlateTop = 537, kPlateHeight = 30, kPlateGap = 8;
constexpr RECT kKeysLine = {PAGE_LEFT, 571, PAGE_LEFT + PAGE_WIDTH, 591};
constexpr COLORREF kCream = RGB(255, 243, 208);
constexpr COLORREF kInk = RGB(77, 41, 15);
constexpr COLORREF kGreyInk = RGB(120, 100, 80);

// VIEW_RENAME is still the list of pages, with the marked row showing the typed title, so code
// that only tells the two lists apart tests for VIEW_PICTURES and treats the other two alike.
enum CORNER_VIEW { VIEW_PAGES, VIEW_RENAME, VIEW_PICTURES };

// What a plate does, in either view.
enum PLATE_ACTION {
  ACT_EARLIER,
  ACT_LATER,
  ACT_RENAME,
  ACT_REMOVE,
  ACT_ADD,
  ACT_DONE,
  ACT_ADD_THIS,
  ACT_BACK
};
struct PLATE {
  PLATE_ACTION action;
  TEXT_ID label;
};
// The order here is the order on the screen from left to right, and the plates' width follows from
// their number.
constexpr PLATE kPagePlates[] = {{ACT_EARLIER, IDS_OWN_EARLIER}, {ACT_LATER, IDS_OWN_LATER},
                                 {ACT_RENAME, IDS_OWN_RENAME},   {ACT_REMOVE, IDS_OWN_REMOVE},
                                 {ACT_ADD, IDS_OWN_ADD},         {ACT_DONE, IDS_OWN_DONE}};
constexpr PLATE kPicturePlates[] = {{ACT_ADD_THIS, IDS_IMPORT_ADD_THIS},
                                    {ACT_BACK, IDS_IMPORT_BACK}};

// A row's data, copied when the list is made. The ring number holds only until the ring changes,
// so the mark is carried from one listing to the next by fileName.
struct OWN_ENTRY {
  int page;  // ring number
  std::string fileName;
  std::vector<std::uint32_t> pixels;  // kThumbWidth x kThumbHeight, top-down, 0x00RRGGBB
  std::string title;
  int clean = 1;
  bool readable = false;
};

// `tried` is set before the first read and `shown` only if it succeeded, so a picture that cannot
// be read stays a white box and is not read again at each paint. The width and height are those
// the reader gave back, which may be less than the cell's box.
struct PICTURE {
  std::string path;
  std::string name;
  std::vector<DWORD> pixels;
  int width = 0, height = 0;
  bool tried = false, shown = false;
};

// The gate for the whole screen: while it is false OwnPagesCornerMessage answers 0 at once and
// leaves the message to others.
bool bShown = false;
CORNER_VIEW nView = VIEW_PAGES;
void (*pfnOnLeave)(HWND) = nullptr;
std::vector<OWN_ENTRY> aEntries;
// nMarked is an index into aEntries and is 0 when the list is empty, so it must be checked against
// the size before use. nFirstRow is the entry drawn in the top row.
int nMarked = 0, nFirstRow = 0;
std::string sTyped;  // the title being typed, UTF-8
std::string sPicturesFolder;
std::vector<PICTURE> aPictures;
int nPictureMarked = 0, nPictureFirstRow = 0;

void Redraw(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, FALSE);
}

// The own pages as the folder holds them now; the one of `keepFile` stays marked.
void ListOwnPages(const std::string& keepFile) {
  aEntries.clear();
  // One buffer of a full page's size serves every file in turn; only the shrunken copy is kept in
  // the entry.
  std::vector<BYTE> pixels(PAGE_BYTES);
  for (int page = PAGE_COUNT; page < nPageCount; ++page) {
    // A page whose file went (the one on screen keeps its place in the ring) is no longer one.
    if (!IsOwnPage(page) || !OwnPageFileExists(page)) continue;
    OWN_ENTRY entry;
    entry.page = page;
    entry.fileName = PageFileName(page);
    char stored[PAGE_TITLE_BYTES + 1] = "";
    // The page on screen is taken from memory and not from its file, so its picture, title and
    // coloured state are those the child sees.
    if (page == nCurrentPage && bPageLoaded && lpDib) {  // the colouring as it is now
      ShrinkPageImage(lpDib, kThumbWidth, kThumbHeight, entry.pixels);
      ReadPageTitle(PageInfo, stored);
      entry.clean = PageHeader.bfReserved1 == 1 ? 1 : 0;
      entry.readable = true;
    } else if (PeekPage(entry.fileName.c_str(), pixels.data(), stored, &entry.clean)) {
      ShrinkPageImage(pixels.data(), kThumbWidth, kThumbHeight, entry.pixels);
      entry.readable = true;
    }
    entry.title = PageTitleOf(page, stored);
    aEntries.push_back(std::move(entry));
  }
  // If no entry has the name, or the name is empty, the first entry is marked.
  nMarked = 0;
  for (std::size_t i = 0; i < aEntries.size(); ++i)
    if (aEntries[i].fileName == keepFile) nMarked = static_cast<int>(i);
  // The list may have become shorter, so the top row is first held in range, then moved just
  // enough to show the mark. With 7 entries and 5 rows the top row is at most 2; with 5 or fewer
  // it is 0.
  nFirstRow = std::clamp(nFirstRow, 0, std::max(0, static_cast<int>(aEntries.size()) - kRows));
  if (nMarked < nFirstRow) nFirstRow = nMarked;
  if (nMarked >= nFirstRow + kRows) nFirstRow = nMarked - kRows + 1;
}

// Returns a copy, or an empty string for an empty list. The copy matters: callers hand it to
// ListOwnPages, which clears the entries the name came from.
std::string MarkedFile() {
  return nMarked < static_cast<int>(aEntries.size())
             ? aEntries[static_cast<std::size_t>(nMarked)].fileName
             : std::string();
}

// UTF-8 text in one of the screen's places, fitted into it by the book's one fitting helper.
void DrawLine(HDC hdc, const std::string& utf8, RECT rect, UINT align, int height, bool bold) {
  // The last argument is the least letter height, two thirds of the wanted one but not under 8: 20
  // gives 13, 14 gives 9, and 12 gives 8.
  DrawFittedText(hdc, utf8.c_str(), rect, align | DT_VCENTER, height, bold ? FW_BOLD : FW_NORMAL,
                 std::max(8, height * 2 / 3));
}

void FillBox(HDC hdc, RECT rect, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(hdc, &rect, brush);
  DeleteObject(brush);
}

// A plate of the opening's cream with the lettering's brown, framed in brown.
void DrawPlate(HDC hdc, RECT rect, const char* text, int fontHeight) {
  // The frame is the whole box in brown with a cream box two pixels smaller on each side laid over
  // it, so the order of the two fills matters.
  FillBox(hdc, rect, kInk);
  FillBox(hdc, {rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2}, kCream);
  SetTextColor(hdc, kInk);
  DrawLine(hdc, text, {rect.left + 4, rect.top + 2, rect.right - 4, rect.bottom - 2}, DT_CENTER,
           fontHeight, true);
}

// Both Paint and OnClick take the plates from here and their places from PlateRect, so what is
// pressed is what was drawn.
std::vector<PLATE> Plates() {
  if (nView == VIEW_PICTURES) return {std::begin(kPicturePlates), std::end(kPicturePlates)};
  return {std::begin(kPagePlates), std::end(kPagePlates)};
}

RECT PlateRect(int index, int count) {
  // The gaps are taken off first and the rest is shared out in whole pixels. Six plates have five
  // gaps, 40 pixels, which leaves each plate 103 wide, and so each starts 111 pixels after the one
  // before.
  const int width = (PAGE_WIDTH - (count - 1) * kPlateGap) / count;
  const int left = PAGE_LEFT + index * (width + kPlateGap);
  return {left, kPlateTop, left + width, kPlateTop + kPlateHeight};
}

// Draws in the opening's own coordinates, where slot 0 is at the top whatever entry it holds. The
// brown box goes first and the cream one over it, leaving a frame four pixels wide round the
// marked row.
void DrawPageRow(HDC hdc, int slot, const OWN_ENTRY& entry, bool marked) {
  const int top = slot * kRowHeight;
  if (marked) FillBox(hdc, {4, top + 4, PAGE_WIDTH - 4, top + kRowHeight - 4}, kInk);
  FillBox(hdc, {8, top + 8, PAGE_WIDTH - 8, top + kRowHeight - 8}, kCream);
  // The picture is centred in the row's height: (92 - 69) / 2 is 11 pixels from the top.
  const int tx = 20, ty = top + (kRowHeight - kThumbHeight) / 2;
  if (entry.readable)
    DrawPixels32(hdc, tx, ty, kThumbWidth, kThumbHeight, entry.pixels.data());
  else
    FillBox(hdc, {tx, ty, tx + kThumbWidth, ty + kThumbHeight}, RGB(255, 255, 255));
  const bool typing = marked && nView == VIEW_RENAME;
  SetTextColor(hdc, kInk);
  // While a title is typed it shows with a bar where the next letter goes.
  DrawLine(hdc, typing ? sTyped + "|" : entry.title, {140, top + 14, PAGE_WIDTH - 16, top + 42},
           DT_LEFT, 20, true);
  SetTextColor(hdc, kGreyInk);
  const TEXT_ID state = !entry.readable ? IDS_OWN_UNREADABLE
                        : entry.clean   ? IDS_OWN_NOT_COLOURED
                                        : IDS_OWN_COLOURED;
  DrawLine(hdc, Text(state), {140, top + 46, PAGE_WIDTH - 16, top + 64}, DT_LEFT, 14, false);
  DrawLine(hdc, entry.fileName, {140, top + 64, PAGE_WIDTH - 16, top + 82}, DT_LEFT, 14, false);
}

void DrawPictureCell(HDC hdc, int slot, PICTURE& picture, bool marked) {
  // Slots run along a row before going down. Slot 5 is column 1 of row 1, so its cell starts at
  // 165 across and 153 down, and its picture box at 172 and 161.
  const int left = (slot % kPictureColumns) * kPictureCellWidth;
  const int top = (slot / kPictureColumns) * kPictureCellHeight;
  const int x = left + (kPictureCellWidth - kPictureWidth) / 2, y = top + 8;
  if (marked) FillBox(hdc, {x - 5, y - 5, x + kPictureWidth + 5, y + kPictureHeight + 5}, kInk);
  FillBox(hdc, {x, y, x + kPictureWidth, y + kPictureHeight}, RGB(255, 255, 255));
  // Each picture is read once, when it first comes into view.
  if (!picture.tried) {
    // Set before the read, so that a failure counts as an attempt as well.
    picture.tried = true;
    picture.pixels.assign(std::size_t(kPictureWidth) * kPictureHeight, 0);
    picture.shown =
        ReadPictureThumbnailA(picture.path.c_str(), kPictureWidth, kPictureHeight,
                              picture.pixels.data(), &picture.width, &picture.height) == TRUE;
  }
  // A picture smaller than its box is centred in it, with the white fill showing at the sides.
  if (picture.shown)
    DrawPixels32(hdc, x + (kPictureWidth - picture.width) / 2,
                 y + (kPictureHeight - picture.height) / 2, picture.width, picture.height,
                 picture.pixels.data());
  SetTextColor(hdc, kInk);
  DrawLine(
      hdc, picture.name,
      {left + 4, y + kPictureHeight + 8, left + kPictureCellWidth - 4, y + kPictureHeight + 28},
      DT_CENTER, 13, true);
}

void DrawMessage(HDC hdc, const char* text) {
  SetTextColor(hdc, kInk);
  DrawFittedText(hdc, text, {30, 30, PAGE_WIDTH - 30, 130}, DT_CENTER, 18, FW_BOLD, 12);
}

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  {
    // The inner block ends the life of both buffers before EndPaint gives back the hdc they were
    // made from.
    BACK_BUFFER buffer(hdc, 800, 600);
    DrawBorder(buffer.Dc());
    const int oldMode = SetBkMode(buffer.Dc(), TRANSPARENT);
    char heading[4096];
    // Only the pictures' heading has a place for the folder. The other heading goes through "%s",
    // so a percent sign in it is printed as it stands.
    if (nView == VIEW_PICTURES)
      std::snprintf(heading, sizeof heading, Text(IDS_IMPORT_HEADING), sPicturesFolder.c_str());
    else
      std::snprintf(heading, sizeof heading, "%s", Text(IDS_OWN_HEADING));
    DrawPlate(buffer.Dc(), kHeading, heading, 18);
    // The list has a buffer of its own, so rows are placed from 0,0 and whatever runs past the
    // opening is cut at its edge instead of reaching the frame.
    BACK_BUFFER opening(hdc, PAGE_WIDTH, PAGE_HEIGHT);
    SetBkMode(opening.Dc(), TRANSPARENT);
    FillBox(opening.Dc(), {0, 0, PAGE_WIDTH, PAGE_HEIGHT}, RGB(250, 232, 186));
    if (nView == VIEW_PICTURES) {
      char text[4096];
      if (sPicturesFolder.empty()) {
        DrawMessage(opening.Dc(), Text(IDS_IMPORT_NO_PICTURES_FOLDER));
      } else if (aPictures.empty()) {
        std::snprintf(text, sizeof text, Text(IDS_IMPORT_NO_PICTURES), sPicturesFolder.c_str());
        DrawMessage(opening.Dc(), text);
      }
      // The first picture in view is the first one of the top row. With 14 pictures scrolled down
      // one row, the loop runs from 4 to 13 and the last two slots stay empty.
      const int first = nPictureFirstRow * kPictureColumns;
      const int last =
          std::min(static_cast<int>(aPictures.size()), first + kPictureColumns * kPictureRows);
      for (int i = first; i < last; ++i)
        DrawPictureCell(opening.Dc(), i - first, aPictures[std::size_t(i)], i == nPictureMarked);
    } else {
      if (aEntries.empty()) DrawMessage(opening.Dc(), Text(IDS_OWN_NONE));
      const int last = std::min(static_cast<int>(aEntries.size()), nFirstRow + kRows);
      for (int i = nFirstRow; i < last; ++i)
        DrawPageRow(opening.Dc(), i - nFirstRow, aEntries[std::size_t(i)], i == nMarked);
    }
    opening.CopyTo(buffer.Dc(), PAGE_LEFT, PAGE_TOP);
    const std::vector<PLATE> plates = Plates();
    for (std::size_t i = 0; i < plates.size(); ++i)
      DrawPlate(buffer.Dc(), PlateRect(static_cast<int>(i), static_cast<int>(plates.size())),
                Text(plates[i].label), 14);
    FillBox(buffer.Dc(), kKeysLine, kCream);
    SetTextColor(buffer.Dc(), kInk);
    const TEXT_ID keys = nView == VIEW_RENAME     ? IDS_OWN_RENAME_KEYS
                         : nView == VIEW_PICTURES ? IDS_IMPORT_KEYS
                                                  : IDS_OWN_KEYS;
    DrawLine(buffer.Dc(), Text(keys), kKeysLine, DT_CENTER, 12, false);
    SetBkMode(buffer.Dc(), oldMode);
    buffer.CopyTo(hdc, 0, 0);
  }
  EndPaint(hwnd, &ps);
}

// The ending is compared without regard to case. A name that is nothing but an ending, such as
// ".png", is refused because the name must be longer than it.
bool IsPictureName(const std::string& name) {
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* ending : {".png", ".jpg", ".jpeg", ".svg"})
    if (lower.size() > std::strlen(ending) && lower.ends_with(ending)) return true;
  return false;
}

// The pictures directly in the Pictures folder (regular files only), in name order.
void ListPictures() {
  aPictures.clear();
  nPictureMarked = nPictureFirstRow = 0;
  char folder[4096];
  sPicturesFolder = GetPicturesFolderA(folder, sizeof folder) ? folder : "";
  if (sPicturesFolder.empty()) return;
  // With an error code given, a folder that cannot be opened yields no entries instead of an
  // exception, and the view then says there are no pictures.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(sPicturesFolder, error)) {
    std::error_code kind;
    if (!entry.is_regular_file(kind)) continue;
    const std::string name = entry.path().filename().string();
    // The order of the tests matters: a name that passed IsPictureName is not empty, so its first
    // character can be read. Names that start with a dot are left out.
    if (!IsPictureName(name) || name[0] == '.') continue;
    PICTURE picture;
    picture.path = entry.path().string();
    picture.name = name;
    aPictures.push_back(std::move(picture));
  }
  // The names are compared byte by byte, so "Zoo.png" comes before "apple.png".
  std::sort(aPictures.begin(), aPictures.end(),
            [](const PICTURE& a, const PICTURE& b) { return a.name < b.name; });
}

// Any number may be asked for, so callers need not check the ends of the list. The view scrolls
// only as far as it must: marking entry 7 with entry 0 on top makes entry 3 the top row.
void MarkPage(HWND hwnd, int marked) {
  const int count = static_cast<int>(aEntries.size());
  nMarked = std::clamp(marked, 0, std::max(0, count - 1));
  if (nMarked < nFirstRow) nFirstRow = nMarked;
  if (nMarked >= nFirstRow + kRows) nFirstRow = nMarked - kRows + 1;
  Redraw(hwnd);
}

void MarkPicture(HWND hwnd, int marked) {
  const int count = static_cast<int>(aPictures.size());
  nPictureMarked = std::clamp(marked, 0, std::max(0, count - 1));
  // Scrolling goes by whole rows. Picture 12 is in row 3, just under the three rows in view, so
  // the top row becomes 1.
  const int row = nPictureMarked / kPictureColumns;
  if (row < nPictureFirstRow) nPictureFirstRow = row;
  if (row >= nPictureFirstRow + kPictureRows) nPictureFirstRow = row - kPictureRows + 1;
  Redraw(hwnd);
}

void Move(HWND hwnd, int step) {
  if (aEntries.empty()) return;
  // The name is taken before the move because the entries' ring numbers are out of date after it;
  // by the name the same page stays marked in its new place.
  const std::string file = MarkedFile();
  if (MoveOwnPage(aEntries[std::size_t(nMarked)].page, step) < 0) {
    Redraw(hwnd);  // the box has told why; nothing moved
    return;
  }
  ListOwnPages(file);
  Redraw(hwnd);
}

void Remove(HWND hwnd) {
  if (aEntries.empty()) return;
  // A reference into aEntries, good only until ListOwnPages clears them, so everything needed from
  // it is used or copied before that.
  const OWN_ENTRY& entry = aEntries[std::size_t(nMarked)];
  const std::string named = "\xE2\x80\x9C" + entry.title + "\xE2\x80\x9D (" + entry.fileName + ")";
  char ask[2048];
  std::snprintf(ask, sizeof ask, Text(IDS_OWN_REMOVE_ASK), named.c_str());
  if (MessageBoxA(hwnd, ask, Text(IDS_CAPTION), MB_ICONWARNING | MB_OKCANCEL) != IDOK) {
    Redraw(hwnd);
    return;
  }
  // The neighbour to mark next is chosen while the removed page is still listed: the one after it,
  // else the one before it, else none. Of three pages, removing the first marks the second, and
  // removing the third also marks the second.
  const int place = nMarked;
  const std::string after = place + 1 < static_cast<int>(aEntries.size())
                                ? aEntries[std::size_t(place) + 1].fileName
                            : place > 0 ? aEntries[std::size_t(place) - 1].fileName
                                        : std::string();
  if (RemoveOwnPage(entry.page))
    ListOwnPages(after);
  else
    ListOwnPages(MarkedFile());
  Redraw(hwnd);
}

// The typing starts from the title stored in the page, not from entry.title, which is what
// PageTitleOf made of it for showing. An unreadable page has no title to start from and is
// refused.
void StartRename(HWND hwnd) {
  if (aEntries.empty() || !aEntries[std::size_t(nMarked)].readable) return;
  char stored[PAGE_TITLE_BYTES + 1] = "";
  std::vector<BYTE> pixels(PAGE_BYTES);
  const OWN_ENTRY& entry = aEntries[std::size_t(nMarked)];
  if (entry.page == nCurrentPage)
    ReadPageTitle(PageInfo, stored);
  else
    PeekPage(entry.fileName.c_str(), pixels.data(), stored);
  sTyped = stored;
  nView = VIEW_RENAME;
  Redraw(hwnd);
}

// Needs a marked entry. That holds because only StartRename enters the typing view, and neither
// keys nor clicks move the mark during it. After a refusal the view stays and sTyped is untouched,
// as ListOwnPages does not change it.
void FinishRename(HWND hwnd) {
  const std::string file = MarkedFile();
  if (RetitleOwnPage(aEntries[std::size_t(nMarked)].page, sTyped.c_str())) nView = VIEW_PAGES;
  // A refused title has been told; the parent may mend it and press Enter again.
  ListOwnPages(file);
  Redraw(hwnd);
}

// Takes one code point and adds it to sTyped as UTF-8. Control codes, surrogates and values past
// 0x10FFFF are dropped, so the Enter that opened or ends the typing adds nothing.
void AppendTyped(HWND hwnd, unsigned code) {
  // Printable characters only: the keys' other meanings come as WM_KEYDOWN.
  if (code < 0x20 || (code >= 0x7F && code < 0xA0) || code > 0x10FFFF ||
      (code >= 0xD800 && code < 0xE000))
    return;
  if (code < 0x80) {
    sTyped += char(code);
  } else if (code < 0x800) {
    // Two bytes hold 5 and 6 bits: U+00E9 becomes C3 A9.
    sTyped += char(0xC0 | code >> 6);
    sTyped += char(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    // Three bytes hold 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
    sTyped += char(0xE0 | code >> 12);
    sTyped += char(0x80 | (code >> 6 & 0x3F));
    sTyped += char(0x80 | (code & 0x3F));
  } else {
    sTyped += char(0xF0 | code >> 18);
    sTyped += char(0x80 | (code >> 12 & 0x3F));
    sTyped += char(0x80 | (code >> 6 & 0x3F));
    sTyped += char(0x80 | (code & 0x3F));
  }
  Redraw(hwnd);
}

void EraseTyped(HWND hwnd) {
  // Takes off one whole character, not one byte: continuation bytes, whose top two bits are 10, go
  // first and then the lead byte. For E2 82 AC the loop removes AC and 82, and the line after it
  // removes E2. An empty title stays empty.
  while (!sTyped.empty() && (static_cast<unsigned char>(sTyped.back()) & 0xC0) == 0x80)
    sTyped.pop_back();
  if (!sTyped.empty()) sTyped.pop_back();
  Redraw(hwnd);
}

void ShowPictures(HWND hwnd) {
  // The folder is read anew at each opening of the view, which also drops the thumbnails read
  // before and puts the mark on the first picture.
  ListPictures();
  nView = VIEW_PICTURES;
  Redraw(hwnd);
}

void AddMarkedPicture(HWND hwnd) {
  if (aPictures.empty()) return;
  const std::string picture = aPictures[std::size_t(nPictureMarked)].path;
  // ImportPicture returns only when the tool has ended, so the wait cursor stands for all that
  // time.
  SetCursor(hCurWait);
  std::string told;
  const int added = ImportPicture(picture.c_str(), told);
  SetCursor(hCurArrow);
  MessageBoxA(hwnd, told.c_str(), Text(IDS_CAPTION),
              (added == 1 ? 0u : MB_ICONWARNING) | MB_OK);
  // Both a refusal (0) and a tool that could not be run (-1) leave the pictures up, so that
  // another can be chosen.
  if (added != 1) {
    Redraw(hwnd);
    return;
  }
  // The new page is the last of the ring: it is the one marked when the list comes back.
  FindBookPages();
  nView = VIEW_PAGES;
  // The test keeps a page of the book itself from being named when the ring holds no own page; the
  // empty name then marks nothing in particular.
  ListOwnPages(nPageCount > PAGE_COUNT ? PageFileName(nPageCount - 1) : "");
  Redraw(hwnd);
}

// Keys and plates both come through here, so an action behaves the same whichever way it was asked
// for.
void Act(HWND hwnd, PLATE_ACTION action) {
  switch (action) {
    case ACT_EARLIER:
      return Move(hwnd, -1);
    case ACT_LATER:
      return Move(hwnd, +1);
    case ACT_RENAME:
      return StartRename(hwnd);
    case ACT_REMOVE:
      return Remove(hwnd);
    case ACT_ADD:
      return ShowPictures(hwnd);
    case ACT_DONE:
      // Leaving is posted as a command rather than done here, so it runs after the present message
      // is finished and by the one path OwnPagesCornerMessage lets through.
      PostMessageA(hwnd, WM_COMMAND, IDM_LEAVE_OWN_PAGES, 0);
      return;
    case ACT_ADD_THIS:
      return AddMarkedPicture(hwnd);
    case ACT_BACK:
      nView = VIEW_PAGES;
      Redraw(hwnd);
      return;
  }
}

void OnKey(HWND hwnd, UINT vk) {
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  // While a title is typed only these three keys act, and the return keeps the rest, such as the
  // arrows and Delete, from reaching the list. The letters themselves come by WM_UNICHAR.
  if (nView == VIEW_RENAME) {
    if (vk == VK_RETURN) FinishRename(hwnd);
    if (vk == VK_BACK) EraseTyped(hwnd);
    if (vk == VK_ESCAPE) {
      nView = VIEW_PAGES;
      Redraw(hwnd);
    }
    return;
  }
  if (nView == VIEW_PICTURES) {
    switch (vk) {
      case VK_ESCAPE:
        return Act(hwnd, ACT_BACK);
      case VK_RETURN:
      case VK_SPACE:
        return Act(hwnd, ACT_ADD_THIS);
      case VK_LEFT:
        return MarkPicture(hwnd, nPictureMarked - 1);
      case VK_RIGHT:
        return MarkPicture(hwnd, nPictureMarked + 1);
      case VK_UP:
        // The step is a whole row, and MarkPicture holds the result in range: Up from picture 2
        // asks for -2 and marks picture 0.
        return MarkPicture(hwnd, nPictureMarked - kPictureColumns);
      case VK_DOWN:
        return MarkPicture(hwnd, nPictureMarked + kPictureColumns);
      default:
        return;
    }
  }
  switch (vk) {
    case VK_ESCAPE:
      return Act(hwnd, ACT_DONE);
    case VK_UP:
      return ctrl ? Act(hwnd, ACT_EARLIER) : MarkPage(hwnd, nMarked - 1);
    case VK_DOWN:
      return ctrl ? Act(hwnd, ACT_LATER) : MarkPage(hwnd, nMarked + 1);
    case VK_PRIOR:
      return MarkPage(hwnd, nMarked - kRows);
    case VK_NEXT:
      return MarkPage(hwnd, nMarked + kRows);
    case VK_HOME:
      return MarkPage(hwnd, 0);
    case VK_END:
      // For an empty list this asks for -1, which MarkPage turns into 0.
      return MarkPage(hwnd, static_cast<int>(aEntries.size()) - 1);
    case VK_F2:
    case VK_RETURN:
      return Act(hwnd, ACT_RENAME);
    case VK_DELETE:
      return Act(hwnd, ACT_REMOVE);
    case VK_INSERT:
      return Act(hwnd, ACT_ADD);
    default:
      return;
  }
}

int PointX(LPARAM lParam) {
  // The half word is read as signed, so a point left of the window comes out as -1 and not 65535.
  return static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(lParam)));
}
int PointY(LPARAM lParam) {
  return static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(lParam)));
}

bool Inside(const RECT& r, int x, int y) {
  // The right and bottom edges are outside, so a point in the opening is always less than its full
  // width and height from the corner.
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

void OnClick(HWND hwnd, int x, int y) {
  const std::vector<PLATE> plates = Plates();
  for (std::size_t i = 0; i < plates.size(); ++i) {
    if (!Inside(PlateRect(static_cast<int>(i), static_cast<int>(plates.size())), x, y)) continue;
    // A click elsewhere ends the typing of a title as Escape does; a plate acts on the page.
    if (nView == VIEW_RENAME) nView = VIEW_PAGES;
    return Act(hwnd, plates[i].action);
  }
  if (!Inside({PAGE_LEFT, PAGE_TOP, PAGE_LEFT + PAGE_WIDTH, PAGE_TOP + PAGE_HEIGHT}, x, y)) return;
  if (nView == VIEW_PICTURES) {
    // The division comes before the multiplication, which rounds down to a whole row first. A
    // point 200 across and 160 down in the opening gives 1 * 4 + 1, slot 5. Clicks on the space
    // round a picture count for its cell.
    const int slot =
        (y - PAGE_TOP) / kPictureCellHeight * kPictureColumns + (x - PAGE_LEFT) / kPictureCellWidth;
    const int index = nPictureFirstRow * kPictureColumns + slot;
    if (index < static_cast<int>(aPictures.size())) MarkPicture(hwnd, index);
    return;
  }
  if (nView == VIEW_RENAME) return;  // the title being typed stays with its page
  const int index = nFirstRow + (y - PAGE_TOP) / kRowHeight;
  // A click under the last entry marks nothing.
  if (index < static_cast<int>(aEntries.size())) MarkPage(hwnd, index);
}

// The wheel moves only the view. The mark may pass out of sight, and the next key that moves it
// scrolls it back through MarkPage or MarkPicture.
void OnWheel(HWND hwnd, WPARAM wParam) {
  const int turn = static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(wParam)));
  const int step = turn > 0 ? -1 : 1;
  if (nView == VIEW_PICTURES) {
    // Rounds up so that a part-filled row counts: 14 pictures make 4 rows, and the top row can
    // then be 0 or 1.
    const int rows = (static_cast<int>(aPictures.size()) + kPictureColumns - 1) / kPictureColumns;
    nPictureFirstRow = std::clamp(nPictureFirstRow + step, 0, std::max(0, rows - kPictureRows));
  } else {
    nFirstRow =
        std::clamp(nFirstRow + step, 0, std::max(0, static_cast<int>(aEntries.size()) - kRows));
  }
  Redraw(hwnd);
}

}  // namespace

int OwnPagesCornerShown() {
  return bShown ? 1 : 0;
}

void OpenOwnPagesCorner(HWND hwnd, void (*onLeave)(HWND hwnd)) {
  if (bShown || nScreenState != SCREEN_COLOURING || !bPageLoaded) return;
  // As at a turn: the colouring is in its file before anything of the pages can change.
  StorePage(PageFileName(nCurrentPage));
  // The ring is read again before it is listed, since ListOwnPages goes by nPageCount.
  FindBookPages();
  bShown = true;
  pfnOnLeave = onLeave;
  nView = VIEW_PAGES;
  nFirstRow = 0;
  ListOwnPages(IsOwnPage(nCurrentPage) ? PageFileName(nCurrentPage) : "");
  TakeWholeWindow(hwnd);
}

void LeaveOwnPagesCorner(HWND hwnd) {
  if (!bShown) return;
  // Cleared first, so a second call does nothing and messages are no longer taken by this screen.
  bShown = false;
  aEntries.clear();
  aPictures.clear();
  GiveBackWholeWindow();
  // The page shown went into the trash: the child finds the next page of the ring instead.
  if (IsOwnPage(nCurrentPage) && !OwnPageFileExists(nCurrentPage)) NextPage(hwnd);
  Redraw(hwnd);
  // The caller's function runs last, when the window is given back and the current page is
  // settled.
  if (pfnOnLeave) pfnOnLeave(hwnd);
}

// Answers 1 for a message that ends here and 0 for one that should go on to the rest of the
// program. The order of the tests is part of the rule: the full screen's own messages, then
// commands, then the busy state, then input.
int OwnPagesCornerMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!bShown) return 0;
  // A close ends the book from the colouring screen, with its buttons back.
  static constexpr FULL_SCREEN kOwnPages = {Paint, LeaveOwnPagesCorner, [] { bShown = false; }};
  // A negative answer means that FullScreenMessage did not deal with the message, and only then is
  // it looked at here.
  if (const int answered = FullScreenMessage(hwnd, msg, kOwnPages); answered >= 0) return answered;
  // Leaving is the command table's; nothing of the colouring screen acts meanwhile.
  if (msg == WM_COMMAND) return LOWORD(wParam) == IDM_LEAVE_OWN_PAGES ? 0 : 1;
  // While the book is busy, keys and the pointer are swallowed without acting, and other messages
  // still pass on.
  if (bBusy) {
    switch (msg) {
      case WM_KEYDOWN:
      case WM_CHAR:
      case WM_UNICHAR:
      case WM_KEYUP:
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_MOUSEMOVE:
      case WM_MOUSEWHEEL:
        return 1;
      default:
        return 0;
    }
  }
  switch (msg) {
    case WM_KEYDOWN:
      OnKey(hwnd, static_cast<UINT>(wParam));
      return 1;
    case WM_UNICHAR:
      if (nView == VIEW_RENAME) AppendTyped(hwnd, static_cast<unsigned>(wParam));
      // Swallowed in the other views too, so that typing there has no effect.
      return 1;
    // The title takes its letters from WM_UNICHAR alone; these are stopped here so that the
    // colouring screen does not act on them.
    case WM_CHAR:
    case WM_KEYUP:
    case WM_LBUTTONUP:
      return 1;
    case WM_LBUTTONDOWN:
      OnClick(hwnd, PointX(lParam), PointY(lParam));
      return 1;
    case WM_MOUSEMOVE:
      SetCursor(hCurArrow);
      return 1;
    case WM_MOUSEWHEEL:
      OnWheel(hwnd, wParam);
      return 1;
    default:
      return 0;
  }
}
