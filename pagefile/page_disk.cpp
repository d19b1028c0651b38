// A page file read whole by a program beside the book, with POSIX calls: the tools run without
// the platform's host, and read a page the way the book judges it (DecodePageFile).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "pagefile/page_file.h"

namespace {

// Far more than any page (a working page is 304678 bytes, a line drawing less); the format
// lets the pixels start anywhere, so a few times that is let in.
constexpr off_t kLargestPageFile = 4 * 1024 * 1024;

PAGE_READ OpenFailure(int error) {
  if (error == ENOENT || error == ENOTDIR) return PAGE_READ_MISSING;
  return PAGE_READ_UNREADABLE;
}

}  // namespace

PAGE_READ ReadPageFileFromDisk(const char* path, PAGE_FILE& page) {
  struct stat about;
  if (stat(path, &about) != 0) return OpenFailure(errno);
  if (!S_ISREG(about.st_mode)) return PAGE_READ_NOT_A_FILE;
  const int fd = open(path, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return OpenFailure(errno);
  struct stat opened;
  // What was opened is what was looked at: a name swapped for a special file meanwhile is not
  // read from.
  if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    close(fd);
    return PAGE_READ_NOT_A_FILE;
  }
  if (opened.st_size > kLargestPageFile) {
    close(fd);
    return PAGE_READ_NOT_A_PAGE;
  }
  std::vector<BYTE> bytes(static_cast<std::size_t>(opened.st_size));
  std::size_t have = 0;
  while (have < bytes.size()) {
    const ssize_t got = read(fd, bytes.data() + have, bytes.size() - have);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int error = errno;
      close(fd);
      return error == EISDIR ? PAGE_READ_NOT_A_FILE : PAGE_READ_UNREADABLE;
    }
    if (got == 0) break;  // shorter now than it was: judged as it is
    have += static_cast<std::size_t>(got);
  }
  close(fd);
  page.pixels.resize(PAGE_BYTES);
  if (!DecodePageFile(bytes.data(), have, page.header, page.info, page.pixels.data()))
    return PAGE_READ_NOT_A_PAGE;
  return PAGE_READ_OK;
}
