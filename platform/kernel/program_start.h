// How the platform's entry (or a test) supplies what GetProgramArg, GetConfigFolderA and
// StartDevicesA answer.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/kernel.h"

namespace platform::kernel {

struct ProgramStart {
  std::vector<std::string> args;
  std::string config_folder;  // "" when there is none
  std::vector<std::string> system_config_folders;  // most important first
  // Opens the display and the devices as chosen; false with a one-line `error`. Empty: a host
  // is already in place and nothing needs opening.
  std::function<bool(const START_DEVICES&, std::string& error)> start;
  // Changes them while the program runs; false when the display could not switch. Empty: the
  // host takes the choices as they are.
  std::function<bool(const START_DEVICES&)> change;
};

// Replaces what the program is handed; called once before the program runs (or by a test).
void InstallProgramStart(ProgramStart start);

// The user's configuration folder by the XDG rules: $XDG_CONFIG_HOME when it is absolute, else
// ~/.config; "" without a home folder.
std::string UserConfigFolder();
// The system's configuration folders by the XDG rules: the absolute folders of
// $XDG_CONFIG_DIRS in its order, or /etc/xdg when it names none.
std::vector<std::string> SystemConfigFolders();

}  // namespace platform::kernel
