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
  std::string path;  // absolute path of the file
  std::uint64_t size = 0;
};

std::string EmitTable(const std::vector<ResolvedItem>& items, const std::string& scriptName);

}  // namespace rescomp
