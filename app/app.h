// The application shell: start-up and shutdown, the window procedure and its screen states,
// cursors, the string-table loader, the assertion box and the log.
#pragma once

#include "platform/platform.h"

using namespace platform;

// Private messages of the main window.
inline constexpr UINT UM_CREATEBUTTONS = WM_USER + 1000;     // 2024
inline constexpr UINT UM_CREATEINTROBUTTON = WM_USER + 1002;  // 2026

// Command ids.
inline constexpr int IDM_QUIT = 1001;
inline constexpr int IDM_PRINT = 1002;
inline constexpr int IDM_CLEAR = 1003;
inline constexpr int IDM_INFO = 1004;
inline constexpr int IDM_PREVIOUS_PAGE = 1005;
inline constexpr int IDM_NEXT_PAGE = 1006;
inline constexpr int IDM_LEAVE_INTRO = 1007;
inline constexpr int IDM_FIRST_FAMILY = 2000;
inline constexpr int IDM_LAST_FAMILY = 2007;
inline constexpr int IDM_FIRST_SHADE = 2008;
inline constexpr int IDM_LAST_SHADE = 2035;

extern HINSTANCE hInst;
extern HWND hWndMain;
extern int nScreenState;  // 3 nothing painted, 2 intro, 1 intro left, 0 colouring screen
extern int bBusy;
extern HCURSOR hCurArrow;
extern HCURSOR hCurEdit;
extern HCURSOR hCurWait;
extern HCURSOR hCurCurrent;
extern POINT ptPointer;
extern HBRUSH hbrNull;  // the stock null brush, fetched at window creation

// The five frame bitmaps, loaded at start-up.
extern HBITMAP hbmTopBottomBorder;
extern HBITMAP hbmLeftRightBorder;
extern HBITMAP hbmDotPattern;
extern HBITMAP hbmDotPatternShadow;
extern HBITMAP hbmTitles;

LRESULT MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
int ShutdownApplication(HWND hwnd);
char* LoadText(UINT id, int slot);

// The modal-operation ending shared by the fill, the clear and the print job: drop the input
// that queued up for the main window, then post a mouse move so the cursor is chosen again.
void DiscardQueuedInput(HWND hwnd);
void RefreshPointerCursor(HWND hwnd);

// Diagnostics.
void AssertFailed(const char* expression, const char* file, unsigned line);
int LogMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
