// The title of an own page, kept in the fourth byte of each colour-table entry. Drawing and
// printing read only red, green and blue, and the store writes the table back as it holds it,
// so the title lasts as long as the page. Entries 0 and 1 carry a mark, so that a table whose
// fourth bytes happen to be filled by another program is not taken for a title.
#include <cstring>

#include "pagefile/page_file.h"

namespace {
constexpr BYTE kMark[2] = {'T', '1'};
constexpr int kFirstEntry = 2;

bool Printable(BYTE c) {
  return (c >= 0x20 && c < 0x7F) || c >= 0xA0;
}
}  // namespace

int WritePageTitle(PAGE_INFO& info, const char* title) {
  const std::size_t length = std::strlen(title);
  if (length == 0 || length > PAGE_TITLE_MAX) return 0;
  for (std::size_t i = 0; i < length; ++i)
    if (!Printable(static_cast<BYTE>(title[i]))) return 0;
  info.bmiColors[0].rgbReserved = kMark[0];
  info.bmiColors[1].rgbReserved = kMark[1];
  for (std::size_t i = 0; i <= length; ++i)
    info.bmiColors[kFirstEntry + i].rgbReserved = static_cast<BYTE>(title[i]);
  return 1;
}

int ReadPageTitle(const PAGE_INFO& info, char* title) {
  title[0] = '\0';
  if (info.bmiColors[0].rgbReserved != kMark[0] || info.bmiColors[1].rgbReserved != kMark[1])
    return 0;
  for (int i = 0; i <= PAGE_TITLE_MAX; ++i) {
    const BYTE c = info.bmiColors[kFirstEntry + i].rgbReserved;
    if (c == 0) {
      title[i] = '\0';
      return i > 0;
    }
    if (!Printable(c)) break;
    title[i] = static_cast<char>(c);
  }
  title[0] = '\0';  // too long or not text: no title
  return 0;
}
