// What the benchmarks of the program's own code share: a page image in the program's globals
// and a main that gives the platform a screen without a display.
#pragma once

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "pages/pages.h"
#include "platform/core/clock.h"
#include "platform/host/headless/host.h"
#include "shell/shell.h"

namespace program_bench {

// An all-paper page of the program's own format, held by `bits` (with `scratch` as the clear's
// visited map), with a colour table of distinct colours.
inline void SetUpEmptyPage(std::vector<BYTE>& bits, std::vector<BYTE>& scratch) {
  bits.assign(PAGE_BYTES, INDEX_PAPER);
  scratch.assign(PAGE_BYTES, 0);
  lpDib = bits.data();
  lpDibClear = scratch.data();
  std::memset(&PageInfo, 0, sizeof PageInfo);
  PageInfo.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  PageInfo.bmiHeader.biWidth = PAGE_WIDTH;
  PageInfo.bmiHeader.biHeight = PAGE_HEIGHT;
  PageInfo.bmiHeader.biPlanes = 1;
  PageInfo.bmiHeader.biBitCount = 8;
  PageInfo.bmiHeader.biClrUsed = 256;
  for (int i = 0; i < 256; ++i) {
    PageInfo.bmiColors[i] = RGBQUAD{BYTE(i), BYTE(255 - i), BYTE(i / 2), 0};
  }
}

// The headless host gives the platform a screen and a queue without a display; the real clock
// is put back, so what is paced by the clock (the fill and the clear) is measured in real time.
// A shown main window as the program's own: the fill and the clear draw onto it and stop when
// it is gone.
inline void CreateMainWindow() {
  platform::WNDCLASSA wc{};
  wc.lpfnWndProc = [](platform::HWND h, platform::UINT m, platform::WPARAM w, platform::LPARAM l) {
    return platform::DefWindowProcA(h, m, w, l);
  };
  wc.lpszClassName = "BENCHMAIN";
  platform::RegisterClassA(&wc);
  hWndMain = platform::CreateWindowExA(0, "BENCHMAIN", "bench", platform::WS_POPUP, 0, 0, 800, 600,
                                       nullptr, nullptr, nullptr, nullptr);
  platform::ShowWindow(hWndMain, platform::SW_SHOW);
}

inline int RunBenchmarks(int argc, char** argv) {
  platform::headless::HeadlessHost host;
  platform::core::set_clock(nullptr);
  CreateMainWindow();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace program_bench
