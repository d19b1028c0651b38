// One frame of the fill as the real program draws it, on the real clock and the real SDL host on
// an Xvfb of its own. A frame's work is everything from the end of one page redraw to the end of
// the next: the 2501 points, each with its GetTickCount and its message check (the first check
// after a redraw hands the changed area to the host), the flip wherever it happens (in a message
// check once a display refresh has passed, or just before the frame wait sleeps: the changed
// pieces copied into the picture the X server reads and the requests sent; the host does not
// wait for the server to carry them out, so neither does the frame), and the redraw itself
// (StretchDIBits of the page into the screen surface, clipped to the tiles the spread painted
// in). Only the sleep itself is left out: the wait runs the program's before-sleep step
// (present and flip) first and counts it as work, and SleepUntilTick finds nothing left to show
// after it. Whole-page fills, 121 frames each; p50 and p99 of the frames. Targets: p50 under
// 0.5 ms, p99 under 1.5 ms. Beside them the processor the filling thread used per fill, by the
// kernel's count for that thread (sleeps cost nothing there, their system calls do).
//
// Anchor, in the same run: reading the page and a copy of it once (memcmp), each time just after
// a tick's sleep, as a frame's redraw must. It is what the machine's memory takes for the least
// a redraw that looks at the page can do, so the ratio shows how much of a frame is more.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "bench/program_bench.h"
#include "pages/pages.h"
#include "paint/spread.h"
#include "platform/core/clock.h"
#include "platform/host/sdl/host.h"
#include "platform/host/sdl/x11/x_window_system.h"
#include "shell/shell.h"
#include "tests/e2e/x_session.h"

namespace {

using Clock = std::chrono::steady_clock;

struct FRAME_TIMES {
  Clock::time_point lastFrameEnd{};
  double sleptMs = 0;
  std::vector<double> workMs;
};

double MsBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

FRAME_TIMES* pTimes = nullptr;

// The program's own fill steps (the real GetTickCount and message check, inlined as in the
// program), with the frame wait and the redraw timed: what the wait does before it sleeps (the
// present and flip) counts as the frame's work, the sleep itself does not.
struct TIMED_FILL_STEPS : FILL_WINDOW_STEPS {
  DWORD WaitTick(DWORD tick) const {
    platform::core::before_tick_sleep();
    const auto start = Clock::now();
    const DWORD reached = FILL_WINDOW_STEPS::WaitTick(tick);
    pTimes->sleptMs += MsBetween(start, Clock::now());
    return reached;
  }
  void DrawFrame(DWORD tick) const {
    FILL_WINDOW_STEPS::DrawFrame(tick);
    const auto now = Clock::now();
    if (pTimes->lastFrameEnd != Clock::time_point{})
      pTimes->workMs.push_back(MsBetween(pTimes->lastFrameEnd, now) - pTimes->sleptMs);
    pTimes->lastFrameEnd = now;
    pTimes->sleptMs = 0;
  }
};

LRESULT WindowProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return DefWindowProcA(h, m, w, l);
}

double ThreadProcessorMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

void BM_FillFrameOnTheSdlHost(benchmark::State& state) {
  static e2e::XSession x;
  if (!x.ok()) {
    state.SkipWithError("needs Xvfb");
    return;
  }
  setenv("DISPLAY", x.display().c_str(), 1);
  // Lives to the end, as in the program, and shows the picture as the program does on X.
  static auto* host = new platform::sdl_host::Host(platform::sdl_host::DisplayMode::FullScreen,
                                                   platform::sdl_host::Scaling::Smooth,
                                                   platform::sdl_host::x11::OpenWindowSystem);
  if (!host->ok()) {
    state.SkipWithError(host->error().c_str());
    return;
  }
  platform::host::install_window(host);
  platform::host::install_cursor(host);
  platform::core::set_clock(nullptr);
  WNDCLASSA wc{};
  wc.lpfnWndProc = WindowProc;
  wc.lpszClassName = "FRAMEBENCH";
  RegisterClassA(&wc);
  hWndMain = CreateWindowExA(0, "FRAMEBENCH", "frames", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr,
                             nullptr, nullptr);
  ShowWindow(hWndMain, SW_SHOW);
  MSG msg;
  for (int i = 0; i < 100; ++i)
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  std::vector<BYTE> bits, scratch;
  program_bench::SetUpEmptyPage(bits, scratch);
  FRAME_TIMES times;
  double fillProcessorMs = 0;
  for (auto _ : state) {
    const double processorBefore = ThreadProcessorMs();
    std::memset(lpDib, INDEX_PAPER, PAGE_BYTES);
    times.lastFrameEnd = {};
    times.sleptMs = 0;
    PointQueue queue;
    pTimes = &times;
    SpreadFill(lpDib, PAGE_WIDTH, PAGE_HEIGHT, 330, 230, 29, GetTickCount(),
               TIMED_FILL_STEPS{{lpDib}}, queue);
    fillProcessorMs += ThreadProcessorMs() - processorBefore;
  }
  std::vector<double> anchorMs;
  std::vector<BYTE> copy(lpDib, lpDib + PAGE_BYTES);
  int differing = 0;
  for (int i = 0; i < 121; ++i) {
    SleepUntilTick(GetTickCount() + 1);
    const auto start = Clock::now();
    differing += std::memcmp(lpDib, copy.data(), PAGE_BYTES) != 0;
    anchorMs.push_back(MsBetween(start, Clock::now()));
  }
  benchmark::DoNotOptimize(differing);
  const double anchor = Percentile(anchorMs, 0.50);
  state.counters["page_read_after_sleep_p50_ms"] = anchor;
  state.counters["frame_p50_to_page_read"] = Percentile(times.workMs, 0.50) / anchor;
  state.counters["frame_p50_ms"] = Percentile(times.workMs, 0.50);
  state.counters["frame_p99_ms"] = Percentile(times.workMs, 0.99);
  state.counters["frames"] = double(times.workMs.size());
  state.counters["thread_processor_ms_per_fill"] = fillProcessorMs / double(state.iterations());
}
BENCHMARK(BM_FillFrameOnTheSdlHost)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
