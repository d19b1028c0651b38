// The checks the fill makes once per pixel, up to 303,601 a fill: GetTickCount and a message
// check with nothing waiting, on the real clock, with a shown window and the program's 50 ms
// window timer running. Targets: a few nanoseconds each. The anchor, measured in the same run,
// is one read of the monotonic clock (what a check that reads the clock pays at least).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/core/clock.h"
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

// Nanoseconds per call of `call`, over `n` calls on the real clock.
template <typename CALL>
double NsPerCall(long n, CALL&& call) {
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < n; ++i) call();
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
             .count() /
         double(n);
}

double ClockReadNs(long n) {
  return NsPerCall(n, [] {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    benchmark::DoNotOptimize(ts);
  });
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

// The mean over 2^20 calls a round, and p50 and p99 over batches of 1024 calls (a batch takes
// a microsecond or two, so the clock read that times it costs little): the batches that met a
// timer, a look at the host's input or a correction of the tick count show in p99.
template <typename CALL>
void MeasureAgainstClockRead(benchmark::State& state, CALL&& call) {
  constexpr long kCalls = 1 << 20;
  constexpr long kBatch = 1024;
  double ns = 0, anchorNs = 0;
  std::vector<double> batches;
  for (auto _ : state) {
    anchorNs += ClockReadNs(kCalls);
    ns += NsPerCall(kCalls, call);
    for (long i = 0; i < kCalls / kBatch; ++i) batches.push_back(NsPerCall(kBatch, call));
  }
  const double rounds = double(state.iterations());
  state.counters["ns_per_call"] = ns / rounds;
  state.counters["p50_ns"] = Percentile(batches, 0.5);
  state.counters["p99_ns"] = Percentile(batches, 0.99);
  state.counters["clock_read_ns"] = anchorNs / rounds;
  state.counters["ratio_to_clock_read"] = ns / anchorNs;
}

void BM_GetTickCountRealClock(benchmark::State& state) {
  MeasureAgainstClockRead(state, [] { benchmark::DoNotOptimize(GetTickCount()); });
}
BENCHMARK(BM_GetTickCountRealClock)->Unit(benchmark::kMillisecond);

void BM_PeekMessageNothingWaitingRealClock(benchmark::State& state) {
  HWND w = ShownWindow();
  SetTimer(w, 1, 50, nullptr);
  MSG msg;
  MeasureAgainstClockRead(state, [&] {
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  });
  KillTimer(w, 1);
  DestroyWindow(w);
}
BENCHMARK(BM_PeekMessageNothingWaitingRealClock)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The headless host gives the queue a screen; the real clock is put back.
  headless::HeadlessHost host;
  core::set_clock(nullptr);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
