// The one table of what a child can do. Every way of asking for something names a command by
// its id (IDM_* in shell/shell.h): a click on a button sends it as WM_COMMAND, a key is looked
// up in the key table, and any other input (a tap, a gamepad, a switch, the parent's corner)
// does the same through these calls:
//   PressCommand   shows the press (the command's button flashes, as for a key) and posts it;
//   RunCommand     does it at once, as the WM_COMMAND of a clicked button;
//   CommandForKey  the command a key or a typed character stands for on the screen shown now;
//   CommandAvailable  whether the command can act now (Undo with nothing to undo cannot).
// A new command is one row of the table; a new way of input needs only these calls.
#pragma once

#include "shell/shell.h"

enum KEY_KIND : int {
  KEY_CHARACTER = 0,  // WM_CHAR: what the key typed
  KEY_VIRTUAL = 1,    // WM_KEYDOWN: which key it was
};

// Modifier keys held with a key, as CommandForKey takes them.
inline constexpr unsigned COMMAND_CTRL = 1;
inline constexpr unsigned COMMAND_SHIFT = 2;

// The command of a key on the screen shown now, or 0 when it stands for none.
int CommandForKey(KEY_KIND kind, UINT key, unsigned modifiers);
// 1 when the key was a command's (acted on or not), 0 when it means nothing to the book.
int OnCommandKey(HWND hwnd, KEY_KIND kind, UINT key);
int CommandAvailable(int id);
// The family or shade command IDM_PREVIOUS_FAMILY, IDM_NEXT_FAMILY, IDM_PREVIOUS_SHADE or
// IDM_NEXT_SHADE stands for now: the one beside the current choice, going round.
int SteppedColourCommand(int id);
// Flashes the command's button and posts the command; 0 when it cannot act now (nothing
// flashes then).
int PressCommand(HWND hwnd, int id);
LRESULT RunCommand(HWND hwnd, int id);
// After anything that may have moved the keyboard focus (a click on a button, a dialog, a box,
// a print flow, a screen change), the book's window takes the keys again whenever it can.
void GiveKeysToBook(HWND hwnd);
