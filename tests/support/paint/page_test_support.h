// Test helper: small page buffers drawn as text, one character a pixel, rows top-down.
//   '#' ink (0)   '.' paper (225)   'X' the test's fill colour (29)   'k' the black of index 85
//   'a', 'b' two other colours (40, 41)
#pragma once

#include <string>
#include <vector>

#include "pages/pages.h"

namespace test_page {

inline constexpr BYTE kFill = 29;

struct PAGE {
  int width = 0;
  int height = 0;
  std::vector<BYTE> bits;  // rows bottom-up, like lpDib
  BYTE& at(int x, int y) { return bits[(height - 1 - y) * width + x]; }
  BYTE at(int x, int y) const { return bits[(height - 1 - y) * width + x]; }
};

inline BYTE FromChar(char c) {
  switch (c) {
    case '#':
      return INDEX_INK;
    case 'X':
      return kFill;
    case 'k':
      return 85;
    case 'a':
      return 40;
    case 'b':
      return 41;
    default:
      return INDEX_PAPER;
  }
}

inline char ToChar(BYTE b) {
  switch (b) {
    case INDEX_INK:
      return '#';
    case kFill:
      return 'X';
    case 85:
      return 'k';
    case 40:
      return 'a';
    case 41:
      return 'b';
    case INDEX_PAPER:
      return '.';
    default:
      return '?';
  }
}

inline PAGE FromText(const std::vector<std::string>& rows) {
  PAGE page;
  page.height = static_cast<int>(rows.size());
  page.width = static_cast<int>(rows[0].size());
  page.bits.resize(page.width * page.height);
  for (int y = 0; y < page.height; ++y) {
    for (int x = 0; x < page.width; ++x) page.at(x, y) = FromChar(rows[y][x]);
  }
  return page;
}

inline std::vector<std::string> ToText(const PAGE& page) {
  std::vector<std::string> rows(page.height, std::string(page.width, ' '));
  for (int y = 0; y < page.height; ++y) {
    for (int x = 0; x < page.width; ++x) rows[y][x] = ToChar(page.at(x, y));
  }
  return rows;
}

}  // namespace test_page
