// The unscaled picture sent to an X display through shared memory, without waiting for the
// server: changed pieces of the screen are copied into a segment the server reads, and the
// requests go out at once (XFlush) but nobody waits for their answer. SDL's own window surface
// waits for the server after every update (XSync), a round trip that costs a fill frame more
// than all of its drawing on a busy machine.
//
// A piece changed again before the server has read the previous request may reach the
// display one request early; every change is followed by a request of its own, so what the
// display shows in the end is always the screen.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <memory>
#include <vector>

#include "platform/core/geometry.h"
#include "platform/core/surface.h"
#include "platform/host/sdl/window_system.h"

namespace platform::sdl_host {

class XPicture final : public WindowPicture {
 public:
  // Null when the display cannot take it: no shared memory extension (a remote display), a
  // window whose pixels are not 32-bit 0x00RRGGBB, or a segment the server cannot attach.
  static std::unique_ptr<XPicture> Open(Display* display, Window window, int width, int height);
  ~XPicture() override;
  XPicture(const XPicture&) = delete;
  XPicture& operator=(const XPicture&) = delete;

  // Sends `pieces` of `screen` (its own coordinates) to the window with the picture's top-left
  // at (atX, atY).
  void put(const core::Surface& screen, const std::vector<core::IRect>& pieces, int atX,
           int atY) override;
  // Sends the whole screen, in a window of windowW x windowH painted black around it.
  void put_all(const core::Surface& screen, int atX, int atY, int windowW, int windowH) override;

 private:
  XPicture() = default;
  void copy(const core::Surface& screen, const core::IRect& piece);

  Display* m_display = nullptr;
  Window m_window = 0;
  GC m_gc = nullptr;
  XImage* m_image = nullptr;
  XShmSegmentInfo m_segment{};
  bool m_attached = false;
};

}  // namespace platform::sdl_host
