// The four dialogs: tables, template builder, the call that runs one, procedures and fonts.
#pragma once

#include "platform/platform.h"

using namespace platform;

inline constexpr int DLG_INFO = 0;
inline constexpr int DLG_PRINT_OPTIONS = 1;
inline constexpr int DLG_ABOUT = 2;
inline constexpr int DLG_CLOSING = 3;

// What the Info dialog returns when its grown-ups' button was held long enough: the way to the
// parent's corner.
inline constexpr int IDC_GROWN_UPS = 115;
// How long the grown-ups' button must be held, in milliseconds.
inline constexpr DWORD GROWN_UPS_HOLD_MS = 3000;

void InitDialogTables();
INT_PTR RunTableDialog(HWND owner, int index, DLGPROC proc, LPARAM init);
INT_PTR InfoDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR AboutDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR PrintOptionsDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR ClosingDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
