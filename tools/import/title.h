// The title a parent gives an own page on the command line (UTF-8), made into the book's text:
// put into composed form, trimmed of white space at both ends; an empty or blank title is no
// title (the book then shows "My Own Page"). A title the book cannot letter is refused with the
// character that stands in the way.
#pragma once

#include <string>

namespace import {

struct Title {
  std::string text;   // in the book's 8-bit text (book_text.h); "" for no title
  std::string error;  // why the title cannot be used, or ""
};
Title makeTitle(const std::string& utf8);

}  // namespace import
