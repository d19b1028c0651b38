// An empty resource table, for platform tests that need none of the program's resources.
#include "platform/resources.h"

const platform::RESOURCE_ENTRY* platform::GetModuleResources(std::size_t* count) {
  if (count) *count = 0;
  return nullptr;
}
