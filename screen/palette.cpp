// The colour choice: a family of 28 colours and a shade within it give the fill colour.
#include "screen/screen.h"
#include "shell/shell.h"
#include "sound/sound.h"

// Every run starts with family 1, shade 0: colour index 29, a near-black.
int nCurrentFamily = 2001;
int nFamilyBase = 28;
int nCurrentShade = 2008;
int nCurrentColour = 29;

namespace {
// BM_SETSTATE makes a button draw itself at once, inside the call.
void RedrawButton(HWND button) {
  SendMessageA(button, BM_SETSTATE, TRUE, 0);
  SendMessageA(button, BM_SETSTATE, FALSE, 0);
}
}  // namespace

int ChooseFamily(HWND hwnd, int id) {
  (void)hwnd;
  const BUTTON_DEF& previous = aFamilyButtons[nCurrentFamily - IDM_FIRST_FAMILY];
  PlaySoundOnce(SOUND_CLICK);
  nCurrentFamily = id;
  nFamilyBase = 28 * (id - IDM_FIRST_FAMILY);
  nCurrentColour = nFamilyBase + nCurrentShade - 2007;  // the same shade of the new family
  RedrawButton(previous.hwnd);
  // A click leaves the new button drawn pressed and holding the focus, which is its chosen look;
  // a key or a switch presses no button, so it is drawn again as chosen here.
  RedrawButton(aFamilyButtons[id - IDM_FIRST_FAMILY].hwnd);
  for (const BUTTON_DEF& shade : aShadeButtons) RedrawButton(shade.hwnd);
  return 0;
}

int ChooseShade(HWND hwnd, int id) {
  (void)hwnd;
  const BUTTON_DEF& previous = aShadeButtons[nCurrentShade - IDM_FIRST_SHADE];
  PlaySoundOnce(SOUND_CLICK);
  nCurrentShade = id;
  nCurrentColour = id + nFamilyBase - 2007;
  RedrawButton(previous.hwnd);
  RedrawButton(aShadeButtons[id - IDM_FIRST_SHADE].hwnd);  // as for the family above
  return 0;
}
