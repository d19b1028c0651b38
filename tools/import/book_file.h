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

// `title` is UTF-8 text the book can letter (title.h), or "" for none.
std::vector<uint8_t> encodeOwnPage(const Page& page, const std::string& title);

// The own pages of the book as the book finds them: the names own-*.pw7 in the folder that
// are not folders, in byte order (the ring's order after the six pages), at most
// MAX_OWN_PAGES of them (the book shows no more).
std::vector<std::string> ownPages(const std::string& folder);

// The name a new page gets: the lowest own-NNN.pw7 (NNN from 001 to 999) that comes after every
// own page there is in the ring's order, so the new page is always the last; "" when there is
// none (own-999.pw7 there, or a name that comes after it), with `error` telling why.
std::string nextOwnName(const std::vector<std::string>& pages, int after, std::string* error);

// Adds the page as the next own page (nextOwnName). The file is written whole under a hidden
// temporary name, reaches the disk, is checked by `check`, and only then appears under its
// name, which never replaces a file (a name taken meanwhile is passed over for the next), so a
// failure anywhere leaves nothing behind. Returns the path, or "" with `error` set.
std::string addToBook(const std::string& folder, const std::vector<uint8_t>& bytes,
                      const std::function<bool(const std::string& path)>& check,
                      std::string* error);

}  // namespace import
