// What the print destinations that write files share: the user's own folders, and a new file
// written exactly where the program says, never replacing one already present.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "platform/types.h"

namespace platform::printing {

// The folder the desktop names by `xdg_key` (say "XDG_PICTURES_DIR"): that environment variable,
// then the line of $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config), else ~/`fallback`.
// Created when missing; "" when there is no home folder or the name is not a folder.
std::string UserFolder(const char* xdg_key, const char* fallback);
// The same into `buffer` of `size` bytes, for the Get...FolderA calls: its length, or 0 when
// there is none or it does not fit.
DWORD UserFolderInto(const char* xdg_key, const char* fallback, char* buffer, DWORD size);

using FileWriter = std::function<bool(int fd, std::string& error)>;

// Writes the new file `path`, exactly there: created exclusively (whatever stands at `path`
// already, a file, a folder or a link, makes it fail and stays as it is), filled by `write`,
// and on the disk (fsync) before it counts. A file that was not written whole is removed again.
// On failure `error` says why in a parent's words.
bool SaveFileAt(const std::string& path, const FileWriter& write, std::string& error);

// Writes all `length` bytes to `fd`, through interruptions: 0, or the errno that stopped it.
int WriteAll(int fd, const unsigned char* data, std::size_t length);

}  // namespace platform::printing
