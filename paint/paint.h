// The colouring engine: the animated fill and the animated clear.
#pragma once

#include "platform/platform.h"

using namespace platform;

int OnPageClick(HWND hwnd, LPARAM position);
void FillRegion(int x, int y, int colour);
int ClearPageCommand(HWND hwnd);
void ClearPage();
// Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z; 1 when the key was one of them.
int OnUndoKey(HWND hwnd, UINT vk);
