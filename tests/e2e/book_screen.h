// What the end-to-end tests know of the book: where its launcher is, its page files, the page
// on the screen, its artwork, and fresh folders for its runs.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/x_session.h"
#include "tests/support/page_file.h"

namespace e2e {

// The launcher the tests start: the build tree's, or the one named by PAINTWICK_E2E_LAUNCHER
// (the installed package's /usr/bin/paintwick, when CI tries the package).
std::string Launcher();

inline constexpr Rgb kPaper{239, 239, 239};
inline constexpr Rgb kInk{0, 0, 0};
inline constexpr Rgb kColour29{32, 32, 34};  // the colour every run starts with
inline constexpr int kPageX = 70, kPageY = 70, kPageW = 660, kPageH = 460;

// A page file's pixels, rows top-down: 0 ink, 225 paper, else a colour (1-bit pages as ink and
// paper), as the test-support library reads them.
using Page = book::PAGE_BITS;

std::optional<Page> ReadPage(const std::filesystem::path& path, int* bitsOut = nullptr);
// The 4-connected area of paper around (x, y).
std::vector<std::pair<int, int>> AreaAt(const Page& page, int x0, int y0);
// A paper area of a good size for a quick test (not the whole background).
std::vector<std::pair<int, int>> PickArea(const Page& page);
// Page pixels (ink and paper only) the screen shows otherwise.
int PageMismatches(const Image& shot, const Page& page);
int RegionMismatches(const Image& shot, int x, int y, const Image& art, int ax, int ay, int w,
                     int h);
// Takes screenshots until `ready` holds or the time is up; the last screenshot is kept.
bool WaitFor(const XSession& x, double seconds, Image& shot,
             const std::function<bool(const Image&)>& ready);
// Takes screenshots until two in a row are the same (an animation has ended), for 5 s at most.
Image SettledScreenshot(const XSession& x);
// Looks every 20 ms until `ready` holds or the time is up; whether it held.
bool WaitUntil(double seconds, const std::function<bool()>& ready);
// Whether the intro's OK button is on the screen, at its place and 1:1, in whatever language
// its word is.
bool ShowsIntro(const Image& shot);
// Whether every pixel of the page area shows the colour every run starts with.
bool ShowsColour29(const Image& shot, const std::vector<std::pair<int, int>>& area);
// Clicks the middle point of the page area and waits (15 s at most) until all of it is filled.
bool ColourArea(const XSession& x, const std::vector<std::pair<int, int>>& area, Image& shot);
// Kills the process when the test leaves before it ended (a failed assertion), so that no book
// outlives its test; `ended` says it is gone already.
struct KillOnLeaving {
  pid_t pid;
  bool ended = false;
  ~KillOnLeaving();
};

// A bitmap of the book's artwork, by resource name.
Image Art(const std::string& name);
// A picture as the book shows it, by name: the artwork with the words the program letters on it,
// as the real program put it on the screen (kept in tests/e2e/shown/; README.md there says how
// they were made). Also the title plate's band (338, 559, 124 x 14) of page 0 and page 1,
// "title-compgam" and "title-dollhous".
Image Shown(const std::string& name);
inline constexpr int kTitleBandX = 338, kTitleBandY = 559, kTitleBandW = 124, kTitleBandH = 14;

// Whether the closing screen is up, in whatever language its words are.
bool ClosingScreenUp(const Image& shot);
// Presses the closing screen's button and waits (15 s at most) for the book to end: its exit
// status, nullopt when it did not end.
std::optional<int> LeaveClosingScreen(const XSession& x, KillOnLeaving& book);
// Quits with "q" and the closing screen's button: the exit status, nullopt when the closing
// screen never came or the book did not end.
std::optional<int> Quit(const XSession& x, KillOnLeaving& book);
// Starts the book in `home` with `args` and brings it to the colouring screen showing page 0;
// returns page 0 as the book folder holds it.
std::optional<Page> StartOnPage0(const XSession& x, const std::filesystem::path& home,
                                 const std::vector<std::string>& args,
                                 std::map<std::string, std::string> env, KillOnLeaving& book,
                                 const std::string& output = {});
// The loudest sample of a raw recording (SDL's disk driver: interleaved stereo floats) from
// byte `from` on; `size` gets how many whole samples' bytes the recording holds now.
float LoudestRecorded(const std::filesystem::path& raw, std::size_t from, std::size_t& size);
// The voluntary context switches (its wake-ups) of the process's thread named `name`, or -1
// when it has no such thread.
long ThreadWakeups(pid_t pid, const std::string& name);
// An empty folder of that name in the temporary folder, which is the test's own (pw-test-env
// makes it and removes it with everything in it when the test ends).
std::filesystem::path FreshFolder(const std::string& name);
// An empty folder of that name for screenshots kept after the test, in the build tree's
// tests/e2e/artefacts/.
std::filesystem::path ArtefactFolder(const std::string& name);

}  // namespace e2e
