// The real book on Xvfb: how long from starting the process to the first intro frame on the
// screen, how much memory it holds on the colouring screen (resident and proportional), how
// much processor time it takes while nobody touches it, with the music and without, and how
// much while it fills a whole page. Targets: under 200 ms, under 60 MB, under 3 % of a core
// idle with music, under 5 % during a fill. The idle figures come with their anchor measured
// in the same run: a bare thread that sleeps 1 ms at a time. The screen is read with xwd
// (about 12 ms a look), so the start-up figure is an upper bound with that resolution.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/x_session.h"
#include "tests/support/book_folder.h"
#include "tests/support/page_file.h"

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

// A field of /proc/<pid>/<file> in kB ("VmRSS:" of status, "Pss:" of smaps_rollup).
long ProcKb(pid_t pid, const char* file, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  std::string key;
  long value = 0;
  while (in >> key) {
    if (key == field) {
      in >> value;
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

// When the intro came on the screen, as far as the looks at the screen can tell: after the
// start of the last look that did not see it, by the end of the first look that did (ms since
// the start). Each look (an xwd of the whole screen) takes its own time, so both bounds come.
struct IntroSeen {
  double afterMs = 0;  // the last look that did not see the intro began here
  double byMs = 0;     // the first look that saw it had ended here
  double lookMs = 0;   // the mean length of one look
};

// Starts the book and waits (10 s at most) for the intro's OK button.
pid_t StartAndWaitForIntro(const Image& ok, const fs::path& home, IntroSeen* seen = nullptr) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const auto ms = [&start](Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(t - start).count();
  };
  const pid_t pid = Session().Spawn(
      {PW_LAUNCHER}, {{"HOME", home.string()}, {"XDG_DATA_HOME", (home / "data").string()}});
  double lookStart = 0, lookEnd = 0, looking = 0;
  int looks = 0;
  for (;;) {
    const auto before = Clock::now();
    const bool shown = IntroShown(Session(), ok);
    const auto after = Clock::now();
    ++looks;
    looking += ms(after) - ms(before);
    lookEnd = ms(after);
    if (shown || after - start > std::chrono::seconds(10)) break;
    lookStart = ms(before);
  }
  if (seen) *seen = {lookStart, lookEnd, looking / looks};
  return pid;
}

// Starts the book once so that the launcher fills the book folder, then stops it.
void FillBookFolder(const Image& ok, const fs::path& home) {
  Stop(StartAndWaitForIntro(ok, home));
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Starts `runs` times in `home` (a fresh one for each run when `fresh`): the medians of the
// bounds as counters, the upper bound as the iteration's time.
void StartsToIntro(benchmark::State& state, bool fresh) {
  const auto ok = OkArtOrSkip(state);
  if (!ok) return;
  fs::path home = FreshHome();
  if (!fresh) FillBookFolder(*ok, home);
  std::vector<double> after, by, look;
  for (auto _ : state) {
    if (fresh) home = FreshHome();
    IntroSeen seen;
    const pid_t pid = StartAndWaitForIntro(*ok, home, &seen);
    state.SetIterationTime(seen.byMs / 1000.0);
    after.push_back(seen.afterMs);
    by.push_back(seen.byMs);
    look.push_back(seen.lookMs);
    Stop(pid);
  }
  state.counters["shown_after_ms_p50"] = Median(after);
  state.counters["shown_by_ms_p50"] = Median(by);
  state.counters["look_ms_p50"] = Median(look);
}

// A book folder filled already: every start but the first.
void BM_StartToIntroFrame(benchmark::State& state) {
  StartsToIntro(state, false);
}
BENCHMARK(BM_StartToIntroFrame)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

// The first start, while the launcher fills the book folder.
void BM_FirstStartToIntroFrame(benchmark::State& state) {
  StartsToIntro(state, true);
}
BENCHMARK(BM_FirstStartToIntroFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ResidentMemoryAtColouringScreen(benchmark::State& state) {
  const auto ok = OkArtOrSkip(state);
  if (!ok) return;
  const fs::path home = FreshHome();
  long kb = 0, pss = 0;
  for (auto _ : state) {
    const pid_t pid = StartAndWaitForIntro(*ok, home);
    Session().Key("Return");
    std::this_thread::sleep_for(
        std::chrono::seconds(2));  // the colouring screen and the music settle
    kb = ProcKb(pid, "status", "VmRSS:");
    pss = ProcKb(pid, "smaps_rollup", "Pss:");
    Stop(pid);
  }
  state.counters["resident_MB"] = double(kb) / 1024.0;
  state.counters["proportional_MB"] = double(pss) / 1024.0;
}
BENCHMARK(BM_ResidentMemoryAtColouringScreen)->Iterations(1)->Unit(benchmark::kMillisecond);

// Processor time of this thread, in milliseconds.
double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// The anchor: percent of a core that a thread sleeping 1 ms at a time costs here, for `seconds`.
double BareSleeperPercent(double seconds) {
  double cpuMs = 0;
  std::thread sleeper([&] {
    const double start = ThreadCpuMs();
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    cpuMs = ThreadCpuMs() - start;
  });
  sleeper.join();
  return cpuMs / (seconds * 10.0);
}

// Percent of a core the book takes over `seconds` from now.
double BookPercent(pid_t pid, double seconds) {
  const double before = CpuMs(pid);
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  return (CpuMs(pid) - before) / (seconds * 10.0);
}

fs::path BookFolder(const fs::path& home) {
  return home / "data" / "paintwick";
}

// Untouched for 10 s on the intro and on the colouring screen with the song playing, and on the
// colouring screen with no song (a song file the book cannot read: the music stays off).
void BM_IdleProcessorUse(benchmark::State& state) {
  const auto ok = OkArtOrSkip(state);
  if (!ok) return;
  const fs::path home = FreshHome();
  double intro = 0, colouring = 0, silent = 0, sleeper = 0;
  for (auto _ : state) {
    pid_t pid = StartAndWaitForIntro(*ok, home);
    std::this_thread::sleep_for(std::chrono::seconds(1));  // start-up work, the first notes
    intro = BookPercent(pid, 10);
    Session().Key("Return");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    colouring = BookPercent(pid, 10);
    Stop(pid);
    std::ofstream(BookFolder(home) / "pwick7.mid", std::ios::trunc).close();
    pid = StartAndWaitForIntro(*ok, home);
    Session().Key("Return");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    silent = BookPercent(pid, 10);
    Stop(pid);
    sleeper = BareSleeperPercent(10);
  }
  state.counters["intro_music_pct"] = intro;
  state.counters["colouring_music_pct"] = colouring;
  state.counters["colouring_silent_pct"] = silent;
  state.counters["bare_1ms_sleeper_pct"] = sleeper;
  state.counters["music_to_sleeper"] = sleeper > 0 ? colouring / sleeper : 0;
}
BENCHMARK(BM_IdleProcessorUse)->Iterations(1)->Unit(benchmark::kMillisecond);

// A whole-page fill (an empty page as page 0: 303,601 points, 121 frames, 1.9 s): the book's
// processor use while it runs, against the same book idle at the colouring screen just before.
void BM_ProcessorUseDuringWholePageFill(benchmark::State& state) {
  const auto ok = OkArtOrSkip(state);
  if (!ok) return;
  const fs::path home = FreshHome();
  FillBookFolder(*ok, home);
  double filling = 0, idle = 0;
  for (auto _ : state) {
    book::WritePage(BookFolder(home) / book::kPageFiles[0], book::PAGE_BITS{}, 1);
    const pid_t pid = StartAndWaitForIntro(*ok, home);
    Session().Key("Return");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    idle = BookPercent(pid, 1.8);
    Session().Click(70 + 330, 70 + 230);
    filling = BookPercent(pid, 1.8);  // inside the fill's 1.9 s
    Stop(pid);
  }
  state.counters["fill_pct"] = filling;
  state.counters["idle_before_pct"] = idle;
}
BENCHMARK(BM_ProcessorUseDuringWholePageFill)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
