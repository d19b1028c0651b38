// The string-table loader: two slots, so a message box can hold its text and its caption at once.
#include "shell/shell.h"

namespace {

constexpr int TEXT_SLOT_BYTES = 512;
char aTextSlots[2][TEXT_SLOT_BYTES];

}  // namespace

char* LoadText(UINT id, int slot) {
  char* buffer = aTextSlots[slot != 0 ? 1 : 0];
  // 510 characters and the terminator, as every caller's box expects.
  LoadStringA(hInst, id, buffer, TEXT_SLOT_BYTES - 1);
  return buffer;
}
