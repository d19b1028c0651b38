// The real host, on SDL2.
//
// Implements: one borderless 800x600 window at 0,0, hidden until shown; the changed pieces of
// the screen shown at most once per display refresh, through the window system's own picture
// where the display offers one (on X, shared memory the server reads without being waited for;
// platform/host/sdl/window_system.h, a backend of its own), or (scaled, or a display without
// it) into the window's own surface (no renderer, no second copy of the picture); the display
// switch as desktop full screen with the 800x600 picture scaled to fit (smoothly, or sharp in
// whole multiples) and letterboxed (pointer positions mapped back), the window sized to the whole display by the host
// itself when no window manager would do it, or instead a framed window of 800x600 or the largest
// whole multiple of it that fits the display, which the parent may resize or maximise (down to
// half the picture's size; the picture letterboxed into it); the left mouse button and the keys the program uses
// (letters, digits, Enter, Space, Escape, Backspace, Tab, arrows, Home, End, Page Up/Down, F4, with
// Shift, Ctrl, Alt and Caps Lock, and , . - = +); touches as the left button (the first finger
// only, a tap that drifts up to 12 picture pixels still a tap; platform/host/sdl/touch_taps.h),
// SDL's mouse events made from touches switched off; gamepads through SDL's game controller
// interface, plugged in and out at any time, as the VK_GAMEPAD_* keys (platform/host/sdl/
// gamepads.h); the book's icon on its window and, on X, the window class paintwick / Paintwick
// (which the desktop entry's StartupWMClass names); the system arrow and hourglass and colour
// cursors; focus changes as activation; minimise, restore and raise; the window manager's close as
// a close request; the end of the session (asked for from another thread, or the display connection
// lost: then no further call reaches the display); sleeping in SDL's wait until an event, a wake-up
// or the deadline. The audio output is a device of its own beside it (audio_output.h). Leaves
// out: other mouse buttons and the wheel, text input methods, several windows.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/geometry.h"
#include "platform/core/host.h"
#include "platform/core/surface.h"
#include "platform/host/sdl/letterbox.h"
#include "platform/host/sdl/touch_taps.h"
#include "platform/host/sdl/window_system.h"

struct SDL_Window;
struct SDL_Surface;
struct SDL_Cursor;
struct SDL_Rect;

namespace platform::sdl_host {
class Gamepads;
}  // namespace platform::sdl_host
union SDL_Event;

namespace platform::sdl_host {

// Where the display switch puts the book: the whole screen, or a window of its own.
enum class DisplayMode { FullScreen, Window };

// The window with its input, and the cursor over it.
class Host final : public host::WindowDevice, public host::CursorDevice {
 public:
  // Full screen is scaled as `scaling` says; a window is always a whole multiple of 800x600,
  // scaled sharp. `windowSystem` opens what the display's own window system adds (the X
  // backend); without it, or when it knows not the display, SDL alone serves.
  explicit Host(DisplayMode mode = DisplayMode::FullScreen, Scaling scaling = Scaling::Smooth,
                WindowSystemOpener windowSystem = nullptr);
  ~Host() override;
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // False when no display could be opened; error() says why in one line.
  bool ok() const { return m_window != nullptr; }
  const std::string& error() const { return m_error; }

  // A close request from another thread.
  void request_close();
  // The end of the session, from another thread (the signal watcher).
  void request_end();
  // Ends everything the host started (the window, SDL; close the audio output first) before
  // the process's static objects go. Afterwards every call does nothing.
  void shutdown();

  void show_window(bool visible) override;
  void minimize_window() override;
  void restore_window() override;
  void raise_window() override;
  bool window_minimized() const override;
  bool window_focused() const override;
  bool set_fullscreen(bool fullscreen) override;
  // A parent's change while the book runs: the display switch again in the new mode. False
  // when the display could not switch.
  bool set_display(DisplayMode mode, Scaling scaling);

  bool present(const core::Surface& screen, const core::DirtyArea& dirty) override;
  void flush() override { flip_if_due(true); }

  void pump() override;
  bool next_event(host::Event& out) override;
  void wait(std::optional<std::uint64_t> deadline_us) override;
  void wake() override;

  void set_cursor(host::StandardCursor cursor) override;
  void set_cursor(const host::CursorImage& cursor) override;
  POINT cursor_pos() const override;
  // On X as _NET_WM_ICON, which docks and task bars show.
  void set_window_icon(const host::CursorImage& icon) override;
  void set_window_title(const std::string& title) override;

  // Whether the unscaled picture goes out through the window system's own picture (on X, the
  // shared memory) instead of SDL's window surface.
  bool shows_through_window_system() const { return m_shared != nullptr; }

 private:
  void translate(const SDL_Event& event);
  void push_event(std::uint32_t type);
  // True once the display connection is lost; the first look queues the end of the session.
  bool display_gone();
  void flip_if_due(bool force);
  void flip_shared(const core::IRect& picture, int windowW, int windowH);
  bool flip_through_sdl();  // false when the window has no surface to draw in
  std::uint64_t next_flip_us() const;
  bool window_manager_present() const;
  bool display_lost() const { return m_system && m_system->lost(); }
  POINT picture_point(int x, int y) const;
  core::IRect picture_in(int windowW, int windowH) const;
  bool open_window_mode();

  SDL_Window* m_window = nullptr;
  std::string m_error;
  // Guards SDL's event queue against other threads' wake-ups while shutdown() ends SDL.
  std::mutex m_push_mutex;
  bool m_down = false;

  // The screen as an SDL surface over its own pixels (no copy), and what of it awaits the flip.
  // An unscaled picture goes out through m_shared where the window system offers one (on X,
  // without waiting for the server); SDL's window surface serves the scaled picture and every
  // display without it.
  const core::Surface* m_screen = nullptr;
  std::unique_ptr<WindowSystem> m_system;
  std::unique_ptr<WindowPicture> m_shared;
  SDL_Surface* m_source = nullptr;
  const void* m_source_pixels = nullptr;
  core::DirtyArea m_pending;
  std::vector<SDL_Rect> m_flip_rects;  // kept between flips so a flip allocates nothing
  std::vector<core::IRect> m_pending_rects;
  // Where the picture lies in the window; the whole window is drawn again when it moves.
  core::IRect m_picture{0, 0, core::kScreenWidth, core::kScreenHeight};
  bool m_redraw_all = true;
  bool m_fullscreen = false;
  bool m_placed_by_us = false;  // full screen without a window manager: sized by hand
  DisplayMode m_mode = DisplayMode::FullScreen;
  Scaling m_scaling = Scaling::Smooth;
  std::deque<host::Event> m_events;
  std::uint32_t m_wake_event = 0;
  std::uint32_t m_close_event = 0;
  std::uint32_t m_end_event = 0;
  bool m_display_gone = false;  // seen by this thread: nothing more is asked of the display

  bool m_flip_pending = false;
  std::uint64_t m_last_flip_us = 0;
  std::uint64_t m_refresh_us = 16667;

  SDL_Cursor* m_arrow = nullptr;
  SDL_Cursor* m_wait = nullptr;
  std::map<const std::uint32_t*, SDL_Cursor*> m_colour_cursors;
  POINT m_pointer{0, 0};
  TouchTaps m_touch;
  std::unique_ptr<Gamepads> m_gamepads;  // none when SDL's game controllers cannot start
  // The events a touch or a gamepad's event stands for: kept, so that they allocate nothing.
  std::vector<host::Event> m_touch_events;
};

}  // namespace platform::sdl_host
