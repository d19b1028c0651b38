// The title a parent gives an own page on the command line (UTF-8), made ready for the plate:
// put into composed form and trimmed of white space at both ends; an empty or blank title is
// no title (the book then shows "My Own Page"). A title the book cannot letter is refused with
// the character that stands in the way: a control character, a combining mark left over, a
// letter of a script written right to left (the plate letters left to right only), or one the
// book's lettering (Liberation Sans Bold) has no glyph for.
#pragma once

#include <string>

namespace import {

struct Title {
  std::string text;   // UTF-8; "" for no title
  std::string error;  // why the title cannot be used, or ""
};
Title makeTitle(const std::string& utf8);

}  // namespace import
