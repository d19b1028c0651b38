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

bool IsSpace(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string Trimmed(const char* text) {
  std::string s = text;
  while (!s.empty() && IsSpace(static_cast<unsigned char>(s.back()))) s.pop_back();
  std::size_t first = 0;
  while (first < s.size() && IsSpace(static_cast<unsigned char>(s[first]))) ++first;
  return s.substr(first);
}

// The first character of the UTF-8 `title` the plate's lettering has no glyph for, as UTF-8,
// or "" when it letters them all (or the text is no UTF-8: the format refuses that itself).
std::string FirstUnletterable(const std::string& title) {
  const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, title.c_str(),
                                        static_cast<int>(title.size()), nullptr, 0);
  if (units <= 0) return "";
  std::vector<WCHAR> wide(static_cast<std::size_t>(units));
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, title.c_str(), static_cast<int>(title.size()),
                      wide.data(), units);
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontA(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "arial bold");
  HGDIOBJ old = SelectObject(dc, font);
  std::string missing;
  std::size_t byte = 0;
  for (int i = 0; i < units && missing.empty(); ++i) {
    const auto lead = static_cast<unsigned char>(title[byte]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    WORD index = 0;
    // A character beyond the first plane takes two units; the lettering has none of them.
    const bool pair = wide[std::size_t(i)] >= 0xD800 && wide[std::size_t(i)] < 0xDC00;
    if (pair ||
        (GetGlyphIndicesW(dc, &wide[std::size_t(i)], 1, &index, GGI_MARK_NONEXISTING_GLYPHS) == 1 &&
         index == 0xFFFF))
      missing = title.substr(byte, length);
    if (pair) ++i;
    byte += length;
  }
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  return missing;
}

// The number of characters of a UTF-8 text (its bytes that start one).
int Characters(const std::string& text) {
  return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

unsigned CodePointOf(const std::string& utf8) {
  WCHAR units[2] = {0, 0};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), static_cast<int>(utf8.size()), units, 2);
  if (n == 2) return 0x10000 + ((unsigned(units[0]) - 0xD800) << 10) + (unsigned(units[1]) - 0xDC00);
  return n == 1 ? unsigned(units[0]) : 0;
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
  const std::string title = Trimmed(typed);
  const std::string name = PageFileName(page);
  if (Characters(title) > PAGE_TITLE_MAX) {
    TellText(IDS_OWN_TITLE_TOO_LONG, Characters(title), PAGE_TITLE_MAX);
    return 0;
  }
  if (const std::string missing = FirstUnletterable(title); !missing.empty()) {
    TellText(IDS_OWN_TITLE_NO_LETTER, missing.c_str(), CodePointOf(missing));
    return 0;
  }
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
