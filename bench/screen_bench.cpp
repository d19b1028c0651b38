// A full composition of the colouring screen: frame, page and title built off screen and
// copied to the screen in one piece, as every colouring-screen paint does.
#include <benchmark/benchmark.h>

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

}  // namespace

int main(int argc, char** argv) {
  return program_bench::RunBenchmarks(argc, argv);
}
