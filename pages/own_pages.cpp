// A parent's own pages as the parent's corner changes them: their order, their titles, and their
// way into the desktop's trash. The ring is found anew after every change.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bookfolder/own_page_order.h"
#include "bookfolder/trash.h"
#include "pages/pages_internal.h"
#include "shell/shell.h"

namespace {

void Tell(const char* text) {
  MessageBoxA(hWndMain, text, Text(IDS_CAPTION), MB_ICONWARNING | MB_OK);
}

template <typename... ARGS>
void TellText(TEXT_ID id, ARGS... args) {
  char text[2048];
  std::snprintf(text, sizeof text, Text(id), args...);
  Tell(text);
}

// The own pages in ring order, by file name.
std::vector<std::string> OwnPagesInOrder() {
  std::vector<std::string> names;
  for (int page = PAGE_COUNT; page < nPageCount; ++page)
    if (IsOwnPage(page)) names.push_back(PageFileName(page));
  return names;
}

int RingNumberOf(const std::string& fileName) {
  for (int page = PAGE_COUNT; page < nPageCount; ++page)
    if (fileName == PageFileName(page)) return page;
  return -1;
}

std::string BookFolder() {
  char folder[4096];
  const DWORD length = GetCurrentDirectoryA(sizeof folder, folder);
  return length > 0 && length < sizeof folder ? std::string(folder, length) : std::string();
}

// The whole file, when it is one the book may read as a page (a regular file of at most a few
// page sizes); empty otherwise.
std::vector<BYTE> ReadWholePageFile(const char* fileName) {
  std::vector<BYTE> bytes;
  HFILE file = _lopen(fileName, OF_READ | OF_SHARE_DENY_WRITE);
  if (file == HFILE_ERROR) return bytes;
  const LONG size = _llseek(file, 0, FILE_END);
  if (size > 0 && size <= 4 * PAGE_FILE_BYTES && _llseek(file, 0, FILE_BEGIN) == 0) {
    bytes.resize(std::size_t(size));
    if (_hread(file, bytes.data(), size) != size) bytes.clear();
  }
  _lclose(file);
  return bytes;
}

int WriteWholePageFile(const char* fileName, const std::vector<BYTE>& bytes) {
  HFILE file = CreateSaveFileA(fileName);
  if (file == HFILE_ERROR) return 0;
  const LONG size = static_cast<LONG>(bytes.size());
  if (_hwrite(file, reinterpret_cast<LPCSTR>(bytes.data()), size) != size) {
    const DWORD error = GetLastError();
    AbandonSaveFile(file);
    SetLastError(error);
    return 0;
  }
  return CommitSaveFile(file) ? 1 : 0;
}

}  // namespace

int IsOwnPage(int page) {
  return page >= PAGE_COUNT && page < nPageCount && !ExtraPageOf(page) ? 1 : 0;
}

int OwnPageFileExists(int page) {
  if (!IsOwnPage(page)) return 0;
  const DWORD attributes = GetFileAttributesA(PageFileName(page));
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

int MoveOwnPage(int page, int step) {
  std::vector<std::string> order = OwnPagesInOrder();
  if (!IsOwnPage(page)) return -1;
  const std::string name = PageFileName(page);
  const auto at = std::find(order.begin(), order.end(), name);
  const long place = at - order.begin(), to = place + step;
  if (to < 0 || to >= static_cast<long>(order.size())) return page;  // first or last already
  std::swap(order[std::size_t(place)], order[std::size_t(to)]);
  // Pages the ring shows but whose files went meanwhile are no part of the order to keep.
  std::erase_if(order, [](const std::string& file) {
    return GetFileAttributesA(file.c_str()) == INVALID_FILE_ATTRIBUTES;
  });
  std::string error;
  if (!WriteOwnPageOrder(".", order, &error)) {
    TellText(IDS_OWN_ORDER_NOT_SAVED, error.c_str());
    return -1;
  }
  FindBookPages();
  return RingNumberOf(name);
}

int RemoveOwnPage(int page) {
  if (!IsOwnPage(page)) return 0;
  const std::string name = PageFileName(page);
  // The colouring on screen goes into the trash with its page, so the trash can give it back.
  if (page == nCurrentPage && !StorePage(name.c_str())) return 0;  // the save has told why
  const std::string folder = BookFolder();
  const trash::Result moved = folder.empty() ? trash::Result{false, "", std::strerror(ENOENT)}
                                             : trash::MoveToTrash(folder + "/" + name);
  if (!moved.moved) {
    TellText(IDS_OWN_NOT_REMOVED, name.c_str(), moved.error.c_str());
    return 0;
  }
  FindBookPages();  // the page on screen stays in the ring until it is left
  return 1;
}

int RetitleOwnPage(int page, const char* typed) {
  if (!IsOwnPage(page)) return 0;
  std::string title, refusal;
  if (!CheckOwnPageTitle(typed, &title, &refusal)) {
    TellText(IDS_OWN_TITLE_NOT_CHANGED, refusal.c_str());
    return 0;
  }
  const std::string name = PageFileName(page);
  // The title goes into the file as it is, the page's colouring with it when it is on screen.
  if (page == nCurrentPage && !StorePage(name.c_str())) return 0;  // the save has told why
  std::vector<BYTE> bytes = ReadWholePageFile(name.c_str());
  if (bytes.empty()) {
    TellText(PageOpenFailureText(name.c_str()), name.c_str());
    return 0;
  }
  if (!RetitlePageFile(bytes, title.c_str())) {
    TellText(IDS_OWN_TITLE_REFUSED, title.c_str());
    return 0;
  }
  if (!WriteWholePageFile(name.c_str(), bytes)) {
    TellText(IDS_OWN_TITLE_NOT_SAVED, name.c_str());
    return 0;
  }
  // The page in memory takes the title from its file, so that the next save keeps it.
  if (page == nCurrentPage) ReadPageFile(name.c_str());
  return 1;
}
