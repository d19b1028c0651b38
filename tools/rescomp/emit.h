// Writes the C++ source of the resource table: file bytes are pulled in by the assembler
// (.incbin into .rodata, one local symbol per file), so several megabytes compile in moments.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/rescomp/script.h"

namespace rescomp {

struct ResolvedItem {
  Item item;
  std::string path;  // absolute path of the file; empty for STRING
  std::uint64_t size = 0;
};

std::string EmitTable(const std::vector<ResolvedItem>& items, const std::string& scriptName);

// Writes the C++ header of the string ids that carry a constant name, one
// `inline constexpr unsigned int NAME = ID;` each, in script order.
std::string EmitStringIds(const std::vector<Item>& items, const std::string& scriptName);

}  // namespace rescomp
