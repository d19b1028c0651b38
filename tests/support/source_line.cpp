/*
 * Searches a file under PW_SOURCE_ROOT line by line for plain text; a file that cannot be opened
 * yields 0 too.
 */
#include "tests/support/source_line.h"

#include <fstream>

namespace book {

unsigned SourceLineOf(const std::string& file, const std::string& needle) {
  std::ifstream in(std::string(PW_SOURCE_ROOT) + "/" + file);
  std::string line;
  for (unsigned number = 1; std::getline(in, line); ++number)
    if (line.find(needle) != std::string::npos) return number;
  return 0;
}

}  // namespace book
