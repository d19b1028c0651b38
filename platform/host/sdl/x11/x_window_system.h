// The SDL host's window system on X (platform/host/sdl/window_system.h): the display's loss
// noted instead of Xlib's exit, the window's class for docks, the window manager looked for on
// the root window, and the unscaled picture through shared memory when the display offers it
// (MIT-SHM; x_picture.h).
#pragma once

#include <memory>

#include "platform/host/sdl/window_system.h"

namespace platform::sdl_host::x11 {

// Null when `window` is not on an X display.
std::unique_ptr<WindowSystem> OpenWindowSystem(SDL_Window* window);

}  // namespace platform::sdl_host::x11
