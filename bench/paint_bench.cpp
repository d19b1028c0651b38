// The colouring engine's speed: the spread alone against a plain queue flood fill, one fill
// frame, and the whole-page fill and clear against their pacing bound (one 15.625 ms tick per
// frame wait: 121 for the fill, 94 for the clear).
#include <benchmark/benchmark.h>

#include <chrono>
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

DWORD CountingTick(void* context) {
  return (*static_cast<DWORD*>(context))++;
}
DWORD CountingWait(void* context, DWORD tick) {
  DWORD& now = *static_cast<DWORD*>(context);
  if (now - tick > 0x7FFFFFFFu) now = tick;
  return now;
}
void NoFrame(void*, DWORD) {}

// The comparison: a flood fill over a plain array used as a queue, no callbacks.
long PlainQueueFlood(BYTE* bits, int width, int height, int x0, int y0, BYTE colour,
                     std::vector<int>& queue) {
  queue.assign(std::size_t(width) * height + 1, 0);
  std::size_t head = 0, tail = 0;
  auto at = [&](int x, int y) { return (height - 1 - y) * width + x; };
  queue[tail++] = at(x0, y0);
  bits[at(x0, y0)] = colour;
  while (head < tail) {
    const int offset = queue[head++];
    const int x = offset % width, row = offset / width;
    const int neighbours[4] = {row + 1 < height ? offset + width : -1,
                               row > 0 ? offset - width : -1, x > 0 ? offset - 1 : -1,
                               x + 1 < width ? offset + 1 : -1};
    for (int n : neighbours) {
      if (n >= 0 && bits[n] != INDEX_INK && bits[n] != colour) {
        bits[n] = colour;
        queue[tail++] = n;
      }
    }
  }
  return static_cast<long>(tail);
}

void BM_SpreadWholeEmptyPage(benchmark::State& state) {
  std::vector<BYTE> page(PAGE_BYTES);
  long points = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::memset(page.data(), INDEX_PAPER, page.size());
    state.ResumeTiming();
    DWORD tick = 0;
    PointQueue queue;
    const FILL_STEPS steps{&tick, CountingTick, CountingWait, NoFrame, nullptr};
    points = SpreadFill(page.data(), PAGE_WIDTH, PAGE_HEIGHT, 330, 230, kColour, 0, steps, queue);
    benchmark::DoNotOptimize(page.data());
  }
  state.SetItemsProcessed(state.iterations() * points);
}
BENCHMARK(BM_SpreadWholeEmptyPage)->Unit(benchmark::kMillisecond);

void BM_PlainQueueFloodWholeEmptyPage(benchmark::State& state) {
  std::vector<BYTE> page(PAGE_BYTES);
  std::vector<int> queue;
  long points = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::memset(page.data(), INDEX_PAPER, page.size());
    state.ResumeTiming();
    points = PlainQueueFlood(page.data(), PAGE_WIDTH, PAGE_HEIGHT, 330, 230, kColour, queue);
    benchmark::DoNotOptimize(page.data());
  }
  state.SetItemsProcessed(state.iterations() * points);
}
BENCHMARK(BM_PlainQueueFloodWholeEmptyPage)->Unit(benchmark::kMillisecond);

struct FRAME_WORK {
  DWORD tick = 0;
  HDC hdc = nullptr;
};
DWORD FrameTick(void* context) {
  return static_cast<FRAME_WORK*>(context)->tick++;
}
DWORD FrameWait(void* context, DWORD tick) {
  return CountingWait(&static_cast<FRAME_WORK*>(context)->tick, tick);
}
void FrameRedraw(void* context, DWORD) {
  DrawPage(static_cast<FRAME_WORK*>(context)->hdc);
}
bool FramePeek(void*) {
  PumpOneMessage(lpDib);  // the whole per-point check; the bench's page goes on regardless
  return true;
}

// One fill frame as the fill does it: 2501 points, each with its tick read and its message
// check, then the page redrawn onto the screen. Target: well under 0.5 ms.
void BM_OneFillFrame(benchmark::State& state) {
  std::vector<BYTE> bits, scratch;
  program_bench::SetUpEmptyPage(bits, scratch);
  FRAME_WORK work;
  work.hdc = GetDC(nullptr);
  long frames = 0;
  double spentMs = 0;
  for (auto _ : state) {
    std::memset(lpDib, INDEX_PAPER, PAGE_BYTES);
    const auto start = std::chrono::steady_clock::now();
    PointQueue queue;
    const FILL_STEPS steps{&work, FrameTick, FrameWait, FrameRedraw, FramePeek};
    const long points =
        SpreadFill(lpDib, PAGE_WIDTH, PAGE_HEIGHT, 330, 230, kColour, work.tick, steps, queue);
    spentMs +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    frames += points / FILL_POINTS_PER_FRAME;
  }
  ReleaseDC(nullptr, work.hdc);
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
