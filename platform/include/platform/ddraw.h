// The display switch of the first DirectDraw interface: full screen at 800x600x32. On this
// platform the monitor's real mode never changes: the host window goes full screen with the
// 800x600 picture scaled to fit and letterboxed, and pointer positions are mapped back.
#pragma once

#include "platform/types.h"

namespace platform {

using HRESULT = LONG;
inline constexpr HRESULT DD_OK = 0;
inline constexpr HRESULT DDERR_GENERIC = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT DDERR_INVALIDPARAMS = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT DDERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr DWORD DDSCL_FULLSCREEN = 0x00000001;
inline constexpr DWORD DDSCL_EXCLUSIVE = 0x00000010;
inline constexpr DWORD DDSCL_NORMAL = 0x00000008;

struct GUID;

class IDirectDraw {
 public:
  virtual HRESULT SetCooperativeLevel(HWND hwnd, DWORD flags) = 0;
  virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) = 0;
  virtual HRESULT RestoreDisplayMode() = 0;
  virtual ULONG Release() = 0;

 protected:
  virtual ~IDirectDraw() = default;
};
using LPDIRECTDRAW = IDirectDraw*;

HRESULT DirectDrawCreate(GUID* driver, LPDIRECTDRAW* out, void* outer);

}  // namespace platform
