// FindFirstFileA, FindNextFileA, FindClose over one reading of the folder.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/kernel_internal.h"

namespace platform {
namespace {

// Holds the complete result of one search, so stepping through it never goes back to the folder.
// The position is kept here too, so two searches over the same pattern advance independently.
class FindObject final : public kernel::KernelObject {
 public:
  explicit FindObject(std::vector<WIN32_FIND_DATAA> found) : found_(std::move(found)) {}
  // Nothing to release: the list is freed with the last shared_ptr to this object.
  bool Close() override { return true; }
  // The next entry, or nullptr at the end.
  const WIN32_FIND_DATAA* Next() { return next_ < found_.size() ? &found_[next_++] : nullptr; }

 private:
  std::vector<WIN32_FIND_DATAA> found_;
  std::size_t next_ = 0;
};

// The classic wildcards only: * is any run of characters, ? any one character.
bool Matches(const char* pattern, const char* name) {
  // The place to fall back to after a mismatch: the latest star, and the name position where its
  // run currently ends. With "*.pw7" and "a.b.pw7", the first dot matches, "p" then fails against
  // "b", and the star's run grows until the second dot fits.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name) {
    // Tested before the literal comparison, or a star in the name would use up the pattern's star
    // as one plain character.
    if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (*pattern == '?' || *pattern == *name) {
      ++pattern;
      ++name;
    } else if (star) {
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}

std::vector<WIN32_FIND_DATAA> ReadFolder(const std::string& folder, const char* pattern,
                                         int* error) {
  std::vector<WIN32_FIND_DATAA> found;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) {
    *error = errno;
    return found;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    // A name needs room for its terminator; one that does not fit is left out, not cut short.
    if (std::strlen(name) >= sizeof WIN32_FIND_DATAA{}.cFileName || !Matches(pattern, name))
      continue;
    WIN32_FIND_DATAA data{};
    std::memcpy(data.cFileName, name, std::strlen(name) + 1);
    struct stat st {};
    // Flags of 0 follow symbolic links, so a link to a folder is reported as a directory and a
    // dangling link is skipped.
    if (::fstatat(::dirfd(dir), name, &st, 0) != 0) continue;  // gone since it was listed
    data.dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    // Split into two 32-bit halves: 5368709120 bytes give high 1 and low 1073741824.
    const auto size = static_cast<std::uint64_t>(st.st_size);
    data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    found.push_back(data);
  }
  ::closedir(dir);
  *error = found.empty() ? ENOENT : 0;
  return found;
}

}  // namespace

HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* found) {
  if (!pattern || !found || !*pattern) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const char* slash = std::strrchr(pattern, '/');
  // Only the part after the last slash may hold wildcards. "/tmp/a*" searches "/tmp", "/a*" keeps
  // the one-character root, and "a*" searches the current directory.
  const std::string folder =
      slash ? std::string(pattern, slash == pattern ? 1 : slash - pattern) : std::string(".");
  const char* last = slash ? slash + 1 : pattern;
  int error = 0;
  auto search = std::make_shared<FindObject>(ReadFolder(folder, last, &error));
  const WIN32_FIND_DATAA* first = search->Next();
  // No handle exists yet at this point, so a failed search leaves the caller nothing to close.
  if (!first) {
    kernel::SetLastErrorFromErrno(error);
    return INVALID_HANDLE_VALUE;
  }
  *found = *first;
  HANDLE handle = kernel::AddHandle(search);
  SetLastError(ERROR_SUCCESS);
  return handle;
}

BOOL FindNextFileA(HANDLE handle, WIN32_FIND_DATAA* found) {
  auto search = std::dynamic_pointer_cast<FindObject>(kernel::LookUpHandle(handle));
  if (!search || !found) {
    SetLastError(search ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const WIN32_FIND_DATAA* next = search->Next();
  if (!next) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *found = *next;
  return TRUE;
}

BOOL FindClose(HANDLE handle) {
  // The type is checked before removal, so a handle to another kind of object is refused and stays
  // open.
  auto search = std::dynamic_pointer_cast<FindObject>(kernel::LookUpHandle(handle));
  if (!search) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  kernel::RemoveHandle(handle);
  return TRUE;
}

}  // namespace platform
