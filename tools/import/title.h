// The title a parent gives an own page on the command line (UTF-8), put into composed form and
// then made ready for the plate by the book's own rule (CheckOwnPageTitle), which the parent's
// corner asks too: trimmed, blank is no title, and a title the plate cannot letter is refused
// with the character that stands in the way.
#pragma once

#include <string>

namespace import {

struct Title {
  std::string text;   // UTF-8; "" for no title
  std::string error;  // why the title cannot be used, or ""
};
Title makeTitle(const std::string& utf8);

}  // namespace import
