// Touches as the left mouse button: what a finger on a touch screen stands for, in the picture's
// own pixels. Only the first finger down counts until it is lifted; a second finger or a palm
// beside it is ignored. A finger that drifts no further than kTapDrift from where it came down
// is still a tap at that point (the press and the release both land there, so a button takes
// it as a click); one that drifts further moves the pointer as a drag with the button held.
// A long press is a press held: whatever a held mouse button does, nothing more.
//
// No SDL here: the host hands in each finger event already mapped into the picture.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/host.h"

namespace platform::sdl_host {

inline constexpr int kTapDrift = 12;  // picture pixels

enum class FingerAction { Down, Motion, Up };

struct FingerEvent {
  FingerAction action = FingerAction::Down;
  std::int64_t device = 0;  // the touch device: finger ids are only unique within one
  std::int64_t finger = 0;
  int x = 0;  // picture pixels, 0..799 and 0..599
  int y = 0;
};

class TouchTaps {
 public:
  // Appends the mouse events `event` stands for (none, when it is not the first finger's).
  void feed(const FingerEvent& event, std::vector<host::Event>& out);
  bool finger_down() const { return m_finger.has_value(); }

 private:
  struct Finger {
    std::int64_t device;
    std::int64_t finger;
  };
  bool is_ours(const FingerEvent& event) const;

  std::optional<Finger> m_finger;
  int m_down_x = 0;
  int m_down_y = 0;
  bool m_drifted = false;
};

}  // namespace platform::sdl_host
