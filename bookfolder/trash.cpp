/*
 * Moves a file into a trash folder in two steps: a .trashinfo record is created under info/ to
 * claim a name, then the file is renamed into files/ under that name. The one-argument MoveToTrash
 * finds the home trash and hands over to the other, which checks the path, makes the folders,
 * compares the file systems and then tries names until one is free in both places. A failure after
 * the claim removes the record again, so a record stays only with a file that was moved. No state
 * is kept between calls.
 */
#include "bookfolder/trash.h"

#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "shell/shell.h"

namespace trash {
namespace {

std::string systemError(int err) {
  return std::strerror(err);
}

// mkdir for one folder, an existing folder being fine.
bool makeFolder(const std::string& path, mode_t mode, int* err) {
  // Trying mkdir first and looking afterwards also copes with a folder that another process makes
  // at the same moment. stat follows links, so a link to a folder counts as one.
  if (::mkdir(path.c_str(), mode) == 0) return true;
  struct stat st {};
  if (errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
  *err = errno == EEXIST ? ENOTDIR : errno;
  return false;
}

bool makeFolders(const std::string& path, int* err) {
  // Starts at 1 so that the leading '/' is not taken for a folder to make. For "/a/b" it makes
  // "/a" at 2 with 0777 (less the umask) and "/a/b" at 4 with 0700, so only the last folder is
  // private to its owner.
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at < path.size() && path[at] != '/') continue;
    if (!makeFolder(path.substr(0, at), at == path.size() ? 0700 : 0777, err)) return false;
  }
  return true;
}

bool writeAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    // A write interrupted by a signal before any byte went out is tried again; a short write goes
    // on from `done`.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

std::string baseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "own-001.pw7", then "own-001.2.pw7", "own-001.3.pw7", ...: the extension stays, so the file
// manager still knows the file when it shows the trash.
std::string candidate(const std::string& name, int n) {
  if (n == 1) return name;
  const size_t dot = name.find_last_of('.');
  // A dot in first place marks a hidden name, not an extension: ".notes" becomes ".notes.2", while
  // "a.tar.gz" becomes "a.tar.2.gz".
  const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  const std::string ext = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
  return stem + "." + std::to_string(n) + ext;
}

}  // namespace

std::string HomeTrash() {
  const char* data = std::getenv("XDG_DATA_HOME");
  // A relative value is ignored, as the XDG base directory rules ask, and HOME is tried next.
  if (data && data[0] == '/') return std::string(data) + "/Trash";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/share/Trash";
  return "";
}

std::string EscapePath(const std::string& path) {
  std::string out;
  // Unsigned, so that a byte above 0x7F prints as two hex digits: 0xC3 gives "%C3".
  for (unsigned char c : path) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
        std::strchr("-_.~/", c)) {
      out += char(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

Result MoveToTrash(const std::string& path) {
  const std::string folder = HomeTrash();
  if (folder.empty()) return {false, "", Text(IDS_IMPORT_NO_TRASH)};
  return MoveToTrash(path, folder);
}

Result MoveToTrash(const std::string& path, const std::string& trashFolder) {
  Result result;
  struct stat st {};
  if (path.empty() || path[0] != '/') {
    result.error = Text(IDS_IMPORT_PATH_NOT_ABSOLUTE);
    return result;
  }
  // lstat, not stat: a symbolic link is moved itself, even when its target is gone.
  if (::lstat(path.c_str(), &st) != 0) {
    result.error = systemError(errno);
    return result;
  }
  int err = 0;
  const std::string files = trashFolder + "/files", info = trashFolder + "/info";
  if (!makeFolders(trashFolder, &err) || !makeFolder(files, 0700, &err) ||
      !makeFolder(info, 0700, &err)) {
    result.error = TextWith(IDS_IMPORT_TRASH_UNUSABLE, {trashFolder, systemError(err)});
    return result;
  }
  struct stat trashSt {};
  // Compared before any record is made, so a file on another disk leaves info/ untouched, though
  // the trash folders have been made by then.
  if (::stat(files.c_str(), &trashSt) == 0 && trashSt.st_dev != st.st_dev) {
    result.error = TextWith(IDS_IMPORT_OTHER_DISK, {trashFolder});
    return result;
  }

  char date[32];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
  const std::string text =
      "[Trash Info]\nPath=" + EscapePath(path) + "\nDeletionDate=" + date + "\n";

  // The info file is made with O_EXCL: its name is the claim on the name in files/ too.
  const std::string name = baseName(path);
  // Starts with the file's own name, then counts from 2. The bound ends the search when every name
  // up to 9999 is taken.
  for (int n = 1; n < 10000; ++n) {
    const std::string trashName = candidate(name, n);
    const std::string infoPath = info + "/" + trashName + ".trashinfo";
    const int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      result.error = TextWith(IDS_IMPORT_TRASH_UNUSABLE, {trashFolder, systemError(errno)});
      return result;
    }
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    // Kept at once, because close and unlink may change errno.
    err = errno;
    ::close(fd);
    if (!written) {
      ::unlink(infoPath.c_str());
      result.error = TextWith(IDS_IMPORT_TRASH_UNUSABLE, {trashFolder, systemError(err)});
      return result;
    }
    // Never over a file in files/ (one there without its info file): its name is passed over.
    const std::string target = files + "/" + trashName;
    int moved = ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    if (moved != 0 && errno == EINVAL) {  // a file system without it
      struct stat there {};
      // Without the kernel's own check, lstat looks for the target first; a link that leads
      // nowhere counts as taken too. The comma expression sets errno so that both ways report a
      // taken name alike.
      moved = ::lstat(target.c_str(), &there) == 0 ? (errno = EEXIST, -1)
                                                   : ::rename(path.c_str(), target.c_str());
    }
    if (moved != 0 && errno == EEXIST) {
      ::unlink(infoPath.c_str());
      continue;
    }
    if (moved != 0) {
      err = errno;
      ::unlink(infoPath.c_str());
      // rename can still give EXDEV when the device numbers agree, for example between two mounts
      // of one file system.
      result.error = err == EXDEV ? TextWith(IDS_IMPORT_OTHER_DISK, {trashFolder})
                                  : TextWith(IDS_IMPORT_CANNOT_MOVE, {systemError(err)});
      return result;
    }
    result.moved = true;
    result.name = trashName;
    return result;
  }
  result.error = TextWith(IDS_IMPORT_TRASH_NO_NAME, {trashFolder});
  return result;
}

}  // namespace trash
