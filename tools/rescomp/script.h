// The resource script: one resource a line, `TYPE NAME-OR-ID FILE [hotspot X Y]`, ranges
// `FIRST..LAST` whose FILE holds %d for the id, and `STRING ID [CONSTANT] "text"`, CONSTANT
// being the name the program's code knows the string by. Parsing expands ranges into one item
// per id; any fault is reported with the line it was found on.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace rescomp {

struct Item {
  std::string type;      // BITMAP, WAVE, CURSOR, ICON or STRING
  std::string name;      // empty for an integer id
  std::uint16_t id = 0;  // when name is empty
  std::string file;      // relative to the art folder; empty for STRING
  std::string text;      // STRING only
  std::string constant;  // STRING only: the id's name in the program's code; may be empty
  std::uint16_t hotX = 0;
  std::uint16_t hotY = 0;
  int line = 0;
};

struct ScriptError : std::runtime_error {
  ScriptError(int line_, const std::string& what) : std::runtime_error(what), line(line_) {}
  int line;
};

// Throws ScriptError for the first bad line (syntax, unknown type, bad id, duplicate).
std::vector<Item> ParseScript(const std::string& text);

}  // namespace rescomp
