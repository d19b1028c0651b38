// Moving a file to the desktop's trash, by the freedesktop.org trash rules: the
// home trash $XDG_DATA_HOME/Trash (~/.local/share/Trash), the file under files/ and beside it
// under info/ a NAME.trashinfo telling where it came from and when, so that the file manager's
// trash can put it back. Needs only POSIX and the book's texts (its errors are in the book's
// language), so that any part of Paintwick (the import tool, the book's own pages) can use it.
#pragma once

#include <string>

namespace trash {

// The home trash folder, or "" when neither XDG_DATA_HOME nor HOME tells where it is.
std::string HomeTrash();

struct Result {
  bool moved = false;
  std::string name;   // the name it has in the trash's files/ (the file's own, or one made unique)
  std::string error;  // why it was not moved; the file is then where it was
};

// Moves `path` (a file or a symbolic link, given absolute) into the home trash. The trash and
// its folders are made when missing (the trash itself only for its owner). The info file is
// written first and taken away again when the move fails. The file must be on the same file
// system as the trash: one on another is left in place (and the error says so), never copied.
Result MoveToTrash(const std::string& path);
// The same into the trash at `trashFolder`, for tests and for a caller that knows its trash.
Result MoveToTrash(const std::string& path, const std::string& trashFolder);

// The Path= value of a .trashinfo: the path with each byte outside the unreserved characters
// and '/' written as %XX.
std::string EscapePath(const std::string& path);

}  // namespace trash
