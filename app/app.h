// The application: start-up and shutdown, the window procedure and its screen states, the
// single-instance guard and the message loop. It calls every subsystem; nothing in them calls it.
#pragma once

#include "shell/shell.h"

// Private messages of the main window.
inline constexpr UINT UM_CREATEBUTTONS = WM_USER + 1000;      // 2024
inline constexpr UINT UM_CREATEINTROBUTTON = WM_USER + 1002;  // 2026

LRESULT MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
int ShutdownApplication(HWND hwnd);
extern int bShutDown;  // 1 once the shutdown sequence has run
