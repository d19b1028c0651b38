// The page store: the pages of the ring and their files, the current page, and loading and
// saving a page.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "bookfolder/own_page_order.h"
#include "pages/pages_internal.h"
#include "shell/shell.h"

const char* const aPageFiles[PAGE_COUNT] = {"compgam.pw7", "dollhous.pw7", "farmset.pw7",
                                            "stuffed.pw7", "tricycle.pw7", "buy_me7.pw7"};
// The six pages' titles, lettered on the plate, and the names of their files in a picture's name.
const TEXT_ID aPageTitles[PAGE_COUNT] = {IDS_TITLE_COMPUTER_GAME, IDS_TITLE_DOLL_HOUSE,
                                         IDS_TITLE_FARM_SET,      IDS_TITLE_STUFFED_ANIMALS,
                                         IDS_TITLE_TRICYCLE,      IDS_TITLE_TOY_TRAIN};
int nCurrentPage = 0;
int bPageLoaded = 0;
int nPageCount = PAGE_COUNT;

namespace {

// The pages after the six: the further pages whose files are in the book folder, in their
// table's order, then the own pages in name order. Page PAGE_COUNT + i is entry i.
struct LATER_PAGE {
  std::string fileName;
  const EXTRA_PAGE* lpExtra;  // nullptr for an own page
};
std::vector<LATER_PAGE> aLaterPages;

bool IsOwnPageName(const std::string& name) {
  constexpr std::string_view prefix = "own-", suffix = ".pw7";
  return name.size() >= prefix.size() + suffix.size() && name.starts_with(prefix) &&
         name.ends_with(suffix);
}

void ShowCannotOpen(const char* fileName) {
  char text[1024];
  std::snprintf(text, sizeof text, Text(PageOpenFailureText(fileName)), fileName);
  TellParent(PageOpenFailureText(fileName), fileName);
  MessageBoxA(hWndMain, text, Text(IDS_CAPTION), MB_ICONWARNING | MB_OK);
}

void ShowNotAPage(const char* fileName) {
  TellParent(IDS_PARENT_NOT_A_PAGE, fileName);
  MessageBoxA(hWndMain, Text(IDS_NOT_A_PAGE), Text(IDS_CAPTION), MB_OK);
}

bool ReadPixels(HFILE file, const BITMAPFILEHEADER& header, const PAGE_INFO& info, BYTE* pixels) {
  if (_llseek(file, static_cast<LONG>(header.bfOffBits), FILE_BEGIN) !=
      static_cast<LONG>(header.bfOffBits)) {
    return false;
  }
  if (info.bmiHeader.biBitCount != 1) return _hread(file, pixels, PAGE_BYTES) == PAGE_BYTES;

  // Rows stay in file order (bottom row first), as the working buffer keeps them.
  BYTE row[PAGE_ROW_BYTES_1BIT];
  for (int y = 0; y < PAGE_HEIGHT; ++y) {
    if (_lread(file, row, sizeof row) != sizeof row) return false;
    Expand1BitRow(row, pixels + y * PAGE_WIDTH, PAGE_WIDTH);
  }
  return true;
}

// The file's header and info, when they describe a page the buffers take.
bool ReadPageHeaders(HFILE file, BITMAPFILEHEADER& header, PAGE_INFO& info) {
  const long long fileSize = _llseek(file, 0, FILE_END);
  _llseek(file, 0, FILE_BEGIN);
  return _lread(file, &header, sizeof header) == sizeof header &&
         _lread(file, &info, sizeof info) == sizeof info && PageFileFits(header, info, fileSize);
}

}  // namespace

int PeekPage(const char* fileName, BYTE* pixels, char* title, int* clean) {
  title[0] = '\0';
  HFILE file = _lopen(fileName, OF_READ | OF_SHARE_DENY_WRITE);
  if (file == HFILE_ERROR) return 0;
  BITMAPFILEHEADER header;
  PAGE_INFO info;
  const bool ok = ReadPageHeaders(file, header, info) && ReadPixels(file, header, info, pixels);
  _lclose(file);
  if (ok) ReadFileTitle(header, info, title);
  if (ok && clean) *clean = header.bfReserved1 == 1 ? 1 : 0;
  return ok ? 1 : 0;
}

// The file is read into staging memory first: the page in memory changes only when the whole
// new page has been read, so a damaged file never costs the page on screen.
int ReadPageFile(const char* fileName) {
  HFILE file = _lopen(fileName, OF_READ | OF_SHARE_DENY_WRITE);
  if (file == HFILE_ERROR) {
    ShowCannotOpen(fileName);
    return 0;
  }
  BITMAPFILEHEADER header;
  PAGE_INFO info;
  bool ok = ReadPageHeaders(file, header, info);
  BYTE* staging = nullptr;
  if (ok) {
    staging = static_cast<BYTE*>(GAlloc(PAGE_BYTES));
    if (!staging || !lpDib) {  // the allocator has told the user already
      GFree(staging);
      _lclose(file);
      return 0;
    }
    ok = ReadPixels(file, header, info, staging);
  }
  _lclose(file);
  if (!ok) {
    GFree(staging);
    ShowNotAPage(fileName);
    return 0;
  }

  if (info.bmiHeader.biBitCount == 1) ConvertToWorkingPage(header, info, MasterPalette);
  DescribeWorkingPixels(header, info);
  PageHeader = header;
  PageInfo = info;
  std::memcpy(lpDib, staging, PAGE_BYTES);
  GFree(staging);
  bPageLoaded = 1;
  RememberFiledPage(fileName);
  return 1;
}

std::string PageReadMessage(PAGE_READ read, const char* fileName) {
  TEXT_ID words = IDS_NOT_A_PAGE;
  if (read == PAGE_READ_MISSING) words = IDS_PAGE_MISSING;
  if (read == PAGE_READ_NOT_A_FILE) words = IDS_PAGE_NOT_A_FILE;
  if (read == PAGE_READ_UNREADABLE) words = IDS_PAGE_UNREADABLE;
  char text[1024];
  std::snprintf(text, sizeof text, Text(words), fileName);  // the name is data in its %s
  return text;
}

TEXT_ID PageOpenFailureText(const char* fileName) {
  const DWORD attributes = GetFileAttributesA(fileName);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return GetLastError() == ERROR_ACCESS_DENIED ? IDS_PAGE_UNREADABLE : IDS_PAGE_MISSING;
  }
  if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) return IDS_PAGE_NOT_A_FILE;
  return IDS_PAGE_UNREADABLE;
}

int WritePageFile(const char* fileName, const BITMAPFILEHEADER& header, const PAGE_INFO& info,
                  const BYTE* pixels) {
  HFILE file = CreateSaveFileA(fileName);
  if (file == HFILE_ERROR) return 0;
  bool ok = _lwrite(file, reinterpret_cast<LPCSTR>(&header), sizeof header) == sizeof header &&
            _lwrite(file, reinterpret_cast<LPCSTR>(&info), sizeof info) == sizeof info &&
            _hwrite(file, reinterpret_cast<LPCSTR>(pixels), PAGE_BYTES) == PAGE_BYTES;
  if (!ok) {
    const DWORD error = GetLastError();
    AbandonSaveFile(file);
    SetLastError(error);
    return 0;
  }
  return CommitSaveFile(file) ? 1 : 0;
}

// The platform's save replaces the file whole (or, in a folder that takes no new files, writes
// it in place): a failed save leaves the old page as it was.
int SavePage(const char* fileName) {
  if (!bPageLoaded || !lpDib) return 0;  // nothing of a page is in memory to write
  if (!WritePageFile(fileName, PageHeader, PageInfo, lpDib)) return 0;
  RememberFiledPage(fileName);
  return 1;
}

void RemoveStaleSaves() {
  FindBookPages();  // the further pages and a parent's own pages are saved the same way
  for (int page = 0; page < nPageCount; ++page) RemoveStaleSaveFilesA(PageFileName(page));
}

int FindBookPages() {
  // The page on screen stays in the ring, at its place, even when its file has gone meanwhile:
  // its colouring is still the child's, and a page turn leaves it in order.
  const std::string shown = bPageLoaded && nCurrentPage >= PAGE_COUNT && nCurrentPage < nPageCount
                                ? PageFileName(nCurrentPage)
                                : std::string();
  std::set<std::string> files;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA("*.pw7", &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.insert(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  if (!shown.empty()) files.insert(shown);
  aLaterPages.clear();
  for (const EXTRA_PAGE& extra : aExtraPages) {
    std::string fileName = std::string(extra.lpszName) + ".pw7";
    if (files.count(fileName)) aLaterPages.push_back({std::move(fileName), &extra});
  }
  std::vector<std::string> own;
  for (const std::string& name : files)
    if (IsOwnPageName(name)) own.push_back(name);
  own = OrderOwnPages(std::move(own), ReadOwnPageOrder("."));
  // At most MAX_OWN_PAGES: those beyond it by name stay out, wherever the order puts them.
  if (own.size() > std::size_t(MAX_OWN_PAGES)) {
    std::vector<std::string> byName = own;
    std::sort(byName.begin(), byName.end());
    const std::string& lastIn = byName[std::size_t(MAX_OWN_PAGES) - 1];
    std::erase_if(own, [&](const std::string& name) { return name > lastIn && name != shown; });
  }
  for (const std::string& name : own) aLaterPages.push_back({name, nullptr});
  nPageCount = PAGE_COUNT + static_cast<int>(aLaterPages.size());
  if (!shown.empty()) {
    for (std::size_t i = 0; i < aLaterPages.size(); ++i)
      if (aLaterPages[i].fileName == shown) nCurrentPage = PAGE_COUNT + static_cast<int>(i);
  }
  if (nCurrentPage >= nPageCount) nCurrentPage = 0;
  return static_cast<int>(aLaterPages.size());
}

const char* PageFileName(int page) {
  if (page < PAGE_COUNT) return aPageFiles[page];
  return aLaterPages[static_cast<std::size_t>(page - PAGE_COUNT)].fileName.c_str();
}

const EXTRA_PAGE* ExtraPageOf(int page) {
  if (page < PAGE_COUNT || page >= nPageCount) return nullptr;
  return aLaterPages[static_cast<std::size_t>(page - PAGE_COUNT)].lpExtra;
}
