/*
 * Turns the fingers on a touch screen into left-button mouse events, appended to the caller's
 * vector. The first finger down claims the press, its motion is held back until it passes the
 * drift limit, and lifting it gives up the claim for the next finger. This state lives from call
 * to call, so events must be fed in the order they happened.
 */
#include "platform/host/sdl/touch_taps.h"

namespace platform::sdl_host {
namespace {

host::Event MouseEvent(host::EventKind kind, int x, int y) {
  host::Event e;
  e.kind = kind;
  e.x = x;
  e.y = y;
  return e;
}

}  // namespace

bool TouchTaps::is_ours(const FingerEvent& event) const {
  return m_finger && m_finger->device == event.device && m_finger->finger == event.finger;
}

void TouchTaps::feed(const FingerEvent& event, std::vector<host::Event>& out) {
  switch (event.action) {
    case FingerAction::Down:
      if (m_finger) return;  // a second finger, or a palm beside the first
      m_finger = Finger{event.device, event.finger};
      m_down_x = event.x;
      m_down_y = event.y;
      m_drifted = false;
      // The pointer goes there first, so the cursor and the hover state are right for the press.
      out.push_back(MouseEvent(host::EventKind::MouseMove, event.x, event.y));
      out.push_back(MouseEvent(host::EventKind::MouseDown, event.x, event.y));
      return;
    case FingerAction::Motion: {
      if (!is_ours(event)) return;
      const int dx = event.x - m_down_x, dy = event.y - m_down_y;
      // Squares are compared, so no root is taken: a move of (12, 0) gives 144, which is not above
      // the limit.
      if (!m_drifted && dx * dx + dy * dy <= kTapDrift * kTapDrift) return;
      m_drifted = true;
      out.push_back(MouseEvent(host::EventKind::MouseMove, event.x, event.y));
      return;
    }
    case FingerAction::Up:
      if (!is_ours(event)) return;
      m_finger.reset();
      if (m_drifted)
        out.push_back(MouseEvent(host::EventKind::MouseUp, event.x, event.y));
      else
        out.push_back(MouseEvent(host::EventKind::MouseUp, m_down_x, m_down_y));
      return;
  }
}

}  // namespace platform::sdl_host
