// The display switch. The monitor's mode never changes: the one mode the program asks for,
// 800x600 at 32 bits, is the size of the screen surface, so "switching" to it means showing the
// host window full screen with the picture scaled to fit (the host letterboxes it and maps the
// pointer back). Any other mode is refused.
#include "platform/ddraw.h"

#include <new>

#include "platform/core/host.h"

namespace platform {
namespace {

class DirectDraw final : public IDirectDraw {
 public:
  HRESULT SetCooperativeLevel(HWND hwnd, DWORD flags) override {
    hwnd_ = hwnd;
    flags_ = flags;
    return DD_OK;
  }

  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) override {
    constexpr DWORD kExclusive = DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE;
    if (width != 800 || height != 600 || bitsPerPixel != 32 ||
        (flags_ & kExclusive) != kExclusive) {
      return DDERR_GENERIC;
    }
    if (!host::window().set_fullscreen(true)) return DDERR_GENERIC;
    fullscreen_ = true;
    return DD_OK;
  }

  HRESULT RestoreDisplayMode() override {
    if (fullscreen_) {
      host::window().set_fullscreen(false);
      fullscreen_ = false;
    }
    return DD_OK;
  }

  ULONG Release() override {
    if (--refs_ > 0) return refs_;
    // Releasing the last reference gives the display back, as the classic object does.
    RestoreDisplayMode();
    delete this;
    return 0;
  }

 private:
  ~DirectDraw() override = default;

  HWND hwnd_ = nullptr;
  DWORD flags_ = 0;
  bool fullscreen_ = false;
  ULONG refs_ = 1;
};

}  // namespace

HRESULT DirectDrawCreate(GUID* driver, LPDIRECTDRAW* out, void* outer) {
  if (out == nullptr) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  // Only the primary display exists, and aggregation is not supported.
  if (driver != nullptr || outer != nullptr) return DDERR_INVALIDPARAMS;
  *out = new (std::nothrow) DirectDraw();
  return *out ? DD_OK : DDERR_OUTOFMEMORY;
}

}  // namespace platform
