// Where the print destinations that write files put them: the user's own folders, and new files
// there that never replace one already present.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace platform::printing {

// The folder the desktop names by `xdg_key` (say "XDG_PICTURES_DIR"): that environment variable,
// then the line of $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config), else ~/`fallback`.
// Created when missing; "" when there is no home folder or the name is not a folder.
std::string UserFolder(const char* xdg_key, const char* fallback);

// A name a document title can safely take as a file name: valid UTF-8 (8-bit text is taken as
// Latin-1), no folder separators or control characters, no leading dot, never empty.
std::string FileStemFor(const std::string& title);

// Writes a new file `folder`/`stem``extension` (" (2)", " (3)", ... after the stem while the
// name is taken, up to `maxNumber`): created exclusively, never through a link, filled by
// `write`, and on the disk (fsync) before it counts. A file that was not written whole is
// removed again. On failure `error` says why in a parent's words (when every number is taken
// too: that there are too many files of the name).
inline constexpr long kMaxNameNumber = 1000000;
using FileWriter = std::function<bool(int fd, std::string& error)>;
bool SaveNewFile(const std::string& folder, const std::string& stem, const std::string& extension,
                 const FileWriter& write, std::string& path, std::string& error,
                 long maxNumber = kMaxNameNumber);

// Writes the new file `path`, exactly there: created exclusively (whatever stands at `path`
// already, a file, a folder or a link, makes it fail and stays as it is), filled by `write`,
// and on the disk (fsync) before it counts. A file that was not written whole is removed again.
// On failure `error` says why in a parent's words.
bool SaveFileAt(const std::string& path, const FileWriter& write, std::string& error);

// The local time now in strftime's `format`, for file names ("%Y-%m-%d").
std::string LocalTimeText(const char* format);

// Writes all `length` bytes to `fd`, through interruptions: 0, or the errno that stopped it.
int WriteAll(int fd, const unsigned char* data, std::size_t length);

}  // namespace platform::printing
