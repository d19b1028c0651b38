#include "platform/host/headless/network_namespace.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::headless {

namespace {

bool WriteProcFile(const char* path, const std::string& text) {
  const int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = write(fd, text.data(), text.size()) == ssize_t(text.size());
  const int error = errno;
  close(fd);
  errno = error;
  return written;
}

std::string Failed(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

// Enters new namespaces of the kinds in `flags`: as root directly, otherwise inside a user
// namespace of its own in which the user keeps their ids.
std::string EnterOwnNamespaces(int flags, const char* what) {
  if (unshare(flags) == 0) return {};
  const std::string plain = Failed(std::string("unshare(") + what + ")");
  const uid_t uid = getuid();
  const gid_t gid = getgid();
  if (unshare(CLONE_NEWUSER | flags) != 0)
    return plain + "; " + Failed(std::string("unshare(CLONE_NEWUSER | ") + what + ")");
  // An unprivileged process may map only its own ids, and its group only once it has given up
  // setgroups (older kernels have no such file and need nothing).
  if (!WriteProcFile("/proc/self/setgroups", "deny") && errno != ENOENT)
    return Failed("/proc/self/setgroups");
  if (!WriteProcFile("/proc/self/uid_map",
                     std::to_string(uid) + " " + std::to_string(uid) + " 1\n"))
    return Failed("/proc/self/uid_map");
  if (!WriteProcFile("/proc/self/gid_map",
                     std::to_string(gid) + " " + std::to_string(gid) + " 1\n"))
    return Failed("/proc/self/gid_map");
  return {};
}

}  // namespace

std::string EnterOwnNetworkNamespace() {
  return EnterOwnNamespaces(CLONE_NEWNET, "CLONE_NEWNET");
}

std::string EnterOwnMountNamespace() {
  if (std::string why = EnterOwnNamespaces(CLONE_NEWNS, "CLONE_NEWNS"); !why.empty()) return why;
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return Failed("making the mounts private");
  return {};
}

}  // namespace platform::headless
