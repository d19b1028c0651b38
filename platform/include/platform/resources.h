// The program's own resources: a table generated at build time from the resource script and
// linked into the executable. Names are strings or MAKEINTRESOURCE ids.
#pragma once

#include "platform/types.h"

namespace platform {

inline LPCSTR RT_BITMAP_() { return MAKEINTRESOURCE(2); }
#define RT_BITMAP (::platform::RT_BITMAP_())

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);  // type by name, e.g. "WAVE"
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL resource);
DWORD SizeofResource(HMODULE module, HRSRC resource);
// 8- and 24-bit BMP resources become 32-bit bitmaps, like device-dependent bitmaps.
HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name);

// One entry of the generated table. Types: "BITMAP", "WAVE", "CURSOR", "ICON" (the words are
// the program's text table's, shell/texts_en.def, not resources).
// CURSOR and ICON data are 32-bit BMP images with alpha; a cursor carries its hot spot.
struct RESOURCE_ENTRY {
  const char* type;
  const char* name;  // null for an integer id
  WORD id;
  const BYTE* data;
  DWORD size;
  WORD hotX;
  WORD hotY;
};

// Defined by the generated resource table of the executable (or a test's own table).
const RESOURCE_ENTRY* GetModuleResources(std::size_t* count);

}  // namespace platform
