// Test support: a temporary book folder with fixture pages written by the test, and readers for
// what the program leaves behind (page files, printer.dta).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace book_test {

inline constexpr int kWidth = 660;
inline constexpr int kHeight = 460;
inline constexpr std::uint8_t kInk = 0;
inline constexpr std::uint8_t kPaper = 225;

// A page image, y from the top; written bottom row first like the program's own pages.
struct PAGE_BITS {
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(kWidth * kHeight, kPaper);
  std::uint8_t& at(int x, int y) { return pixels[y * kWidth + x]; }
  std::uint8_t at(int x, int y) const { return pixels[y * kWidth + x]; }
  void Box(int left, int top, int right, int bottom);  // a 2-pixel ink outline, inclusive
};

// The screen colour (0x00RRGGBB) fixture pages use for colour index i: distinct for every index,
// so a pixel on the screen tells which index is shown.
std::uint32_t FixtureColour(int index);
// The index whose fixture colour is `pixel`, or -1.
int IndexOfFixtureColour(std::uint32_t pixel);

// Writes an 8-bit working page with the fixture colour table; a title goes where an own page
// keeps it, the fourth bytes of the colour table ("T1" in entries 0 and 1, then the text).
void WritePage(const std::filesystem::path& file, const PAGE_BITS& page, int cleanMark,
               const std::string& title = "");
// Reads a working page back: its pixels (y from the top) and clean mark; false if unreadable.
bool ReadPage(const std::filesystem::path& file, PAGE_BITS* page, int* cleanMark);

// The six page file names, in page order.
extern const char* const kPageFiles[6];

// A fresh folder under /tmp, removed again by the destructor.
class BOOK_FOLDER {
 public:
  BOOK_FOLDER();
  ~BOOK_FOLDER();
  BOOK_FOLDER(const BOOK_FOLDER&) = delete;
  BOOK_FOLDER& operator=(const BOOK_FOLDER&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// The fixture book: six pages, page n holding n + 1 boxes so each is recognisable, all clean
// mark 0 unless told otherwise.
PAGE_BITS FixturePage(int number);
void WriteFixtureBook(const BOOK_FOLDER& folder, int cleanMark = 0);

}  // namespace book_test
