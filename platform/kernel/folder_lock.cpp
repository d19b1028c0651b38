// The lock that keeps a folder to one process: flock on a file inside it, or on the folder
// itself where no file can be made there. flock rather than a byte-range lock because it works
// on a descriptor opened for reading only (a read-only lock file, a folder), and because the
// kernel ties it to the open file, not to the process's other descriptors of the same file.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "platform/kernel/kernel_internal.h"

namespace platform {
namespace {

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// The descriptor to lock: the file, read-write or (a read-only file) read-only; else, when the
// folder takes no new file, the folder. -1 with errno set when none can be had.
int OpenLockTarget(const std::string& path) {
  int fd = OpenRetrying(path.c_str(), O_RDWR | O_CREAT, 0644);
  if (fd >= 0 || (errno != EACCES && errno != EPERM && errno != EROFS)) return fd;
  fd = OpenRetrying(path.c_str(), O_RDONLY);
  if (fd >= 0 || errno != ENOENT) return fd;
  return OpenRetrying(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY);
}

}  // namespace

HANDLE CreateFolderLockA(LPCSTR path) {
  if (path == nullptr || *path == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  int fd = OpenLockTarget(path);
  struct stat st {};
  if (fd >= 0 && (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)))) {
    ::close(fd);  // a FIFO or a device under the lock file's name
    fd = -1;
    errno = EACCES;
  }
  if (fd < 0) {
    // ELOOP: a symbolic link stands under the lock file's name; it is never followed.
    kernel::SetLastErrorFromErrno(errno == ELOOP ? EACCES : errno);
    return nullptr;
  }
  int locked;
  do {
    locked = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    const int err = errno;
    ::close(fd);
    SetLastError(err == EWOULDBLOCK ? ERROR_LOCK_VIOLATION
                 : err == ENOLCK || err == EOPNOTSUPP || err == EINVAL || err == EBADF
                     ? ERROR_NOT_SUPPORTED
                     : ERROR_GEN_FAILURE);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  return kernel::AddHandle(std::make_shared<kernel::FileObject>(fd));
}

}  // namespace platform
