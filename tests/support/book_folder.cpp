/*
 * Makes and removes a temporary folder and fills it with one of two kinds of page: the box pages,
 * drawn into PAGE_BITS and written by WritePage, or the line drawing, whose pixels BuildPageFile
 * takes from Drawing.
 */
#include "tests/support/book_folder.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace book {

BOOK_FOLDER::BOOK_FOLDER() {
  std::string pattern = (std::filesystem::temp_directory_path() / "pw_book_XXXXXX").string();
  // mkdtemp writes the real name over the X's in place, so the pattern has to be a writable
  // string.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
  path_ = pattern;
}

BOOK_FOLDER::~BOOK_FOLDER() {
  // The overload taking an error_code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

PAGE_BITS FixturePage(int number) {
  PAGE_BITS page;
  // A frame of ink round the edge, then boxes along the top: box k spans x 20 + 60k .. 70 + 60k.
  page.Box(0, 0, kWidth - 1, kHeight - 1);
  // Page 5 gets six boxes, the last from x = 320 to 370.
  for (int k = 0; k <= number; ++k) page.Box(20 + 60 * k, 20, 70 + 60 * k, 70);
  return page;
}

void WriteFixtureBook(const BOOK_FOLDER& folder, int cleanMark) {
  for (int n = 0; n < PAGE_COUNT; ++n) WritePage(folder / kPageFiles[n], FixturePage(n), cleanMark);
}

BYTE Drawing(int x, int y) {
  bool frame = x < 4 || y < 4 || x >= kWidth - 4 || y >= kHeight - 4;
  bool box = (x >= 300 && x < 360 && (y == 200 || y == 201 || y == 260 || y == 261)) ||
             (y >= 200 && y < 262 && (x == 300 || x == 301 || x == 358 || x == 359));
  return frame || box ? INDEX_INK : INDEX_PAPER;
}

void WriteDrawings(const BOOK_FOLDER& folder, std::initializer_list<int> pages) {
  for (int page : pages)
    WriteFile(folder / kPageFiles[page], BuildPageFile(PAGE_FIELDS{}, Drawing));
}

}  // namespace book
