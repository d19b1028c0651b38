// The headless host, for tests: the whole program runs against it without a display.
//
// Implements: the screen surface in memory (the platform's own, core::screen()) with a count
// of presented frames; input injected by the test (moves, clicks, presses and releases, keys
// with modifiers, typed text, activation, close requests, the end of the session, minimising); a
// script of steps, one run each time the program waits for input with nothing queued, and a clear
// failure (a message on stderr, exit code 3) when it waits with no step left (a step that queues
// nothing lets the virtual clock jump to the program's next timer, so `then([] {})` lets time
// pass); a message-box policy (default: the first button) and a record of every box; a record of
// cursor changes; the host window's shown, minimised and focused state; an audio output that
// accepts the callback and never calls it (tests render audio through platform/audio themselves); a
// virtual clock that advances a small step at every read and jumps on sleeps, so nothing in a test
// sleeps for real. Leaves out: full screen (every switch is recorded, and accepted unless the test
// refuses it; nothing on the screen changes), several host windows.
//
// Everything may be called from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/host.h"

namespace platform::headless {

// Advances `step` microseconds at every read, so that busy waits on GetTickCount end, and
// jumps to the deadline on a sleep.
class VirtualClock final : public core::Clock {
 public:
  explicit VirtualClock(std::uint64_t step_us = 50) : m_step(step_us) {}
  std::uint64_t now_us() override {
    m_reads.fetch_add(1, std::memory_order_relaxed);
    return m_now.fetch_add(m_step.load(std::memory_order_relaxed));
  }
  void sleep_until_us(std::uint64_t deadline) override;
  // How often the clock was read and slept on: a wait that polls shows as thousands of reads.
  std::uint64_t reads() const { return m_reads.load(); }
  std::uint64_t sleeps() const { return m_sleeps.load(); }
  void set_step_us(std::uint64_t step) { m_step.store(step, std::memory_order_relaxed); }
  void advance_us(std::uint64_t us) { m_now.fetch_add(us); }
  std::uint64_t peek_us() const { return m_now.load(); }

 private:
  std::atomic<std::uint64_t> m_now{1'000'000};
  std::atomic<std::uint64_t> m_step;
  std::atomic<std::uint64_t> m_reads{0};
  std::atomic<std::uint64_t> m_sleeps{0};
};

// Modifier keys held with a key.
enum Modifier : unsigned { kNoModifier = 0, kShift = 1, kCtrl = 2, kAlt = 4, kCapsLock = 8 };

struct MessageBoxRecord {
  std::string text;
  std::string caption;
  UINT type = 0;
  std::optional<int> answer;  // empty: the box ran its own loop (the test's steps answered it)
};

struct CursorRecord {
  bool standard = true;
  host::StandardCursor which = host::StandardCursor::Arrow;
  int width = 0;  // resource cursors
  int height = 0;
  int hot_x = 0;
  int hot_y = 0;
  std::vector<std::uint32_t> argb;
};

// The three devices in one: a whole-program test drives them together.
class HeadlessHost final : public host::WindowDevice,
                           public host::CursorDevice,
                           public host::AudioDevice {
 public:
  using Policy = std::function<std::optional<int>(const MessageBoxRecord&)>;

  // Installs itself as the window, the cursor and the audio output, and its clock as the clock; the
  // destructor puts back the real clock and no host.
  explicit HeadlessHost(std::uint64_t clock_step_us = 50);
  ~HeadlessHost() override;
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  // ---- Input (screen coordinates) ----
  void move(int x, int y);
  void press(int x, int y);               // left button down
  void release(int x, int y);             // left button up
  void wheel(int x, int y, int notches);  // positive turned away from the user
  void click(int x, int y);               // move, down and up
  void key_down(UINT vk, unsigned modifiers = kNoModifier);
  void key_up(UINT vk, unsigned modifiers = kNoModifier);
  void key(UINT vk, unsigned modifiers = kNoModifier);  // down and up
  // Letters (Shift for capitals), digits, space, '\r' or '\n' as Enter, '\x1b' as Escape.
  void type(const std::string& text);
  void activate();
  void deactivate();
  void request_close();
  void end_session();  // as a termination signal or the loss of the display would
  void minimize();     // as the user would, from outside the program
  void expose();

  // ---- The script ----
  // Adds a step, run when the program next waits with nothing queued.
  HeadlessHost& then(std::function<void()> step);
  std::size_t steps_left() const;
  std::size_t waits() const { return m_waits.load(); }

  // ---- Message boxes ----
  void set_message_box_policy(Policy policy);
  std::vector<MessageBoxRecord> message_boxes() const;
  void clear_message_boxes();

  // ---- What the program showed ----
  std::vector<CursorRecord> cursors() const;
  int frames_presented() const { return m_frames.load(); }
  const core::Surface& screen() const;
  std::uint32_t pixel(int x, int y) const;  // 0x00RRGGBB
  bool window_shown() const { return m_shown.load(); }
  int beeps() const { return m_beeps.load(); }
  bool fullscreen() const { return m_fullscreen.load(); }
  // Every display switch the platform asked for, in order (true: to full screen), refused or
  // not.
  std::vector<bool> fullscreen_switches() const;
  // As a display that cannot switch: set_fullscreen fails and nothing changes.
  void refuse_fullscreen(bool refuse) { m_refuse_fullscreen.store(refuse); }

  // ---- Audio ----
  bool audio_open() const { return m_audio_callback.load() != nullptr; }
  host::AudioCallback audio_callback() const { return m_audio_callback.load(); }
  void* audio_user() const { return m_audio_user.load(); }

  VirtualClock& clock() { return m_clock; }

  // The name the desktop was last given for the host window ("" for none yet).
  std::string window_title() const;

  // ---- host::WindowDevice ----
  void show_window(bool visible) override;
  void set_window_title(const std::string& title) override;
  void minimize_window() override;
  void restore_window() override;
  void raise_window() override;
  bool window_minimized() const override { return m_minimized.load(); }
  bool window_focused() const override { return m_focused.load(); }
  bool set_fullscreen(bool fullscreen) override;
  bool present(const core::Surface& screen, const core::DirtyArea& dirty) override;
  void pump() override {}
  bool next_event(host::Event& out) override;
  void wait(std::optional<std::uint64_t> deadline_us) override;
  void wake() override { m_woken.store(true); }
  std::optional<int> answer_message_box(const std::string& text, const std::string& caption,
                                        UINT type) override;
  void beep() override { m_beeps.fetch_add(1); }
  // ---- host::CursorDevice ----
  void set_cursor(host::StandardCursor cursor) override;
  void set_cursor(const host::CursorImage& cursor) override;
  POINT cursor_pos() const override;
  // ---- host::AudioDevice ----
  bool open_audio(host::AudioCallback callback, void* user) override;
  void close_audio() override;

 private:
  mutable std::mutex m_title_mutex;
  std::string m_title;
  void push(host::Event e);
  host::Event at(host::EventKind kind, int x, int y) const;
  host::Event key_event(host::EventKind kind, UINT vk, unsigned modifiers) const;

  VirtualClock m_clock;
  mutable std::mutex m_mutex;
  std::deque<host::Event> m_events;
  std::atomic<std::size_t> m_event_count{0};
  std::deque<std::function<void()>> m_steps;
  Policy m_policy;
  std::vector<MessageBoxRecord> m_boxes;
  std::vector<CursorRecord> m_cursors;
  std::vector<bool> m_fullscreen_switches;
  std::atomic<int> m_pointer_x{0};
  std::atomic<int> m_pointer_y{0};
  std::atomic<int> m_frames{0};
  std::atomic<int> m_beeps{0};
  std::atomic<std::size_t> m_waits{0};
  std::atomic<bool> m_woken{false};
  std::atomic<bool> m_shown{false};
  std::atomic<bool> m_minimized{false};
  std::atomic<bool> m_focused{false};
  std::atomic<bool> m_fullscreen{false};
  std::atomic<bool> m_refuse_fullscreen{false};
  std::atomic<host::AudioCallback> m_audio_callback{nullptr};
  std::atomic<void*> m_audio_user{nullptr};
};

// The answer a box gets when nobody chooses: its first button (OK, or Retry of Retry + Cancel).
int FirstButton(UINT type);

// A message-box policy: the boxes get `answers` in turn, every later one its first button.
HeadlessHost::Policy AnswerInTurn(std::vector<int> answers);

// Runs `body` in a forked child, so every run of the whole program starts with fresh program
// globals, and in a network namespace of its own (which processes it starts share), so runs in
// tests that run at the same time never find each other's single-instance mutex. Returns the
// child's exit status: 0 when `body` returned and no test assertion failed in it, 1 when one
// did (or the child could have no namespace of its own, or this process has threads besides
// its main one, which a forked child could find holding a lock for good), 3 when the program waited with no step
// left, 128 + the signal when it died of one. Test failures in the child are printed as they
// happen.
int RunIsolated(std::function<void()> body);

// Runs the program's own entry point under the installed host and returns its exit code.
int RunProgram();

}  // namespace platform::headless
