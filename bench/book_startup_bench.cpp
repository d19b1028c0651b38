// The real book on Xvfb: how long from starting the process to the first intro frame on the
// screen, and how much memory it holds on the colouring screen. Targets: under 200 ms and under
// 60 MB. The screen is read with ImageMagick's `import` (about 60 ms a look), so the start-up
// figure is an upper bound with that resolution.
#include <benchmark/benchmark.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/e2e/x_session.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

XSession& Session() {
  static XSession session;
  return session;
}

fs::path FreshHome() {
  fs::path home = fs::temp_directory_path() / ("pw-startup-" + std::to_string(getpid()));
  fs::remove_all(home);
  fs::create_directories(home);
  return home;
}

bool IntroShown(const XSession& x, const Image& ok) {
  const Image shot = x.Screenshot();
  if (shot.width != 800 || shot.height != 600) return false;
  for (int y = 0; y < 46; ++y)
    for (int i = 0; i < 96; ++i)
      if (!(shot.at(344 + i, 420 + y) == ok.at(i, y))) return false;
  return true;
}

long ResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == "VmRSS:") {
      status >> value;
      return value;
    }
  }
  return 0;
}

void Stop(pid_t pid) {
  kill(pid, SIGKILL);
  WaitExit(pid, 5);
}

void BM_StartToIntroFrame(benchmark::State& state) {
  XSession& x = Session();
  const auto ok = ReadBmp(std::string(PW_ART_DIR) + "/bitmaps/OKButtonUp.bmp");
  if (!x.ok() || !ok) {
    state.SkipWithError("needs Xvfb and the art");
    return;
  }
  const fs::path home = FreshHome();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = x.Spawn({PW_LAUNCHER}, {{"HOME", home.string()}, {"XDG_DATA_HOME", (home / "data").string()}});
    while (!IntroShown(x, *ok) && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    Stop(pid);
  }
}
BENCHMARK(BM_StartToIntroFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_ResidentMemoryAtColouringScreen(benchmark::State& state) {
  XSession& x = Session();
  const auto ok = ReadBmp(std::string(PW_ART_DIR) + "/bitmaps/OKButtonUp.bmp");
  if (!x.ok() || !ok) {
    state.SkipWithError("needs Xvfb and the art");
    return;
  }
  const fs::path home = FreshHome();
  long kb = 0;
  for (auto _ : state) {
    const pid_t pid = x.Spawn({PW_LAUNCHER}, {{"HOME", home.string()}, {"XDG_DATA_HOME", (home / "data").string()}});
    const auto start = std::chrono::steady_clock::now();
    while (!IntroShown(x, *ok) && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
    }
    x.Key("Return");
    std::this_thread::sleep_for(std::chrono::seconds(2));  // the colouring screen and the music settle
    kb = ResidentKb(pid);
    Stop(pid);
  }
  state.counters["resident_MB"] = double(kb) / 1024.0;
}
BENCHMARK(BM_ResidentMemoryAtColouringScreen)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
