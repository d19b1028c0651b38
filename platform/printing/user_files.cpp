#include "platform/printing/user_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

#include "platform/core/utf8.h"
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
    if (line.rfind(start, 0) != 0 || line.size() < start.size() + 1 || line.back() != '"') continue;
    std::string value = line.substr(start.size(), line.size() - start.size() - 1);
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
  if (folder.empty() && home.empty()) return "";
  if (folder.empty()) folder = FolderFromUserDirs(xdg_key, home);
  if (folder.empty()) folder = home + "/" + fallback;
  ::mkdir(folder.c_str(), 0755);  // fine when it exists already
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "";
  return folder;
}

namespace {

// Titles come as UTF-8 or as the program's 8-bit (Latin-1) text; file names on Linux desktops
// are UTF-8, so 8-bit text is converted. Latin-1 text that is also valid UTF-8 needs two
// letters in a row such as "Ã©", which no title of a child's page holds. Valid means strictly so
// (no surrogate, overlong form or code past U+10FFFF), as a desktop's file manager reads names.
bool IsUtf8(const std::string& text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (int i = 0; i < int(text.size());)
    if (core::NextUtf8(bytes, int(text.size()), i) < 0) return false;
  return true;
}

std::string Utf8Of(const std::string& text) {
  if (IsUtf8(text)) return text;
  std::string utf8;
  for (unsigned char c : text) {
    if (c < 0x80) {
      utf8 += char(c);
    } else {
      utf8 += char(0xC0 | c >> 6);
      utf8 += char(0x80 | (c & 0x3F));
    }
  }
  return utf8;
}

}  // namespace

namespace {

std::string CleanStem(const std::string& title) {
  std::string stem;
  for (unsigned char c : Utf8Of(title)) stem += (c < 0x20 || c == 0x7F || c == '/') ? ' ' : char(c);
  const std::size_t first = stem.find_first_not_of(" .");
  stem = first == std::string::npos ? "" : stem.substr(first);
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  return stem;
}

}  // namespace

std::string FileStemFor(const std::string& title) {
  // The word for an untitled page is a translation, held to the same as any title.
  for (const std::string& stem : {CleanStem(title), CleanStem(WordText(Word::PageFileStem))})
    if (!stem.empty()) return stem;
  return "Paintwick";
}

namespace {

int CreateNewFile(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

// Fills the new file `fd` at `path` and closes it; a file not written whole goes again.
bool FillNewFile(int fd, const std::string& path, const FileWriter& write, std::string& error) {
  const bool written = write(fd, error);
  const bool flushed = written && ::fsync(fd) == 0;
  const int flush_error = errno;
  ::close(fd);
  if (!written || !flushed) {
    if (error.empty()) error = WordText(Word::DiskRefusedFile, {std::strerror(flush_error)});
    ::unlink(path.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool SaveNewFile(const std::string& folder, const std::string& stem, const std::string& extension,
                 const FileWriter& write, std::string& path, std::string& error, long maxNumber) {
  int fd = -1;
  for (long n = 1; n <= maxNumber && fd < 0; ++n) {
    path = folder + "/" + stem + (n > 1 ? " (" + std::to_string(n) + ")" : "") + extension;
    fd = CreateNewFile(path);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0 && errno == EEXIST) {
    error = WordText(Word::TooManyFiles, {stem, folder});
    return false;
  }
  if (fd < 0) {
    error = WordText(Word::NotSavedIn, {folder, std::strerror(errno)});
    return false;
  }
  return FillNewFile(fd, path, write, error);
}

bool SaveFileAt(const std::string& path, const FileWriter& write, std::string& error) {
  const int fd = CreateNewFile(path);
  if (fd < 0) {
    error = WordText(Word::NotSavedIn, {path, std::strerror(errno)});
    return false;
  }
  return FillNewFile(fd, path, write, error);
}

std::string LocalTimeText(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char text[64] = {};
  if (!localtime_r(&now, &local) || std::strftime(text, sizeof text, format, &local) == 0)
    return "";
  return text;
}

int WriteAll(int fd, const unsigned char* data, std::size_t length) {
  while (length > 0) {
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
