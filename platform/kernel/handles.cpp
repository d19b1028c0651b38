// The kernel handle table and the last-error code.
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "platform/kernel/kernel_internal.h"

namespace platform {
namespace {

thread_local DWORD t_lastError = ERROR_SUCCESS;

std::mutex g_handleMutex;
// Odd values in the low page: never a pointer to anything, never -1.
std::uintptr_t g_nextHandle = 0x11;

// Never destroyed: program globals close their handles in their destructors, which may run
// after this file's globals would be gone. Objects still open at exit simply end with the
// process (a mutex server's thread included).
std::map<std::uintptr_t, std::shared_ptr<kernel::KernelObject>>& Handles() {
  static auto* handles = new std::map<std::uintptr_t, std::shared_ptr<kernel::KernelObject>>;
  return *handles;
}

}  // namespace

DWORD GetLastError() {
  return t_lastError;
}
void SetLastError(DWORD error) {
  t_lastError = error;
}

namespace kernel {

void SetLastErrorFromErrno(int err) {
  switch (err) {
    case 0:
      SetLastError(ERROR_SUCCESS);
      break;
    case ENOENT:
      SetLastError(ERROR_FILE_NOT_FOUND);
      break;
    case ENOTDIR:
      SetLastError(ERROR_PATH_NOT_FOUND);
      break;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      SetLastError(ERROR_ACCESS_DENIED);
      break;
    case EBADF:
      SetLastError(ERROR_INVALID_HANDLE);
      break;
    case ENOMEM:
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      break;
    case EEXIST:
      SetLastError(ERROR_FILE_EXISTS);
      break;
    case ENOSPC:
    case EDQUOT:
      SetLastError(ERROR_DISK_FULL);
      break;
    case EMFILE:
    case ENFILE:
      SetLastError(ERROR_TOO_MANY_OPEN_FILES);
      break;
    case EINVAL:
      SetLastError(ERROR_INVALID_PARAMETER);
      break;
    case ENAMETOOLONG:
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
      break;
    default:
      SetLastError(ERROR_GEN_FAILURE);
      break;
  }
}

FileObject::~FileObject() {
  if (fd_ >= 0) ::close(fd_);
}

bool FileObject::Close() {
  int fd = fd_;
  fd_ = -1;
  // No retry on EINTR: Linux has released the descriptor either way.
  if (::close(fd) != 0 && errno != EINTR) {
    SetLastErrorFromErrno(errno);
    return false;
  }
  return true;
}

HANDLE AddHandle(std::shared_ptr<KernelObject> object) {
  std::lock_guard lock(g_handleMutex);
  std::uintptr_t value = g_nextHandle;
  g_nextHandle += 2;
  if (g_nextHandle >= 0x1000) g_nextHandle = 0x11;
  while (Handles().count(value)) value += 2;  // only after a wrap-around
  Handles().emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> LookUpHandle(HANDLE handle) {
  std::lock_guard lock(g_handleMutex);
  auto it = Handles().find(reinterpret_cast<std::uintptr_t>(handle));
  return it == Handles().end() ? nullptr : it->second;
}

std::shared_ptr<KernelObject> RemoveHandle(HANDLE handle) {
  std::lock_guard lock(g_handleMutex);
  auto it = Handles().find(reinterpret_cast<std::uintptr_t>(handle));
  if (it == Handles().end()) return nullptr;
  auto object = std::move(it->second);
  Handles().erase(it);
  return object;
}

}  // namespace kernel

BOOL CloseHandle(HANDLE handle) {
  auto object = kernel::RemoveHandle(handle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return object->Close() ? TRUE : FALSE;
}

}  // namespace platform
