#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel.h"
#include "platform/kernel/kernel_internal.h"
#include "platform/kernel/single_instance.h"
#include "platform/user.h"
#include "tests/platform_instance/two_copies_test_support.h"
#include "tests/support/env/other_user.h"
#include "tests/support/env/private_env.h"

using namespace platform;

// ---- A stand-in for the window manager: one window with a few flags, and a work queue that
// the test's own "user-interface thread" (the main thread) runs when it pumps.
namespace {

const HWND kWindow = reinterpret_cast<HWND>(std::uintptr_t{0x5678});

std::mutex g_workMutex;
std::deque<std::function<void()>> g_work;

struct FakeWindow {
  bool iconic = true;
  bool enabled = false;
  bool foreground = false;
  std::vector<std::string> calls;  // "op(window,arg)" for every call that reached it
} g_window;

std::string Call(const char* op, HWND hwnd, long arg) {
  std::ostringstream s;
  s << op << "(" << std::hex << reinterpret_cast<std::uintptr_t>(hwnd) << std::dec << "," << arg
    << ")";
  return s.str();
}

void PumpUi() {
  for (;;) {
    std::function<void()> work;
    {
      std::lock_guard lock(g_workMutex);
      if (g_work.empty()) return;
      work = std::move(g_work.front());
      g_work.pop_front();
    }
    work();
  }
}

}  // namespace

namespace {

// The window operations the channel runs on the first copy's side, as the window module
// registers its own.
LONG_PTR FakeWindowCall(HWND hwnd, kernel::RemoteOp op, LONG_PTR arg) {
  switch (op) {
    case kernel::RemoteOp::IsIconic:
      g_window.calls.push_back(Call("IsIconic", hwnd, 0));
      return g_window.iconic;
    case kernel::RemoteOp::ShowWindow:
      g_window.calls.push_back(Call("ShowWindow", hwnd, static_cast<long>(arg)));
      if (arg == SW_RESTORE) g_window.iconic = false;
      return TRUE;
    case kernel::RemoteOp::SetForegroundWindow:
      g_window.calls.push_back(Call("SetForegroundWindow", hwnd, 0));
      g_window.foreground = true;
      return TRUE;
    case kernel::RemoteOp::EnableWindow: {
      g_window.calls.push_back(Call("EnableWindow", hwnd, static_cast<long>(arg)));
      const BOOL wasDisabled = !g_window.enabled;
      g_window.enabled = arg != 0;
      return wasDisabled;
    }
  }
  return 0;
}

void QueueUiWork(std::function<void()> work) {
  std::lock_guard lock(g_workMutex);
  g_work.push_back(std::move(work));
}

const kernel::WindowOperations kFakeWindowOperations{QueueUiWork, FakeWindowCall};

}  // namespace

namespace {

SHARED_HWND hWndFirstInstance;

// The later copy, as the program's single-instance check does it, reporting each step.
int SecondCopy(const char* name) {
  HANDLE mutex = CreateMutexA(nullptr, TRUE, name);
  const DWORD error = GetLastError();
  if (mutex) ReleaseMutex(mutex);
  std::printf("handle=%d error=%u\n", mutex != nullptr, static_cast<unsigned>(error));
  if (error == ERROR_ALREADY_EXISTS) {
    HWND first = hWndFirstInstance;
    std::printf("window=%lx\n",
                first ? static_cast<unsigned long>(kernel::RemoteWindowValue(first)) : 0ul);
    if (first) {
      using kernel::RemoteOp;
      auto call = [](HWND hwnd, RemoteOp op, LONG_PTR arg) {
        return static_cast<int>(kernel::RemoteWindowCall(hwnd, op, arg));
      };
      std::printf("iconic=%d\n", call(first, RemoteOp::IsIconic, 0));
      std::printf("show=%d\n", call(first, RemoteOp::ShowWindow, SW_RESTORE));
      std::printf("iconic=%d\n", call(first, RemoteOp::IsIconic, 0));
      std::printf("foreground=%d\n", call(first, RemoteOp::SetForegroundWindow, 0));
      std::printf("enable=%d\n", call(first, RemoteOp::EnableWindow, TRUE));
      // A window value other than the published one is refused by the first copy.
      std::printf("other=%d\n",
                  call(kernel::MakeRemoteWindow(0x9999), RemoteOp::ShowWindow, SW_HIDE));
    }
  }
  if (mutex) CloseHandle(mutex);
  return 0;
}

std::string UniqueName(const char* what) {
  return std::string("PWICKWIN7S-test-") + what + "-" + std::to_string(getpid());
}

sockaddr_un Address(const std::string& name, socklen_t& len) {
  const std::string path = kernel::MutexSocketName(name.c_str(), getuid());
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path + 1, path.data(), path.size());
  len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
  return addr;
}

// Sets XDG_RUNTIME_DIR for the test (and the second copies it starts) and puts it back after:
// a fresh folder of the given mode, or none at all.
class RUNTIME_FOLDER {
 public:
  explicit RUNTIME_FOLDER(std::optional<mode_t> mode) {
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) old_ = old;
    if (mode) {
      path_ = testenv::TempFolder("pw-runtime-").string();
      chmod(path_.c_str(), *mode);
      setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
  }
  ~RUNTIME_FOLDER() {
    if (old_) {
      setenv("XDG_RUNTIME_DIR", old_->c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
    if (!path_.empty()) std::filesystem::remove_all(path_);
  }
  const std::string& path() const { return path_; }
  // The socket file of mutex `name`, as the first copy makes it in a private folder.
  std::string SocketFile(const std::string& name) const {
    return path_ + "/paintwick-" + name + ".socket";
  }

 private:
  std::optional<std::string> old_;
  std::string path_;
};

// The channel's two places: a socket in the user's private runtime folder, and (without one)
// the abstract name. The second copy, a process of its own, inherits the place.
class SingleInstancePlace : public ::testing::TestWithParam<bool> {
 protected:
  RUNTIME_FOLDER runtime_{GetParam() ? std::optional<mode_t>(0700) : std::nullopt};
  std::string SocketFile(const std::string& name) const { return runtime_.SocketFile(name); }
};

INSTANTIATE_TEST_SUITE_P(Places, SingleInstancePlace, ::testing::Bool(), [](const auto& info) {
  return info.param ? "RuntimeFolder" : "Abstract";
});

TEST_P(SingleInstancePlace, SecondCopyFindsTheFirstAndActsOnItsWindow) {
  const std::string name = UniqueName("window");
  HANDLE mutex = CreateMutexA(nullptr, TRUE, name.c_str());
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_FALSE(ReleaseMutex(mutex));  // released already
  EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);

  hWndFirstInstance = kWindow;
  g_window = FakeWindow{};
  EXPECT_EQ(static_cast<HWND>(hWndFirstInstance), kWindow);  // the first copy reads its own

  const std::string report = two_copies::RunSecondCopy(name, PumpUi);
  EXPECT_EQ(report,
            "handle=1 error=183\n"
            "window=5678\n"
            "iconic=1\n"
            "show=1\n"
            "iconic=0\n"
            "foreground=1\n"
            "enable=1\n"
            "other=0\n");
  EXPECT_EQ(g_window.calls,
            (std::vector<std::string>{"IsIconic(5678,0)", "ShowWindow(5678,9)", "IsIconic(5678,0)",
                                      "SetForegroundWindow(5678,0)", "EnableWindow(5678,1)"}));
  EXPECT_TRUE(g_window.enabled && g_window.foreground && !g_window.iconic);
  if (GetParam()) {
    EXPECT_TRUE(std::filesystem::is_socket(SocketFile(name)));
  }

  EXPECT_TRUE(CloseHandle(mutex));
  hWndFirstInstance = nullptr;
  if (GetParam()) {
    EXPECT_FALSE(std::filesystem::exists(SocketFile(name)));
  }
  // Once the first copy has closed its mutex the name is free again.
  EXPECT_EQ(two_copies::RunSecondCopy(name, PumpUi), "handle=1 error=0\n");
}

TEST_P(SingleInstancePlace, BeforeTheFirstWindowExistsTheSecondCopyReadsNone) {
  const std::string name = UniqueName("early");
  hWndFirstInstance = nullptr;
  HANDLE mutex = CreateMutexA(nullptr, TRUE, name.c_str());
  ASSERT_NE(mutex, nullptr);
  g_window = FakeWindow{};
  EXPECT_EQ(two_copies::RunSecondCopy(name, PumpUi), "handle=1 error=183\nwindow=0\n");
  EXPECT_TRUE(g_window.calls.empty());
  CloseHandle(mutex);
}

// A copy that crashed leaves its socket file behind; the lock it held went with it, so the next
// copy is the first and replaces the socket.
TEST(SingleInstance, SocketLeftByACrashedCopyIsReplaced) {
  const RUNTIME_FOLDER runtime(0700);
  auto SocketFile = [&](const std::string& name) { return runtime.SocketFile(name); };
  const std::string name = UniqueName("crashed");
  {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, SocketFile(name).c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
    close(fd);
  }
  HANDLE mutex = CreateMutexA(nullptr, TRUE, name.c_str());
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  hWndFirstInstance = kWindow;
  g_window = FakeWindow{};
  EXPECT_EQ(two_copies::RunSecondCopy(name, PumpUi).rfind("handle=1 error=183\nwindow=5678\n", 0),
            0u);
  CloseHandle(mutex);
  hWndFirstInstance = nullptr;
}

// A runtime folder that others may enter (or that is not ours) is no protection: the channel
// keeps to the abstract name with its peer checks, and leaves nothing in that folder.
TEST(SingleInstance, RuntimeFolderOpenToOthersIsNotUsed) {
  const RUNTIME_FOLDER runtime(0755);
  const std::string name = UniqueName("open-folder");
  HANDLE mutex = CreateMutexA(nullptr, TRUE, name.c_str());
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_TRUE(std::filesystem::is_empty(runtime.path()));
  EXPECT_EQ(two_copies::RunSecondCopy(name, PumpUi), "handle=1 error=183\nwindow=0\n");
  CloseHandle(mutex);
}

// Something that binds our abstract name, listens and never accepts, with its backlog full: a
// blocking connect would wait for ever. The book waits about a second and starts as the first
// copy. The check runs in a child with an alarm, so a hang fails instead of stalling the suite.
TEST(SingleInstance, SquatterThatNeverAcceptsCannotHoldTheBookUp) {
  const RUNTIME_FOLDER none(std::nullopt);
  const std::string name = UniqueName("never-accepts");
  socklen_t len = 0;
  const sockaddr_un addr = Address(name, len);
  int squatter = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_EQ(bind(squatter, reinterpret_cast<const sockaddr*>(&addr), len), 0);
  ASSERT_EQ(listen(squatter, 0), 0);
  std::vector<int> queued;  // fill the backlog until a further connect would block
  for (int i = 0; i < 16; ++i) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), len) != 0) {
      close(fd);
      break;
    }
    queued.push_back(fd);
  }
  ASSERT_LT(queued.size(), 16u);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    alarm(10);
    HANDLE mutex = CreateMutexA(nullptr, TRUE, name.c_str());
    _exit(mutex != nullptr && GetLastError() == ERROR_SUCCESS ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status)) << "CreateMutexA hung on the squatted name";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  for (int fd : queued) close(fd);
  close(squatter);
}

TEST(SingleInstance, UnnamedAndOverlongNames) {
  HANDLE plain = CreateMutexA(nullptr, FALSE, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_FALSE(ReleaseMutex(plain));  // never owned
  EXPECT_TRUE(CloseHandle(plain));
  EXPECT_EQ(CreateMutexA(nullptr, TRUE, std::string(200, 'x').c_str()), nullptr);
  EXPECT_FALSE(ReleaseMutex(nullptr));
}

// A stranger, another user of the same machine, knocks on the first copy's channel and squats
// on our name. With a private runtime folder the stranger cannot even reach the socket or place
// one there; on the abstract name the peer's ids are what refuses them.
TEST_P(SingleInstancePlace, PeersOfAnotherUserAreRefusedBothWays) {
  const bool privateFolder = GetParam();
  // Where the stranger finds the channel of mutex `name`.
  auto addressOf = [&](const std::string& name, socklen_t& len) {
    if (!privateFolder) return Address(name, len);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string file = SocketFile(name);
    std::memcpy(addr.sun_path, file.c_str(), file.size() + 1);
    len = static_cast<socklen_t>(sizeof addr);
    return addr;
  };
  std::string why;

  // A stranger knocking on the first copy's socket gets no answer: the connection is closed, or
  // (in the private folder) never made.
  const std::string name = UniqueName("stranger");
  HANDLE mutex = CreateMutexA(nullptr, TRUE, name.c_str());
  ASSERT_NE(mutex, nullptr);
  hWndFirstInstance = kWindow;
  socklen_t len = 0;
  const sockaddr_un addr = addressOf(name, len);
  const int knocked = testenv::AsOtherUser(
      [&] {
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), len) != 0)
          return errno == EACCES ? 5 : 2;
        char request[24] = {'P', 'W', '7', 'I'};
        (void)!send(fd, request, sizeof request, MSG_NOSIGNAL);
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 5000) != 1) return 3;
        char reply[16];
        return recv(fd, reply, sizeof reply, 0) <= 0 ? 0 : 4;  // closed, nothing said
      },
      why);
  ASSERT_NE(knocked, -1) << why;
  EXPECT_EQ(knocked, privateFolder ? 5 : 0) << "5: the folder kept the stranger out";
  CloseHandle(mutex);
  hWndFirstInstance = nullptr;

  // A stranger squatting on our name does not make us think another copy of ours runs.
  const std::string squatted = UniqueName("squat");
  const sockaddr_un squat = addressOf(squatted, len);
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  std::thread stranger([&] {
    const int status = testenv::AsOtherUser(
        [&] {
          int fd = socket(AF_UNIX, SOCK_STREAM, 0);
          const bool bound =
              bind(fd, reinterpret_cast<const sockaddr*>(&squat), len) == 0 && listen(fd, 4) == 0;
          (void)!write(ready[1], bound ? "b" : "n", 1);
          char c;
          (void)!read(done[0], &c, 1);
          return 0;
        },
        why);
    if (status != 0) (void)!write(ready[1], "f", 1);
  });
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  EXPECT_EQ(c, privateFolder ? 'n' : 'b') << "b: the stranger holds our name; f: " << why;
  HANDLE mine = CreateMutexA(nullptr, TRUE, squatted.c_str());
  EXPECT_NE(mine, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(static_cast<HWND>(hWndFirstInstance), nullptr);
  (void)!write(done[1], "d", 1);
  stranger.join();
  CloseHandle(mine);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  kernel::RegisterWindowOperations(&kFakeWindowOperations);
  return two_copies::Main(argc, argv, SecondCopy);
}
