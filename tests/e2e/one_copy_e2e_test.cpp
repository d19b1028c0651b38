// One copy per book, on the real program: a second copy never colours a book that a first one
// holds, whatever has been done to the one-copy mutex; a copy that crashed leaves the book to
// the next at once; and leaving pages nobody coloured writes nothing, even where nothing could
// be written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "pages/extra_pages.h"
#include "platform/host/headless/network_namespace.h"
#include "tests/e2e/book_screen.h"
#include "tests/e2e/x_session.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

const char* const kPages[] = {"compgam.pw7", "dollhous.pw7", "farmset.pw7",
                              "stuffed.pw7", "tricycle.pw7", "buy_me7.pw7"};

// The whole ring of a book folder the launcher filled: the six, then the further pages.
std::vector<std::string> RingPages() {
  std::vector<std::string> ring(std::begin(kPages), std::end(kPages));
  for (const EXTRA_PAGE& page : aExtraPages) ring.push_back(std::string(page.lpszName) + ".pw7");
  return ring;
}

std::map<std::string, std::string> Contents(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename()] = {std::istreambuf_iterator<char>(in),
                                      std::istreambuf_iterator<char>()};
  }
  return files;
}

std::map<std::string, std::string> BookEnvironment(const fs::path& home) {
  return {{"HOME", home.string()},
          {"XDG_DATA_HOME", (home / "data").string()},
          {"XDG_CONFIG_HOME", (home / "config").string()}};
}

// Someone holds the one-copy mutex's abstract name, which carries no permissions: as root, a
// socket of another user's (which the book never takes for a copy of its own); otherwise a
// socket of ours that never listens. Either way every copy finds the name taken by nobody it
// can reach, and runs as if it were the first. Ends with the returned process.
pid_t HoldTheMutexName() {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    ::close(ready[0]);
    const uid_t book = geteuid();
    if (book == 0 && (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0))
      _exit(1);
    const std::string name =
        "paintwick-mutex:PWICKWIN7S-6f3c2a1e-8b4d-4e7a-9c15-2d7e0b9a4f63:" + std::to_string(book);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path + 1, name.data(), name.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const auto len = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0) _exit(2);
    if (book == 0 && listen(fd, 8) != 0) _exit(3);
    const char byte = 1;
    (void)!write(ready[1], &byte, 1);
    for (;;) pause();
  }
  ::close(ready[1]);
  char byte = 0;
  const bool held = read(ready[0], &byte, 1) == 1;
  ::close(ready[0]);
  if (!held) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
  }
  return pid;
}

// Keys go to the window that has the focus; without a window manager nothing moves it, so the
// test gives it to the copy it means, as a person would by clicking on its window.
bool FocusWindowOf(const XSession& x, pid_t pid) {
  const std::string windows =
      x.Output({"xdotool", "search", "--sync", "--onlyvisible", "--pid", std::to_string(pid)});
  if (windows.empty()) return false;
  const std::string first = windows.substr(0, windows.find('\n'));
  return x.Run({"xdotool", "windowfocus", "--sync", first}) == 0;
}

// Starts the book in `env` on the session and waits for its intro; `book` ends it when the test
// leaves early.
bool StartToIntro(const XSession& x, const std::map<std::string, std::string>& env,
                  KillOnLeaving& book, Image& shot) {
  book.pid = x.Spawn({Launcher()}, env);
  return book.pid > 0 && WaitFor(x, 10, shot, ShowsIntro);
}

// The intro's page 0, and the colouring screen it leads to.
bool OnColouringScreen(const XSession& x, const Page& page, Image& shot) {
  return WaitFor(x, 10, shot, [&](const Image& s) { return PageMismatches(s, page) == 0; });
}

}  // namespace

// With the mutex held by someone the book cannot reach and no private runtime folder (su and
// sudo sessions, some minimal desktops), two copies both take themselves for the first: the
// lock on the book folder lets only one colour it. The other tells the child and ends with 0,
// having written nothing; the first copy's fill survives it.
TEST(OneCopy, ASecondCopyNeverColoursABookThatIsOpenWhateverHoldsTheMutex) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "no Xvfb";
  const fs::path home = FreshFolder("one-copy-home");
  const fs::path artefacts = FreshFolder("one-copy-artefacts");
  const fs::path book = home / "data" / "paintwick";
  auto env = BookEnvironment(home);
  env["XDG_RUNTIME_DIR"] = "";  // none: the mutex is an abstract name
  const pid_t squatter = HoldTheMutexName();
  ASSERT_GT(squatter, 0) << "could not take the mutex's name";
  struct EndSquatter {
    pid_t pid;
    ~EndSquatter() {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  } endSquatter{squatter};

  KillOnLeaving endFirst{-1};
  Image shot;
  ASSERT_TRUE(StartToIntro(x, env, endFirst, shot)) << "no intro";
  const auto page0 = ReadPage(book / "compgam.pw7");
  ASSERT_TRUE(page0);
  x.Key("Return");
  ASSERT_TRUE(OnColouringScreen(x, *page0, shot));
  const auto area = PickArea(*page0);
  ASSERT_TRUE(ColourArea(x, area, shot)) << "the area was not filled";
  const Image coloured = shot;
  const auto before = Contents(book);

  const pid_t second = x.Spawn({Launcher()}, env);
  ASSERT_GT(second, 0);
  KillOnLeaving endSecond{second};
  ASSERT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) {
    return RegionMismatches(s, 230, 240, coloured, 230, 240, 340, 120) > 1000;
  })) << "the second copy showed no box";
  x.SavePng((artefacts / "already-open.png").string());
  EXPECT_FALSE(ExitWithin(second, 0.5)) << "ended without waiting for the child to read the box";
  ASSERT_TRUE(FocusWindowOf(x, second));
  x.Key("Return");
  EXPECT_EQ(WaitExit(second, 10), std::optional<int>(0));
  endSecond.ended = true;
  EXPECT_EQ(Contents(book), before) << "the second copy wrote into the book";

  // The first copy goes on: its page is still on the screen with the fill, and Quit keeps it.
  ASSERT_TRUE(FocusWindowOf(x, endFirst.pid));
  ASSERT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) { return ShowsColour29(s, area); }));
  EXPECT_EQ(Quit(x, endFirst), std::optional<int>(0));
  const auto saved = ReadPage(book / "compgam.pw7");
  ASSERT_TRUE(saved);
  int unfilled = 0;
  for (auto [ax, ay] : area) unfilled += saved->at(ax, ay) != 29;
  EXPECT_EQ(unfilled, 0);
}

// A copy killed in the middle of its work (kill -9, a crash) holds nothing any more: the next
// start opens the book at once, with the intro and no box.
TEST(OneCopy, ACrashedCopyLeavesTheBookToTheNextAtOnce) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "no Xvfb";
  const fs::path home = FreshFolder("crashed-copy-home");
  const auto env = BookEnvironment(home);
  KillOnLeaving endFirst{-1};
  Image shot;
  ASSERT_TRUE(StartToIntro(x, env, endFirst, shot)) << "no intro";
  const auto page0 = ReadPage(home / "data" / "paintwick" / "compgam.pw7");
  ASSERT_TRUE(page0);
  x.Key("Return");
  ASSERT_TRUE(OnColouringScreen(x, *page0, shot));
  kill(endFirst.pid, SIGKILL);
  EXPECT_TRUE(WaitExit(endFirst.pid, 5));
  endFirst.ended = true;

  KillOnLeaving endNext{-1};
  ASSERT_TRUE(StartToIntro(x, env, endNext, shot)) << "the book did not open again";
  x.Key("Return");
  ASSERT_TRUE(OnColouringScreen(x, *page0, shot));
  EXPECT_EQ(Quit(x, endNext), std::optional<int>(0));
}

// A tour of every page without colouring any leaves every file byte for byte as it was: the
// line drawings stay line drawings. In a book folder that cannot be written at all (a read-only
// mount, which holds for root too) the tour shows no box either: there is nothing to save.
class UntouchedTour : public testing::TestWithParam<bool> {};

TEST_P(UntouchedTour, LeavesEveryPageFileAsItWas) {
  const bool readOnly = GetParam();
  const fs::path home = FreshFolder(readOnly ? "tour-read-only-home" : "tour-home");
  const fs::path book = home / "data" / "paintwick";
  const auto env = BookEnvironment(home);
  if (readOnly) {
    // The folder is made read-only for everyone in a mount namespace of this test's own, which
    // must be entered before any thread exists.
    static const std::string why = platform::headless::EnterOwnMountNamespace();
    ASSERT_EQ(why, "") << "no mount namespace of our own";
    fs::create_directories(book);
    ASSERT_EQ(mount(book.c_str(), book.c_str(), nullptr, MS_BIND, nullptr), 0) << strerror(errno);
  }
  XSession x;
  ASSERT_TRUE(x.ok()) << "no Xvfb";
  {
    // The launcher fills the book folder on the first start; the tour is the second.
    KillOnLeaving endFiller{-1};
    Image shot;
    ASSERT_TRUE(StartToIntro(x, env, endFiller, shot)) << "no intro";
    kill(endFiller.pid, SIGTERM);
    EXPECT_EQ(WaitExit(endFiller.pid, 10), std::optional<int>(0));
    endFiller.ended = true;
  }
  if (readOnly) {
    ASSERT_EQ(mount(nullptr, book.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0)
        << strerror(errno);
  }
  const auto delivered = Contents(book);

  KillOnLeaving ender{-1};
  Image shot;
  ASSERT_TRUE(StartToIntro(x, env, ender, shot)) << "no intro";
  x.Key("Return");
  // Page Down through the whole ring and back to the first page: each page shows at once, so no
  // box stood in the way of any turn.
  const std::vector<std::string> ring = RingPages();
  for (const std::string& name : ring) {
    SCOPED_TRACE(name);
    const auto page = ReadPage(book / name);
    ASSERT_TRUE(page);
    ASSERT_TRUE(OnColouringScreen(x, *page, shot)) << "not shown";
    x.Key("Next");
  }
  const auto page0 = ReadPage(book / kPages[0]);
  ASSERT_TRUE(page0);
  ASSERT_TRUE(OnColouringScreen(x, *page0, shot)) << "the ring did not come round";
  EXPECT_EQ(Quit(x, ender), std::optional<int>(0));
  const auto after = Contents(book);
  for (const std::string& name : ring) {
    ASSERT_TRUE(after.count(name) && delivered.count(name)) << name;
    EXPECT_TRUE(after.at(name) == delivered.at(name)) << name << " was rewritten";
    EXPECT_EQ(after.at(name).size(), 38702u) << name << " is no longer a line drawing";
  }
  if (readOnly) umount2(book.c_str(), MNT_DETACH);
}

INSTANTIATE_TEST_SUITE_P(Folders, UntouchedTour, testing::Bool(),
                         [](const auto& info) { return info.param ? "ReadOnly" : "Writable"; });

// A page a parent made read-only (0444) is never changed, by root neither: colouring it and
// turning the page tells once that it could not be saved, and the file stays as it was.
TEST(OneCopy, AReadOnlyPageIsNeverChanged) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "no Xvfb";
  const fs::path home = FreshFolder("read-only-page-home");
  const fs::path book = home / "data" / "paintwick";
  const auto env = BookEnvironment(home);
  KillOnLeaving ender{-1};
  Image shot;
  ASSERT_TRUE(StartToIntro(x, env, ender, shot)) << "no intro";
  fs::permissions(book / kPages[0], static_cast<fs::perms>(0444));
  const auto delivered = Contents(book);
  const auto page0 = ReadPage(book / kPages[0]);
  const auto page1 = ReadPage(book / kPages[1]);
  ASSERT_TRUE(page0 && page1);
  x.Key("Return");
  ASSERT_TRUE(OnColouringScreen(x, *page0, shot));
  const auto area = PickArea(*page0);
  ASSERT_TRUE(ColourArea(x, area, shot));
  const Image coloured = shot;
  x.Key("Next");
  ASSERT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) {
    return RegionMismatches(s, 230, 240, coloured, 230, 240, 340, 120) > 1000 &&
           PageMismatches(s, *page1) > 1000;
  })) << "no box for the read-only page";
  x.Key("Return");
  ASSERT_TRUE(OnColouringScreen(x, *page1, shot));
  x.Key("Prior");  // the colouring is kept while the book is open
  ASSERT_TRUE(WaitFor(x, 10, shot, [&](const Image& s) { return ShowsColour29(s, area); }));
  EXPECT_EQ(Quit(x, ender), std::optional<int>(0)) << "told more than once, or did not end";
  const auto after = Contents(book);
  for (const auto& [name, bytes] : delivered)
    EXPECT_TRUE(after.count(name) && after.at(name) == bytes) << name << " changed";
  EXPECT_EQ(fs::status(book / kPages[0]).permissions(), static_cast<fs::perms>(0444));
}
