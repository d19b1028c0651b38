// The application: start-up and shutdown, the window procedure and its screen states, the
// single-instance guard and the message loop. It calls every subsystem; nothing in them calls it.
#pragma once

#include "shell/shell.h"

// Private messages of the main window.
inline constexpr UINT UM_CREATEBUTTONS = WM_USER + 1000;      // 2024
inline constexpr UINT UM_CREATEINTROBUTTON = WM_USER + 1002;  // 2026

LRESULT MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// A key on the colouring screen given to a build of the book first: in the book that ships
// nothing is set here and no key means more than the command table says. The end-to-end tests'
// own build of the book sets it (tests/e2e/own_pages_door.cpp) to reach the parent's own pages
// by a key, until the parent's corner opens them. 1 when the key was taken.
extern int (*pfnBuildKey)(HWND hwnd, UINT vk);
int ShutdownApplication(HWND hwnd);
extern int bShutDown;  // 1 once the shutdown sequence has run
