// Saves that replace a file whole: the new content goes to a temporary file beside the file and
// replaces it in one rename, so a crash, a kill or a full disk at any moment leaves either the
// old file or the new one. Where the folder takes no new files (a shared folder whose files the
// user may still write), or the file belongs to another user, the content is written in place
// instead, as a plain overwrite would.
#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "platform/kernel/kernel_internal.h"

namespace platform {
namespace {

constexpr int kMaxLinkHops = 40;  // as the kernel's own limit for a path
constexpr std::size_t kSuffixLength = 6;
constexpr const char* kTempEnding = ".tmp";

struct Save {
  std::string target;  // the file that gets the content (links resolved)
  std::string temp;    // empty when the content goes into the target in place
};

std::mutex g_savesMutex;
// Never destroyed: a save may still be finished while the process ends.
std::map<int, Save>& Saves() {
  static auto* saves = new std::map<int, Save>;
  return *saves;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a chain of symbolic links ends at (the path itself when it is no link or does not
// exist yet); empty (errno set) for a loop.
std::string ResolveLinks(std::string path) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n < 0) return path;
    link.resize(static_cast<std::size_t>(n));
    path = link.front() == '/' ? link : FolderOf(path) + "/" + link;
  }
  errno = ELOOP;
  return {};
}

bool IsSuffixCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::string RandomSuffix() {
  static constexpr char kAlphabet[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[kSuffixLength];
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    // Without the kernel's generator the exclusive create still keeps names apart.
    const unsigned long seed = static_cast<unsigned long>(::time(nullptr)) ^
                               static_cast<unsigned long>(::getpid()) * 2654435761u;
    for (std::size_t i = 0; i < sizeof bytes; ++i) {
      bytes[i] = static_cast<unsigned char>(seed >> (i * 5));
    }
  }
  std::string suffix;
  for (unsigned char b : bytes) suffix += kAlphabet[b % (sizeof kAlphabet - 1)];
  return suffix;
}

// "<name>.XXXXXX.tmp", and the "<name>.tmp" that earlier versions of the book left.
bool IsOurTempName(const std::string& entry, const std::string& name) {
  if (entry == name + kTempEnding) return true;
  const std::size_t ending = std::char_traits<char>::length(kTempEnding);
  if (entry.size() != name.size() + 1 + kSuffixLength + ending) return false;
  if (entry.compare(0, name.size(), name) != 0 || entry[name.size()] != '.') return false;
  if (entry.compare(entry.size() - ending, ending, kTempEnding) != 0) return false;
  for (std::size_t i = 0; i < kSuffixLength; ++i) {
    if (!IsSuffixCharacter(entry[name.size() + 1 + i])) return false;
  }
  return true;
}

// fsync, or the test hook's fault when one is due.
bool Flush(int fd) {
  if (kernel::FileFaultDue()) return !kernel::StrikeFileFault();
  if (::fsync(fd) != 0) {
    kernel::SetLastErrorFromErrno(errno);
    return false;
  }
  return true;
}

// Makes a rename durable. Some file systems refuse to sync a folder; that does not undo the
// rename, so it is not a failure.
void SyncFolder(const std::string& folder) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);
  ::close(dir);
}

HFILE Register(int fd, Save save) {
  std::lock_guard lock(g_savesMutex);
  Saves()[fd] = std::move(save);
  return fd;
}

bool TakeSave(int fd, Save& save) {
  std::lock_guard lock(g_savesMutex);
  auto it = Saves().find(fd);
  if (it == Saves().end()) return false;
  save = std::move(it->second);
  Saves().erase(it);
  return true;
}

bool FolderRefusesNewFiles(int err) {
  return err == EACCES || err == EPERM || err == EROFS;
}

}  // namespace

HFILE CreateSaveFileA(LPCSTR path) {
  if (path == nullptr || *path == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return HFILE_ERROR;
  }
  const std::string target = ResolveLinks(path);
  if (target.empty()) {
    kernel::SetLastErrorFromErrno(errno);
    return HFILE_ERROR;
  }
  // Opening the file for writing asks the kernel itself whether this user may write it; the
  // open also gives the mode and owner the new content keeps.
  int existing;
  do {
    existing = ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  } while (existing < 0 && errno == EINTR);
  struct stat st {};
  if (existing >= 0) {
    // Without any write bit the file was made read-only on purpose: root, whom the kernel lets
    // write it, leaves it alone too.
    if (::fstat(existing, &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0) {
      ::close(existing);
      SetLastError(ERROR_ACCESS_DENIED);
      return HFILE_ERROR;
    }
    ::fcntl(existing, F_SETFL, ::fcntl(existing, F_GETFL) & ~O_NONBLOCK);
  } else if (errno != ENOENT) {
    // ENXIO: a FIFO without a reader; ELOOP: a link put in its place since it was resolved.
    const int err = errno;
    if (err == ENXIO || err == ELOOP) {
      SetLastError(ERROR_ACCESS_DENIED);
    } else {
      kernel::SetLastErrorFromErrno(err);
    }
    return HFILE_ERROR;
  }

  // A file of another user's (a parent's page in a shared folder) is written in place: a new
  // file would change hands, and a sticky folder refuses to rename over it anyway.
  if (existing >= 0 && ::geteuid() != 0 && st.st_uid != ::geteuid()) {
    return Register(existing, {target, {}});
  }
  // O_EXCL never opens what is already there, a planted link included.
  const mode_t mode = existing >= 0 ? (st.st_mode & 0777) : 0666;
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = target + "." + RandomSuffix() + kTempEnding;
    fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST && errno != EINTR) break;
  }
  if (fd >= 0) {
    if (existing >= 0) {
      // The umask must not narrow the file's own bits; the owner carries over where we may
      // (only root can give a file away, and the user's own file keeps the user anyway).
      ::fchmod(fd, mode);
      (void)!::fchown(fd, st.st_uid, st.st_gid);
      ::close(existing);
    }
    return Register(fd, {target, temp});
  }
  const int err = errno;
  if (existing >= 0 && FolderRefusesNewFiles(err)) return Register(existing, {target, {}});
  if (existing >= 0) ::close(existing);
  kernel::SetLastErrorFromErrno(err);
  return HFILE_ERROR;
}

BOOL CommitSaveFile(HFILE file) {
  Save save;
  if (!TakeSave(file, save)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  bool ok = true;
  if (save.temp.empty()) {
    // In place the file may have been longer than its new content.
    const off_t end = ::lseek(file, 0, SEEK_CUR);
    if (end < 0 || ::ftruncate(file, end) != 0) {
      kernel::SetLastErrorFromErrno(errno);
      ok = false;
    }
  }
  if (ok) ok = Flush(file);
  if (::close(file) != 0 && ok && errno != EINTR) {
    kernel::SetLastErrorFromErrno(errno);
    ok = false;
  }
  if (save.temp.empty()) return ok ? TRUE : FALSE;
  if (ok && ::rename(save.temp.c_str(), save.target.c_str()) != 0) {
    kernel::SetLastErrorFromErrno(errno);
    ok = false;
  }
  if (!ok) {
    const DWORD error = GetLastError();
    ::unlink(save.temp.c_str());
    SetLastError(error);
    return FALSE;
  }
  SyncFolder(FolderOf(save.target));
  return TRUE;
}

void AbandonSaveFile(HFILE file) {
  Save save;
  const bool known = TakeSave(file, save);
  ::close(file);
  if (known && !save.temp.empty()) ::unlink(save.temp.c_str());
}

int RemoveStaleSaveFilesA(LPCSTR path) {
  if (path == nullptr || *path == '\0') return 0;
  std::set<std::string> files{path};
  const std::string target = ResolveLinks(path);
  if (!target.empty()) files.insert(target);
  int removed = 0;
  for (const std::string& file : files) {
    DIR* dir = ::opendir(FolderOf(file).c_str());
    if (dir == nullptr) continue;
    const std::string name = NameOf(file);
    while (const dirent* entry = ::readdir(dir)) {
      // unlinkat removes a link itself, never what it points at, and refuses folders.
      if (IsOurTempName(entry->d_name, name) && ::unlinkat(::dirfd(dir), entry->d_name, 0) == 0) {
        ++removed;
      }
    }
    ::closedir(dir);
  }
  return removed;
}

}  // namespace platform
