/*
 * Stands in for the window, cursor and audio devices by turning calls into queued events, flags
 * and records. Input methods build an event with at() or key_event() and push() it, and
 * next_event() hands events out in the same order. wait() drives the script: it returns at once on
 * a wake or a queued event, and otherwise runs the next step, which usually pushes more input.
 * m_mutex guards the queue, the steps, the policy and the records; steps and policies are called
 * with it released, so they may call back into the host.
 */
#include "platform/host/headless/host.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/core/surface.h"
#include "platform/user.h"

namespace platform::headless {

// Time only moves forward here: a deadline already reached leaves the clock alone. A failed
// exchange reloads `now`, so the loop also ends when another thread has passed the deadline. From
// 1,000,000, a deadline of 1,016,000 sets 1,016,000, while 900,000 changes nothing.
void VirtualClock::sleep_until_us(std::uint64_t deadline) {
  m_sleeps.fetch_add(1, std::memory_order_relaxed);
  std::uint64_t now = m_now.load();
  while (now < deadline && !m_now.compare_exchange_weak(now, deadline)) {
  }
}

HeadlessHost::HeadlessHost(std::uint64_t clock_step_us) : m_clock(clock_step_us) {
  core::set_clock(&m_clock);
  host::install_window(this);
  host::install_cursor(this);
  host::install_audio(this);
}

// Undoes the constructor in reverse order. The registrations refer to this object and its m_clock,
// so they have to go before the members are destroyed.
HeadlessHost::~HeadlessHost() {
  host::install_audio(nullptr);
  host::install_cursor(nullptr);
  host::install_window(nullptr);
  core::set_clock(nullptr);
}

host::Event HeadlessHost::at(host::EventKind kind, int x, int y) const {
  host::Event e;
  e.kind = kind;
  e.x = x;
  e.y = y;
  return e;
}

// The count and the waiting flag change under the same lock as the queue, so they cannot end up
// disagreeing with it when another thread is in next_event().
void HeadlessHost::push(host::Event e) {
  std::lock_guard lock(m_mutex);
  m_events.push_back(e);
  m_event_count.store(m_events.size());
  set_events_waiting(true);
}

void HeadlessHost::move(int x, int y) {
  m_pointer_x.store(x);
  m_pointer_y.store(y);
  push(at(host::EventKind::MouseMove, x, y));
}

// Leaves the stored pointer position alone; x and y travel in the event only.
void HeadlessHost::wheel(int x, int y, int notches) {
  host::Event e = at(host::EventKind::Wheel, x, y);
  e.wheel = notches;
  push(e);
}

// The position is stored before the event is queued, so a program handling the press already reads
// it from cursor_pos().
void HeadlessHost::press(int x, int y) {
  m_pointer_x.store(x);
  m_pointer_y.store(y);
  push(at(host::EventKind::MouseDown, x, y));
}

void HeadlessHost::release(int x, int y) {
  m_pointer_x.store(x);
  m_pointer_y.store(y);
  push(at(host::EventKind::MouseUp, x, y));
}

void HeadlessHost::click(int x, int y) {
  move(x, y);
  press(x, y);
  release(x, y);
}

// Key events carry the last stored pointer position. `modifiers` is a bit set: kShift | kAlt is 5,
// which sets shift and alt and leaves ctrl and capsLock false.
host::Event HeadlessHost::key_event(host::EventKind kind, UINT vk, unsigned modifiers) const {
  host::Event e = at(kind, m_pointer_x.load(), m_pointer_y.load());
  e.vk = vk;
  e.shift = (modifiers & kShift) != 0;
  e.ctrl = (modifiers & kCtrl) != 0;
  e.alt = (modifiers & kAlt) != 0;
  e.capsLock = (modifiers & kCapsLock) != 0;
  return e;
}

void HeadlessHost::key_down(UINT vk, unsigned modifiers) {
  push(key_event(host::EventKind::KeyDown, vk, modifiers));
}

void HeadlessHost::key_up(UINT vk, unsigned modifiers) {
  push(key_event(host::EventKind::KeyUp, vk, modifiers));
}

void HeadlessHost::key(UINT vk, unsigned modifiers) {
  key_down(vk, modifiers);
  key_up(vk, modifiers);
}

// Virtual-key codes of letters and digits equal their capital ASCII codes, so 'b' becomes 98 - 97
// + 65 = 66 without Shift, and 'B' is 66 with Shift. A character with no branch here, such as
// punctuation, is skipped without an error.
void HeadlessHost::type(const std::string& text) {
  for (const char ch : text) {
    if (ch >= 'a' && ch <= 'z')
      key(UINT(ch - 'a' + 'A'));
    else if (ch >= 'A' && ch <= 'Z')
      key(UINT(ch), kShift);
    else if (ch >= '0' && ch <= '9')
      key(UINT(ch));
    else if (ch == ' ')
      key(VK_SPACE);
    else if (ch == '\r' || ch == '\n')
      key(VK_RETURN);
    else if (ch == '\x1b')
      key(VK_ESCAPE);
    else if (ch == '\b')
      key(VK_BACK);
    else if (ch == '\t')
      key(VK_TAB);
  }
}

void HeadlessHost::activate() {
  m_focused.store(true);
  push(at(host::EventKind::Activate, 0, 0));
}

void HeadlessHost::deactivate() {
  m_focused.store(false);
  push(at(host::EventKind::Deactivate, 0, 0));
}

void HeadlessHost::request_close() {
  push(at(host::EventKind::CloseRequest, 0, 0));
}

void HeadlessHost::end_session() {
  push(at(host::EventKind::EndSession, 0, 0));
}

// Flags change before the events are queued, so a handler sees the new state. Unlike
// minimize_window(), the program's own request, this queues events.
void HeadlessHost::minimize() {
  m_minimized.store(true);
  m_focused.store(false);
  push(at(host::EventKind::Minimized, 0, 0));
  push(at(host::EventKind::Deactivate, 0, 0));
}

void HeadlessHost::expose() {
  push(at(host::EventKind::Exposed, 0, 0));
}

HeadlessHost& HeadlessHost::then(std::function<void()> step) {
  std::lock_guard lock(m_mutex);
  m_steps.push_back(std::move(step));
  return *this;
}

std::size_t HeadlessHost::steps_left() const {
  std::lock_guard lock(m_mutex);
  return m_steps.size();
}

void HeadlessHost::set_message_box_policy(Policy policy) {
  std::lock_guard lock(m_mutex);
  m_policy = std::move(policy);
}

std::vector<MessageBoxRecord> HeadlessHost::message_boxes() const {
  std::lock_guard lock(m_mutex);
  return m_boxes;
}

void HeadlessHost::clear_message_boxes() {
  std::lock_guard lock(m_mutex);
  m_boxes.clear();
}

// The mask drops icon and default-button bits, so MB_RETRYCANCEL | MB_ICONWARNING still yields
// IDRETRY.
int FirstButton(UINT type) {
  return (type & MB_TYPEMASK) == MB_RETRYCANCEL ? IDRETRY : IDOK;
}

HeadlessHost::Policy AnswerInTurn(std::vector<int> answers) {
  // Shared, because the host calls a copy of its policy for every box.
  auto left = std::make_shared<std::deque<int>>(answers.begin(), answers.end());
  // With answers {IDCANCEL, IDOK}, the first box gets IDCANCEL, the second IDOK, and the third
  // falls back to FirstButton().
  return [left](const MessageBoxRecord& box) -> std::optional<int> {
    if (left->empty()) return FirstButton(box.type);
    const int answer = left->front();
    left->pop_front();
    return answer;
  };
}

std::vector<CursorRecord> HeadlessHost::cursors() const {
  std::lock_guard lock(m_mutex);
  return m_cursors;
}

// A reference to the live surface, not a snapshot: later drawing shows through it.
const core::Surface& HeadlessHost::screen() const {
  return core::screen().surface;
}

std::uint32_t HeadlessHost::pixel(int x, int y) const {
  return core::screen().surface.at(x, y) & 0xFFFFFF;
}

void HeadlessHost::show_window(bool visible) {
  m_shown.store(visible);
  if (visible) m_focused.store(true);
}

std::string HeadlessHost::window_title() const {
  std::lock_guard lock(m_title_mutex);
  return m_title;
}

void HeadlessHost::set_window_title(const std::string& title) {
  std::lock_guard lock(m_title_mutex);
  m_title = title;
}

void HeadlessHost::minimize_window() {
  m_minimized.store(true);
  m_focused.store(false);
}

void HeadlessHost::restore_window() {
  m_minimized.store(false);
}

void HeadlessHost::raise_window() {
  m_minimized.store(false);
  m_shown.store(true);
  m_focused.store(true);
}

// The request is recorded before the refusal check, so refused switches are listed too.
bool HeadlessHost::set_fullscreen(bool fullscreen) {
  {
    std::lock_guard lock(m_mutex);
    m_fullscreen_switches.push_back(fullscreen);
  }
  if (m_refuse_fullscreen.load()) return false;
  m_fullscreen.store(fullscreen);
  return true;
}

std::vector<bool> HeadlessHost::fullscreen_switches() const {
  std::lock_guard lock(m_mutex);
  return m_fullscreen_switches;
}

// Counts only presents that have something dirty; no pixels are copied.
bool HeadlessHost::present(const core::Surface&, const core::DirtyArea& dirty) {
  if (!dirty.empty()) m_frames.fetch_add(1);
  return true;
}

bool HeadlessHost::next_event(host::Event& out) {
  // The fast path of every message check: one atomic load when nothing is queued.
  if (m_event_count.load(std::memory_order_acquire) == 0) return false;
  std::lock_guard lock(m_mutex);
  // Checked again under the lock, because another thread may have taken the last event since the
  // count was read.
  if (m_events.empty()) return false;
  out = m_events.front();
  m_events.pop_front();
  m_event_count.store(m_events.size());
  set_events_waiting(!m_events.empty());
  return true;
}

void HeadlessHost::wait(std::optional<std::uint64_t> deadline_us) {
  m_waits.fetch_add(1);
  // exchange() uses up the wake, so one wake() ends one wait. Either condition returns without
  // spending a step.
  if (m_woken.exchange(false) || m_event_count.load() != 0) return;
  std::function<void()> step;
  {
    // The step is moved out and the lock released before it runs: steps call push() or then(),
    // which take this non-recursive mutex and would deadlock.
    std::lock_guard lock(m_mutex);
    if (!m_steps.empty()) {
      step = std::move(m_steps.front());
      m_steps.pop_front();
    }
  }
  if (!step) {
    std::fprintf(stderr,
                 "headless host: the program waits for input, but the test has no step left "
                 "(wait %zu)\n",
                 m_waits.load());
    // _exit() skips the usual flushing of stdio buffers, so pending output is written here first.
    std::fflush(nullptr);
    _exit(3);
  }
  step();
  // A step that gave the program nothing to do lets time pass up to what the program waits
  // for (its next timer), as a real sleep would.
  if (deadline_us && m_event_count.load() == 0 && !m_woken.load())
    m_clock.sleep_until_us(*deadline_us);
}

void HeadlessHost::set_cursor(host::StandardCursor cursor) {
  CursorRecord r;
  r.standard = true;
  r.which = cursor;
  std::lock_guard lock(m_mutex);
  m_cursors.push_back(std::move(r));
}

void HeadlessHost::set_cursor(const host::CursorImage& cursor) {
  CursorRecord r;
  r.standard = false;
  r.width = cursor.width;
  r.height = cursor.height;
  r.hot_x = cursor.hotX;
  r.hot_y = cursor.hotY;
  // Copies the pixels, so the record outlives the caller's image: 32 by 32 gives 1024 values. A
  // null argb leaves the list empty.
  if (cursor.argb)
    r.argb.assign(cursor.argb,
                  cursor.argb + std::size_t(cursor.width) * std::size_t(cursor.height));
  std::lock_guard lock(m_mutex);
  m_cursors.push_back(std::move(r));
}

POINT HeadlessHost::cursor_pos() const {
  return POINT{m_pointer_x.load(), m_pointer_y.load()};
}

// The policy is copied under the lock and called outside it. The box is recorded only once
// answered, so a policy reading message_boxes() does not find the current one. An empty answer is
// recorded and returned as it is.
std::optional<int> HeadlessHost::answer_message_box(const std::string& text,
                                                    const std::string& caption, UINT type) {
  MessageBoxRecord r{text, caption, type, std::nullopt};
  Policy policy;
  {
    std::lock_guard lock(m_mutex);
    policy = m_policy;
  }
  r.answer = policy ? policy(r) : FirstButton(type);
  std::lock_guard lock(m_mutex);
  m_boxes.push_back(r);
  return r.answer;
}

// The user pointer is stored before the callback and cleared after it, so whoever sees a new
// callback also finds its user pointer set.
bool HeadlessHost::open_audio(host::AudioCallback callback, void* user) {
  m_audio_user.store(user);
  m_audio_callback.store(callback);
  return true;
}

void HeadlessHost::close_audio() {
  m_audio_callback.store(nullptr);
  m_audio_user.store(nullptr);
}

}  // namespace platform::headless
