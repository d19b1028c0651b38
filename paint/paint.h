// The colouring engine: the animated fill and the animated clear.
#pragma once

#include "pages/pages.h"
#include "platform/platform.h"

using namespace platform;

int OnPageClick(HWND hwnd, LPARAM position);
void FillRegion(int x, int y, int colour);
int ClearPageCommand(HWND hwnd);
void ClearPage();
// Undo (UNDO_BACK) or redo (UNDO_FORWARD) on the page shown; 1 when the page changed.
int UndoPageCommand(HWND hwnd, UNDO_DIRECTION direction);
