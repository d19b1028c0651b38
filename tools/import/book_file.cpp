/*
 * Finds the book folder, lays out a page as a bitmap file in memory and puts those bytes into the
 * folder as a new numbered file. Adding runs in a fixed order: make the folder, write and sync a
 * temporary file, let the caller's check load it, then link it to a free number. A number is
 * claimed only by that last link, so a step that fails earlier uses up none.
 */
#include "tools/import/book_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pages/pages_internal.h"

namespace import {
namespace {

std::string systemError(const std::string& what, int err) {
  return what + " (" + std::strerror(err) + ")";
}

// mkdir -p: every missing folder on the way, with the usual permissions less the umask.
bool makeFolders(const std::string& path, int* err) {
  // For "/a/b" this makes "/a" and then "/a/b"; starting at 1 skips the leading slash.
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at < path.size() && path[at] != '/') continue;
    const std::string part = path.substr(0, at);
    if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
      *err = errno;
      return false;
    }
  }
  // EEXIST also comes back for a plain file, so the end of the path must still prove to be a
  // folder.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    *err = ENOTDIR;
    return false;
  }
  return true;
}

// The number after "own-" of the highest own page whose name is own-NNN.pw7.
int highestOwnNumber(const std::string& folder) {
  int highest = 0;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  while (const dirent* entry = ::readdir(dir)) {
    int number = 0;
    char rest[8] = {};
    // Both fields must match: "own-007.pw7" gives 7, while "own-1234.pw7" leaves "4.pw7" and is
    // passed over. The width 7 leaves room in rest for the closing zero.
    if (std::sscanf(entry->d_name, "own-%3d%7s", &number, rest) == 2 &&
        std::strcmp(rest, ".pw7") == 0)
      highest = std::max(highest, number);
  }
  ::closedir(dir);
  return highest;
}

bool writeAll(int fd, const std::vector<uint8_t>& bytes, int* err) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A short write just moves done on; a write of nothing counts as a full disk, or the loop
    // might never end.
    if (n <= 0) {
      *err = n < 0 ? errno : ENOSPC;
      return false;
    }
    done += size_t(n);
  }
  return true;
}

}  // namespace

std::string bookFolder(std::string* error) {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && data[0] == '/') return std::string(data) + "/paintwick";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/share/paintwick";
  *error = "cannot tell where the book folder is (neither XDG_DATA_HOME nor HOME is set)";
  return "";
}

std::vector<uint8_t> encodeOwnPage(const Page& page, const std::string& title) {
  const std::vector<uint8_t> rows = artgen::encodeRows(page);
  // The whole 256-entry table is there, so the loader can find the title in it; only entries
  // 0 (ink) and 1 (paper) are colours of a 1-bit picture.
  BITMAPFILEHEADER header{};
  PAGE_INFO info{};
  header.bfType = PAGE_MAGIC;
  header.bfOffBits = sizeof header + sizeof info;
  header.bfSize = header.bfOffBits + DWORD(rows.size());
  header.bfReserved1 = 1;  // clean: nothing coloured yet
  BITMAPINFOHEADER& bi = info.bmiHeader;
  bi.biSize = sizeof bi;
  bi.biWidth = PAGE_WIDTH;
  bi.biHeight = PAGE_HEIGHT;
  bi.biPlanes = 1;
  bi.biBitCount = 1;
  bi.biCompression = BI_RGB;
  bi.biSizeImage = DWORD(rows.size());
  bi.biXPelsPerMeter = bi.biYPelsPerMeter = 2835;  // 72 dots an inch
  bi.biClrUsed = bi.biClrImportant = 2;
  info.bmiColors[1] = {255, 255, 255, 0};
  // Has to come after entry 1 is set: the title's mark sits in the reserved bytes of entries 0 and
  // 1, and setting entry 1 clears its byte.
  if (!title.empty()) WritePageTitle(info, title.c_str());
  std::vector<uint8_t> bytes(header.bfSize);
  std::memcpy(bytes.data(), &header, sizeof header);
  std::memcpy(bytes.data() + sizeof header, &info, sizeof info);
  std::memcpy(bytes.data() + header.bfOffBits, rows.data(), rows.size());
  return bytes;
}

std::string addToBook(const std::string& folder, const std::vector<uint8_t>& bytes,
                      const std::function<bool(const std::string& path)>& check,
                      std::string* error) {
  int err = 0;
  if (!makeFolders(folder, &err)) {
    *error = systemError("cannot make the book folder " + folder, err);
    return "";
  }
  std::string temp = folder + "/.import-XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    *error = systemError("cannot write into the book folder " + folder, errno);
    return "";
  }
  // umask() can be read only by setting it, so it is put straight back. mkostemp() makes the file
  // with mode 0600, and the linked page keeps this file's mode, hence the fchmod().
  const mode_t mask = ::umask(0);
  ::umask(mask);
  bool ok = ::fchmod(fd, 0666 & ~mask) == 0 || (err = errno, false);
  ok = ok && writeAll(fd, bytes, &err) && (::fsync(fd) == 0 || (err = errno, false));
  // close() runs even after a failure, but its error counts only if nothing failed before, so err
  // keeps the first cause.
  if (::close(fd) != 0 && ok) ok = false, err = errno;
  if (!ok) {
    ::unlink(temp.c_str());
    *error = systemError("cannot write the page into " + folder, err);
    return "";
  }
  if (!check(temp)) {
    ::unlink(temp.c_str());
    *error = "the page written does not load again; nothing was added";
    return "";
  }
  // link() never replaces a file: a name taken meanwhile (another import) is passed over.
  std::string placed;
  const int first = highestOwnNumber(folder) + 1;
  for (int n = 0; n < MAX_OWN_PAGES && placed.empty(); ++n) {
    // With 7 as the highest number the tries run 8, 9 and so on up to MAX_OWN_PAGES, then from 1,
    // so gaps are used before the book counts as full.
    const int number = (first - 1 + n) % MAX_OWN_PAGES + 1;
    char name[32];
    std::snprintf(name, sizeof name, "/own-%03d.pw7", number);
    const std::string path = folder + name;
    if (::link(temp.c_str(), path.c_str()) == 0) {
      placed = path;
    } else if (errno != EEXIST) {
      err = errno;
      break;
    }
  }
  ::unlink(temp.c_str());
  // err is still 0 here when every number was merely taken, which tells a full book from a failed
  // link().
  if (placed.empty()) {
    *error = err ? systemError("cannot add the page to " + folder, err)
                 : "the book already holds " + std::to_string(MAX_OWN_PAGES) + " own pages";
    return "";
  }
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {  // the new name reaches the disk too
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return placed;
}

}  // namespace import
