// The song as it is heard: the real book on Xvfb plays a song of isolated notes, one every
// 500 ms, through SDL's PulseAudio driver into a private sound server's null sink (a real-time
// output on the system clock), and the recording of that sink gives each note's start. Figures:
// the onset error after aligning the first note (p50, p99, worst, and the worst of the ten
// notes after the first), and the drift of song time against the audio clock (the mean error
// of the last tenth of the notes less that of the first tenth). Goals: p99 under 2 ms, drift
// under 1 ms. The run is 30 s of song by default; --music-seconds=300 gives five minutes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "tests/e2e/book_screen.h"
#include "tests/e2e/heard_song.h"

namespace {

int g_seconds = 30;

double LoadAverage() {
  double load = 0;
  std::ifstream("/proc/loadavg") >> load;
  return load;
}

void OnsetsAsHeard(benchmark::State& state) {
  constexpr int kBeatMs = 500;
  const int notes = g_seconds * 1000 / kBeatMs / 4 * 4;
  for (auto _ : state) {
    e2e::XSession x;
    if (!x.ok()) {
      state.SkipWithError("needs Xvfb");
      return;
    }
    const double loadBefore = LoadAverage();
    const e2e::HeardSong heard =
        e2e::HearSong(x, e2e::FreshFolder("pw-music-bench-" + std::to_string(getpid())), notes,
                      kBeatMs);
    if (!heard.failure.empty()) {
      state.SkipWithError(heard.failure.c_str());
      return;
    }
    state.counters["notes"] = heard.errors.notes;
    state.counters["p50_ms"] = heard.errors.p50;
    state.counters["p99_ms"] = heard.errors.p99;
    state.counters["worst_ms"] = heard.errors.worst;
    state.counters["first10_worst_ms"] = heard.firstNotesWorst;
    state.counters["drift_ms"] = heard.errors.driftMs;
    state.counters["song_s"] = notes * kBeatMs / 1000.0;
    state.counters["load"] = (loadBefore + LoadAverage()) / 2;
  }
}
BENCHMARK(OnsetsAsHeard)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  // Our own option first: Google Benchmark refuses any it does not know.
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    constexpr const char* kOption = "--music-seconds=";
    if (std::strncmp(argv[i], kOption, std::strlen(kOption)) == 0)
      g_seconds = std::max(4, std::atoi(argv[i] + std::strlen(kOption)));
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
