// The colouring engine's speed: the spread alone against a plain queue flood fill, one fill
// frame, and the whole-page fill and clear against their pacing bound (one 15.625 ms tick per
// frame wait: 121 for the fill, 94 for the clear).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/app.h"
#include "bench/program_bench.h"
#include "pages/pages.h"
#include "paint/paint.h"
#include "paint/spread.h"

namespace {

constexpr double kTickMs = 15.625;
constexpr BYTE kColour = 29;

// The anchor: a plain breadth-first fill, as one would write it to be fast: one 32-bit word per
// point (y * 65536 + x) in a queue that holds every point of the page, each point painted as it
// is queued, so never queued twice; the neighbours in the spread's order (above, below, left,
// right), no callbacks. Like the spread, the start point is queued unpainted, and processed
// again when a neighbour reaches it.
long PlainFill(BYTE* bits, int width, int height, int x0, int y0, BYTE colour,
               std::vector<std::uint32_t>& queue) {
  queue.resize(std::size_t(width) * std::size_t(height) + 1);
  std::uint32_t* const q = queue.data();
  std::size_t head = 0, tail = 0;
  q[tail++] = std::uint32_t(y0) << 16 | std::uint32_t(x0);
  while (head != tail) {
    const std::uint32_t p = q[head++];
    const int x = int(p & 0xFFFF), y = int(p >> 16);
    BYTE* const at = bits + (height - 1 - y) * width + x;
    auto visit = [&](BYTE* pixel, std::uint32_t point) {
      if (*pixel != INDEX_INK && *pixel != colour) {
        *pixel = colour;
        q[tail++] = point;
      }
    };
    if (y > 0) visit(at + width, p - 0x10000);
    if (y + 1 < height) visit(at - width, p + 0x10000);
    if (x > 0) visit(at - 1, p - 1);
    if (x + 1 < width) visit(at + 1, p + 1);
  }
  return long(head);
}

// The program's own per-point steps, the real GetTickCount and the real message check on the
// real clock, without what belongs to frames (the wait for a fresh tick, the redraw).
struct POINT_STEPS_ONLY : FILL_WINDOW_STEPS {
  DWORD WaitTick(DWORD tick) const { return tick; }
  void DrawFrame(DWORD) const {}
};

constexpr long kWholePagePoints = 303601;  // 303600 pixels, the click point twice

// Fills the whole empty page (the program's lpDib) with `run` and returns millions of points a
// second, or a negative number when the run did not process the whole page.
template <typename RUN>
double MillionPointsPerSecond(RUN run) {
  std::memset(lpDib, INDEX_PAPER, PAGE_BYTES);
  const auto start = std::chrono::steady_clock::now();
  const long points = run(lpDib);
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  benchmark::DoNotOptimize(lpDib);
  if (points != kWholePagePoints) return -1;
  return double(points) / s / 1e6;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The whole empty page three ways in turn, in the same run: the plain fill (anchor), the
// spread with nothing per point, and the spread with what the program does per point (the
// real GetTickCount and the real message check on the real clock, no frame waits or redraws).
void BM_SpreadWholeEmptyPage(benchmark::State& state) {
  std::vector<BYTE> bits, scratch;
  program_bench::SetUpEmptyPage(bits, scratch);
  std::vector<std::uint32_t> plain;
  std::vector<double> anchor, bare, withSteps;
  for (auto _ : state) {
    anchor.push_back(MillionPointsPerSecond([&](BYTE* page) {
      return PlainFill(page, PAGE_WIDTH, PAGE_HEIGHT, 330, 230, kColour, plain);
    }));
    bare.push_back(MillionPointsPerSecond([&](BYTE* page) {
      PointQueue queue;
      return SpreadFill(page, PAGE_WIDTH, PAGE_HEIGHT, 330, 230, kColour, 0, NO_FILL_STEPS{},
                        queue);
    }));
    withSteps.push_back(MillionPointsPerSecond([&](BYTE* page) {
      PointQueue queue;
      return SpreadFill(page, PAGE_WIDTH, PAGE_HEIGHT, 330, 230, kColour, GetTickCount(),
                        POINT_STEPS_ONLY{{page}}, queue);
    }));
    if (anchor.back() < 0 || bare.back() < 0 || withSteps.back() < 0) {
      state.SkipWithError("a fill stopped before the whole page was painted");
      return;
    }
  }
  state.counters["plain_Mpts_s"] = Median(anchor);
  state.counters["spread_Mpts_s"] = Median(bare);
  state.counters["spread_steps_Mpts_s"] = Median(withSteps);
  state.counters["spread_to_plain"] = Median(bare) / Median(anchor);
  state.counters["steps_to_plain"] = Median(withSteps) / Median(anchor);
  state.counters["steps_ns_per_point"] = 1e3 / Median(withSteps);
}
BENCHMARK(BM_SpreadWholeEmptyPage)->Unit(benchmark::kMillisecond)->Iterations(30);

// The program's per-point steps, with each frame drawn onto the screen (the page redrawn on the
// main window) but no wait for a fresh tick: the work of one frame.
struct FRAME_STEPS : FILL_WINDOW_STEPS {
  DWORD WaitTick(DWORD tick) const { return tick; }
  void DrawFrame(DWORD) const { RedrawChangedOnWindow(FillChanges); }
};

// One fill frame as the fill does it: 2501 points, each with its tick read and its message
// check, then the page redrawn onto the screen. Target: well under 0.5 ms.
void BM_OneFillFrame(benchmark::State& state) {
  std::vector<BYTE> bits, scratch;
  program_bench::SetUpEmptyPage(bits, scratch);
  long frames = 0;
  double spentMs = 0;
  for (auto _ : state) {
    std::memset(lpDib, INDEX_PAPER, PAGE_BYTES);
    const auto start = std::chrono::steady_clock::now();
    PointQueue queue;
    const long points = SpreadFill(lpDib, PAGE_WIDTH, PAGE_HEIGHT, 330, 230, kColour,
                                   GetTickCount(), FRAME_STEPS{{lpDib}}, queue);
    spentMs +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    frames += points / FILL_POINTS_PER_FRAME;
  }
  state.counters["frame_ms"] = spentMs / static_cast<double>(frames);  // target: under 0.5
}
BENCHMARK(BM_OneFillFrame)->Unit(benchmark::kMillisecond);

// Wall time of the program's own fill and clear on the real clock, against the pacing bound.
template <typename RUN>
void MeasureAgainstBound(benchmark::State& state, int frameWaits, RUN run) {
  std::vector<BYTE> bits, scratch;
  program_bench::SetUpEmptyPage(bits, scratch);
  const double boundMs = frameWaits * kTickMs;
  double totalMs = 0;
  for (auto _ : state) {
    std::memset(lpDib, INDEX_PAPER, PAGE_BYTES);
    const auto start = std::chrono::steady_clock::now();
    run();
    totalMs +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  const double meanMs = totalMs / static_cast<double>(state.iterations());
  state.counters["bound_ms"] = boundMs;
  state.counters["wall_ms"] = meanMs;
  state.counters["over_bound_pct"] = 100.0 * (meanMs - boundMs) / boundMs;  // target: under 3
}

void BM_WholePageFillAgainstPacing(benchmark::State& state) {
  MeasureAgainstBound(state, 121, [] { FillRegion(330, 230, kColour); });
}
BENCHMARK(BM_WholePageFillAgainstPacing)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WholePageClearAgainstPacing(benchmark::State& state) {
  MeasureAgainstBound(state, 94, [] { ClearPage(); });
}
BENCHMARK(BM_WholePageClearAgainstPacing)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  return program_bench::RunBenchmarks(argc, argv);
}
