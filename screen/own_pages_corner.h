// The parent's own pages: a full screen of the book, reached from the parent's corner only
// (never from the colouring screen), like the page chooser in its frame. It lists every own
// page with its picture, title and whether it is coloured; the marked page can be given a new
// title (typed on the keyboard), moved earlier or later in the ring, or put into the desktop's
// trash; and a picture from the parent's Pictures folder can be made the last page. Keys and
// clicks do all of it: Up and Down mark a page, Ctrl+Up and Ctrl+Down move it, F2 renames,
// Delete removes, Insert adds, Escape leaves; the plates in the bottom frame are the same.
#pragma once

#include <string>

#include "platform/platform.h"

using namespace platform;

// Opens the screen over the colouring screen (the page shown is saved first, as at a turn).
// `onLeave` is called once it has closed, to go back where it was opened from (the parent's
// corner); nullptr goes back to the colouring screen.
void OpenOwnPagesCorner(HWND hwnd, void (*onLeave)(HWND hwnd));
// Closes it (IDM_LEAVE_OWN_PAGES): the colouring screen shows the page that was shown, or, when
// that page was removed, the next page of the ring.
void LeaveOwnPagesCorner(HWND hwnd);
int OwnPagesCornerShown();
// Gives the window's message to the screen first while it is up: its painting and all input.
// 1 when it took the message.
int OwnPagesCornerMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Makes a page of the picture file with paintwick-import (the same engine and refusals): 1 when
// it is the last page of the book now, 0 when the import refused it, -1 when the import could
// not be run; `told` is what the parent is told, in sentences.
int ImportPicture(const char* picture, std::string& told);
