// The message check with nothing waiting: the fill makes one per pixel, up to 303,601 a fill,
// so it must stay well under 100 ns. Measured under the headless host with its virtual clock
// (which advances 50 us a read, so the host is also asked for input every 40th check, as the
// real one is every 2 ms), with a shown window, a window timer running and, in the second case,
// the timer's messages taken as they come, as in the program's fill loop.
#include <benchmark/benchmark.h>

#include "platform/host/headless/host.h"
#include "platform/platform.h"

using namespace platform;

namespace {

LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return DefWindowProcA(h, m, w, l);
}

HWND ShownWindow() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = Proc;
  wc.lpszClassName = "BENCHWIN";
  RegisterClassA(&wc);
  HWND w = CreateWindowExA(0, "BENCHWIN", "bench", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr,
                           nullptr, nullptr);
  ShowWindow(w, SW_SHOW);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  return w;
}

void BM_PeekMessageNothingWaiting(benchmark::State& state) {
  headless::HeadlessHost host;
  HWND w = ShownWindow();
  MSG msg;
  for (auto _ : state) benchmark::DoNotOptimize(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  DestroyWindow(w);
}
BENCHMARK(BM_PeekMessageNothingWaiting);

void BM_PeekMessageWithWindowTimer(benchmark::State& state) {
  headless::HeadlessHost host;
  HWND w = ShownWindow();
  SetTimer(w, 1, 50, nullptr);
  MSG msg;
  for (auto _ : state)
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  KillTimer(w, 1);
  DestroyWindow(w);
}
BENCHMARK(BM_PeekMessageWithWindowTimer);

}  // namespace

BENCHMARK_MAIN();
