#include "platform/host/sdl/x11/x_window_system.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>

#include "platform/host/sdl/x11/x_picture.h"

namespace platform::sdl_host::x11 {
namespace {

std::atomic<bool> g_displayLost{false};

class XWindowSystem final : public WindowSystem {
 public:
  XWindowSystem(Display* display, ::Window window) : m_display(display), m_window(window) {}

  // A window manager announces itself on the root window; without one, a full-screen request
  // is a property nobody reads and the window would stay 800x600 in a corner.
  bool manager_present() const override {
    const Atom check = XInternAtom(m_display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool present = false;
    if (XGetWindowProperty(m_display, DefaultRootWindow(m_display), check, 0, 1, False, XA_WINDOW,
                           &type, &format, &count, &after, &data) == Success &&
        data != nullptr) {
      present = type == XA_WINDOW && format == 32 && count == 1;
      XFree(data);
    }
    return present;
  }

  bool lost() const override { return g_displayLost.load(); }

  std::unique_ptr<WindowPicture> open_picture(int width, int height) override {
    return XPicture::Open(m_display, m_window, width, height);
  }

 private:
  Display* m_display;
  ::Window m_window;
};

}  // namespace

std::unique_ptr<WindowSystem> OpenWindowSystem(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return nullptr;
  Display* display = info.info.x11.display;
  // The display going away (its server ends, the connection breaks) leaves nothing to draw on
  // and nobody to ask; Xlib's own handlers would print two lines and then run exit() under the
  // feet of the other threads. Ours only note it and return: Xlib then leaves the connection
  // alone, and the book ends as a session ends, keeping the page.
  XSetIOErrorHandler([](Display*) -> int {
    g_displayLost.store(true);
    return 0;
  });
  XSetIOErrorExitHandler(
      display, [](Display*, void*) {}, nullptr);
  // Before the window is first mapped, as window managers read it then: docks match it
  // against the desktop entry's StartupWMClass, so the book shows once, with its own icon.
  XClassHint hint;
  char name[] = "paintwick", windowClass[] = "Paintwick";
  hint.res_name = name;
  hint.res_class = windowClass;
  XSetClassHint(display, info.info.x11.window, &hint);
  return std::make_unique<XWindowSystem>(display, info.info.x11.window);
}

}  // namespace platform::sdl_host::x11
