#include "platform/host/sdl/host.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/core/clock.h"
#include "platform/host/sdl/gamepads.h"
#include "platform/host/sdl/letterbox.h"
#include "platform/host/sdl/touch_taps.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "platform/words.h"

namespace platform::sdl_host {
namespace {

constexpr int kWidth = core::kScreenWidth;
constexpr int kHeight = core::kScreenHeight;

UINT VirtualKeyOf(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return UINT('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return UINT('0' + (key - SDLK_0));
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return VK_RETURN;
    case SDLK_SPACE:
      return VK_SPACE;
    case SDLK_ESCAPE:
      return VK_ESCAPE;
    case SDLK_BACKSPACE:
      return VK_BACK;
    case SDLK_TAB:
      return VK_TAB;
    case SDLK_UP:
      return VK_UP;
    case SDLK_DOWN:
      return VK_DOWN;
    case SDLK_LEFT:
      return VK_LEFT;
    case SDLK_RIGHT:
      return VK_RIGHT;
    case SDLK_PAGEUP:
      return VK_PRIOR;
    case SDLK_PAGEDOWN:
      return VK_NEXT;
    case SDLK_HOME:
      return VK_HOME;
    case SDLK_END:
      return VK_END;
    case SDLK_F2:
      return VK_F2;
    case SDLK_F4:
      return VK_F4;
    case SDLK_F12:
      return VK_F12;
    case SDLK_INSERT:
      return VK_INSERT;
    case SDLK_DELETE:
      return VK_DELETE;
    case SDLK_EQUALS:
    case SDLK_PLUS:
    case SDLK_KP_PLUS:
      return VK_OEM_PLUS;
    case SDLK_COMMA:
      return VK_OEM_COMMA;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      return VK_OEM_MINUS;
    case SDLK_PERIOD:
      return VK_OEM_PERIOD;
    default:
      return 0;
  }
}

}  // namespace

Host::Host(DisplayMode displayMode, Scaling scaling, WindowSystemOpener windowSystem)
    : m_mode(displayMode),
      m_scaling(displayMode == DisplayMode::Window ? Scaling::Sharp : scaling) {
  SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
  // The platform handles the termination signals itself (as close requests).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Touches come as finger events only (TouchTaps makes them the left button): SDL's own mouse
  // events made from touches would count every tap twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // The window's surface is plain memory shared with the X server, never a renderer's.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Without a Wayland session, probing for one only prints libwayland's complaint on stderr.
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!wayland || !*wayland) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  // The book takes no typed text, only keys, yet SDL's start opens Xlib's input method, which
  // reads the locale's whole Compose table (thousands of lines, some 15 ms of the start) before
  // the first picture. Xlib reads the file XCOMPOSEFILE names instead when it is set: an empty
  // one for SDL's start, and the caller's value back for anything the book starts later.
  const char* compose = std::getenv("XCOMPOSEFILE");
  const std::optional<std::string> callersCompose =
      compose ? std::optional<std::string>(compose) : std::nullopt;
  setenv("XCOMPOSEFILE", "/dev/null", 1);
  const int started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  if (callersCompose)
    setenv("XCOMPOSEFILE", callersCompose->c_str(), 1);
  else
    unsetenv("XCOMPOSEFILE");
  if (started != 0) {
    const char* display = std::getenv("DISPLAY");
    m_error =
        display && *display ? WordText(Word::NoDisplayNamed, {display}) : WordText(Word::NoDisplay);
    return;
  }
  // Gamepads are a convenience: without SDL's game controllers the book works as before.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) m_gamepads = std::make_unique<Gamepads>();
  m_window = SDL_CreateWindow("Paintwick 7", 0, 0, kWidth, kHeight,
                              SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
  if (!m_window) {
    m_error = WordText(Word::NoWindow, {SDL_GetError()});
    return;
  }
  // The screen is copied (or scaled) straight into the window's own surface: one 800x600
  // picture needs no GPU, and neither a GL driver (often with a whole compiler behind it) nor a
  // renderer's texture (a second copy of the picture) is worth its memory.
  if (!SDL_GetWindowSurface(m_window)) {
    m_error = WordText(Word::NoWindowSurface, {SDL_GetError()});
    SDL_DestroyWindow(m_window);
    m_window = nullptr;
    return;
  }
  if (windowSystem) m_system = windowSystem(m_window);
  if (m_system) m_shared = m_system->open_picture(kWidth, kHeight);
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
    m_refresh_us = 1000000 / std::uint64_t(mode.refresh_rate);
  m_wake_event = SDL_RegisterEvents(3);
  m_close_event = m_wake_event + 1;
  m_end_event = m_wake_event + 2;
  m_arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  m_wait = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
}

Host::~Host() {
  shutdown();
}

void Host::shutdown() {
  if (m_down) return;
  if (display_gone()) {
    // Everything below would ask the lost display (the shared picture too); the process's end
    // releases it all.
    std::lock_guard lock(m_push_mutex);
    m_down = true;
    return;
  }
  for (auto& [key, cursor] : m_colour_cursors) SDL_FreeCursor(cursor);
  m_colour_cursors.clear();
  if (m_arrow) SDL_FreeCursor(m_arrow);
  if (m_wait) SDL_FreeCursor(m_wait);
  m_arrow = m_wait = nullptr;
  if (m_source) SDL_FreeSurface(m_source);
  m_source = nullptr;
  m_source_pixels = nullptr;
  m_shared.reset();
  m_system.reset();
  m_gamepads.reset();
  if (m_window) SDL_DestroyWindow(m_window);
  m_window = nullptr;
  std::lock_guard lock(m_push_mutex);
  SDL_Quit();
  m_down = true;
}

void Host::request_close() {
  push_event(m_close_event);
}

void Host::request_end() {
  push_event(m_end_event);
}

void Host::push_event(std::uint32_t type) {
  std::lock_guard lock(m_push_mutex);
  if (m_down) return;
  SDL_Event event{};
  event.type = type;
  SDL_PushEvent(&event);  // safe from any thread, and touches no display
}

bool Host::display_gone() {
  if (!m_display_gone && display_lost()) {
    m_display_gone = true;
    m_events.clear();
    host::Event end;
    end.kind = host::EventKind::EndSession;
    m_events.push_back(end);
  }
  return m_display_gone;
}

void Host::show_window(bool visible) {
  if (display_gone()) return;
  if (visible) {
    SDL_ShowWindow(m_window);
    SDL_RaiseWindow(m_window);
  } else {
    SDL_HideWindow(m_window);
  }
}

void Host::minimize_window() {
  if (display_gone()) return;
  SDL_MinimizeWindow(m_window);
}
void Host::restore_window() {
  if (display_gone()) return;
  SDL_RestoreWindow(m_window);
}

void Host::raise_window() {
  if (display_gone()) return;
  if (window_minimized()) SDL_RestoreWindow(m_window);
  SDL_ShowWindow(m_window);
  SDL_RaiseWindow(m_window);
}

bool Host::window_minimized() const {
  if (display_lost()) return false;
  return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED) != 0;
}
bool Host::window_focused() const {
  if (display_lost()) return false;
  return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

// Without a window system of its own (Wayland, or a book without X) the compositor manages
// every window.
bool Host::window_manager_present() const {
  return !m_system || m_system->manager_present();
}

// The display switch in a window: framed, centred, and as large as whole multiples allow.
bool Host::open_window_mode() {
  SDL_Rect usable{0, 0, kWidth, kHeight};
  const int display = std::max(0, SDL_GetWindowDisplayIndex(m_window));
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) SDL_GetDisplayBounds(display, &usable);
  int top = 0, left = 0, bottom = 0, right = 0;
  if (window_manager_present()) {
    SDL_SetWindowBordered(m_window, SDL_TRUE);
    SDL_GetWindowBordersSize(m_window, &top, &left, &bottom, &right);
  }
  // The parent may make the window larger, smaller (down to half) or maximise it: the picture
  // is letterboxed into whatever size it gets.
  SDL_SetWindowResizable(m_window, SDL_TRUE);
  SDL_SetWindowMinimumSize(m_window, kWidth / 2, kHeight / 2);
  const int k = std::max(
      1, WholeMultipleThatFits(kWidth, kHeight, usable.w - left - right, usable.h - top - bottom));
  SDL_SetWindowSize(m_window, k * kWidth, k * kHeight);
  SDL_SetWindowPosition(m_window, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                        SDL_WINDOWPOS_CENTERED_DISPLAY(display));
  return true;
}

bool Host::set_fullscreen(bool fullscreen) {
  if (display_gone()) return false;
  if (fullscreen == m_fullscreen) return true;
  if (fullscreen && m_mode == DisplayMode::Window) {
    if (!open_window_mode()) return false;
  } else if (fullscreen) {
    if (window_manager_present()) {
      if (SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
    } else {
      SDL_Rect bounds;
      const int display = std::max(0, SDL_GetWindowDisplayIndex(m_window));
      if (SDL_GetDisplayBounds(display, &bounds) != 0) return false;
      SDL_SetWindowPosition(m_window, bounds.x, bounds.y);
      SDL_SetWindowSize(m_window, bounds.w, bounds.h);
      m_placed_by_us = true;
    }
  } else {
    if (!m_placed_by_us && SDL_SetWindowFullscreen(m_window, 0) != 0) return false;
    SDL_SetWindowSize(m_window, kWidth, kHeight);
    SDL_SetWindowPosition(m_window, 0, 0);
    m_placed_by_us = false;
  }
  m_fullscreen = fullscreen;
  m_redraw_all = true;
  m_flip_pending = true;
  return true;
}

bool Host::set_display(DisplayMode mode, Scaling scaling) {
  if (mode == DisplayMode::Window) scaling = Scaling::Sharp;
  if (mode == m_mode && scaling == m_scaling) return true;
  // The scaling alone changes nothing of the window: the next flip letterboxes anew.
  const bool reswitch = mode != m_mode && m_fullscreen;
  if (reswitch) {
    if (!set_fullscreen(false)) return false;
    if (m_mode == DisplayMode::Window) {  // the frame of the window goes with it
      SDL_SetWindowResizable(m_window, SDL_FALSE);
      SDL_SetWindowBordered(m_window, SDL_FALSE);
    }
  }
  m_mode = mode;
  m_scaling = scaling;
  m_redraw_all = true;
  m_flip_pending = true;
  return reswitch ? set_fullscreen(true) : true;
}

bool Host::present(const core::Surface& screen, const core::DirtyArea& dirty) {
  // The changed area is only noted: the flip copies it from the screen itself, at most once per
  // display refresh, and a pending flip is done before the host next sleeps.
  if (screen.pixels.data() != m_source_pixels) {
    if (m_source) SDL_FreeSurface(m_source);
    m_source = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(screen.pixels.data()), screen.width, screen.height, 32,
        screen.width * int(sizeof(std::uint32_t)), SDL_PIXELFORMAT_RGB888);
    m_source_pixels = m_source ? screen.pixels.data() : nullptr;
    m_redraw_all = true;
  }
  m_screen = &screen;
  if (!dirty.empty()) {
    m_pending.add(dirty);
    m_flip_pending = true;
  }
  flip_if_due(false);
  return true;
}

void Host::flip_if_due(bool force) {
  if (!m_flip_pending || !m_source || display_gone()) return;
  const std::uint64_t now = core::clock().now_us();
  if (!force && now < m_last_flip_us + m_refresh_us) return;
  int windowW = kWidth, windowH = kHeight;
  SDL_GetWindowSize(m_window, &windowW, &windowH);
  const core::IRect picture = picture_in(windowW, windowH);
  if (m_shared && picture.width() == kWidth && picture.height() == kHeight)
    flip_shared(picture, windowW, windowH);
  else if (!flip_through_sdl())
    return;
  m_pending = {};
  m_redraw_all = false;
  m_last_flip_us = now;
  m_flip_pending = false;
}

void Host::flip_shared(const core::IRect& picture, int windowW, int windowH) {
  if (!(picture == m_picture)) {
    m_picture = picture;
    m_redraw_all = true;
  }
  if (m_redraw_all) {
    m_shared->put_all(*m_screen, picture.left, picture.top, windowW, windowH);
  } else {
    m_pending.rects(m_pending_rects);
    m_shared->put(*m_screen, m_pending_rects, picture.left, picture.top);
  }
}

bool Host::flip_through_sdl() {
  // Valid until the window's size changes; then SDL makes a new one of the new size.
  SDL_Surface* target = SDL_GetWindowSurface(m_window);
  if (!target) return false;
  const core::IRect picture = picture_in(target->w, target->h);
  if (!(picture == m_picture)) {
    m_picture = picture;
    m_redraw_all = true;
  }
  SDL_Rect to{picture.left, picture.top, picture.width(), picture.height()};
  if (picture.width() == kWidth && picture.height() == kHeight) {
    // Unscaled: only the changed pieces are copied and shown (a fill frame's ring of new
    // colour is a few narrow bands, not the page).
    if (m_redraw_all) {
      m_pending_rects.assign(1, core::IRect{0, 0, kWidth, kHeight});
      SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    } else {
      m_pending.rects(m_pending_rects);
    }
    m_flip_rects.clear();
    for (const core::IRect& area : m_pending_rects) {
      SDL_Rect from{area.left, area.top, area.width(), area.height()};
      SDL_Rect into{picture.left + area.left, picture.top + area.top, area.width(), area.height()};
      SDL_BlitSurface(m_source, &from, target, &into);
      m_flip_rects.push_back(into);
    }
    if (m_redraw_all)
      SDL_UpdateWindowSurface(m_window);
    else
      SDL_UpdateWindowSurfaceRects(m_window, m_flip_rects.data(), int(m_flip_rects.size()));
  } else {
    // Scaled: the whole picture, so no seam shows where a changed area ends; smoothly, or by
    // the nearest pixel for sharp whole multiples.
    if (m_redraw_all) SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    if (m_scaling == Scaling::Sharp || target->format->format != m_source->format->format ||
        SDL_SoftStretchLinear(m_source, nullptr, target, &to) != 0)
      SDL_BlitScaled(m_source, nullptr, target, &to);
    if (m_redraw_all)
      SDL_UpdateWindowSurface(m_window);
    else
      SDL_UpdateWindowSurfaceRects(m_window, &to, 1);
  }
  return true;
}

POINT Host::picture_point(int x, int y) const {
  int w = kWidth, h = kHeight;
  SDL_GetWindowSize(m_window, &w, &h);
  const PicturePoint p = PictureFromWindow(picture_in(w, h), kWidth, kHeight, x, y);
  return {p.x, p.y};
}

core::IRect Host::picture_in(int windowW, int windowH) const {
  return Letterbox(kWidth, kHeight, windowW, windowH, m_scaling);
}

std::uint64_t Host::next_flip_us() const {
  return m_last_flip_us + m_refresh_us;
}

void Host::translate(const SDL_Event& e) {
  host::Event out;
  // A key carries the modifiers of its own moment: the state now may already be past a quick
  // Alt+F4's release of Alt.
  const SDL_Keymod mods = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP
                              ? SDL_Keymod(e.key.keysym.mod)
                              : SDL_GetModState();
  out.shift = (mods & KMOD_SHIFT) != 0;
  out.ctrl = (mods & KMOD_CTRL) != 0;
  out.alt = (mods & KMOD_ALT) != 0;
  out.capsLock = (mods & KMOD_CAPS) != 0;
  out.x = m_pointer.x;
  out.y = m_pointer.y;
  switch (e.type) {
    case SDL_QUIT:
      out.kind = host::EventKind::CloseRequest;
      break;
    case SDL_MOUSEMOTION:
      m_pointer = picture_point(e.motion.x, e.motion.y);
      out.kind = host::EventKind::MouseMove;
      out.x = m_pointer.x;
      out.y = m_pointer.y;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT) return;
      m_pointer = picture_point(e.button.x, e.button.y);
      out.kind =
          e.type == SDL_MOUSEBUTTONDOWN ? host::EventKind::MouseDown : host::EventKind::MouseUp;
      out.x = m_pointer.x;
      out.y = m_pointer.y;
      break;
    case SDL_MOUSEWHEEL:
      out.kind = host::EventKind::Wheel;
      out.wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      if (out.wheel == 0) return;
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      int w = kWidth, h = kHeight;
      SDL_GetWindowSize(m_window, &w, &h);
      // Finger positions are fractions of the window.
      const POINT p = picture_point(int(e.tfinger.x * float(w)), int(e.tfinger.y * float(h)));
      FingerEvent finger;
      finger.action = e.type == SDL_FINGERDOWN ? FingerAction::Down
                      : e.type == SDL_FINGERUP ? FingerAction::Up
                                               : FingerAction::Motion;
      finger.device = std::int64_t(e.tfinger.touchId);
      finger.finger = std::int64_t(e.tfinger.fingerId);
      finger.x = p.x;
      finger.y = p.y;
      m_touch_events.clear();
      m_touch.feed(finger, m_touch_events);
      for (host::Event& mouse : m_touch_events) {
        mouse.shift = out.shift;
        mouse.ctrl = out.ctrl;
        mouse.alt = out.alt;
        mouse.capsLock = out.capsLock;
        m_pointer = {mouse.x, mouse.y};
        m_events.push_back(mouse);
      }
      if (!m_touch_events.empty()) set_events_waiting(true);
      return;
    }
    case SDL_TEXTINPUT: {
      // UTF-8 from the input method: one Text event a character (a byte that starts none
      // becomes U+FFFD, as the code-page call makes it).
      std::u16string units(SDL_TEXTINPUTEVENT_TEXT_SIZE, u'\0');
      const int n = MultiByteToWideChar(CP_UTF8, 0, e.text.text, int(std::strlen(e.text.text)),
                                        reinterpret_cast<LPWSTR>(units.data()), int(units.size()));
      for (int i = 0; i < n; ++i) {
        host::Event typed = out;
        typed.kind = host::EventKind::Text;
        typed.character = units[std::size_t(i)];
        if (typed.character >= 0xD800 && typed.character < 0xDC00 && i + 1 < n)
          typed.character = 0x10000 + ((typed.character - 0xD800) << 10) +
                            (units[std::size_t(++i)] - 0xDC00);
        m_events.push_back(typed);
      }
      if (n > 0) set_events_waiting(true);
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      out.vk = VirtualKeyOf(e.key.keysym.sym);
      if (out.vk == 0) return;
      out.kind = e.type == SDL_KEYDOWN ? host::EventKind::KeyDown : host::EventKind::KeyUp;
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          out.kind = host::EventKind::Activate;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          out.kind = host::EventKind::Deactivate;
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          out.kind = host::EventKind::Minimized;
          break;
        case SDL_WINDOWEVENT_RESTORED:
          out.kind = host::EventKind::Restored;
          break;
        case SDL_WINDOWEVENT_CLOSE:
          out.kind = host::EventKind::CloseRequest;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // Before the first picture there is nothing to show again: the window's first flip
          // draws it whole. (Shown at once, the blank screen would cost a whole-window flip
          // just before the first picture's.)
          if (m_source == nullptr) return;
          m_redraw_all = true;
          m_flip_pending = true;
          out.kind = host::EventKind::Exposed;
          break;
        default:
          return;
      }
      break;
    default:
      if (m_gamepads) {
        m_touch_events.clear();
        if (m_gamepads->translate(e, m_touch_events)) {
          for (const host::Event& key : m_touch_events) m_events.push_back(key);
          if (!m_touch_events.empty()) set_events_waiting(true);
          return;
        }
      }
      if (e.type == m_close_event) {
        out.kind = host::EventKind::CloseRequest;
        break;
      }
      if (e.type == m_end_event) {
        out.kind = host::EventKind::EndSession;
        break;
      }
      return;  // wake-ups and everything else carry no input
  }
  m_events.push_back(out);
  set_events_waiting(true);
}

void Host::pump() {
  if (display_gone()) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) translate(e);
  display_gone();  // the loss shows while events are read
}

bool Host::next_event(host::Event& out) {
  if (m_events.empty()) return false;
  out = m_events.front();
  m_events.pop_front();
  set_events_waiting(!m_events.empty());
  return true;
}

void Host::wait(std::optional<std::uint64_t> deadline_us) {
  pump();
  if (!m_events.empty() || m_display_gone) return;
  flip_if_due(true);  // nothing may stay unshown while we sleep
  int timeout = -1;
  if (deadline_us) {
    const std::uint64_t now = core::clock().now_us();
    timeout = *deadline_us <= now
                  ? 0
                  : int(std::min<std::uint64_t>((*deadline_us - now + 999) / 1000, 1u << 30));
  }
  SDL_Event e;
  if (timeout < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeout)) {
    translate(e);
    pump();
  }
  display_gone();
}

void Host::wake() {
  push_event(m_wake_event);
}

void Host::set_cursor(host::StandardCursor cursor) {
  if (display_gone()) return;
  SDL_Cursor* c = cursor == host::StandardCursor::Wait ? m_wait : m_arrow;
  if (c) SDL_SetCursor(c);
}

void Host::set_cursor(const host::CursorImage& image) {
  if (display_gone()) return;
  auto it = m_colour_cursors.find(image.argb);
  if (it == m_colour_cursors.end()) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(image.argb), image.width, image.height, 32,
        image.width * int(sizeof(std::uint32_t)), SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, image.hotX, image.hotY);
    SDL_FreeSurface(surface);
    if (!cursor) return;
    it = m_colour_cursors.emplace(image.argb, cursor).first;
  }
  SDL_SetCursor(it->second);
}

void Host::set_window_title(const std::string& title) {
  if (m_window) SDL_SetWindowTitle(m_window, title.c_str());
}

void Host::set_window_icon(const host::CursorImage& icon) {
  if (display_gone() || !m_window || !icon.argb) return;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint32_t*>(icon.argb), icon.width, icon.height, 32,
      icon.width * int(sizeof(std::uint32_t)), SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return;
  SDL_SetWindowIcon(m_window, surface);  // SDL keeps its own copy
  SDL_FreeSurface(surface);
}

POINT Host::cursor_pos() const {
  return m_pointer;
}

}  // namespace platform::sdl_host
