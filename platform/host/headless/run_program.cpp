// Kept in a file of its own: only tests that run the whole program pull in its entry point.
#include "platform/host/headless/host.h"
#include "platform/platform.h"

namespace platform::headless {

int RunProgram() {
  auto instance = reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(1));
  char commandLine[] = "";
  return WinMain(instance, nullptr, commandLine, SW_SHOWNORMAL);
}

}  // namespace platform::headless
