// The plain file calls over POSIX descriptors.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <string>

#include "platform/kernel/kernel_internal.h"

namespace platform {
namespace {

// Carries out the classic file calls on POSIX descriptors, turning errno into the platform's last
// error. The `_l` and `_h` calls use the descriptor itself as the file, while CreateFileA wraps it
// in a FileObject that ReadFile and SetFilePointer look up by handle. Both families open without
// blocking, accept regular files only and then restore blocking mode. Reads and writes loop until
// the full count is done, and writes also draw on a shared fault budget that lets a test make them
// fail after a chosen number of bytes.
HFILE FailWithErrno() {
  kernel::SetLastErrorFromErrno(errno);
  return HFILE_ERROR;
}

// Reads until `bytes` are in or the file ends; -1 on failure (last error set).
long long ReadFully(int fd, void* buffer, std::size_t bytes) {
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < bytes) {
    ssize_t n = ::read(fd, out + done, bytes - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      kernel::SetLastErrorFromErrno(errno);
      // Bytes read before the failure are not reported, though the file position has already moved
      // past them.
      return -1;
    }
    // End of file is no error: the caller gets the shorter count, 0 when already at the end.
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long long>(done);
}

// The test hook's budget of bytes still allowed out, and what happens when it is spent.
std::atomic<long long> g_faultBudget{0};
std::atomic<int> g_fault{FILE_FAULT_NONE};

// Bytes a write may still send before the armed fault strikes (all of them when none is).
std::size_t FaultAllowance(std::size_t bytes) {
  if (g_fault.load() == FILE_FAULT_NONE) return bytes;
  const long long budget = g_faultBudget.load();
  // With a budget of 10, a 16-byte write is first cut to 10 bytes; once those are charged the
  // allowance is 0 and the fault strikes, leaving exactly 10 bytes in the file.
  return budget < static_cast<long long>(bytes) ? static_cast<std::size_t>(budget) : bytes;
}

// Writes all `bytes`; -1 on failure (last error set).
long long WriteFully(int fd, const void* buffer, std::size_t bytes) {
  const auto* in = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < bytes) {
    const std::size_t allowed = FaultAllowance(bytes - done);
    // The loop asks only while bytes remain, so 0 here means an armed fault with its budget spent.
    if (allowed == 0) {
      kernel::StrikeFileFault();
      return -1;
    }
    ssize_t n = ::write(fd, in + done, allowed);
    if (n < 0) {
      // A signal that interrupts the write before any byte is taken is not a failure, so the same
      // piece is tried again.
      if (errno == EINTR) continue;
      kernel::SetLastErrorFromErrno(errno);
      return -1;
    }
    if (n == 0) {
      SetLastError(ERROR_DISK_FULL);
      return -1;
    }
    // Charges what was really written, not what was allowed, since write may take less.
    if (g_fault.load() != FILE_FAULT_NONE) g_faultBudget.fetch_sub(n);
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long long>(done);
}

// A null buffer is accepted when the count is 0. Taking the count as long long lets the signed and
// unsigned callers share the check without a large UINT turning negative.
bool BadBuffer(const void* buffer, long long bytes) {
  if (bytes < 0 || (bytes > 0 && buffer == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return true;
  }
  return false;
}

// Reports failure through errno alone, a null path included, so that callers can test it
// (CreateFileA looks for ENOENT and EEXIST) before translating it.
int OpenWithFlags(LPCSTR path, int flags) {
  if (path == nullptr) {
    errno = EINVAL;
    return -1;
  }
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, 0644);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Opens without waiting (a FIFO with no writer would block the open for ever) and keeps only a
// regular file; -1 with the last error set otherwise.
int OpenRegularFile(LPCSTR path, int flags) {
  int fd = OpenWithFlags(path, flags | O_NONBLOCK);
  if (fd < 0) {
    kernel::SetLastErrorFromErrno(errno);
    return -1;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return -1;
  }
  // Reads and writes of the file itself block as usual.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

// Carries out the armed fault whatever budget is left, and returns false when none is armed.
// SIGKILL can't be caught, so the process ends without any cleanup of its own; the other faults
// only set the last error and leave the caller to fail.
bool kernel::StrikeFileFault() {
  switch (g_fault.load()) {
    case FILE_FAULT_NONE:
      return false;
    case FILE_FAULT_KILL:
      ::kill(::getpid(), SIGKILL);
      break;
    case FILE_FAULT_DISK_FULL:
      SetLastErrorFromErrno(ENOSPC);
      break;
    default:
      SetLastErrorFromErrno(EIO);
      break;
  }
  return true;
}

// Tells whether the budget is used up without striking, which StrikeFileFault does.
bool kernel::FileFaultDue() {
  return g_fault.load() != FILE_FAULT_NONE && g_faultBudget.load() <= 0;
}

void FileFaultAfterBytes(long long bytes, FILE_FAULT fault) {
  // The budget is stored before the fault is armed, so a writer that sees a newly armed fault also
  // sees its budget. Negative counts become 0 because FaultAllowance casts the budget to an
  // unsigned size.
  g_faultBudget.store(bytes < 0 ? 0 : bytes);
  g_fault.store(fault);
}

HFILE _lopen(LPCSTR path, int mode) {
  int flags;
  // Only the low two bits choose the access; higher mode bits are ignored.
  switch (mode & 0x3) {
    case OF_READ:
      flags = O_RDONLY;
      break;
    case OF_WRITE:
      flags = O_WRONLY;
      break;
    case OF_READWRITE:
      flags = O_RDWR;
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return HFILE_ERROR;
  }
  int fd = OpenRegularFile(path, flags);
  return fd < 0 ? HFILE_ERROR : fd;
}

HFILE _lcreat(LPCSTR path, int /*attribute*/) {
  // O_TRUNC empties a file that already exists, and the descriptor can be read as well as written.
  int fd = OpenRegularFile(path, O_RDWR | O_CREAT | O_TRUNC);
  return fd < 0 ? HFILE_ERROR : fd;
}

LONG _llseek(HFILE file, LONG offset, int origin) {
  int whence;
  switch (origin) {
    case FILE_BEGIN:
      whence = SEEK_SET;
      break;
    case FILE_CURRENT:
      whence = SEEK_CUR;
      break;
    case FILE_END:
      whence = SEEK_END;
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return HFILE_ERROR;
  }
  off_t at = ::lseek(file, offset, whence);
  if (at < 0) return FailWithErrno();
  if (at > LONG_MAX) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return HFILE_ERROR;
  }
  return static_cast<LONG>(at);
}

UINT _lread(HFILE file, LPVOID buffer, UINT bytes) {
  if (BadBuffer(buffer, bytes)) return static_cast<UINT>(HFILE_ERROR);
  long long n = ReadFully(file, buffer, bytes);
  return n < 0 ? static_cast<UINT>(HFILE_ERROR) : static_cast<UINT>(n);
}

LONG _hread(HFILE file, LPVOID buffer, LONG bytes) {
  if (BadBuffer(buffer, bytes)) return HFILE_ERROR;
  long long n = ReadFully(file, buffer, static_cast<std::size_t>(bytes));
  return n < 0 ? HFILE_ERROR : static_cast<LONG>(n);
}

UINT _lwrite(HFILE file, LPCSTR buffer, UINT bytes) {
  if (BadBuffer(buffer, bytes)) return static_cast<UINT>(HFILE_ERROR);
  long long n = WriteFully(file, buffer, bytes);
  return n < 0 ? static_cast<UINT>(HFILE_ERROR) : static_cast<UINT>(n);
}

LONG _hwrite(HFILE file, LPCSTR buffer, LONG bytes) {
  if (BadBuffer(buffer, bytes)) return HFILE_ERROR;
  long long n = WriteFully(file, buffer, static_cast<std::size_t>(bytes));
  return n < 0 ? HFILE_ERROR : static_cast<LONG>(n);
}

HFILE _lclose(HFILE file) {
  // An interrupted close counts as done: on Linux the descriptor is already released, and closing
  // it again could hit one another thread has just opened.
  if (::close(file) != 0 && errno != EINTR) return FailWithErrno();
  return 0;
}

DWORD GetFileAttributesA(LPCSTR path) {
  struct stat st {};
  if (path == nullptr || ::stat(path, &st) != 0) {
    kernel::SetLastErrorFromErrno(path == nullptr ? EINVAL : errno);
    return INVALID_FILE_ATTRIBUTES;
  }
  if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  if (!S_ISREG(st.st_mode)) return FILE_ATTRIBUTE_DEVICE;
  // Read-only means that no one has a write bit: mode 0444 is reported so, 0644 is not. It doesn't
  // tell whether this process may write.
  return (st.st_mode & 0222) == 0 ? FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_READONLY
                                  : FILE_ATTRIBUTE_NORMAL;
}

BOOL DeleteFileA(LPCSTR path) {
  if (path == nullptr || ::unlink(path) != 0) {
    kernel::SetLastErrorFromErrno(path == nullptr ? EINVAL : errno);
    return FALSE;
  }
  return TRUE;
}

HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD /*shareMode*/, void* /*security*/,
                   DWORD creation, DWORD /*flags*/, HANDLE /*templateFile*/) {
  int flags;
  const bool read = access & GENERIC_READ, write = access & GENERIC_WRITE;
  if (read && write) {
    flags = O_RDWR;
  } else if (write) {
    flags = O_WRONLY;
  } else {
    flags = O_RDONLY;  // includes access 0 (query only)
  }
  flags |= O_NONBLOCK;  // see OpenRegularFile
  bool existed = false;
  int fd = -1;
  switch (creation) {
    case CREATE_NEW:
      fd = OpenWithFlags(path, flags | O_CREAT | O_EXCL);
      break;
    case OPEN_EXISTING:
      fd = OpenWithFlags(path, flags);
      break;
    case TRUNCATE_EXISTING:
      if (!write) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
      }
      fd = OpenWithFlags(path, flags | O_TRUNC);
      break;
    case CREATE_ALWAYS:
    case OPEN_ALWAYS: {
      // Tell "opened" from "created": the classic call reports an existing file.
      int extra = creation == CREATE_ALWAYS ? O_TRUNC : 0;
      // Each round tries a plain open, then an exclusive create if the file is missing. EEXIST
      // from the create means someone else made the file in between, so the next round opens it;
      // eight rounds bound the contest if the file keeps appearing and vanishing.
      for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        fd = OpenWithFlags(path, flags | extra);
        if (fd >= 0) {
          existed = true;
          break;
        }
        if (errno != ENOENT) break;
        fd = OpenWithFlags(path, flags | O_CREAT | O_EXCL);
        if (fd < 0 && errno != EEXIST) break;
      }
      break;
    }
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
  }
  if (fd < 0) {
    kernel::SetLastErrorFromErrno(errno);
    return INVALID_HANDLE_VALUE;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  HANDLE handle = kernel::AddHandle(std::make_shared<kernel::FileObject>(fd));
  // Set last, and on success too: callers of CREATE_ALWAYS and OPEN_ALWAYS learn from it whether
  // the file was there before.
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

namespace {
std::shared_ptr<kernel::FileObject> FileOf(HANDLE handle) {
  // A handle to another kind of object fails the cast and is refused like an unknown one. The
  // shared pointer keeps the file object alive for the rest of the call.
  auto file = std::dynamic_pointer_cast<kernel::FileObject>(kernel::LookUpHandle(handle));
  if (!file) SetLastError(ERROR_INVALID_HANDLE);
  return file;
}
}  // namespace

BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD bytes, DWORD* bytesRead, void* overlapped) {
  if (bytesRead) *bytesRead = 0;
  auto file = FileOf(handle);
  if (!file) return FALSE;
  if (overlapped != nullptr || BadBuffer(buffer, bytes)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  long long n = ReadFully(file->fd(), buffer, bytes);
  if (n < 0) return FALSE;
  if (bytesRead) *bytesRead = static_cast<DWORD>(n);
  return TRUE;
}

DWORD SetFilePointer(HANDLE handle, LONG distance, LONG* distanceHigh, DWORD method) {
  auto file = FileOf(handle);
  if (!file) return INVALID_SET_FILE_POINTER;
  // With a high half the two words form one signed 64-bit distance, so the low word loses its own
  // sign: high 0 and low -1 move 4294967295 forward, while both at -1 move back 1. Without it, -1
  // alone moves back 1.
  long long move =
      distanceHigh
          ? static_cast<long long>(
                (static_cast<std::uint64_t>(static_cast<std::uint32_t>(*distanceHigh)) << 32) |
                static_cast<std::uint32_t>(distance))
          : distance;
  long long base;
  switch (method) {
    case FILE_BEGIN:
      base = 0;
      break;
    case FILE_CURRENT:
      base = ::lseek(file->fd(), 0, SEEK_CUR);
      break;
    case FILE_END: {
      struct stat st {};
      base = fstat(file->fd(), &st) == 0 ? st.st_size : -1;
      break;
    }
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_SET_FILE_POINTER;
  }
  if (base < 0) {
    kernel::SetLastErrorFromErrno(errno);
    return INVALID_SET_FILE_POINTER;
  }
  long long target = base + move;
  // Checked before moving, so a refused seek leaves the position where it was.
  if (target < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return INVALID_SET_FILE_POINTER;
  }
  // A caller without a high half can only receive 32 bits, and 0xFFFFFFFF is kept out because it
  // is the failure value.
  if (!distanceHigh && target > 0xFFFFFFFELL) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (::lseek(file->fd(), static_cast<off_t>(target), SEEK_SET) < 0) {
    kernel::SetLastErrorFromErrno(errno);
    return INVALID_SET_FILE_POINTER;
  }
  if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<std::uint64_t>(target) >> 32);
  // With a high half, a valid position may have 0xFFFFFFFF as its low word; the cleared error
  // tells it from a failure.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(target & 0xFFFFFFFFu);
}

DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer) {
  std::string cwd(256, '\0');
  while (::getcwd(cwd.data(), cwd.size()) == nullptr) {
    // ERANGE means the buffer is too small, so it doubles from 256 bytes; any other error, or a
    // buffer already past 1 MiB, ends the search.
    if (errno != ERANGE || cwd.size() > (1u << 20)) {
      kernel::SetLastErrorFromErrno(errno);
      return 0;
    }
    cwd.resize(cwd.size() * 2);
  }
  cwd.resize(std::strlen(cwd.c_str()));
  const DWORD length = static_cast<DWORD>(cwd.size());
  // Success returns the length without the terminator, a short or null buffer the size needed with
  // it: "/tmp" gives 5 for a 4-byte buffer and 4 for a 5-byte one.
  if (buffer == nullptr || bufferLength <= length) return length + 1;
  std::memcpy(buffer, cwd.c_str(), cwd.size() + 1);
  return length;
}

}  // namespace platform
