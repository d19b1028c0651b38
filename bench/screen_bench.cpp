// A full composition of the colouring screen: frame, page and title built off screen and
// copied to the screen in one piece, as every colouring-screen paint does.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "app/app.h"
#include "pages/pages.h"
#include "platform/core/clock.h"
#include "platform/host/headless/headless_host.h"
#include "screen/screen.h"

namespace {

void BM_ComposeMainScreen(benchmark::State& state) {
  std::vector<BYTE> page(PAGE_BYTES, INDEX_PAPER);
  lpDib = page.data();
  std::memset(&PageInfo, 0, sizeof PageInfo);
  PageInfo.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  PageInfo.bmiHeader.biWidth = PAGE_WIDTH;
  PageInfo.bmiHeader.biHeight = PAGE_HEIGHT;
  PageInfo.bmiHeader.biPlanes = 1;
  PageInfo.bmiHeader.biBitCount = 8;
  PageInfo.bmiHeader.biClrUsed = 256;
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

// The headless host gives the platform a screen and a queue without a display; the real clock
// is put back, so the pacing of the fill and the clear is measured in real time.
int main(int argc, char** argv) {
  platform::headless::HeadlessHost host;
  platform::core::set_clock(nullptr);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
