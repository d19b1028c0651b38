/*
 * Finds the book folder, lists the own pages in it and puts new ones there. addToBook makes the
 * folder, writes the bytes under a temporary name, lets the caller's check look at that file, then
 * goes round ownPages, nextOwnName and link() until a name is won. nextOwnName needs the sorted
 * order ownPages gives, because it takes the last element as the greatest name. Failures come back
 * as false or an empty string, with the reason in an out parameter.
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

#include "pages/pages.h"
#include "shell/shell.h"

namespace import {
namespace {

// A "cannot" of the catalogue naming the folder, with the system's reason.
std::string systemError(TEXT_ID cannot, const std::string& folder, int err) {
  return TextWith(cannot, {folder, std::strerror(err)});
}

// mkdir -p: every missing folder on the way, with the usual permissions less the umask.
bool makeFolders(const std::string& path, int* err) {
  // The index runs one past the last character so that the whole path is made as the final part:
  // "/a/b" gives "/a" at 2 and "/a/b" at 4. Starting at 1 skips the leading slash.
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at < path.size() && path[at] != '/') continue;
    const std::string part = path.substr(0, at);
    if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
      *err = errno;
      return false;
    }
  }
  // mkdir also says EEXIST for a plain file of that name, so only this stat tells whether the path
  // really ends in a folder.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    *err = ENOTDIR;
    return false;
  }
  return true;
}

// The book's own wildcards (FindFirstFileA's): '*' is any run of characters.
bool matchesOwnPage(const char* name) {
  const size_t n = std::strlen(name);
  return n >= 8 && n < 260 && std::strncmp(name, "own-", 4) == 0 &&
         std::strcmp(name + n - 4, ".pw7") == 0;
}

std::string ownName(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "own-%03d.pw7", number);
  return name;
}

bool writeAll(int fd, const std::vector<uint8_t>& bytes, int* err) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes sets no errno and would keep the loop going for ever, so it is reported
    // as a full disk.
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
  *error = Text(IDS_IMPORT_NO_BOOK_FOLDER);
  return "";
}

std::vector<std::string> ownPages(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) {
    if (!matchesOwnPage(entry->d_name)) continue;
    struct stat st {};
    // With flags 0 a symbolic link is followed: one to a folder is left out like the folder
    // itself, and a dangling one fails here.
    if (::fstatat(::dirfd(dir), entry->d_name, &st, 0) != 0 || S_ISDIR(st.st_mode)) continue;
    names.push_back(entry->d_name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());  // byte order, as the book sorts them
  if (names.size() > size_t(MAX_OWN_PAGES)) names.resize(size_t(MAX_OWN_PAGES));
  return names;
}

std::string nextOwnName(const std::vector<std::string>& pages, int after, std::string* error) {
  const std::string last = pages.empty() ? "" : pages.back();
  for (int number = after + 1; number <= MAX_OWN_PAGES; ++number) {
    const std::string name = ownName(number);
    // Names are compared as text, not as numbers: after own-1000.pw7 the first to pass is
    // own-101.pw7, since '.' sorts before '0' and own-100.pw7 therefore comes earlier.
    if (name > last) return name;
  }
  *error = TextWith(IDS_IMPORT_NO_NUMBER_LEFT,
                    {last.empty() ? ownName(MAX_OWN_PAGES) : last, ownName(MAX_OWN_PAGES)});
  return "";
}

std::vector<uint8_t> encodeOwnPage(const Page& page, const std::string& title) {
  // The whole 256-entry table is there, so the book can find the title in it.
  return artgen::encodePage(page, title.c_str());
}

std::string addToBook(const std::string& folder, const std::vector<uint8_t>& bytes,
                      const std::function<bool(const std::string& path)>& check,
                      std::string* error) {
  int err = 0;
  if (!makeFolders(folder, &err)) {
    *error = systemError(IDS_IMPORT_CANNOT_MAKE_FOLDER, folder, err);
    return "";
  }
  std::string temp = folder + "/.import-XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    *error = systemError(IDS_IMPORT_CANNOT_WRITE_FOLDER, folder, errno);
    return "";
  }
  // The umask can only be read by setting it, so it is put back at once. mkostemp made the file
  // 0600; a umask of 022 turns that into 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  bool ok = ::fchmod(fd, 0666 & ~mask) == 0 || (err = errno, false);
  ok = ok && writeAll(fd, bytes, &err) && (::fsync(fd) == 0 || (err = errno, false));
  // A failed close counts as a failed write, but an earlier error keeps its own errno.
  if (::close(fd) != 0 && ok) ok = false, err = errno;
  if (!ok) {
    ::unlink(temp.c_str());
    *error = systemError(IDS_IMPORT_CANNOT_WRITE_PAGE, folder, err);
    return "";
  }
  if (!check(temp)) {
    ::unlink(temp.c_str());
    *error = Text(IDS_IMPORT_DOES_NOT_READ_BACK);
    return "";
  }
  // link() never replaces a file: a name taken meanwhile (another import) is passed over.
  std::string placed;
  // Each lost name raises `after`, so the loop ends with a placed page or with no number left.
  for (int after = 0; placed.empty();) {
    const std::vector<std::string> pages = ownPages(folder);
    if (pages.size() >= size_t(MAX_OWN_PAGES)) {
      ::unlink(temp.c_str());
      *error = TextWith(IDS_IMPORT_BOOK_FULL, {std::to_string(MAX_OWN_PAGES)});
      return "";
    }
    const std::string name = nextOwnName(pages, after, error);
    if (name.empty()) {
      ::unlink(temp.c_str());
      return "";
    }
    const std::string path = folder + "/" + name;
    if (::link(temp.c_str(), path.c_str()) == 0) {
      placed = path;
    } else if (errno == EEXIST) {
      // Skips "own-"; atoi stops at the dot, so own-002.pw7 gives 2 and the search goes on at 3.
      after = std::atoi(name.c_str() + 4);  // taken by a folder or meanwhile: the next one
    } else {
      err = errno;
      ::unlink(temp.c_str());
      *error = systemError(IDS_IMPORT_CANNOT_ADD, folder, err);
      return "";
    }
  }
  ::unlink(temp.c_str());
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {  // the new name reaches the disk too
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return placed;
}

}  // namespace import
