// The end-to-end tests' door to the parent's own pages: F12 on the colouring screen, in the
// tests' own build of the book only (paintwick-book-doors), never in the book that ships. The
// parent's corner will open them through the same command.
#include "app/app.h"
#include "app/commands.h"

namespace {

int OpenOwnPagesOnF12(HWND hwnd, UINT vk) {
  if (vk != VK_F12) return 0;
  RunCommand(hwnd, IDM_OPEN_OWN_PAGES);
  return 1;
}

// Set before WinMain runs: this file is linked into the tests' build as an object of its own.
struct INSTALL_DOOR {
  INSTALL_DOOR() { pfnBuildKey = OpenOwnPagesOnF12; }
} installDoor;

}  // namespace
