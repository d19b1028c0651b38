// Every further page the build ships, held against what makes a page colour well for the age it
// is drawn for: how many areas, how much ink, lines of the band's weight, no area too small to
// hit, and no two areas of the drawing run together on the page.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "pages/extra_pages.h"
#include "tools/artgen/line_drawing.h"

// gtest names a page by its file in the test's output.
void PrintTo(const EXTRA_PAGE& page, std::ostream* out) {
  *out << page.lpszName;
}

namespace artgen {
namespace {

namespace fs = std::filesystem;

struct Band {
  int fewestAreas, mostAreas;  // the paper around the drawing counts as an area
  int smallestArea;            // pixels: about 12 x 12 for the youngest, 10 x 10 after
  int thinnestLine, thickestLine;
};

Band BandOf(PAGE_BAND band) {
  switch (band) {
    case BAND_SIMPLE:
      return {5, 15, 150, 5, 9};
    case BAND_MIDDLE:
      return {20, 50, 100, 2, 4};
    case BAND_DETAILED:
      return {60, 120, 100, 2, 4};
  }
  return {};
}

std::string PageFile(const EXTRA_PAGE& page) {
  return std::string(PW_BOOK_DIR) + "/" + page.lpszName + ".pw7";
}
std::string Drawing(const EXTRA_PAGE& page) {
  return std::string(PW_ART_SOURCES) + "/pages/" + page.lpszName + ".svg";
}

// The length of the ink run through each pixel along lines of `length` pixels, `lines` of them:
// pixel i of line l is at l * lineStep + i * pixelStep.
std::vector<int> RunLengths(const Page& page, int lines, int length, int lineStep, int pixelStep) {
  std::vector<int> runs(page.ink.size());
  for (int l = 0; l < lines; ++l)
    for (int i = 0; i < length;) {
      int end = i;
      while (end < length && page.ink[size_t(l) * lineStep + size_t(end) * pixelStep]) ++end;
      for (int k = i; k < end; ++k) runs[size_t(l) * lineStep + size_t(k) * pixelStep] = end - i;
      i = std::max(end, i + 1);
    }
  return runs;
}

// How thick the line is at each ink pixel: the shorter of its ink runs across and down.
std::vector<int> LineThickness(const Page& page) {
  const std::vector<int> across = RunLengths(page, kPageH, kPageW, kPageW, 1);
  const std::vector<int> down = RunLengths(page, kPageW, kPageH, 1, kPageW);
  std::vector<int> thickness;
  for (size_t i = 0; i < page.ink.size(); ++i)
    if (page.ink[i]) thickness.push_back(std::min(across[i], down[i]));
  return thickness;
}

// The areas of the drawing that became one area of the page: the drawing is rasterised at four
// times the size, where every line is solid, and each of its areas of 20 page pixels or more
// is matched to the page area most of its pixels fall in. Two drawn areas matched to the same
// page area have run together through a gap in a line. Returns a description of each such pair.
constexpr int kScale = 4;
std::vector<std::string> MergedAreas(const std::vector<uint8_t>& fine, const Page& page) {
  const int w = kPageW * kScale, h = kPageH * kScale;
  std::vector<int> fineLabels, pageLabels;
  const std::vector<int> fineSizes = labelRegions(fine, w, h, &fineLabels);
  labelRegions(page.ink, kPageW, kPageH, &pageLabels);
  std::vector<std::map<int, int>> votes(fineSizes.size());
  std::vector<long> sumX(fineSizes.size()), sumY(fineSizes.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int region = fineLabels[size_t(y) * w + x];
      if (region < 0) continue;
      sumX[region] += x / kScale;
      sumY[region] += y / kScale;
      const int onPage = pageLabels[size_t(y / kScale) * kPageW + x / kScale];
      if (onPage >= 0) ++votes[region][onPage];
    }
  std::map<int, int> claimedBy;  // page area -> the drawn area matched to it first
  std::vector<std::string> merged;
  auto where = [&](int r) {
    return std::to_string(sumX[r] / fineSizes[r]) + "," + std::to_string(sumY[r] / fineSizes[r]);
  };
  for (size_t r = 0; r < fineSizes.size(); ++r) {
    if (fineSizes[r] < 20 * kScale * kScale || votes[r].empty()) continue;
    const auto best = std::max_element(votes[r].begin(), votes[r].end(),
                                       [](auto& a, auto& b) { return a.second < b.second; });
    const auto [it, fresh] = claimedBy.emplace(best->first, int(r));
    if (!fresh) merged.push_back("the areas at " + where(it->second) + " and " + where(int(r)));
  }
  return merged;
}

TEST(ExtraPages, AtLeastThirtyInEachOfTheThreeBands) {
  std::map<PAGE_BAND, int> perBand;
  std::set<std::string> names;
  for (const EXTRA_PAGE& page : aExtraPages) {
    ++perBand[page.band];
    EXPECT_TRUE(names.insert(page.lpszName).second) << page.lpszName << " twice";
    EXPECT_NE(std::string(page.lpszName).rfind("own-", 0), 0u) << "a name an own page could take";
    EXPECT_LE(std::string(page.lpszName).size(), 8u) << page.lpszName;
    const std::string title = EnglishText(page.title);
    EXPECT_TRUE(!title.empty() && title.size() <= 20) << "a title that fits the plate: " << title;
  }
  EXPECT_GE(EXTRA_PAGE_COUNT, 30);
  for (PAGE_BAND band : {BAND_SIMPLE, BAND_MIDDLE, BAND_DETAILED})
    EXPECT_GE(perBand[band], 8) << "band " << band;
}

TEST(ExtraPages, EveryPageFileTheBuildMakesIsOneOfTheBook) {
  std::set<std::string> known = {"compgam.pw7", "dollhous.pw7", "farmset.pw7",
                                 "stuffed.pw7", "tricycle.pw7", "buy_me7.pw7"};
  for (const EXTRA_PAGE& page : aExtraPages) known.insert(std::string(page.lpszName) + ".pw7");
  int files = 0;
  for (const auto& entry : fs::directory_iterator(PW_BOOK_DIR)) {
    if (entry.path().extension() != ".pw7") continue;
    ++files;
    EXPECT_TRUE(known.count(entry.path().filename().string())) << entry.path();
  }
  EXPECT_EQ(files, int(known.size())) << "a page of the table was not made";
}

class ExtraPage : public testing::TestWithParam<EXTRA_PAGE> {};

TEST_P(ExtraPage, HasTheAreasInkAndLinesOfItsBand) {
  const EXTRA_PAGE& extra = GetParam();
  const Band band = BandOf(extra.band);
  const Page page = readPageFile(PageFile(extra));
  const std::vector<int> areas = regionSizes(page);
  EXPECT_GE(int(areas.size()), band.fewestAreas);
  EXPECT_LE(int(areas.size()), band.mostAreas);
  EXPECT_GE(*std::min_element(areas.begin(), areas.end()), band.smallestArea)
      << "an area too small for a child to hit";
  const long ink = std::count(page.ink.begin(), page.ink.end(), 1);
  EXPECT_GE(ink * 100, 5L * kPageW * kPageH) << "ink pixels: " << ink;
  EXPECT_LE(ink * 100, 15L * kPageW * kPageH) << "ink pixels: " << ink;
  // Half the ink or more is line of the band's weight; a lone ink pixel would stay white in
  // the middle of a fill.
  std::vector<int> thickness = LineThickness(page);
  std::nth_element(thickness.begin(), thickness.begin() + thickness.size() / 2, thickness.end());
  const int median = thickness[thickness.size() / 2];
  EXPECT_GE(median, band.thinnestLine);
  EXPECT_LE(median, band.thickestLine);
}

TEST_P(ExtraPage, KeepsEveryAreaOfItsDrawingApart) {
  const EXTRA_PAGE& extra = GetParam();
  const std::vector<std::string> merged =
      MergedAreas(rasteriseInk(Drawing(extra), kScale), readPageFile(PageFile(extra)));
  EXPECT_TRUE(merged.empty()) << merged.size() << " pairs run together, among them "
                              << merged.front();
}

INSTANTIATE_TEST_SUITE_P(Shipped, ExtraPage, testing::ValuesIn(aExtraPages),
                         [](const testing::TestParamInfo<EXTRA_PAGE>& info) {
                           return std::string(info.param.lpszName);
                         });

// The six pages are held to the same closure, but for the doll's house: on its page the feet of
// the bath tub run into the tub (at 428,266 and 389,287). Its file stays as the
// book has always shipped it, so that a child's colouring of it keeps its meaning.
class SixPage : public testing::TestWithParam<const char*> {};

TEST_P(SixPage, KeepsEveryAreaOfItsDrawingApart) {
  const std::string name = GetParam();
  const std::vector<std::string> merged =
      MergedAreas(rasteriseInk(std::string(PW_ART_SOURCES) + "/pages/" + name + ".svg", kScale),
                  readPageFile(std::string(PW_BOOK_DIR) + "/" + name + ".pw7"));
  EXPECT_TRUE(merged.empty()) << merged.size() << " pairs run together, among them "
                              << merged.front();
}

INSTANTIATE_TEST_SUITE_P(Book, SixPage,
                         testing::Values("compgam", "farmset", "stuffed", "tricycle", "buy_me7"));

// The check itself: a drawing whose outline has a gap no wider than a pixel at the page's size
// shows as two areas run together, and the same drawing closed does not.
TEST(ExtraPages, AGapInAnOutlineIsFoundAsTwoAreasRunTogether) {
  const fs::path folder =
      fs::temp_directory_path() / ("artgen_closure_" + std::to_string(getpid()));
  fs::create_directories(folder);
  auto drawing = [&](const char* name, const char* wall) {
    const std::string path = (folder / name).string();
    FILE* f = std::fopen(path.c_str(), "w");
    std::fprintf(f,
                 "<svg xmlns='http://www.w3.org/2000/svg' width='660' height='460'>"
                 "<g fill='#fff' stroke='#000' stroke-width='2.6'>"
                 "<rect x='100' y='100' width='300' height='200'/>%s</g></svg>",
                 wall);
    std::fclose(f);
    return path;
  };
  // A wall down the middle: one of a proper line, one of a slanting hairline, solid when drawn
  // four times the size but broken up where it covers less than half of any pixel on the page.
  const std::string closed = drawing("closed.svg", "<path d='M250,100 V300'/>");
  const std::string diagonal =
      drawing("diagonal.svg", "<path d='M250,100 L251.4,300' stroke-width='0.9'/>");
  EXPECT_TRUE(MergedAreas(rasteriseInk(closed, kScale), rasterisePage(closed)).empty());
  EXPECT_FALSE(MergedAreas(rasteriseInk(diagonal, kScale), rasterisePage(diagonal)).empty())
      << "a hairline that breaks up at the page's size";
  fs::remove_all(folder);
}

}  // namespace
}  // namespace artgen
