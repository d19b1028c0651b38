// Gamepads through the real SDL host on an X server of the test's own, driven through SDL's
// virtual joysticks: buttons, the stick and the triggers as keys, two pads at once, a pad
// unplugged with its stick held, plugged in again, and a joystick SDL has no mapping for.
#include "platform/host/sdl/gamepads.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/host/sdl/host.h"
#include "platform/user.h"
#include "tests/e2e/x_session.h"

namespace platform::sdl_host {
namespace {

using host::EventKind;
using Keys = std::vector<std::pair<bool, UINT>>;  // down?, key

class GamepadHost : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x.ok()) << "needs Xvfb";
    setenv("DISPLAY", x.display().c_str(), 1);
    host.emplace(DisplayMode::Window);
    ASSERT_TRUE(host->ok()) << host->error();
    host->show_window(true);
    Collect(200);  // whatever the window's mapping brought
  }
  void TearDown() override {
    for (auto& [index, stick] : pads) SDL_JoystickClose(stick);
    if (host) host->shutdown();
  }

  // The keys the host reports within `ms`.
  Keys Collect(int ms) {
    Keys keys;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      host->pump();
      host::Event e;
      while (host->next_event(e))
        if (e.kind == EventKind::KeyDown || e.kind == EventKind::KeyUp)
          keys.push_back({e.kind == EventKind::KeyDown, e.vk});
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return keys;
  }

  // A virtual pad of every button and axis SDL's game controllers know; its joystick, as this
  // test moves it.
  SDL_Joystick* Plug(SDL_JoystickType type = SDL_JOYSTICK_TYPE_GAMECONTROLLER) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = Uint16(type);
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.name = "test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    EXPECT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    EXPECT_NE(stick, nullptr) << SDL_GetError();
    pads.push_back({index, stick});
    Collect(100);  // the host opens it
    return stick;
  }
  void Unplug(SDL_Joystick* stick) {
    for (auto it = pads.begin(); it != pads.end(); ++it) {
      if (it->second != stick) continue;
      const SDL_JoystickID id = SDL_JoystickInstanceID(stick);
      SDL_JoystickClose(stick);
      for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
      pads.erase(it);
      return;
    }
  }

  e2e::XSession x;
  std::optional<Host> host;
  std::vector<std::pair<int, SDL_Joystick*>> pads;
};

TEST_F(GamepadHost, ButtonsStickAndTriggersComeAsKeys) {
  SDL_Joystick* pad = Plug();
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
  EXPECT_EQ(Collect(100), (Keys{{true, VK_GAMEPAD_A}}));
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_B, 1);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 1);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
  const Keys pressed = Collect(100);
  for (const auto& key : Keys{{false, VK_GAMEPAD_A},
                              {true, VK_GAMEPAD_B},
                              {true, VK_GAMEPAD_RIGHT_SHOULDER},
                              {true, VK_GAMEPAD_DPAD_LEFT}})
    EXPECT_NE(std::find(pressed.begin(), pressed.end(), key), pressed.end()) << key.second;
  EXPECT_EQ(pressed.size(), 4u);

  // The stick: held past half way one way, let go only well back towards the middle.
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 20000);
  EXPECT_EQ(Collect(100), (Keys{{true, VK_GAMEPAD_LEFT_THUMBSTICK_RIGHT}}));
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 12000);
  EXPECT_EQ(Collect(100), Keys{});
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -20000);
  EXPECT_EQ(Collect(100), (Keys{{false, VK_GAMEPAD_LEFT_THUMBSTICK_RIGHT},
                                {true, VK_GAMEPAD_LEFT_THUMBSTICK_LEFT}}));
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -7000);
  EXPECT_EQ(Collect(100), (Keys{{false, VK_GAMEPAD_LEFT_THUMBSTICK_LEFT}}));
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 32767);
  EXPECT_EQ(Collect(100), (Keys{{true, VK_GAMEPAD_LEFT_THUMBSTICK_DOWN}}));
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  EXPECT_EQ(Collect(100), (Keys{{true, VK_GAMEPAD_RIGHT_TRIGGER}}));

  // Unplugged with buttons, the stick and a trigger held: each is let go once, and nothing else
  // happens.
  Unplug(pad);
  Keys gone = Collect(200);
  std::sort(gone.begin(), gone.end());
  EXPECT_EQ(gone, (Keys{{false, VK_GAMEPAD_B},
                        {false, VK_GAMEPAD_RIGHT_SHOULDER},
                        {false, VK_GAMEPAD_RIGHT_TRIGGER},
                        {false, VK_GAMEPAD_DPAD_LEFT},
                        {false, VK_GAMEPAD_LEFT_THUMBSTICK_DOWN}}));
}

TEST_F(GamepadHost, TwoPadsActTheSameAndAPadPluggedInAgainWorks) {
  SDL_Joystick* first = Plug();
  SDL_Joystick* second = Plug();
  SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_A, 1);
  EXPECT_EQ(Collect(100), (Keys{{true, VK_GAMEPAD_A}}));
  SDL_JoystickSetVirtualButton(first, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 1);
  EXPECT_EQ(Collect(100), (Keys{{true, VK_GAMEPAD_LEFT_SHOULDER}}));
  Unplug(first);
  Collect(100);
  SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_A, 0);
  EXPECT_EQ(Collect(100), (Keys{{false, VK_GAMEPAD_A}}));
  SDL_Joystick* again = Plug();
  SDL_JoystickSetVirtualButton(again, SDL_CONTROLLER_BUTTON_B, 1);
  EXPECT_EQ(Collect(100), (Keys{{true, VK_GAMEPAD_B}}));
}

// A joystick SDL knows no game controller mapping for is left alone: no keys, no crash.
TEST_F(GamepadHost, AJoystickWithoutAMappingIsLeftAlone) {
  SDL_Joystick* stick = Plug(SDL_JOYSTICK_TYPE_WHEEL);
  SDL_JoystickSetVirtualButton(stick, 0, 1);
  SDL_JoystickSetVirtualAxis(stick, 0, 32767);
  EXPECT_EQ(Collect(150), Keys{});
  Unplug(stick);
  EXPECT_EQ(Collect(100), Keys{});
}

}  // namespace
}  // namespace platform::sdl_host
