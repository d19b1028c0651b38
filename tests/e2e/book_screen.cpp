/*
 * Drives the colouring book from end-to-end tests and judges it by comparing screenshots, pixel
 * for pixel, with page files and artwork. StartOnPage0 comes first: it launches the book, stores
 * its pid in the KillOnLeaving guard and returns the page that PickArea and ColourArea can then
 * work on. Quit ends the run through the closing screen and marks the guard as ended, or else the
 * guard's destructor kills the process. Progress is detected by polling, through WaitFor for
 * screenshots and WaitUntil for other conditions. The remaining helpers read a sound recording, a
 * thread's wake-ups and the test folders.
 */
#include "tests/e2e/book_screen.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace e2e {

std::string Launcher() {
  const char* other = std::getenv("PAINTWICK_E2E_LAUNCHER");
  // A variable that is set but empty counts as unset.
  return other != nullptr && *other != '\0' ? other : PW_LAUNCHER;
}

std::optional<Page> ReadPage(const fs::path& path, int* bitsOut) {
  Page page;
  int cleanMark = 0;
  if (!book::ReadPage(path, &page, &cleanMark, bitsOut)) return std::nullopt;
  return page;
}

// Flood fill with an explicit stack instead of recursion, so a large area cannot exhaust the call
// stack. The start point must lie on the page and is put in the result without a check that it is
// paper.
std::vector<std::pair<int, int>> AreaAt(const Page& page, int x0, int y0) {
  std::vector<std::uint8_t> seen(page.pixels.size());
  std::vector<std::pair<int, int>> area, todo{{x0, y0}};
  seen[std::size_t(y0) * kPageW + std::size_t(x0)] = 1;
  while (!todo.empty()) {
    auto [x, y] = todo.back();
    todo.pop_back();
    area.push_back({x, y});
    const int nx[4] = {x, x, x - 1, x + 1}, ny[4] = {y - 1, y + 1, y, y};
    for (int i = 0; i < 4; ++i) {
      if (nx[i] < 0 || ny[i] < 0 || nx[i] >= kPageW || ny[i] >= kPageH) continue;
      const std::size_t k = std::size_t(ny[i]) * kPageW + std::size_t(nx[i]);
      if (seen[k] || page.pixels[k] != 225) continue;
      // Marked when pushed, not when popped, so a pixel with several neighbours in the area enters
      // the list only once.
      seen[k] = 1;
      todo.push_back({nx[i], ny[i]});
    }
  }
  return area;
}

std::vector<std::pair<int, int>> PickArea(const Page& page) {
  std::vector<std::uint8_t> done(page.pixels.size());
  std::vector<std::pair<int, int>> best;
  // Samples every third pixel both ways to save time; `done` keeps an area from being filled again
  // at each later sample inside it.
  for (int y = 0; y < kPageH; y += 3)
    for (int x = 0; x < kPageW; x += 3) {
      const std::size_t k = std::size_t(y) * kPageW + std::size_t(x);
      if (done[k] || page.pixels[k] != 225) continue;
      auto area = AreaAt(page, x, y);
      for (auto [ax, ay] : area) done[std::size_t(ay) * kPageW + std::size_t(ax)] = 1;
      // The largest area within the limits wins, and the first found wins a tie: of 1500, 9000 and
      // 50000 pixels, the 9000 one is taken. With none in range the result is empty.
      if (area.size() >= 2000 && area.size() <= 40000 && area.size() > best.size()) best = area;
    }
  return best;
}

int PageMismatches(const Image& shot, const Page& page) {
  int bad = 0;
  for (int y = 0; y < kPageH; ++y)
    for (int x = 0; x < kPageW; ++x) {
      const std::uint8_t v = page.at(x, y);
      const Rgb want = v == 0 ? kInk : kPaper;
      if (v != 0 && v != 225) continue;  // coloured pixels are checked where it matters
      if (!(shot.at(kPageX + x, kPageY + y) == want)) ++bad;
    }
  return bad;
}

// Compares the w x h rectangle at (x, y) of the screenshot with the one at (ax, ay) of the
// artwork. It does no bounds check of its own.
int RegionMismatches(const Image& shot, int x, int y, const Image& art, int ax, int ay, int w,
                     int h) {
  int bad = 0;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      if (!(shot.at(x + i, y + j) == art.at(ax + i, ay + j))) ++bad;
  return bad;
}

bool WaitFor(const XSession& x, double seconds, Image& shot,
             const std::function<bool(const Image&)>& ready) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  do {
    shot = x.Screenshot();
    // `ready` sees only full-size screenshots, so predicates can look at fixed places on the
    // screen. The do-while gives at least one look, even with a time of zero.
    if (!shot.empty() && shot.width == x.width() && shot.height == x.height() && ready(shot))
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

// On a timeout the latest screenshot is returned all the same, so a caller cannot tell from the
// result whether the screen settled.
Image SettledScreenshot(const XSession& x) {
  Image last = x.Screenshot(), shot;
  WaitUntil(5, [&] {
    shot = x.Screenshot();
    const bool same = !shot.empty() && shot.pixels == last.pixels;
    last = shot;
    return same;
  });
  return last;
}

bool WaitUntil(double seconds, const std::function<bool()>& ready) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    // Asked before the clock is read, so a condition that came true during the last sleep still
    // counts.
    if (ready()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool ShowsIntro(const Image& shot) {
  // In any language: the OK button's picture beside the place of its word (columns 52 to 76,
  // with the word's outline from 50 to 78; screen/art_words.h).
  static const Image ok = Art("OKButtonUp");
  // Columns 0 to 49 and 78 to 95 of the button are compared; those between hold the word and are
  // skipped. Artwork that could not be read gives false, not a match.
  return !ok.empty() && RegionMismatches(shot, 344, 420, ok, 0, 0, 50, 46) == 0 &&
         RegionMismatches(shot, 344 + 78, 420, ok, 78, 0, 18, 46) == 0;
}

bool ShowsColour29(const Image& shot, const std::vector<std::pair<int, int>>& area) {
  for (auto [ax, ay] : area)
    if (!(shot.at(kPageX + ax, kPageY + ay) == kColour29)) return false;
  return true;
}

bool ColourArea(const XSession& x, const std::vector<std::pair<int, int>>& area, Image& shot) {
  // The list is in the order the fill visited the pixels, so its middle entry is surely inside the
  // area, which a geometric centre might not be. The area must not be empty.
  const auto [cx, cy] = area[area.size() / 2];
  x.Click(kPageX + cx, kPageY + cy);
  return WaitFor(x, 15, shot, [&](const Image& s) { return ShowsColour29(s, area); });
}

KillOnLeaving::~KillOnLeaving() {
  // A spawn that failed leaves no process: kill(-1) or kill(0) would hit every other one.
  if (ended || pid <= 0) return;
  kill(pid, SIGKILL);
  WaitExit(pid, 5);
}

Image Art(const std::string& name) {
  auto image = ReadBmp(std::string(PW_ART_DIR) + "/bitmaps/" + name + ".bmp");
  return image ? *image : Image{};
}

Image Shown(const std::string& name) {
  // Read once each: the predicates that wait for a screen ask for them at every screenshot.
  static std::mutex mutex;
  static std::map<std::string, Image> kept;
  std::lock_guard lock(mutex);
  // try_emplace adds an empty image under a new name, and a failed read leaves it there: later
  // calls get the empty image without trying the file again.
  auto [at, added] = kept.try_emplace(name);
  if (added) {
    auto image = ReadPng(std::string(PW_E2E_SHOWN_DIR) + "/" + name + ".png");
    if (image) at->second = *image;
  }
  return at->second;
}

bool ClosingScreenUp(const Image& shot) {
  // In any language: the picture above and below the place of its words (the goodbye with its
  // rings from row 103, the line under it down to row 317; screen/art_words.h).
  static const Image ending = Art("EndingScrn");
  return !ending.empty() && RegionMismatches(shot, 0, 0, ending, 0, 0, 800, 100) == 0 &&
         RegionMismatches(shot, 0, 320, ending, 0, 320, 800, 180) == 0;
}

std::optional<int> LeaveClosingScreen(const XSession& x, KillOnLeaving& book) {
  x.Click(354 + 48, 544 + 23);
  const auto status = WaitExit(book.pid, 15);
  // Set only when an exit status came back; after a timeout the guard still kills the process.
  book.ended = status.has_value();
  return status;
}

std::optional<int> Quit(const XSession& x, KillOnLeaving& book) {
  Image shot;
  x.Type("q");
  if (!WaitFor(x, 10, shot, ClosingScreenUp)) return std::nullopt;
  return LeaveClosingScreen(x, book);
}

float LoudestRecorded(const fs::path& raw, std::size_t from, std::size_t& size) {
  std::ifstream in(raw, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Rounded down to whole stereo frames of two 4-byte floats, as the recording may still be
  // growing: 21 bytes count as 16. A caller can pass this size as the next `from` to hear only
  // what is new.
  size = bytes.size() / 8 * 8;
  float peak = 0;
  for (std::size_t at = from; at + 4 <= size; at += 4) {
    float v;
    // Copied out because the bytes of a string need not be aligned for a float.
    std::memcpy(&v, bytes.data() + at, 4);
    peak = std::max(peak, std::fabs(v));
  }
  return peak;
}

long ThreadWakeups(pid_t pid, const std::string& name) {
  auto read = [](const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const fs::path tasks = fs::path("/proc") / std::to_string(pid) / "task";
  std::error_code error;
  // With the error code, a process that is gone gives an empty loop and so -1, where the plain
  // constructor would throw.
  for (const auto& task : fs::directory_iterator(tasks, error)) {
    std::string comm = read(task.path() / "comm");
    while (!comm.empty() && comm.back() == '\n') comm.pop_back();
    // The kernel keeps at most 15 characters of a thread's name, so a longer `name` never matches.
    if (comm != name) continue;
    std::istringstream status(read(task.path() / "status"));
    for (std::string line; std::getline(status, line);)
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
        return std::stol(line.substr(line.find(':') + 1));
  }
  return -1;
}

fs::path FreshFolder(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / name;
  // Clears what an earlier run left; a second call with the same name also deletes what the first
  // caller put there.
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

fs::path ArtefactFolder(const std::string& name) {
  fs::path dir = fs::path(PW_E2E_WORK_DIR) / "artefacts" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::optional<Page> StartOnPage0(const XSession& x, const std::filesystem::path& home,
                                 const std::vector<std::string>& args,
                                 std::map<std::string, std::string> env, KillOnLeaving& book,
                                 const std::string& output) {
  // These replace entries of the same name in the caller's `env`, so settings and data go under
  // `home` and not to the user's own folders.
  env["HOME"] = home.string();
  env["XDG_CONFIG_HOME"] = (home / ".config").string();
  env["XDG_DATA_HOME"] = (home / "data").string();
  std::vector<std::string> argv{Launcher()};
  argv.insert(argv.end(), args.begin(), args.end());
  // Stored in the guard before anything is checked, so each early return below still leaves the
  // process to be killed.
  book.pid = x.Spawn(argv, env, output);
  const Image ok = Shown("OKButtonUp");
  Image shot;
  if (book.pid <= 0 || ok.empty() || !WaitFor(x, 10, shot, ShowsIntro)) return std::nullopt;
  x.Key("Return");
  // Read only after the intro has shown, from the data folder set above; the screen is then
  // compared with this very copy until no ink or paper pixel differs.
  auto page0 = ReadPage(home / "data" / "paintwick" / "compgam.pw7");
  if (!page0 ||
      !WaitFor(x, 10, shot, [&](const Image& s) { return PageMismatches(s, *page0) == 0; }))
    return std::nullopt;
  return page0;
}

}  // namespace e2e
