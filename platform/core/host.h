// The host's devices: what the platform needs from the machine it runs on, as three interfaces
// installed one by one, so a test of one device needs nothing of the others:
//  - WindowDevice: the one window, its input, presenting the screen, waiting and waking;
//  - CursorDevice: the pointer's picture and place;
//  - AudioDevice: the one audio output.
// Two backends implement them: host/sdl (the real window and cursors; its audio output beside
// it) and host/headless (tests: everything in memory, input injected, message boxes answered
// by a policy). The platform talks only to these interfaces and never asks which host runs it.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/geometry.h"
#include "platform/core/quiet.h"
#include "platform/core/surface.h"
#include "platform/types.h"

namespace platform::host {

enum class EventKind {
  MouseMove,
  MouseDown,  // left button
  MouseUp,    // left button
  KeyDown,
  KeyUp,
  Activate,      // the host window gained focus
  Deactivate,    // ... lost it
  CloseRequest,  // the window manager's close (or Alt+F4 where the window manager sends it)
  EndSession,    // a termination signal, or the display went away: end now, keeping the work
  Minimized,
  Restored,
  Exposed,  // the host lost what it showed: present the whole screen again
  Wheel,    // the mouse wheel turned by `wheel` notches at x, y
  Text,     // a character typed, as the keyboard's layout and input method gave it
};

struct Event {
  EventKind kind = EventKind::MouseMove;
  int x = 0;  // screen coordinates 0..799, 0..599 (already mapped back from full screen)
  int y = 0;
  UINT vk = 0;    // virtual-key code for KeyDown/KeyUp
  int wheel = 0;  // Wheel: notches, positive turned away from the user
  unsigned character = 0;  // Text: its Unicode code point
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool capsLock = false;
};

enum class StandardCursor { Arrow, Wait };

struct CursorImage {
  const std::uint32_t* argb = nullptr;  // width * height, rows top-down, 0xAARRGGBB
  int width = 0;
  int height = 0;
  int hotX = 0;
  int hotY = 0;
};

// Called on the audio thread with a buffer of interleaved stereo float samples to fill.
using AudioCallback = void (*)(float* stereo, int frames, void* user);
inline constexpr int kAudioRate = 44100;
inline constexpr int kAudioFrames = 512;

class WindowDevice {
 public:
  virtual ~WindowDevice() = default;

  // The one top-level host window (800x600 at 0,0, borderless), hidden until shown.
  virtual void show_window(bool visible) = 0;
  virtual void minimize_window() = 0;
  virtual void restore_window() = 0;
  virtual void raise_window() = 0;  // bring to the front and give it the keyboard focus
  virtual bool window_minimized() const = 0;
  virtual bool window_focused() const = 0;
  // The display switch: full screen with the 800x600 picture scaled to fit, or back to a window.
  virtual bool set_fullscreen(bool fullscreen) = 0;

  // Shows `dirty` of the screen. Returns false when it is too soon after the last present (at
  // most one per display refresh); the caller keeps the dirty area and asks again later.
  virtual bool present(const core::Surface& screen, const core::DirtyArea& dirty) = 0;

  // Shows at once whatever present() has taken (the thread is about to sleep).
  virtual void flush() {}

  // Asks the system for new input (costly: the window manager calls it at most every 2 ms).
  virtual void pump() = 0;
  // The next event gathered by pump(), without asking the system.
  virtual bool next_event(Event& out) = 0;
  // Whether next_event() has something: one memory read, for the message check after every
  // pixel of a fill. Backends keep it up to date as they gather and hand out events.
  bool events_waiting() const { return m_events_waiting.is_set(); }
  // Blocks until an event arrives, wake() is called or the deadline (clock microseconds)
  // passes. The headless host runs its next test step here instead.
  virtual void wait(std::optional<std::uint64_t> deadline_us) = 0;
  virtual void wake() = 0;  // any thread

  // The picture the desktop shows for the window (its dock or task bar entry); hosts without
  // a desktop leave it.
  virtual void set_window_icon(const CursorImage& icon) { (void)icon; }
  // The name the desktop shows for the window (UTF-8); hosts without a desktop leave it.
  virtual void set_window_title(const std::string& title) { (void)title; }

  // A test policy may answer a message box at once (IDOK, IDCANCEL, IDRETRY); the real host
  // returns nothing and the box runs its own modal loop.
  virtual std::optional<int> answer_message_box(const std::string& text, const std::string& caption,
                                                UINT type) {
    (void)text, (void)caption, (void)type;
    return std::nullopt;
  }
  virtual void beep() {}

 protected:
  // Any thread. Input waiting makes the next message check look (ordered like a post).
  void set_events_waiting(bool waiting) { m_events_waiting.set(waiting); }

 private:
  core::AwaitedFlag m_events_waiting;
};

// The pointer: its picture and where it is on the screen.
class CursorDevice {
 public:
  virtual ~CursorDevice() = default;
  virtual void set_cursor(StandardCursor cursor) = 0;
  virtual void set_cursor(const CursorImage& cursor) = 0;
  virtual POINT cursor_pos() const = 0;
};

// The one audio output: 44.1 kHz stereo, 512-frame buffers.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // False when no device opens; the program then runs silently.
  virtual bool open_audio(AudioCallback callback, void* user) = 0;
  virtual void close_audio() = 0;
};

namespace detail {
extern WindowDevice* g_window;
extern CursorDevice* g_cursor;
extern AudioDevice* g_audio;
}  // namespace detail
// Inline: the message check after every pixel of a fill asks it.
inline WindowDevice& window() {
  return *detail::g_window;
}
// With none installed, a cursor that shows nothing and stays at 0,0, and an output that never
// opens: the platform runs without them as on a machine that has none.
CursorDevice& cursor();
AudioDevice& audio();

// Install a device for the rest of the process (not owned; null takes it away). Called once
// by the entry point, or by a test before it runs the program.
void install_window(WindowDevice* device);
void install_cursor(CursorDevice* device);
void install_audio(AudioDevice* device);

}  // namespace platform::host
