/*
 * Finds the user's desktop folders and saves new files in full or not at all. A folder comes from
 * the environment, then from user-dirs.dirs, then from a fallback name under the home folder, and
 * is created and checked before its path is returned. Saving creates the file, hands its
 * descriptor to the caller's writer, then syncs and closes it, and a failure at any of these steps
 * but the close is reported in the error text.
 */
#include "platform/printing/user_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/commdlg.h"
#include "platform/words.h"

namespace platform::printing {
namespace {

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  return home && *home ? home : "";
}

// A line of user-dirs.dirs: XDG_PICTURES_DIR="$HOME/Pictures". Only absolute results count.
std::string FolderFromUserDirs(const std::string& key, const std::string& home) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string file =
      (config && *config ? std::string(config) : home + "/.config") + "/user-dirs.dirs";
  std::ifstream in(file);
  std::string line;
  const std::string start = key + "=\"";
  while (std::getline(in, line)) {
    // The size test keeps the opening quote from also passing as the closing one: a line that ends
    // right after KEY=" would otherwise give substr a length of -1.
    if (line.rfind(start, 0) != 0 || line.size() < start.size() + 1 || line.back() != '"') continue;
    std::string value = line.substr(start.size(), line.size() - start.size() - 1);
    // With home /home/ann, "$HOME/Pictures" loses its first five characters and becomes
    // "/home/ann/Pictures".
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    if (!value.empty() && value[0] == '/') return value;
  }
  return "";
}

}  // namespace

std::string UserFolder(const char* xdg_key, const char* fallback) {
  const std::string home = HomeFolder();
  std::string folder;
  if (const char* set = std::getenv(xdg_key); set && set[0] == '/') folder = set;
  // Past this point home is known to be non-empty whenever it is still needed, so the two lookups
  // below can build paths on it.
  if (folder.empty() && home.empty()) return "";
  if (folder.empty()) folder = FolderFromUserDirs(xdg_key, home);
  if (folder.empty()) folder = home + "/" + fallback;
  ::mkdir(folder.c_str(), 0755);  // fine when it exists already
  // The result of mkdir is ignored, so this check decides: a missing parent or a plain file of
  // that name both end in "".
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "";
  return folder;
}

DWORD UserFolderInto(const char* xdg_key, const char* fallback, char* buffer, DWORD size) {
  const std::string folder = UserFolder(xdg_key, fallback);
  // The extra byte is the terminator: a path of 7 characters needs a size of 8, and with 7 the
  // buffer is left untouched.
  if (folder.empty() || folder.size() + 1 > size) return 0;
  std::memcpy(buffer, folder.c_str(), folder.size() + 1);
  return static_cast<DWORD>(folder.size());
}

namespace {

int CreateNewFile(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

// Fills the new file `fd` at `path` and closes it; a file not written whole goes again.
bool FillNewFile(int fd, const std::string& path, const FileWriter& write, std::string& error) {
  const bool written = write(fd, error);
  const bool flushed = written && ::fsync(fd) == 0;
  // Saved before close, which may overwrite errno.
  const int flush_error = errno;
  ::close(fd);
  if (!written || !flushed) {
    // A message set by the writer is kept, and the errno text only fills in when there is none.
    if (error.empty()) error = WordText(Word::DiskRefusedFile, {std::strerror(flush_error)});
    ::unlink(path.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool SaveFileAt(const std::string& path, const FileWriter& write, std::string& error) {
  const int fd = CreateNewFile(path);
  if (fd < 0) {
    error = WordText(Word::NotSavedIn, {path, std::strerror(errno)});
    return false;
  }
  return FillNewFile(fd, path, write, error);
}

int WriteAll(int fd, const unsigned char* data, std::size_t length) {
  while (length > 0) {
    // A write may take fewer bytes than asked, so the loop moves on by what was taken and tries
    // the rest.
    const ssize_t n = ::write(fd, data, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += n;
    length -= static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace platform::printing

namespace platform {

DWORD GetDocumentsFolderA(LPSTR buffer, DWORD size) {
  return printing::UserFolderInto("XDG_DOCUMENTS_DIR", "Documents", buffer, size);
}

}  // namespace platform
