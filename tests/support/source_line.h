// Where a piece of the program's source stands, read from the source tree itself: what a
// message that names its file and line must say.
#pragma once

#include <string>

namespace book {

// The number (from 1) of the first line of `file` (relative to the source tree) that holds
// `needle`; 0 when none does.
unsigned SourceLineOf(const std::string& file, const std::string& needle);

}  // namespace book
