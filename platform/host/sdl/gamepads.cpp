#include "platform/host/sdl/gamepads.h"

#include "platform/user.h"

namespace platform::sdl_host {
namespace {

// A stick or trigger counts as held past this, and as let go again below the lower value, so
// a stick resting near the line does not chatter.
constexpr int kHeld = 16000;
constexpr int kLetGo = 8000;

UINT KeyOfButton(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return VK_GAMEPAD_A;
    case SDL_CONTROLLER_BUTTON_B:
      return VK_GAMEPAD_B;
    case SDL_CONTROLLER_BUTTON_X:
      return VK_GAMEPAD_X;
    case SDL_CONTROLLER_BUTTON_Y:
      return VK_GAMEPAD_Y;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return VK_GAMEPAD_LEFT_SHOULDER;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return VK_GAMEPAD_RIGHT_SHOULDER;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return VK_GAMEPAD_DPAD_UP;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return VK_GAMEPAD_DPAD_DOWN;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return VK_GAMEPAD_DPAD_LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return VK_GAMEPAD_DPAD_RIGHT;
    case SDL_CONTROLLER_BUTTON_START:
      return VK_GAMEPAD_MENU;
    case SDL_CONTROLLER_BUTTON_BACK:
      return VK_GAMEPAD_VIEW;
    default:
      return 0;
  }
}

void Key(std::vector<host::Event>& out, UINT vk, bool down) {
  host::Event e;
  e.kind = down ? host::EventKind::KeyDown : host::EventKind::KeyUp;
  e.vk = vk;
  out.push_back(e);
}

// The new held state of one way of a stick: -1, 0 or 1, with the letting go lower than the
// holding.
int Held(int now, int value) {
  if (value >= kHeld) return 1;
  if (value <= -kHeld) return -1;
  if (now == 1 && value > kLetGo) return 1;
  if (now == -1 && value < -kLetGo) return -1;
  return 0;
}

}  // namespace

void Gamepads::axis(Pad& pad, int axis, int value, std::vector<host::Event>& out) {
  const auto stick = [&](int& now, UINT less, UINT more) {
    const int held = Held(now, value);
    if (held == now) return;
    if (now != 0) Key(out, now < 0 ? less : more, false);
    if (held != 0) Key(out, held < 0 ? less : more, true);
    now = held;
  };
  const auto trigger = [&](bool& now, UINT vk) {
    const bool held = value >= kHeld || (now && value > kLetGo);
    if (held == now) return;
    Key(out, vk, held);
    now = held;
  };
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      stick(pad.stickX, VK_GAMEPAD_LEFT_THUMBSTICK_LEFT, VK_GAMEPAD_LEFT_THUMBSTICK_RIGHT);
      break;
    case SDL_CONTROLLER_AXIS_LEFTY:
      stick(pad.stickY, VK_GAMEPAD_LEFT_THUMBSTICK_UP, VK_GAMEPAD_LEFT_THUMBSTICK_DOWN);
      break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      trigger(pad.leftTrigger, VK_GAMEPAD_LEFT_TRIGGER);
      break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      trigger(pad.rightTrigger, VK_GAMEPAD_RIGHT_TRIGGER);
      break;
    default:
      break;
  }
}

bool Gamepads::translate(const SDL_Event& e, std::vector<host::Event>& out) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // `which` is the device index here; the pad is known by its instance id from now on.
      SDL_GameController* controller = SDL_GameControllerOpen(e.cdevice.which);
      if (!controller) return true;
      const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
      if (m_pads.count(id)) {
        SDL_GameControllerClose(controller);  // found at the start and announced as well
        return true;
      }
      m_pads[id].controller = controller;
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      // Unplugged: SDL lets go of what it held (buttons up, axes back to the middle) before
      // it says so, so no key stays down.
      auto it = m_pads.find(e.cdevice.which);
      if (it == m_pads.end()) return true;
      Pad& pad = it->second;
      SDL_GameControllerClose(pad.controller);
      m_pads.erase(it);
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      if (!m_pads.count(e.cbutton.which)) return true;
      const UINT vk = KeyOfButton(e.cbutton.button);
      if (vk) Key(out, vk, e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      auto it = m_pads.find(e.caxis.which);
      if (it != m_pads.end()) axis(it->second, e.caxis.axis, e.caxis.value, out);
      return true;
    }
    default:
      return false;
  }
}

void Gamepads::close_all() {
  for (auto& [id, pad] : m_pads) SDL_GameControllerClose(pad.controller);
  m_pads.clear();
}

}  // namespace platform::sdl_host
