// The two drawing calls the program makes most: the page redraw (StretchDIBits of the 660 x 460
// 8-bit page at 1:1, 122 times per fill) and the full-screen copy of a back buffer (BitBlt of
// 800 x 600). Both draw through a window DC onto the screen surface, as the program does.
// Target: well under 0.3 ms per call on one core. And the life of the two full-screen bitmaps
// every paint of the colouring screen makes and deletes again: with the buffers of deleted
// bitmaps reused it costs about what clearing and drawing 4 screens of pixels costs (under 1 ms);
// fresh buffers, faulted in page by page, cost over 5 ms.
//
// And the texts of a dialog (the About box's nine lines, then the same in Arabic and Chinese),
// shaped, laid out and drawn by DrawTextA as the dialogs draw them, against the anchor of only
// drawing the glyphs of the same lines shaped beforehand: the ratio is what shaping and layout
// cost on top of putting the pixels on the surface. p50 and p99 of the whole dialog's texts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/font.h"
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

const std::vector<std::string> kAboutEnglish = {
    "Paintwick 7",
    "Version 7.0.3",
    "Made by a small team who love colouring",
    "A book of colours for children of four to eight",
    "This program is free software: you may share it and change it",
    "under the terms of the GNU General Public License, version 3",
    "or any later version. It comes with no warranty.",
    "For parents: see the manual page paintwick(6)",
    "Happy colouring!"};
const std::vector<std::string> kAboutArabic(9,
                                            "\xD9\x84\xD9\x88\xD9\x91\xD9\x86 "
                                            "\xD8\xA7\xD9\x84\xD8\xB5\xD9\x81\xD8\xAD\xD8\xA9 "
                                            "\xD8\xA8\xD8\xA7\xD9\x84\xD8\xA3\xD9\x84\xD9\x88"
                                            "\xD8\xA7\xD9\x86 1 2 3");
const std::vector<std::string> kAboutChinese(9,
                                             "\xE7\xBB\x99\xE7\x94\xBB\xE6\xB6\x82\xE4\xB8\x8A"
                                             "\xE9\xA2\x9C\xE8\x89\xB2\xEF\xBC\x8C\xE7\xA5\x9D"
                                             "\xE4\xBD\xA0\xE7\x8E\xA9\xE5\xBE\x97\xE5\xBC\x80"
                                             "\xE5\xBF\x83\xEF\xBC\x81");

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

void DialogTexts(benchmark::State& state, const std::vector<std::string>& lines) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 400, 300);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  HFONT font = CreateFontA(-11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "arial");
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  gdi::SizedFont* sized = gdi::FindFont(false, -11);
  std::vector<gdi::ShapedLine> shaped;
  for (const std::string& line : lines) {
    const std::u32string codes = gdi::CodePointsOfUtf8(line.data(), int(line.size()));
    shaped.push_back(gdi::Shape(sized, codes.data(), int(codes.size())));
  }
  core::Surface& surface = *gdi::BitmapSurface(bitmap);
  const core::IRect clip{0, 0, 400, 300};
  std::vector<double> drawn, anchor;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      RECT r{20, LONG(20 + 20 * i), 380, LONG(38 + 20 * i)};
      DrawTextA(dc, lines[i].c_str(), -1, &r, DT_CENTER | DT_WORDBREAK | DT_EDITCONTROL);
    }
    const auto t1 = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < shaped.size(); ++i)
      gdi::DrawShaped(surface, sized, shaped[i], 20 + (360 - shaped[i].width) / 2,
                      int(20 + 20 * i), 0, clip);
    const auto t2 = std::chrono::steady_clock::now();
    drawn.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    anchor.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    benchmark::DoNotOptimize(surface.pixels.data());
  }
  state.counters["texts_p50_us"] = Percentile(drawn, 0.50);
  state.counters["texts_p99_us"] = Percentile(drawn, 0.99);
  state.counters["glyphs_only_p50_us"] = Percentile(anchor, 0.50);
  state.counters["texts_p50_to_glyphs_only"] = Percentile(drawn, 0.50) / Percentile(anchor, 0.50);
  SelectObject(dc, oldFont);
  DeleteObject(font);
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

void BM_DialogTextsEnglish(benchmark::State& state) {
  DialogTexts(state, kAboutEnglish);
}
BENCHMARK(BM_DialogTextsEnglish)->Unit(benchmark::kMicrosecond);

void BM_DialogTextsArabic(benchmark::State& state) {
  DialogTexts(state, kAboutArabic);
}
BENCHMARK(BM_DialogTextsArabic)->Unit(benchmark::kMicrosecond);

void BM_DialogTextsChinese(benchmark::State& state) {
  DialogTexts(state, kAboutChinese);
}
BENCHMARK(BM_DialogTextsChinese)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
