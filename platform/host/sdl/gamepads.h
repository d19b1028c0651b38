// Gamepads through SDL's game controller interface, as keys: every pad SDL knows a mapping for
// is opened when it is plugged in (or found at the start) and closed when it goes; its buttons
// and its left stick held one way come as key presses and releases of the VK_GAMEPAD_* keys,
// the triggers as keys too once pressed past half way. Pads SDL has no mapping for are left
// alone. Several pads at once all act the same.
#pragma once

#include <SDL.h>

#include <map>
#include <vector>

#include "platform/core/host.h"

namespace platform::sdl_host {

class Gamepads {
 public:
  Gamepads() = default;
  ~Gamepads() { close_all(); }
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // Appends the key events `e` stands for; false when it is no gamepad event.
  bool translate(const SDL_Event& e, std::vector<host::Event>& out);
  void close_all();
  int open_count() const { return int(m_pads.size()); }

 private:
  // What of a pad's sticks and triggers is held now, so a key goes down and up once each.
  struct Pad {
    SDL_GameController* controller = nullptr;
    int stickX = 0;  // -1 left, 0, 1 right
    int stickY = 0;  // -1 up, 0, 1 down
    bool leftTrigger = false;
    bool rightTrigger = false;
  };
  void axis(Pad& pad, int axis, int value, std::vector<host::Event>& out);

  std::map<SDL_JoystickID, Pad> m_pads;
};

}  // namespace platform::sdl_host
