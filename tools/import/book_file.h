// The parent's own page as a file of the book: a 1-bit line drawing with clean mark 1 and its
// title, put into the book folder under a name of its own, never over another file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/import/line_art.h"

namespace import {

// $XDG_DATA_HOME/paintwick, or ~/.local/share/paintwick when that is unset or not absolute;
// "" with `error` set when neither can be told.
std::string bookFolder(std::string* error);

// `title` is 8-bit text (Latin-1) the book can draw, or "" for none.
std::vector<uint8_t> encodeOwnPage(const Page& page, const std::string& title);

// The next own-NNN.pw7 after the highest there is. The file is written whole under a hidden
// temporary name, reaches the disk, is checked by `check`, and only then appears under its
// name, so a failure anywhere leaves nothing behind. Returns the path, or "" with `error` set.
std::string addToBook(const std::string& folder, const std::vector<uint8_t>& bytes,
                      const std::function<bool(const std::string& path)>& check,
                      std::string* error);

}  // namespace import
