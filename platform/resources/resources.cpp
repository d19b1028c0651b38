// The resource calls over the table linked into the executable. The bytes never leave the
// executable's read-only data: LoadResource and LockResource only hand out their address, and
// there is nothing to free.
#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "platform/gdi/gdi_internal.h"
#include "platform/kernel.h"
#include "platform/resources/resources_internal.h"

namespace platform {
namespace resources {
namespace {

// The classic integer types that the table knows by name.
const char* TypeName(LPCSTR type) {
  if (type == nullptr) return nullptr;
  if (!IS_INTRESOURCE(type)) return type;
  switch (reinterpret_cast<std::uintptr_t>(type)) {
    case 1:
      return "CURSOR";
    case 2:
      return "BITMAP";
    case 3:
      return "ICON";
    default:
      return nullptr;
  }
}

// A name "#123" means id 123, as on the classic platform.
bool IdFromName(LPCSTR name, WORD& id) {
  if (IS_INTRESOURCE(name)) {
    id = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
    return true;
  }
  if (name[0] != '#' || name[1] == '\0') return false;
  unsigned long v = 0;
  for (const char* p = name + 1; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    v = v * 10 + static_cast<unsigned long>(*p - '0');
    // Tested at every digit, so a long row of digits cannot wrap around to a valid id. "#65535" is
    // an id; "#65536" and "#12a" are looked up as plain names.
    if (v > 0xFFFF) return false;
  }
  id = static_cast<WORD>(v);
  return true;
}

// A null table leaves the count at 0, so a loop over the result does not run.
const RESOURCE_ENTRY* Table(std::size_t& count) {
  count = 0;
  const RESOURCE_ENTRY* table = GetModuleResources(&count);
  if (!table) count = 0;
  return table;
}

}  // namespace

// The first match in table order wins, ignoring case. A numeric id matches only entries without a
// name. Number 0 packed into a pointer is null and finds nothing, but the text "#0" does ask for
// id 0.
const RESOURCE_ENTRY* FindModuleResource(LPCSTR type, LPCSTR name) {
  const char* typeName = TypeName(type);
  if (typeName == nullptr || name == nullptr) return nullptr;
  WORD id = 0;
  const bool byId = IdFromName(name, id);
  std::size_t count;
  const RESOURCE_ENTRY* table = Table(count);
  for (std::size_t i = 0; i < count; ++i) {
    const RESOURCE_ENTRY& e = table[i];
    if (strcasecmp(e.type, typeName) != 0) continue;
    if (byId ? (e.name == nullptr && e.id == id) : (e.name && strcasecmp(e.name, name) == 0)) {
      return &e;
    }
  }
  return nullptr;
}

}  // namespace resources

namespace {

// An HRSRC is the address of its table entry; anything else is refused.
const RESOURCE_ENTRY* EntryOf(HRSRC resource) {
  // The handle is compared with the address of each entry and not read through, so a stale or
  // made-up value just finds no match.
  std::size_t count = 0;
  const RESOURCE_ENTRY* table = GetModuleResources(&count);
  if (!table || !resource) return nullptr;
  auto* e = reinterpret_cast<const RESOURCE_ENTRY*>(resource);
  for (std::size_t i = 0; i < count; ++i) {
    if (&table[i] == e) return e;
  }
  return nullptr;
}

}  // namespace

HRSRC FindResourceA(HMODULE, LPCSTR name, LPCSTR type) {
  const RESOURCE_ENTRY* e = resources::FindModuleResource(type, name);
  if (!e) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return reinterpret_cast<HRSRC>(const_cast<RESOURCE_ENTRY*>(e));
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
  const RESOURCE_ENTRY* e = EntryOf(resource);
  if (!e) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // The cast drops const for the return type only; the bytes must not be written to.
  return const_cast<BYTE*>(e->data);
}

LPVOID LockResource(HGLOBAL resource) {
  return resource;
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
  const RESOURCE_ENTRY* e = EntryOf(resource);
  // An unknown handle gives 0 and, unlike in LoadResource, leaves the last error alone.
  return e ? e->size : 0;
}

HBITMAP LoadBitmapA(HINSTANCE, LPCSTR name) {
  const RESOURCE_ENTRY* e = resources::FindModuleResource("BITMAP", name);
  resources::DecodedImage img;
  if (!e) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // The two failures differ in their error code: no such entry above, an entry whose bytes do not
  // decode here.
  if (!resources::DecodeBmp(e->data, e->size, img)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  return gdi::CreateBitmapFromPixels(img.width, img.height, img.pixels.data());
}

}  // namespace platform
