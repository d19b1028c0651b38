// A full composition of the colouring screen: frame, page and title built off screen and
// copied to the screen in one piece, as every colouring-screen paint does; and the page
// chooser's opening and scrolling in a book of the 36 pages and 50 own pages, against it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "bench/program_bench.h"
#include "pages/pages.h"
#include "screen/screen.h"

namespace {

void BM_ComposeMainScreen(benchmark::State& state) {
  std::vector<BYTE> bits, scratch;
  program_bench::SetUpEmptyPage(bits, scratch);
  hbmTopBottomBorder = LoadBitmapA(nullptr, "TopBottomBorder");
  hbmLeftRightBorder = LoadBitmapA(nullptr, "LeftRightBorder");
  hbmTitles = LoadBitmapA(nullptr, "Titles");
  HDC hdc = GetDC(nullptr);
  for (auto _ : state) ComposeMainScreen(hdc);
  ReleaseDC(nullptr, hdc);
  DeleteObject(hbmTopBottomBorder);
  DeleteObject(hbmLeftRightBorder);
  DeleteObject(hbmTitles);
}
BENCHMARK(BM_ComposeMainScreen)->Unit(benchmark::kMicrosecond);

// A book folder of the pages the build makes and 50 own pages, each coloured (a whole 8-bit
// page file, the most a page costs to read), as the current directory.
std::filesystem::path FillBookOf86() {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("chooser-bench-" + std::to_string(getpid()));
  fs::create_directories(folder);
  for (const auto& entry : fs::directory_iterator(PW_BOOK_DIR))
    if (entry.path().extension() == ".pw7")
      fs::copy_file(entry.path(), folder / entry.path().filename(),
                    fs::copy_options::overwrite_existing);
  fs::current_path(folder);
  PageHeader = {};
  PageHeader.bfType = 0x3750;  // "P7"
  PageHeader.bfOffBits = 14 + sizeof(PAGE_INFO);
  PageHeader.bfSize = PageHeader.bfOffBits + PAGE_BYTES;
  for (int n = 1; n <= 50; ++n) {
    for (int i = 0; i < PAGE_BYTES; ++i) lpDib[i] = BYTE(1 + (i / 997 + n) % 224);
    char name[16];
    std::snprintf(name, sizeof name, "own-%03d.pw7", n);
    SavePage(name);
  }
  return folder;
}

// The colouring screen of a book of 86 pages with its frame art, for the chooser's benchmarks;
// `bits` and `scratch` hold the page buffers while it is up.
std::filesystem::path SetUpChooserBook(std::vector<BYTE>& bits, std::vector<BYTE>& scratch) {
  program_bench::SetUpEmptyPage(bits, scratch);
  BuildPalette();
  hbmTopBottomBorder = LoadBitmapA(nullptr, "TopBottomBorder");
  hbmLeftRightBorder = LoadBitmapA(nullptr, "LeftRightBorder");
  hbmTitles = LoadBitmapA(nullptr, "Titles");
  bPageLoaded = 1;
  const std::filesystem::path folder = FillBookOf86();
  FindBookPages();
  return folder;
}

void TearDownChooserBook(const std::filesystem::path& folder) {
  std::filesystem::remove_all(folder);
  DeleteObject(hbmTopBottomBorder);
  DeleteObject(hbmLeftRightBorder);
  DeleteObject(hbmTitles);
}

// From the last page, the chooser opens at the bottom of the grid with a row and a half of
// pictures to read from their files: the first opening reads them all, later ones find them
// made. Both are measured to the chooser drawn, against a colouring-screen paint.
void BM_OpenPageChooser(benchmark::State& state) {
  std::vector<BYTE> bits, scratch;
  const std::filesystem::path folder = SetUpChooserBook(bits, scratch);
  nCurrentPage = nPageCount - 1;
  nScreenState = SCREEN_COLOURING;
  auto open = [] {
    OpenPageChooser(hWndMain);
    PageChooserMessage(hWndMain, WM_PAINT, 0, 0);
    PageChooserMessage(hWndMain, WM_KEYDOWN, VK_ESCAPE, 0);
  };
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  open();
  const double firstMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  HDC hdc = GetDC(nullptr);
  const auto composeStart = Clock::now();
  ComposeMainScreen(hdc);
  const double composeMs =
      std::chrono::duration<double, std::milli>(Clock::now() - composeStart).count();
  ReleaseDC(nullptr, hdc);
  for (auto _ : state) open();
  state.counters["pages"] = nPageCount;
  state.counters["first_open_ms"] = firstMs;
  state.counters["compose_ms"] = composeMs;
  TearDownChooserBook(folder);
}
BENCHMARK(BM_OpenPageChooser)->Unit(benchmark::kMillisecond);

// Scrolling the chooser of 86 pages by the wheel, a notch a frame, from the top to the bottom
// and back: each frame is the notch and the paint it asks for, the way down reading every
// picture from its file for the first time (the most a frame ever does), the way up drawing
// pictures already made. A frame is dropped when it takes longer than one refresh of a 60 Hz
// display; the frames' p50 and p99 and the dropped ones are reported beside that budget.
void BM_ScrollPageChooser(benchmark::State& state) {
  std::vector<BYTE> bits, scratch;
  const std::filesystem::path folder = SetUpChooserBook(bits, scratch);
  nCurrentPage = 0;
  nScreenState = SCREEN_COLOURING;
  constexpr double kRefreshMs = 1000.0 / 60;
  constexpr WPARAM kNotchDown = WPARAM(std::uint16_t(-WHEEL_DELTA)) << 16;
  constexpr WPARAM kNotchUp = WPARAM(std::uint16_t(WHEEL_DELTA)) << 16;
  std::vector<double> frames;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    OpenPageChooser(hWndMain);
    PageChooserMessage(hWndMain, WM_PAINT, 0, 0);
    // 29 rows of 172 pixels under an opening of 460, 60 pixels a notch: 76 notches each way.
    for (const WPARAM notch : {kNotchDown, kNotchUp}) {
      for (int n = 0; n < 80; ++n) {
        const auto start = Clock::now();
        PageChooserMessage(hWndMain, WM_MOUSEWHEEL, notch, MAKELPARAM(400, 300));
        PageChooserMessage(hWndMain, WM_PAINT, 0, 0);
        frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      }
    }
    PageChooserMessage(hWndMain, WM_KEYDOWN, VK_ESCAPE, 0);
  }
  std::sort(frames.begin(), frames.end());
  const auto at = [&](double q) { return frames[std::size_t(q * double(frames.size() - 1))]; };
  state.counters["frame_p50_ms"] = at(0.50);
  state.counters["frame_p99_ms"] = at(0.99);
  state.counters["frame_max_ms"] = frames.back();
  state.counters["refresh_ms"] = kRefreshMs;
  state.counters["dropped"] = double(
      std::count_if(frames.begin(), frames.end(), [&](double ms) { return ms > kRefreshMs; }));
  state.counters["frames"] = double(frames.size());
  TearDownChooserBook(folder);
}
BENCHMARK(BM_ScrollPageChooser)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  return program_bench::RunBenchmarks(argc, argv);
}
