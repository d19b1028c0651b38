// The resource script: one resource a line, `TYPE NAME-OR-ID FILE [hotspot X Y]`, and ranges
// `FIRST..LAST` whose FILE holds %d for the id. The words a person sees are no resources: they
// are the text table's (shell/texts_en.def). Parsing expands ranges into one item per id; any
// fault is reported with the line it was found on.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace rescomp {

struct Item {
  std::string type;      // BITMAP, WAVE, CURSOR or ICON
  std::string name;      // empty for an integer id
  std::uint16_t id = 0;  // when name is empty
  std::string file;      // relative to the art folder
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
