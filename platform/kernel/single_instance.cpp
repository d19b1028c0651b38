// The named mutex and the shared first-window slot, over a Unix socket.
//
// The first process to take the name holds the mutex: a server thread listens on the socket
// and answers the window value this process published through SHARED_HWND, and runs window
// calls on that window for later copies. A later process finds the name taken, connects, and
// its CreateMutexA reports ERROR_ALREADY_EXISTS.
//
// The socket lives in $XDG_RUNTIME_DIR, a folder only the user can enter, so no other user can
// take our name or listen on it. There the mutex itself is a lock on a file beside the socket
// (the kernel drops it with the process, even after a crash), and the holder replaces a socket
// a crashed copy left. Without a private runtime folder the socket has an abstract name with
// the user id in it; abstract names carry no permissions, so a client that meets another user's
// socket under our name treats the name as free (it runs as the first copy) rather than letting
// a stranger stop or steer it. Either way both ends check the peer's user id, a connection
// never waits longer than a second (a squatter that listens without accepting cannot hold the
// book up), requests and replies have a fixed size, and a request is never trusted to name a
// window other than the published one.
#include "platform/kernel/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/thread_name.h"
#include "platform/kernel/kernel_internal.h"

namespace platform {
namespace {

constexpr std::uint32_t kMagic = 0x49375750;  // "PW7I"
constexpr int kClientTimeoutMs = 2000;
constexpr auto kConnectTimeout = std::chrono::milliseconds(1000);
constexpr int kConnectRetryMs = 20;  // between tries while the holder's backlog is full
constexpr auto kUiTimeout = std::chrono::milliseconds(1500);
constexpr std::size_t kMaxClients = 8;

enum class Op : std::uint32_t {
  GetWindow = 1,
  IsIconic,
  ShowWindow,
  SetForegroundWindow,
  EnableWindow
};

// The window calls another copy may make, and their numbers on the wire: one table for both
// ends of the channel.
struct WIRE_OP {
  Op wire;
  kernel::RemoteOp op;
};
constexpr WIRE_OP kWireOps[] = {
    {Op::IsIconic, kernel::RemoteOp::IsIconic},
    {Op::ShowWindow, kernel::RemoteOp::ShowWindow},
    {Op::SetForegroundWindow, kernel::RemoteOp::SetForegroundWindow},
    {Op::EnableWindow, kernel::RemoteOp::EnableWindow},
};

struct Request {
  std::uint32_t magic;
  std::uint32_t op;
  std::uint64_t window;  // the published value the caller read (0 for GetWindow)
  std::int64_t arg;
};
struct Reply {
  std::uint32_t magic;
  std::uint32_t ok;
  std::int64_t value;
};
static_assert(sizeof(Request) == 24 && sizeof(Reply) == 16);

// The window this process published (SHARED_HWND::operator=), served by its mutex server.
std::atomic<std::uint64_t> g_published{0};

// The window module's operations; written once when it registers, read by the server thread.
std::atomic<const kernel::WindowOperations*> g_windowOps{nullptr};

bool PeerIsOurUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && len == sizeof cred &&
         cred.uid == geteuid();
}

// Where a mutex's socket lives: a file in the private runtime folder (with the lock file that
// is the mutex beside it), or an abstract name.
struct Place {
  sockaddr_un addr{};
  socklen_t len = 0;
  std::string socketPath;  // empty for an abstract name
  std::string lockPath;
};

// $XDG_RUNTIME_DIR when it is a folder of this user's that nobody else may enter; empty
// otherwise (then the abstract name serves, with its peer checks).
std::string PrivateRuntimeFolder() {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  if (dir == nullptr || dir[0] != '/') return {};
  struct stat st {};
  if (::lstat(dir, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
      (st.st_mode & 077) != 0) {
    return {};
  }
  return dir;
}

bool PlaceOf(LPCSTR name, Place& place) {
  if (const std::string dir = PrivateRuntimeFolder(); !dir.empty()) {
    const std::string base = dir + "/paintwick-" + name;
    const std::string socketPath = base + ".socket";
    if (socketPath.size() + 1 <= sizeof place.addr.sun_path && std::strchr(name, '/') == nullptr) {
      place.addr.sun_family = AF_UNIX;
      std::memcpy(place.addr.sun_path, socketPath.c_str(), socketPath.size() + 1);
      place.len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + socketPath.size() + 1);
      place.socketPath = socketPath;
      place.lockPath = base + ".lock";
      return true;
    }
  }
  const std::string path = kernel::MutexSocketName(name, geteuid());
  if (path.empty()) return false;
  place.addr.sun_family = AF_UNIX;
  std::memcpy(place.addr.sun_path + 1, path.data(), path.size());  // leading NUL: abstract
  place.len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
  return true;
}

// Waits for `events` on fd for at most `ms`; false on timeout or error.
bool WaitFor(int fd, short events, int ms) {
  pollfd p{fd, events, 0};
  for (;;) {
    int n = ::poll(&p, 1, ms);
    if (n < 0 && errno == EINTR) continue;
    return n == 1 && (p.revents & events);
  }
}

class MutexObject : public kernel::KernelObject {
 public:
  explicit MutexObject(bool owned) : owned_(owned) {}
  bool Release() {
    std::lock_guard lock(m_);
    if (!owned_) return false;
    owned_ = false;
    return true;
  }

 private:
  std::mutex m_;
  bool owned_;
};

// An unnamed mutex: nothing to share.
class LocalMutex final : public MutexObject {
 public:
  using MutexObject::MutexObject;
  bool Close() override { return true; }
};

class MutexServer final : public MutexObject {
 public:
  // `socketPath` and `lockFd`: the socket file and the held lock of a mutex in the runtime
  // folder (empty and -1 for an abstract name).
  MutexServer(int listenFd, bool owned, std::string socketPath = {}, int lockFd = -1)
      : MutexObject(owned), listen_(listenFd), socketPath_(std::move(socketPath)), lock_(lockFd) {
    wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    thread_ = std::thread([this] {
      core::NameThisThread("pw-instance");
      Serve();
    });
  }
  ~MutexServer() override { Close(); }

  bool Close() override {
    if (!thread_.joinable()) return true;
    stopping_.store(true);
    std::uint64_t one = 1;
    if (wake_ >= 0) (void)!::write(wake_, &one, sizeof one);
    thread_.join();
    ::close(listen_);
    if (wake_ >= 0) ::close(wake_);
    // The socket goes before the lock, so the next holder's fresh socket is never removed.
    if (!socketPath_.empty()) ::unlink(socketPath_.c_str());
    if (lock_ >= 0) ::close(lock_);
    return true;
  }

 private:
  struct Client {
    int fd;
    Request request;
    std::size_t got;
  };

  void Serve() {
    std::vector<Client> clients;
    for (;;) {
      std::vector<pollfd> fds;
      fds.push_back({listen_, POLLIN, 0});
      fds.push_back({wake_, POLLIN, 0});
      for (const Client& c : clients) fds.push_back({c.fd, POLLIN, 0});
      int n = ::poll(fds.data(), fds.size(), -1);
      if (n < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (fds[1].revents) break;  // asked to stop
      // Clients first: their indices in `fds` are only valid before the list changes.
      for (std::size_t i = clients.size(); i-- > 0;) {
        if (fds[2 + i].revents && !Receive(clients[i])) {
          ::close(clients[i].fd);
          clients.erase(clients.begin() + static_cast<long>(i));
        }
      }
      if (fds[0].revents & POLLIN) {
        int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
          if (!PeerIsOurUser(fd) || clients.size() >= kMaxClients) {
            ::close(fd);
          } else {
            clients.push_back({fd, {}, 0});
          }
        }
      }
    }
    for (const Client& c : clients) ::close(c.fd);
  }

  // Reads what has arrived of the client's fixed-size request and answers a complete one;
  // false when the connection is finished (closed, broken or misbehaving).
  bool Receive(Client& c) {
    auto* into = reinterpret_cast<char*>(&c.request) + c.got;
    ssize_t n = ::recv(c.fd, into, sizeof(Request) - c.got, 0);
    if (n < 0) return errno == EINTR || errno == EAGAIN;
    if (n == 0) return false;
    c.got += static_cast<std::size_t>(n);
    if (c.got < sizeof(Request)) return true;
    c.got = 0;
    if (c.request.magic != kMagic) return false;
    Reply reply = Answer(c.request);
    return ::send(c.fd, &reply, sizeof reply, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof reply);
  }

  Reply Answer(const Request& r) {
    Reply reply{kMagic, 0, 0};
    const std::uint64_t window = g_published.load();
    const auto op = static_cast<Op>(r.op);
    if (op == Op::GetWindow) {
      reply.ok = 1;
      reply.value = static_cast<std::int64_t>(window);
      return reply;
    }
    if (window == 0 || r.window != window) return reply;
    const WIRE_OP* known = std::find_if(std::begin(kWireOps), std::end(kWireOps),
                                        [&](const WIRE_OP& w) { return w.wire == op; });
    if (known == std::end(kWireOps)) return reply;
    const kernel::RemoteOp windowOp = known->op;
    const kernel::WindowOperations* ops = g_windowOps.load();
    if (!ops) return reply;
    // Windows belong to the user-interface thread: the call runs there, and this thread waits
    // (bounded, so a busy or stopped interface never hangs the caller for good).
    struct Pending {
      std::mutex m;
      std::condition_variable cv;
      bool done = false;
      LONG_PTR result = 0;
    };
    // Shared with the queued work, which may run after this server is gone.
    auto pending = std::make_shared<Pending>();
    const auto hwnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window));
    const LONG_PTR arg = static_cast<LONG_PTR>(r.arg);
    ops->runOnUiThread([pending, ops, hwnd, windowOp, arg] {
      const LONG_PTR result = ops->call(hwnd, windowOp, arg);
      std::lock_guard lock(pending->m);
      pending->result = result;
      pending->done = true;
      pending->cv.notify_all();
    });
    const auto deadline = std::chrono::steady_clock::now() + kUiTimeout;
    std::unique_lock lock(pending->m);
    // Short slices, so that closing the mutex never waits long for a busy interface.
    while (!pending->done && !stopping_.load() && std::chrono::steady_clock::now() < deadline) {
      pending->cv.wait_for(lock, std::chrono::milliseconds(20));
    }
    if (pending->done) {
      reply.ok = 1;
      reply.value = pending->result;
    }
    return reply;
  }

  int listen_;
  std::string socketPath_;
  int lock_;
  int wake_ = -1;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
};

class MutexClient final : public MutexObject {
 public:
  explicit MutexClient(int fd) : MutexObject(false), fd_(fd) {}
  ~MutexClient() override { Close(); }

  bool Close() override {
    std::lock_guard lock(callMutex_);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    return true;
  }

  // One request and its reply; false when the server does not answer in time or refuses.
  bool Call(Op op, std::uint64_t window, std::int64_t arg, std::int64_t& value) {
    std::lock_guard lock(callMutex_);
    if (fd_ < 0) return false;
    Request r{kMagic, static_cast<std::uint32_t>(op), window, arg};
    Reply reply{};
    if (!Transfer(&r, sizeof r, true) || !Transfer(&reply, sizeof reply, false)) {
      // A half-finished exchange would leave the stream out of step: drop the connection.
      ::close(fd_);
      fd_ = -1;
      return false;
    }
    if (reply.magic != kMagic || !reply.ok) return false;
    value = reply.value;
    return true;
  }

 private:
  bool Transfer(void* buffer, std::size_t size, bool sending) {
    auto* p = static_cast<char*>(buffer);
    std::size_t done = 0;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kClientTimeoutMs);
    while (done < size) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 ||
          !WaitFor(fd_, sending ? POLLOUT : POLLIN, static_cast<int>(left.count()))) {
        return false;
      }
      ssize_t n = sending ? ::send(fd_, p + done, size - done, MSG_NOSIGNAL | MSG_DONTWAIT)
                          : ::recv(fd_, p + done, size - done, MSG_DONTWAIT);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

  std::mutex callMutex_;
  int fd_;
};

// The connection to the first copy, from this process's most recent CreateMutexA that found
// the name taken.
std::mutex g_clientMutex;
std::weak_ptr<MutexClient> g_client;

std::shared_ptr<MutexClient> CurrentClient() {
  std::lock_guard lock(g_clientMutex);
  return g_client.lock();
}

enum class Outcome { Bound, Connected, Held, Free, Failed };

using Clock = std::chrono::steady_clock;

// Connects without ever blocking past `deadline`: a holder whose backlog is full (one that
// listens and never accepts) is retried until then, a slow one waited for.
bool ConnectBefore(int fd, const Place& place, Clock::time_point deadline) {
  for (;;) {
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&place.addr), place.len) == 0) return true;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (errno == EINTR) continue;
    if (left <= 0) return false;
    if (errno == EAGAIN) {
      ::poll(nullptr, 0, static_cast<int>(std::min<long long>(left, kConnectRetryMs)));
      continue;
    }
    if (errno != EINPROGRESS || !WaitFor(fd, POLLOUT, static_cast<int>(left))) return false;
    int error = 0;
    socklen_t size = sizeof error;
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
  }
}

int NewSocket() {
  return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

// The runtime folder's mutex: whoever holds the lock holds the mutex. Its holder is one of this
// user's own processes (nobody else may enter the folder), so a holder that does not answer in
// time is a copy still starting (or stuck): the name is taken all the same, without a channel.
Outcome TryPrivatePlace(const Place& place, Clock::time_point deadline, int& fd, int& lock) {
  lock = ::open(place.lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (lock < 0) return Outcome::Failed;
  if (::flock(lock, LOCK_EX | LOCK_NB) == 0) {
    ::unlink(place.socketPath.c_str());  // left by a copy that crashed
    fd = NewSocket();
    if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&place.addr), place.len) == 0 &&
        ::listen(fd, 8) == 0) {
      return Outcome::Bound;
    }
    const int err = errno;
    if (fd >= 0) ::close(fd);
    ::close(lock);
    errno = err;
    return Outcome::Failed;
  }
  const int err = errno;
  ::close(lock);
  lock = -1;
  if (err != EWOULDBLOCK) {
    errno = err;
    return Outcome::Failed;
  }
  fd = NewSocket();
  if (fd >= 0 && ConnectBefore(fd, place, deadline) && PeerIsOurUser(fd)) {
    return Outcome::Connected;
  }
  if (fd >= 0) ::close(fd);
  fd = -1;
  return Outcome::Held;
}

// One attempt to take the abstract name or reach its holder.
Outcome TryAbstractName(const Place& place, Clock::time_point deadline, int& fd) {
  fd = NewSocket();
  if (fd < 0) return Outcome::Failed;
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&place.addr), place.len) == 0) {
    if (::listen(fd, 8) == 0) return Outcome::Bound;
    ::close(fd);
    return Outcome::Failed;
  }
  if (errno != EADDRINUSE) {
    ::close(fd);
    return Outcome::Failed;
  }
  if (!ConnectBefore(fd, place, deadline) || !PeerIsOurUser(fd)) {
    // The holder is going away, holds the name without answering, or is a stranger's socket:
    // not another copy of ours.
    ::close(fd);
    fd = -1;
    return Outcome::Free;
  }
  return Outcome::Connected;
}

}  // namespace

std::string kernel::MutexSocketName(const char* name, uid_t uid) {
  std::string path = std::string("paintwick-mutex:") + name + ":" + std::to_string(uid);
  return path.size() + 1 > sizeof(sockaddr_un::sun_path) ? std::string() : path;
}

HANDLE CreateMutexA(void* /*security*/, BOOL initialOwner, LPCSTR name) {
  if (name == nullptr) {
    SetLastError(ERROR_SUCCESS);
    return kernel::AddHandle(std::make_shared<LocalMutex>(initialOwner != FALSE));
  }
  Place place;
  if (!PlaceOf(name, place)) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return nullptr;
  }
  const auto deadline = Clock::now() + kConnectTimeout;
  for (int attempt = 0; attempt < 5; ++attempt) {
    int fd = -1, lock = -1;
    const Outcome outcome = place.socketPath.empty() ? TryAbstractName(place, deadline, fd)
                                                     : TryPrivatePlace(place, deadline, fd, lock);
    switch (outcome) {
      case Outcome::Bound: {
        HANDLE h = kernel::AddHandle(
            std::make_shared<MutexServer>(fd, initialOwner != FALSE, place.socketPath, lock));
        SetLastError(ERROR_SUCCESS);
        return h;
      }
      case Outcome::Connected:
      case Outcome::Held: {
        auto client = std::make_shared<MutexClient>(fd);
        {
          std::lock_guard guard(g_clientMutex);
          g_client = client;
        }
        HANDLE h = kernel::AddHandle(client);
        SetLastError(ERROR_ALREADY_EXISTS);
        return h;
      }
      case Outcome::Free:
        if (Clock::now() >= deadline) attempt = 5;
        continue;
      case Outcome::Failed: {
        int err = errno;
        kernel::SetLastErrorFromErrno(err);
        return nullptr;
      }
    }
  }
  // The name stays taken but nobody of ours answers on it: run as if it were free, without
  // the sharing (a later copy then cannot find this one, which beats not starting at all).
  SetLastError(ERROR_SUCCESS);
  return kernel::AddHandle(std::make_shared<LocalMutex>(initialOwner != FALSE));
}

BOOL ReleaseMutex(HANDLE handle) {
  auto mutex = std::dynamic_pointer_cast<MutexObject>(kernel::LookUpHandle(handle));
  if (!mutex) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!mutex->Release()) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  return TRUE;
}

SHARED_HWND& SHARED_HWND::operator=(HWND hwnd) {
  m_local = hwnd;
  g_published.store(reinterpret_cast<std::uintptr_t>(hwnd));
  return *this;
}

SHARED_HWND::operator HWND() const {
  if (m_local) return m_local;
  auto client = CurrentClient();
  std::int64_t value = 0;
  if (!client || !client->Call(Op::GetWindow, 0, 0, value) || value == 0) return nullptr;
  return kernel::MakeRemoteWindow(static_cast<UINT_PTR>(value));
}

namespace kernel {

void RegisterWindowOperations(const WindowOperations* ops) {
  g_windowOps.store(ops);
}

LONG_PTR RemoteWindowCall(HWND hwnd, RemoteOp op, LONG_PTR arg) {
  auto client = CurrentClient();
  if (!client) return 0;
  const WIRE_OP* known = std::find_if(std::begin(kWireOps), std::end(kWireOps),
                                      [&](const WIRE_OP& w) { return w.op == op; });
  if (known == std::end(kWireOps)) return 0;
  std::int64_t value = 0;
  if (!client->Call(known->wire, RemoteWindowValue(hwnd), arg, value)) return 0;
  return static_cast<LONG_PTR>(value);
}

}  // namespace kernel
}  // namespace platform
