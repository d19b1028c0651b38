// The parent's corner: behind a door a child does not open by chance (the Info dialog's
// grown-ups' button held three seconds, then three numbers typed that are shown in words, new
// ones each time), a screen of the book's own with the settings, the locks and what a parent
// must know. Every change is taken at once and written to the settings file.
#pragma once

#include "shell/shell.h"

// From the Info dialog, once its button was held: the door comes up. 1 when it did.
int OpenParentsDoor(HWND hwnd);
int ParentsCornerShown();  // the door or the corner covers the screen
// The main window's messages while the door or the corner is up; 1 when it took the message.
int ParentsCornerMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The settings as the book runs with them, applied to the devices, the music and switch access.
void ApplyBookSettings(HWND hwnd);
// Set when the parent closes the book from the corner: that close goes through the Quit lock.
extern int bQuitFromCorner;
// 1 while the child may quit with the Quit button or a close of the window.
int QuitAllowed();
// 1 while the child may print now (printing on, today's prints under the limit).
int PrintAllowed();
// A page went to a printer or a file: one more of today's prints.
void CountPrint();
