/*
 * Turns a list of page names into text with one name a line, and applies such a text to the names
 * found in a folder. On the way in, the text that ReadOwnPageOrder returns is what OrderOwnPages
 * merges with the found names; on the way out, WriteOwnPageOrder saves what OwnPageOrderText
 * builds. The functions share no state, and an empty text simply means name order.
 */
#include "bookfolder/own_page_order.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>

std::vector<std::string> OrderOwnPages(std::vector<std::string> pages,
                                       const std::string& orderText) {
  // Sorted first, because the last loop appends the unnamed pages in the order they stand here.
  std::sort(pages.begin(), pages.end());
  const std::set<std::string> present(pages.begin(), pages.end());
  std::vector<std::string> ordered;
  std::set<std::string> placed;
  std::size_t at = 0;
  while (at < orderText.size()) {
    std::size_t end = orderText.find('\n', at);
    if (end == std::string::npos) end = orderText.size();
    std::string name = orderText.substr(at, end - at);
    if (!name.empty() && name.back() == '\r') name.pop_back();  // a file edited elsewhere
    // The insert reports false for a name already placed, so a repeated line keeps its first
    // position. With pages a, b, c and the text "c\nx\nc\na\n", c and a are placed here, and the
    // loop below adds b: c, a, b.
    if (present.count(name) && placed.insert(name).second) ordered.push_back(name);
    at = end + 1;
  }
  for (const std::string& name : pages)
    if (!placed.count(name)) ordered.push_back(name);
  return ordered;
}

std::string OwnPageOrderText(const std::vector<std::string>& pages) {
  std::string text;
  for (const std::string& name : pages) text += name + "\n";
  return text;
}

std::string ReadOwnPageOrder(const std::string& folder) {
  const std::string path = folder + "/" + OWN_PAGE_ORDER_FILE;
  // O_NONBLOCK lets the open of a FIFO without a writer return at once; fstat then sorts out what
  // was opened, on the descriptor itself rather than on the path again.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return "";
  struct stat st {};
  std::string text;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    char buffer[4096];
    while (text.size() < std::size_t(OWN_PAGE_ORDER_MAX_BYTES)) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      text.append(buffer, std::size_t(n));
    }
    // The last read can carry the text past the limit, as the loop tests the size only before each
    // read.
    if (text.size() > std::size_t(OWN_PAGE_ORDER_MAX_BYTES)) text.resize(OWN_PAGE_ORDER_MAX_BYTES);
  }
  ::close(fd);
  return text;
}

int WriteOwnPageOrder(const std::string& folder, const std::vector<std::string>& pages,
                      std::string* error) {
  const std::string path = folder + "/" + OWN_PAGE_ORDER_FILE;
  std::string temporary = path + ".XXXXXX";
  // The temporary lies in the same folder, hence on the same file system, which rename needs.
  // mkstemp fills in the X's in place, so `temporary` then holds the real name.
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    *error = std::strerror(errno);
    return 0;
  }
  const std::string text = OwnPageOrderText(pages);
  std::size_t done = 0;
  int failure = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failure = n < 0 ? errno : ENOSPC;
      break;
    }
    done += std::size_t(n);
  }
  // Synced before the rename, so that the new name does not come to stand for data not yet on the
  // disk. The first failure is the one kept.
  if (!failure && ::fsync(fd) != 0) failure = errno;
  if (::close(fd) != 0 && !failure) failure = errno;
  // The new order takes the old one's place whole; a link there is replaced, never followed.
  if (!failure && ::rename(temporary.c_str(), path.c_str()) != 0) failure = errno;
  if (failure) {
    ::unlink(temporary.c_str());
    *error = std::strerror(failure);
    return 0;
  }
  return 1;
}
