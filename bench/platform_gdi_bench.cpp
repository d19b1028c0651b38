// The two drawing calls the program makes most: the page redraw (StretchDIBits of the 660 x 460
// 8-bit page at 1:1, 122 times per fill) and the full-screen copy of a back buffer (BitBlt of
// 800 x 600). Both draw through a window DC onto the screen surface, as the program does.
// Target: well under 0.3 ms per call on one core. And the life of the two full-screen bitmaps
// every paint of the colouring screen makes and deletes again: with the buffers of deleted
// bitmaps reused it costs about what clearing and drawing 4 screens of pixels costs (under 1 ms);
// fresh buffers, faulted in page by page, cost over 5 ms.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/gdi/gdi_internal.h"
#include "platform/platform.h"

using namespace platform;

namespace {

HDC ScreenDc() {
  return gdi::CreateWindowDc(reinterpret_cast<HWND>(std::uintptr_t(1)), {0, 0},
                             core::Region({0, 0, core::kScreenWidth, core::kScreenHeight}));
}

void BM_StretchDIBitsPageOneToOne(benchmark::State& state) {
  std::vector<std::uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
  h->biSize = sizeof(BITMAPINFOHEADER);
  h->biWidth = 660;
  h->biHeight = 460;
  h->biPlanes = 1;
  h->biBitCount = 8;
  auto* table = reinterpret_cast<RGBQUAD*>(info.data() + sizeof(BITMAPINFOHEADER));
  for (int i = 0; i < 256; ++i) table[i] = RGBQUAD{BYTE(i), BYTE(255 - i), BYTE(i * 7), 0};
  std::vector<std::uint8_t> page(660 * 460);
  for (std::size_t i = 0; i < page.size(); ++i) page[i] = std::uint8_t(i * 13 / 7);
  HDC dc = ScreenDc();
  for (auto _ : state) {
    benchmark::DoNotOptimize(StretchDIBits(dc, 70, 70, 660, 460, 0, 0, 660, 460, page.data(),
                                           reinterpret_cast<const BITMAPINFO*>(info.data()),
                                           DIB_RGB_COLORS, SRCCOPY));
    benchmark::ClobberMemory();
  }
  DeleteDC(dc);
  state.SetItemsProcessed(state.iterations() * 660 * 460);
}
BENCHMARK(BM_StretchDIBitsPageOneToOne)->Unit(benchmark::kMicrosecond);

void BM_BitBltFullScreen(benchmark::State& state) {
  HDC dc = ScreenDc();
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP back = CreateCompatibleBitmap(dc, 800, 600);
  HGDIOBJ old = SelectObject(memory, back);
  PatBlt(memory, 0, 0, 800, 600, WHITENESS);
  for (auto _ : state) {
    benchmark::DoNotOptimize(BitBlt(dc, 0, 0, 800, 600, memory, 0, 0, SRCCOPY));
    benchmark::ClobberMemory();
  }
  SelectObject(memory, old);
  DeleteObject(back);
  DeleteDC(memory);
  DeleteDC(dc);
  state.SetItemsProcessed(state.iterations() * 800 * 600);
}
BENCHMARK(BM_BitBltFullScreen)->Unit(benchmark::kMicrosecond);

// Made, drawn on all over and deleted, two at a time, as a paint of the colouring screen does.
void BM_TwoScreenBitmapsMadeAndDeleted(benchmark::State& state) {
  HDC memory = CreateCompatibleDC(nullptr);
  for (auto _ : state) {
    HBITMAP saved = CreateCompatibleBitmap(memory, 800, 600);
    HBITMAP back = CreateCompatibleBitmap(memory, 800, 600);
    HGDIOBJ old = SelectObject(memory, back);
    PatBlt(memory, 0, 0, 800, 600, WHITENESS);
    SelectObject(memory, saved);
    PatBlt(memory, 0, 0, 800, 600, BLACKNESS);
    SelectObject(memory, old);
    DeleteObject(back);
    DeleteObject(saved);
    benchmark::ClobberMemory();
  }
  DeleteDC(memory);
}
BENCHMARK(BM_TwoScreenBitmapsMadeAndDeleted)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
