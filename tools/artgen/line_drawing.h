// The book's line drawings: rasterising an SVG into a clean 1-bit page and writing it in the
// page file format ("P7", 1 bit a pixel, 1 = paper, 0 = ink, rows bottom-up).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace artgen {

inline constexpr int kPageW = 660, kPageH = 460;

// The six page files of the book, without their extension "pw7", in book order.
inline constexpr const char* kPageNames[6] = {"compgam", "dollhous", "farmset",
                                              "stuffed", "tricycle", "buy_me7"};

struct Page {
  std::vector<uint8_t> ink;  // one a pixel, row 0 at the top; 1 = ink
};

// Renders the SVG at 660x460 and thresholds its coverage: no grey, only ink and paper.
Page rasterisePage(const std::string& svgPath);
// The same at `scale` times the page's width and height, one byte a pixel, 1 = ink: the drawing
// as its author meant it, with every line solid, to hold the page against.
std::vector<uint8_t> rasteriseInk(const std::string& svgPath, int scale);

// Every 4-connected paper region smaller than minPixels becomes ink, so no speck is left that
// a fill could barely reach. Returns how many regions were filled in.
int fillSpecks(Page& page, int minPixels);

// Sizes of the 4-connected paper regions; `labels` gets each pixel's region, -1 for ink.
std::vector<int> regionSizes(const Page& page, std::vector<int>* labels = nullptr);
std::vector<int> labelRegions(const std::vector<uint8_t>& ink, int width, int height,
                              std::vector<int>* labels = nullptr);

// The page as a 1-bit line drawing file; with a `title` ("" for none) its whole colour table,
// which can hold one (EncodeLineDrawing). Empty when the title is not one a page can hold.
std::vector<uint8_t> encodePage(const Page& page, const char* title = nullptr);
// Reads back a 1-bit page written by encodePage; throws std::runtime_error if it cannot.
Page readPageFile(const std::string& path);

}  // namespace artgen
