// Colouring that could not be saved: kept in memory, page by page, until its file takes it, so
// a full disk or a folder that cannot be written never costs the child a page while the book
// is open. The pages are loaded and left here, over the page files' own reading and writing
// (page_store.cpp), which know nothing of what is kept.
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "pages/pages_internal.h"
#include "shell/shell.h"

namespace {

struct KEPT_PAGE {
  std::string fileName;
  BITMAPFILEHEADER header;
  PAGE_INFO info;
  BYTE* lpPixels;
};

// Never destroyed, like the rest of the page memory's bookkeeping: a save may run at the end.
std::vector<KEPT_PAGE>& KeptPages() {
  static auto* pages = new std::vector<KEPT_PAGE>;
  return *pages;
}

std::set<std::string>& PagesTold() {
  static auto* told = new std::set<std::string>;
  return *told;
}

KEPT_PAGE* FindKeptPage(const char* fileName) {
  for (KEPT_PAGE& page : KeptPages()) {
    if (page.fileName == fileName) return &page;
  }
  return nullptr;
}

void ForgetKeptPage(const char* fileName) {
  std::vector<KEPT_PAGE>& pages = KeptPages();
  for (auto it = pages.begin(); it != pages.end(); ++it) {
    if (it->fileName == fileName) {
      GFree(it->lpPixels);
      pages.erase(it);
      return;
    }
  }
}

void KeepPageImage(const char* fileName) {
  KEPT_PAGE* page = FindKeptPage(fileName);
  if (!page) {
    BYTE* pixels = static_cast<BYTE*>(GAlloc(PAGE_BYTES));
    if (!pixels) return;  // the allocator has offered its retry already
    KeptPages().push_back({fileName, {}, {}, pixels});
    page = &KeptPages().back();
  }
  page->header = PageHeader;
  page->info = PageInfo;
  std::memcpy(page->lpPixels, lpDib, PAGE_BYTES);
}

// The pages left earlier whose saves failed get another chance whenever a page is left.
void SaveKeptPages(const char* except) {
  std::vector<std::string> saved;
  for (const KEPT_PAGE& page : KeptPages()) {
    if (page.fileName == except) continue;
    if (WritePageFile(page.fileName.c_str(), page.header, page.info, page.lpPixels)) {
      saved.push_back(page.fileName);
    }
  }
  for (const std::string& fileName : saved) ForgetKeptPage(fileName.c_str());
}

// Refused saves are told by what refused them: the page file itself (read-only, or something
// that is no file in its place) or the folder around it.
TEXT_ID RefusedSaveText(const char* fileName) {
  const DWORD attributes = GetFileAttributesA(fileName);
  if (attributes == INVALID_FILE_ATTRIBUTES) return IDS_SAVE_NOT_WRITABLE;
  if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) return IDS_SAVE_NOT_A_FILE;
  if (attributes & FILE_ATTRIBUTE_READONLY) return IDS_SAVE_READ_ONLY;
  return IDS_SAVE_NOT_WRITABLE;
}

void TellSaveFailedOnce(const char* fileName, DWORD error) {
  if (!PagesTold().insert(fileName).second) return;
  const TEXT_ID id = error == ERROR_DISK_FULL       ? IDS_SAVE_DISK_FULL
                     : error == ERROR_ACCESS_DENIED ? RefusedSaveText(fileName)
                                                    : IDS_SAVE_DISK_ERROR;
  char text[1024];
  std::snprintf(text, sizeof text, Text(id), fileName);
  TellParent(id, fileName);
  MessageBoxA(hWndMain, text, Text(IDS_CAPTION), MB_ICONWARNING | MB_OK);
}

// Puts the kept colouring of that page file into the page image; 0 when none is kept.
int TakeKeptPage(const char* fileName) {
  const KEPT_PAGE* page = FindKeptPage(fileName);
  if (!page || !lpDib) return 0;
  PageHeader = page->header;
  PageInfo = page->info;
  std::memcpy(lpDib, page->lpPixels, PAGE_BYTES);
  bPageLoaded = 1;
  ForgetFiledPage();  // the file does not hold this colouring yet
  return 1;
}

}  // namespace

int StorePage(const char* fileName) {
  if (!bPageLoaded || !lpDib) return 0;  // nothing of the child's is in memory
  // An untouched page is in its file already: nothing to write, nothing that can fail.
  if (PageMatchesFile(fileName)) {
    SaveKeptPages(fileName);
    return 1;
  }
  const int saved = SavePage(fileName);
  const DWORD error = GetLastError();
  if (saved) {
    ForgetKeptPage(fileName);
  } else {
    KeepPageImage(fileName);
  }
  SaveKeptPages(fileName);
  if (!saved) TellSaveFailedOnce(fileName, error);
  return saved;
}

// Colouring that could not be saved yet comes back before the file's older picture.
int LoadPage(const char* fileName) {
  return TakeKeptPage(fileName) || ReadPageFile(fileName) ? 1 : 0;
}
