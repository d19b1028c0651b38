// The real book on Xvfb: how long from starting the process to the first intro frame on the
// screen, how much memory it holds on the colouring screen (resident and proportional), how
// much processor time it takes while nobody touches it, with the music and without, and how
// much while it fills a whole page, split by thread. Targets: under 200 ms, under 60 MB, under
// 3 % of a core idle with music, under 5 % during a fill. The idle figures come with their
// anchors measured in the same run: a bare thread that sleeps 1 ms at a time, and one that
// wakes at deadlines 1 ms apart. The screen is watched by screenwait (tools/screenwait), which
// looks at the OK button's area every millisecond: the start-up figures have that resolution.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/book_screen.h"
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

// The OK button as the intro shows it, its word lettered on the art (the bare bitmap carries
// no word, so a watcher looking for it never saw the intro), or a skip when the benchmark
// cannot run here.
std::optional<Image> OkArtOrSkip(benchmark::State& state) {
  std::optional<Image> ok = Shown("OKButtonUp");
  if (ok->empty()) ok.reset();
  if (!Session().ok() || !ok) {
    state.SkipWithError("needs Xvfb and the art");
    return std::nullopt;
  }
  return ok;
}

// When the intro came on the screen, as the watcher saw it (ms since the start): after its last
// look that did not see the OK button, by the end of the look that did. It looks every
// millisecond at the button's area alone over a connection of its own made beforehand, so the
// X server, which the book's start keeps busy, hardly notices the watching.
struct IntroSeen {
  double afterMs = 0;
  double byMs = 0;
};

// The OK button's art as the watcher's picture file.
fs::path OkPicture(const Image& ok) {
  static const fs::path file = [&ok] {
    const fs::path path =
        fs::temp_directory_path() / ("pw-startup-ok-" + std::to_string(getpid()) + ".ppm");
    WritePpm(ok, path.string());
    return path;
  }();
  return file;
}

double MsSince(std::chrono::steady_clock::time_point start, long long monotonicNs) {
  // steady_clock is the monotonic clock the watcher prints.
  const auto at = std::chrono::steady_clock::time_point(std::chrono::nanoseconds(monotonicNs));
  return std::chrono::duration<double, std::milli>(at - start).count();
}

// Starts the book and waits (10 s at most) for the intro's OK button.
pid_t StartAndWaitForIntro(const Image& ok, const fs::path& home, IntroSeen* seen = nullptr,
                           std::map<std::string, std::string> env = {},
                           const std::vector<std::string>& args = {}) {
  const fs::path report = home.string() + "-screenwait.txt";
  fs::remove(report);
  const pid_t watcher = Session().Spawn({PW_SCREENWAIT, "344", "420", OkPicture(ok).string(), "10"},
                                        {}, report.string());
  std::string line;
  for (int i = 0; i < 5000 && line != "ready"; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::ifstream(report) >> line;
  }
  env["HOME"] = home.string();
  env["XDG_DATA_HOME"] = (home / "data").string();
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::string> argv{PW_LAUNCHER};
  argv.insert(argv.end(), args.begin(), args.end());
  const pid_t pid = Session().Spawn(argv, env);
  WaitExit(watcher, 12);
  std::ifstream in(report);
  long long missedNs = 0, seenNs = 0;
  in >> line >> missedNs >> seenNs;
  if (seen && seenNs > 0)
    *seen = {missedNs > 0 ? MsSince(start, missedNs) : 0.0, MsSince(start, seenNs)};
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
void StartsToIntro(benchmark::State& state, bool fresh, const std::vector<std::string>& args = {}) {
  const auto ok = OkArtOrSkip(state);
  if (!ok) return;
  fs::path home = FreshHome();
  if (!fresh) FillBookFolder(*ok, home);
  std::vector<double> after, by;
  for (auto _ : state) {
    if (fresh) home = FreshHome();
    IntroSeen seen;
    const pid_t pid = StartAndWaitForIntro(*ok, home, &seen, {}, args);
    state.SetIterationTime(seen.byMs / 1000.0);
    after.push_back(seen.afterMs);
    by.push_back(seen.byMs);
    Stop(pid);
  }
  state.counters["shown_after_ms_p50"] = Median(after);
  state.counters["shown_by_ms_p50"] = Median(by);
}

// A book folder filled already: every start but the first.
void BM_StartToIntroFrame(benchmark::State& state) {
  StartsToIntro(state, false);
}
BENCHMARK(BM_StartToIntroFrame)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

// The same start without music: no program-change pauses, no synthesizer, no sequencer. What
// the start costs beyond the pauses, next to the run above.
void BM_StartToIntroFrameWithoutMusic(benchmark::State& state) {
  StartsToIntro(state, false, {"--no-music"});
}
BENCHMARK(BM_StartToIntroFrameWithoutMusic)
    ->UseManualTime()
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);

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

// A number after `field` in /proc/self/task/<tid>/status ("voluntary_ctxt_switches:").
long OwnThreadStatus(const std::string& field) {
  std::ifstream in("/proc/self/task/" + std::to_string(gettid()) + "/status");
  std::string key;
  long value = 0;
  while (in >> key)
    if (key == field && in >> value) return value;
  return 0;
}

struct Anchor {
  double percent = 0;  // of a core
  double wakeupsPerS = 0;
};

// The anchors: what a thread costs here that sleeps 1 ms at a time, for `seconds`; with
// `periodic`, to absolute deadlines 1 ms apart (as a 1 ms multimedia timer wakes), else 1 ms
// from each wake-up (then timer slack and the wake-up itself make the period a little longer).
Anchor BareSleeper(double seconds, bool periodic) {
  Anchor anchor;
  std::thread sleeper([&] {
    const double start = ThreadCpuMs();
    const long wakeups = OwnThreadStatus("voluntary_ctxt_switches:");
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (periodic) {
        next.tv_nsec += 1'000'000;
        if (next.tv_nsec >= 1'000'000'000) {
          next.tv_nsec -= 1'000'000'000;
          ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    anchor.percent = (ThreadCpuMs() - start) / (seconds * 10.0);
    anchor.wakeupsPerS = double(OwnThreadStatus("voluntary_ctxt_switches:") - wakeups) / seconds;
  });
  sleeper.join();
  return anchor;
}

// One thread of the book: its name, processor time (ns, from schedstat) and wake-ups so far.
struct ThreadSample {
  std::string name;
  double cpuNs = 0;
  long wakeups = 0;
};

std::map<pid_t, ThreadSample> SampleThreads(pid_t pid) {
  std::map<pid_t, ThreadSample> threads;
  const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(tasks, error)) {
    const pid_t tid = std::stoi(entry.path().filename().string());
    ThreadSample sample;
    std::ifstream(entry.path() / "comm") >> sample.name;
    std::ifstream(entry.path() / "schedstat") >> sample.cpuNs;
    std::ifstream status(entry.path() / "status");
    std::string key;
    while (status >> key)
      if (key == "voluntary_ctxt_switches:" && status >> sample.wakeups) break;
    threads[tid] = sample;
  }
  return threads;
}

// Where the book's processor time goes: the user-interface thread, the multimedia timer (the
// song's 1 ms ticks), SDL's audio thread (mixing and synthesis), and every other thread.
struct BookUse {
  double percent = 0;  // the whole process, threads that ended meanwhile included
  double ui = 0, timer = 0, audio = 0, other = 0;
  double timerWakeupsPerS = 0;
  double wakeupsPerS = 0;  // every thread's together
};

// The group a thread's share goes to.
double& GroupOf(BookUse& use, pid_t pid, pid_t tid, const std::string& name) {
  if (tid == pid) return use.ui;
  if (name == "pw-mm-timer") return use.timer;
  if (name.rfind("SDLAudioP", 0) == 0) return use.audio;
  return use.other;
}

// Percent of a core the book takes over `seconds` from now, whole and by thread.
BookUse BookPercent(pid_t pid, double seconds) {
  const double before = CpuMs(pid);
  const auto threadsBefore = SampleThreads(pid);
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const auto threadsAfter = SampleThreads(pid);
  BookUse use;
  use.percent = (CpuMs(pid) - before) / (seconds * 10.0);
  for (const auto& [tid, after] : threadsAfter) {
    const auto it = threadsBefore.find(tid);
    const ThreadSample start = it != threadsBefore.end() ? it->second : ThreadSample{after.name};
    GroupOf(use, pid, tid, after.name) += (after.cpuNs - start.cpuNs) / (seconds * 1e7);
    const double wakeups = double(after.wakeups - start.wakeups) / seconds;
    if (after.name == "pw-mm-timer") use.timerWakeupsPerS += wakeups;
    use.wakeupsPerS += wakeups;
  }
  return use;
}

fs::path BookFolder(const fs::path& home) {
  return home / "data" / "paintwick";
}

// A figure and its parts as counters named `prefix`_pct, `prefix`_ui_pct, ...
void Report(benchmark::State& state, const std::string& prefix, const BookUse& use) {
  state.counters[prefix + "_pct"] = use.percent;
  state.counters[prefix + "_ui_pct"] = use.ui;
  state.counters[prefix + "_timer_pct"] = use.timer;
  state.counters[prefix + "_audio_pct"] = use.audio;
  state.counters[prefix + "_other_pct"] = use.other;
  state.counters[prefix + "_wakeups_per_s"] = use.wakeupsPerS;
  state.counters[prefix + "_timer_wakeups_per_s"] = use.timerWakeupsPerS;
}

// SDL's disk audio driver takes the audio at the pace of a sound card and throws it away: the
// synthesis runs as it would on a machine with sound (this one has no sound card).
const std::map<std::string, std::string> kAudioToNowhere = {{"SDL_AUDIODRIVER", "disk"},
                                                            {"SDL_DISKAUDIOFILE", "/dev/null"}};

// Untouched for 10 s on the intro and on the colouring screen with the song playing (with no
// sound card, and with the audio rendered at a sound card's pace), and on the colouring screen
// with the music switched off as a parent does it (--no-music). Against a bare 1 ms sleeper of
// each kind, measured in the same run.
void BM_IdleProcessorUse(benchmark::State& state) {
  const auto ok = OkArtOrSkip(state);
  if (!ok) return;
  const fs::path home = FreshHome();
  FillBookFolder(*ok, home);
  BookUse intro, colouring, synthesis, silent;
  Anchor sleeper, periodic;
  const auto colouringScreen = [&](const std::map<std::string, std::string>& env,
                                   const std::vector<std::string>& args) {
    const pid_t pid = StartAndWaitForIntro(*ok, home, nullptr, env, args);
    Session().Key("Return");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const BookUse use = BookPercent(pid, 10);
    Stop(pid);
    return use;
  };
  for (auto _ : state) {
    const pid_t pid = StartAndWaitForIntro(*ok, home);
    std::this_thread::sleep_for(std::chrono::seconds(1));  // start-up work, the first notes
    intro = BookPercent(pid, 10);
    Stop(pid);
    colouring = colouringScreen({}, {});
    synthesis = colouringScreen(kAudioToNowhere, {});
    silent = colouringScreen({}, {"--no-music"});
    sleeper = BareSleeper(10, false);
    periodic = BareSleeper(10, true);
  }
  Report(state, "intro_music", intro);
  Report(state, "colouring_music", colouring);
  Report(state, "colouring_synthesis", synthesis);
  Report(state, "colouring_silent", silent);
  state.counters["timer_wakeups_per_s"] = colouring.timerWakeupsPerS;
  state.counters["bare_1ms_sleeper_pct"] = sleeper.percent;
  state.counters["bare_1ms_sleeper_wakeups_per_s"] = sleeper.wakeupsPerS;
  state.counters["periodic_1ms_sleeper_pct"] = periodic.percent;
  state.counters["periodic_1ms_sleeper_wakeups_per_s"] = periodic.wakeupsPerS;
  state.counters["music_to_sleeper"] =
      sleeper.percent > 0 ? colouring.percent / sleeper.percent : 0;
  state.counters["synthesis_to_sleeper"] =
      sleeper.percent > 0 ? synthesis.percent / sleeper.percent : 0;
  state.counters["timer_to_periodic_sleeper"] =
      periodic.percent > 0 ? colouring.timer / periodic.percent : 0;
}
BENCHMARK(BM_IdleProcessorUse)->Iterations(1)->Unit(benchmark::kMillisecond);

// Twenty fills on each of the six pages, page after page with Page Down (the undo steps of every
// page stay for the run): the book's resident memory before and after, on the colouring screen,
// music on as the book starts by default. Each fill is one of the page's larger areas.
void BM_ResidentMemoryAfterTwentyFillsOnEachPage(benchmark::State& state) {
  const auto ok = OkArtOrSkip(state);
  if (!ok) return;
  const fs::path home = FreshHome();
  FillBookFolder(*ok, home);
  double before = 0, after = 0;
  int fills = 0;
  for (auto _ : state) {
    const pid_t pid = StartAndWaitForIntro(*ok, home);
    Session().Key("Return");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    before = double(ProcKb(pid, "status", "VmRSS:")) / 1024.0;
    for (const char* file : book::kPageFiles) {
      const auto page = ReadPage(BookFolder(home) / file);
      if (!page) {
        state.SkipWithError("a page of the book folder does not read");
        Stop(pid);
        return;
      }
      std::vector<std::vector<std::pair<int, int>>> areas;
      std::vector<std::uint8_t> done(page->pixels.size());
      for (int y = 0; y < kPageH; y += 2)
        for (int x = 0; x < kPageW; x += 2) {
          const std::size_t k = std::size_t(y) * kPageW + std::size_t(x);
          if (done[k] || page->pixels[k] != 225) continue;
          auto area = AreaAt(*page, x, y);
          for (auto [ax, ay] : area) done[std::size_t(ay) * kPageW + std::size_t(ax)] = 1;
          areas.push_back(std::move(area));
        }
      std::sort(areas.begin(), areas.end(),
                [](const auto& a, const auto& b) { return a.size() > b.size(); });
      for (std::size_t i = 0; i < areas.size() && i < 20; ++i) {
        const auto [x, y] = areas[i][areas[i].size() / 2];
        Session().Click(kPageX + x, kPageY + y);
        // 2501 points a frame at 64 frames a second, and the fill's last frame and sound.
        std::this_thread::sleep_for(
            std::chrono::duration<double>(double(areas[i].size()) / 150000.0 + 0.3));
        ++fills;
      }
      Session().Key("Next");
      std::this_thread::sleep_for(std::chrono::milliseconds(800));
    }
    after = double(ProcKb(pid, "status", "VmRSS:")) / 1024.0;
    Stop(pid);
  }
  state.counters["resident_before_MB"] = before;
  state.counters["resident_after_MB"] = after;
  state.counters["growth_MB"] = after - before;
  state.counters["fills"] = fills;
}
BENCHMARK(BM_ResidentMemoryAfterTwentyFillsOnEachPage)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A whole-page fill (an empty page as page 0: 303,601 points, 121 frames, 1.9 s): the book's
// processor use while it runs, against the same book idle at the colouring screen just before;
// with no sound card, and with the audio (the song, the fill's sound) rendered at a sound card's
// pace.
void BM_ProcessorUseDuringWholePageFill(benchmark::State& state) {
  const auto ok = OkArtOrSkip(state);
  if (!ok) return;
  const fs::path home = FreshHome();
  FillBookFolder(*ok, home);
  const auto fill = [&](const std::map<std::string, std::string>& env, BookUse& idle) {
    book::WritePage(BookFolder(home) / book::kPageFiles[0], book::PAGE_BITS{}, 1);
    const pid_t pid = StartAndWaitForIntro(*ok, home, nullptr, env);
    Session().Key("Return");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    idle = BookPercent(pid, 1.8);
    Session().Click(70 + 330, 70 + 230);
    const BookUse filling = BookPercent(pid, 1.8);  // inside the fill's 1.9 s
    Stop(pid);
    return filling;
  };
  BookUse filling, idle, synthFilling, synthIdle;
  for (auto _ : state) {
    filling = fill({}, idle);
    synthFilling = fill(kAudioToNowhere, synthIdle);
  }
  Report(state, "fill", filling);
  Report(state, "idle_before", idle);
  Report(state, "fill_synthesis", synthFilling);
  Report(state, "idle_before_synthesis", synthIdle);
}
BENCHMARK(BM_ProcessorUseDuringWholePageFill)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
