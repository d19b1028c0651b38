// A book folder for a test: a fresh folder in the temporary folder, removed again by the
// destructor, and the pages a test puts in it.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>

#include "pages/pages.h"
#include "tests/support/page_file.h"

namespace book {

// The six page file names, in page order: the program's own table.
inline const char* const (&kPageFiles)[PAGE_COUNT] = aPageFiles;

class BOOK_FOLDER {
 public:
  BOOK_FOLDER();
  ~BOOK_FOLDER();
  BOOK_FOLDER(const BOOK_FOLDER&) = delete;
  BOOK_FOLDER& operator=(const BOOK_FOLDER&) = delete;
  const std::filesystem::path& path() const { return path_; }
  operator const std::filesystem::path&() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// The fixture book: six 8-bit pages with the fixture colour table, page n holding n + 1 boxes
// so each is recognisable, all with the clean mark given.
PAGE_BITS FixturePage(int number);
void WriteFixtureBook(const BOOK_FOLDER& folder, int cleanMark = 0);

// A line drawing as it is delivered (1-bit, marked clean): a frame of ink 4 pixels wide around
// the page and a box in the middle.
BYTE Drawing(int x, int y);
// Writes the line drawing as each of the pages with the given numbers.
void WriteDrawings(const BOOK_FOLDER& folder, std::initializer_list<int> pages);

}  // namespace book
