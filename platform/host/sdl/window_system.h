// What the SDL host asks of the display's own window system beyond SDL: whether a window
// manager places windows, whether the display connection is lost, and a faster way to show the
// unscaled picture where the display offers one. A backend of its own implements it for X
// (platform/host/sdl/x11); without one (Wayland, or a book built without X) the host asks
// nothing more and shows every picture through SDL's window surface.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/geometry.h"
#include "platform/core/surface.h"

struct SDL_Window;

namespace platform::sdl_host {

// The unscaled picture shown in the window without SDL's surface.
class WindowPicture {
 public:
  virtual ~WindowPicture() = default;
  // Sends `pieces` of `screen` (its own coordinates) to the window with the picture's top-left
  // at (atX, atY).
  virtual void put(const core::Surface& screen, const std::vector<core::IRect>& pieces, int atX,
                   int atY) = 0;
  // Sends the whole screen, in a window of windowW x windowH painted black around it.
  virtual void put_all(const core::Surface& screen, int atX, int atY, int windowW, int windowH) = 0;
};

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;
  // False when nothing would act on a full-screen request (no window manager runs).
  virtual bool manager_present() const = 0;
  // True once the display connection is lost: nothing more may be asked of the display.
  virtual bool lost() const = 0;
  // The picture of this window system for a width x height screen; null when the display does
  // not offer one.
  virtual std::unique_ptr<WindowPicture> open_picture(int width, int height) = 0;
};

// Opens the window system `window` lives on; null when it is not one the opener knows. Called
// once, after the window is made and before it is first shown.
using WindowSystemOpener = std::unique_ptr<WindowSystem> (*)(SDL_Window* window);

}  // namespace platform::sdl_host
