// The real book on Xvfb: how long from starting the process to the first intro frame on the
// screen, how much memory it holds on the colouring screen, and how much processor time it
// takes while nobody touches it. Targets: under 200 ms, under 60 MB, a few ms a second. The
// screen is read with xwd (about 12 ms a look), so the start-up figure is an upper bound with
// that resolution.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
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

// Processor time (user and system) the process has used, in milliseconds.
double CpuMs(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');  // the command name may hold spaces
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  double utime = 0, stime = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) utime = std::stod(field);
    if (i == 15) {
      stime = std::stod(field);
      break;
    }
  }
  return (utime + stime) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

void Stop(pid_t pid) {
  kill(pid, SIGKILL);
  WaitExit(pid, 5);
}

// The OK button's art, or a skip when the benchmark cannot run here.
std::optional<Image> OkArtOrSkip(benchmark::State& state) {
  auto ok = ReadBmp(std::string(PW_ART_DIR) + "/bitmaps/OKButtonUp.bmp");
  if (!Session().ok() || !ok) {
    state.SkipWithError("needs Xvfb and the art");
    return std::nullopt;
  }
  return ok;
}

// Starts the book in a fresh book folder and waits (10 s at most) for the intro's OK button.
pid_t StartAndWaitForIntro(const Image& ok, const fs::path& home) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = Session().Spawn(
      {PW_LAUNCHER}, {{"HOME", home.string()}, {"XDG_DATA_HOME", (home / "data").string()}});
  while (!IntroShown(Session(), ok) &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
  }
  return pid;
}

void BM_StartToIntroFrame(benchmark::State& state) {
  const auto ok = OkArtOrSkip(state);
  if (!ok) return;
  const fs::path home = FreshHome();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = StartAndWaitForIntro(*ok, home);
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    Stop(pid);
  }
}
BENCHMARK(BM_StartToIntroFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_ResidentMemoryAtColouringScreen(benchmark::State& state) {
  const auto ok = OkArtOrSkip(state);
  if (!ok) return;
  const fs::path home = FreshHome();
  long kb = 0;
  for (auto _ : state) {
    const pid_t pid = StartAndWaitForIntro(*ok, home);
    Session().Key("Return");
    std::this_thread::sleep_for(
        std::chrono::seconds(2));  // the colouring screen and the music settle
    kb = ResidentKb(pid);
    Stop(pid);
  }
  state.counters["resident_MB"] = double(kb) / 1024.0;
}
BENCHMARK(BM_ResidentMemoryAtColouringScreen)->Iterations(1)->Unit(benchmark::kMillisecond);

// Processor time per second over 10 s untouched, on the intro and on the colouring screen (the
// song plays on both).
void BM_IdleProcessorTime(benchmark::State& state) {
  const auto ok = OkArtOrSkip(state);
  if (!ok) return;
  const fs::path home = FreshHome();
  double intro = 0, colouring = 0;
  for (auto _ : state) {
    const pid_t pid = StartAndWaitForIntro(*ok, home);
    std::this_thread::sleep_for(
        std::chrono::seconds(1));  // start-up work and the song's first notes
    double before = CpuMs(pid);
    std::this_thread::sleep_for(std::chrono::seconds(10));
    intro = (CpuMs(pid) - before) / 10.0;
    Session().Key("Return");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    before = CpuMs(pid);
    std::this_thread::sleep_for(std::chrono::seconds(10));
    colouring = (CpuMs(pid) - before) / 10.0;
    Stop(pid);
  }
  state.counters["intro_cpu_ms_per_s"] = intro;
  state.counters["colouring_cpu_ms_per_s"] = colouring;
}
BENCHMARK(BM_IdleProcessorTime)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
