// Windows, messages, controls, dialogs, message boxes, cursors and window timers.
// Classic names and numeric values; only what the program calls exists.
#pragma once

#include "platform/cheap_checks.h"
#include "platform/types.h"

namespace platform {

// ---- Messages -------------------------------------------------------------------------------
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_ACTIVATEAPP = 0x001C;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_DRAWITEM = 0x002B;
inline constexpr UINT WM_SETFONT = 0x0030;
inline constexpr UINT WM_GETFONT = 0x0031;
inline constexpr UINT WM_NCCREATE = 0x0081;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_KEYFIRST = 0x0100;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
// A character typed, as text (wParam: its Unicode code point), whatever the key: the keyboard's
// layout and input method made it. It comes beside WM_KEYDOWN and WM_CHAR, never instead of
// them; a window that takes typed text reads it here and the keys' other meanings from
// WM_KEYDOWN.
inline constexpr UINT WM_UNICHAR = 0x0109;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_SYSCHAR = 0x0106;
inline constexpr UINT WM_KEYLAST = 0x0108;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_CTLCOLORBTN = 0x0135;
inline constexpr UINT WM_CTLCOLORDLG = 0x0136;
inline constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
inline constexpr UINT WM_MOUSEFIRST = 0x0200;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
// wParam's high word: the turn as a signed multiple of WHEEL_DELTA, positive away from the user;
// lParam: the pointer in screen coordinates. Sent to the window with the focus.
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
inline constexpr WPARAM MK_LBUTTON = 0x0001;  // a mouse message's wParam: the left button is down
inline constexpr int WHEEL_DELTA = 120;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
inline constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
inline constexpr UINT WM_MOUSELAST = 0x0209;
inline constexpr UINT WM_CAPTURECHANGED = 0x0215;
inline constexpr UINT WM_USER = 0x0400;

inline constexpr UINT BM_GETCHECK = 0x00F0;
inline constexpr UINT BM_SETCHECK = 0x00F1;
inline constexpr UINT BM_GETSTATE = 0x00F2;
inline constexpr UINT BM_SETSTATE = 0x00F3;
inline constexpr UINT BM_CLICK = 0x00F5;
// Travels in the high word of WM_COMMAND's wParam, with the control id in the low word. Being 0,
// it leaves wParam equal to the bare id: a click on control 5 gives 5.
inline constexpr WORD BN_CLICKED = 0;
// Unchecked and checked are plain values, while BST_PUSHED and BST_FOCUS are bits that BM_GETSTATE
// adds on top. A checked button with the focus reads 0x0009, so test bits there instead of
// comparing the whole answer.
inline constexpr UINT BST_UNCHECKED = 0;
inline constexpr UINT BST_CHECKED = 1;
inline constexpr UINT BST_PUSHED = 0x0004;
inline constexpr UINT BST_FOCUS = 0x0008;

// These arrive in WM_SYSCOMMAND's wParam, whose low four bits belong to the system. Mask with
// 0xFFF0 before comparing.
inline constexpr WPARAM SC_MINIMIZE = 0xF020;
inline constexpr WPARAM SC_CLOSE = 0xF060;
inline constexpr WPARAM SC_RESTORE = 0xF120;

// ---- Styles ---------------------------------------------------------------------------------
inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_MINIMIZE = 0x20000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_BORDER = 0x00800000;
// Two bits, one of which is WS_BORDER (0x00800000). A test for a caption must compare the masked
// style with the whole value, or a window with only a border passes too.
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;

inline constexpr DWORD DS_SETFONT = 0x40;
inline constexpr DWORD DS_MODALFRAME = 0x80;

// The button types are numbers, not flags: BS_AUTOCHECKBOX (3) has the bits of BS_DEFPUSHBUTTON
// (1) and BS_CHECKBOX (2). Mask the style with BS_TYPEMASK and compare; testing a single bit takes
// one type for another.
inline constexpr DWORD BS_PUSHBUTTON = 0x0;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
inline constexpr DWORD BS_CHECKBOX = 0x2;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x3;
inline constexpr DWORD BS_RADIOBUTTON = 0x4;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
inline constexpr DWORD BS_OWNERDRAW = 0xB;
inline constexpr DWORD BS_TYPEMASK = 0xF;

inline constexpr DWORD SS_LEFT = 0x0;
inline constexpr DWORD SS_CENTER = 0x1;
inline constexpr DWORD SS_RIGHT = 0x2;
inline constexpr DWORD SS_ICON = 0x3;
// Drawn by the parent: WM_DRAWITEM with ODT_STATIC, after WM_CTLCOLORSTATIC set the DC's colours.
inline constexpr DWORD SS_OWNERDRAW = 0xD;
inline constexpr DWORD SS_TYPEMASK = 0x1F;

inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr UINT CS_DBLCLKS = 0x0008;
inline constexpr UINT CS_BYTEALIGNCLIENT = 0x1000;

// ShowWindow commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWMINNOACTIVE = 7;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;
inline constexpr int SW_SHOWDEFAULT = 10;

// SetWindowPos.
inline constexpr UINT SWP_NOSIZE = 0x0001;
// The SWP_NO flags each switch something off, so flags of 0 move, resize and reorder the window at
// once. With SWP_NOMOVE the x and y arguments are ignored, with SWP_NOSIZE cx and cy.
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;
// Null is a real position here, the top of the stacking order. A caller that passes null because
// it does not care must add SWP_NOZORDER, or the window is raised.
inline const HWND HWND_TOP = nullptr;

// PeekMessage.
inline constexpr UINT PM_NOREMOVE = 0x0000;
// Without this flag the message stays in the queue, and a loop that only peeks sees the same one
// again.
inline constexpr UINT PM_REMOVE = 0x0001;
inline constexpr UINT PM_NOYIELD = 0x0002;

// Message boxes.
inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_OKCANCEL = 0x0001;
inline constexpr UINT MB_RETRYCANCEL = 0x0005;
// The type word is made of fields. MB_RETRYCANCEL | MB_ICONHAND | MB_SYSTEMMODAL is 0x1015: this
// mask gives 5 for the buttons and MB_ICONMASK gives 0x10 for the icon. Compare the masked fields,
// since MB_ICONWARNING (0x30) contains the bit of MB_ICONHAND.
inline constexpr UINT MB_TYPEMASK = 0x000F;
inline constexpr UINT MB_ICONHAND = 0x0010;
inline constexpr UINT MB_ICONSTOP = 0x0010;
inline constexpr UINT MB_ICONERROR = 0x0010;
inline constexpr UINT MB_ICONEXCLAMATION = 0x0030;
inline constexpr UINT MB_ICONWARNING = 0x0030;
inline constexpr UINT MB_ICONMASK = 0x00F0;
inline constexpr UINT MB_APPLMODAL = 0x0000;
inline constexpr UINT MB_SYSTEMMODAL = 0x1000;
inline constexpr UINT MB_TASKMODAL = 0x2000;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Owner-draw records.
inline constexpr UINT ODT_BUTTON = 4;
inline constexpr UINT ODT_STATIC = 5;
// The ODA bits go in itemAction and tell why a redraw is asked for; the ODS bits go in itemState
// and tell how the item must look afterwards. Their numbers overlap, so 0x0004 is a focus change
// in one and a disabled item in the other.
inline constexpr UINT ODA_DRAWENTIRE = 0x0001;
inline constexpr UINT ODA_SELECT = 0x0002;
inline constexpr UINT ODA_FOCUS = 0x0004;
inline constexpr UINT ODS_SELECTED = 0x0001;
inline constexpr UINT ODS_GRAYED = 0x0002;
inline constexpr UINT ODS_DISABLED = 0x0004;
inline constexpr UINT ODS_CHECKED = 0x0008;
inline constexpr UINT ODS_FOCUS = 0x0010;

// Virtual keys. Letters and digits are their upper-case ASCII codes ('A' 0x41, '0' 0x30).
inline constexpr UINT VK_BACK = 0x08;
inline constexpr UINT VK_TAB = 0x09;
inline constexpr UINT VK_RETURN = 0x0D;
inline constexpr UINT VK_SHIFT = 0x10;
inline constexpr UINT VK_CONTROL = 0x11;
inline constexpr UINT VK_MENU = 0x12;
inline constexpr UINT VK_CAPITAL = 0x14;
inline constexpr UINT VK_ESCAPE = 0x1B;
inline constexpr UINT VK_SPACE = 0x20;
inline constexpr UINT VK_PRIOR = 0x21;
inline constexpr UINT VK_NEXT = 0x22;
inline constexpr UINT VK_END = 0x23;
inline constexpr UINT VK_HOME = 0x24;
inline constexpr UINT VK_LEFT = 0x25;
inline constexpr UINT VK_UP = 0x26;
inline constexpr UINT VK_RIGHT = 0x27;
inline constexpr UINT VK_DOWN = 0x28;
inline constexpr UINT VK_INSERT = 0x2D;
inline constexpr UINT VK_DELETE = 0x2E;
inline constexpr UINT VK_F2 = 0x71;
inline constexpr UINT VK_F4 = 0x73;
inline constexpr UINT VK_F12 = 0x7B;
inline constexpr UINT VK_OEM_PLUS = 0xBB;  // = and + on most layouts
inline constexpr UINT VK_OEM_COMMA = 0xBC;
inline constexpr UINT VK_OEM_MINUS = 0xBD;
inline constexpr UINT VK_OEM_PERIOD = 0xBE;
// A gamepad's buttons and its left stick held one way, as keys.
inline constexpr UINT VK_GAMEPAD_A = 0xC3;
inline constexpr UINT VK_GAMEPAD_B = 0xC4;
inline constexpr UINT VK_GAMEPAD_X = 0xC5;
inline constexpr UINT VK_GAMEPAD_Y = 0xC6;
inline constexpr UINT VK_GAMEPAD_RIGHT_SHOULDER = 0xC7;
inline constexpr UINT VK_GAMEPAD_LEFT_SHOULDER = 0xC8;
inline constexpr UINT VK_GAMEPAD_LEFT_TRIGGER = 0xC9;
inline constexpr UINT VK_GAMEPAD_RIGHT_TRIGGER = 0xCA;
inline constexpr UINT VK_GAMEPAD_DPAD_UP = 0xCB;
inline constexpr UINT VK_GAMEPAD_DPAD_DOWN = 0xCC;
inline constexpr UINT VK_GAMEPAD_DPAD_LEFT = 0xCD;
inline constexpr UINT VK_GAMEPAD_DPAD_RIGHT = 0xCE;
inline constexpr UINT VK_GAMEPAD_MENU = 0xCF;
inline constexpr UINT VK_GAMEPAD_VIEW = 0xD0;
inline constexpr UINT VK_GAMEPAD_LEFT_THUMBSTICK_UP = 0xD3;
inline constexpr UINT VK_GAMEPAD_LEFT_THUMBSTICK_DOWN = 0xD4;
inline constexpr UINT VK_GAMEPAD_LEFT_THUMBSTICK_RIGHT = 0xD5;
inline constexpr UINT VK_GAMEPAD_LEFT_THUMBSTICK_LEFT = 0xD6;

// Standard cursors and icons, by integer resource id.
inline LPCSTR IDC_ARROW_() { return MAKEINTRESOURCE(32512); }
inline LPCSTR IDC_WAIT_() { return MAKEINTRESOURCE(32514); }
inline LPCSTR IDI_APPLICATION_() { return MAKEINTRESOURCE(32512); }
// The full qualification lets the macro work in code that has no using directive for the
// namespace. IDC_ARROW and IDI_APPLICATION hold the same number, 32512; the call, LoadCursorA or
// LoadIconA, decides which kind is meant.
#define IDC_ARROW (::platform::IDC_ARROW_())
#define IDC_WAIT (::platform::IDC_WAIT_())
#define IDI_APPLICATION (::platform::IDI_APPLICATION_())

// ---- Records --------------------------------------------------------------------------------
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};

// WM_NCCREATE and WM_CREATE carry a pointer to this record in lParam. The members run in the
// reverse order of CreateWindowExA's arguments, with cy before cx and y before x, so fill it by
// name and not by position.
struct CREATESTRUCTA {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  // Signed, although CreateWindowExA takes the style as a DWORD: a WS_POPUP style reads as a
  // negative number here. Test its bits, not its size.
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};

// BeginPaint fills this record and EndPaint needs the same one back, so keep it for the whole
// paint.
struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};

// The parent of a BS_OWNERDRAW button gets a pointer to this record in WM_DRAWITEM's lParam. The
// DC is lent for the call: put back the objects that were selected into it before returning.
struct DRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  ULONG_PTR itemData;
};

// The in-memory dialog template: a DLGTEMPLATE, then menu, class and caption (each a 16-bit
// 0, a 0xFFFF plus ordinal, or a zero-terminated UTF-16 string), then with DS_SETFONT a point
// size and face name; then each item DWORD-aligned: a DLGITEMTEMPLATE, class, text, and a
// 16-bit creation-data size.
#pragma pack(push, 2)
struct DLGTEMPLATE {
  DWORD style;
  DWORD dwExtendedStyle;
  // The number of DLGITEMTEMPLATE records that follow. Nothing else in the template marks its end,
  // so it must match the items written.
  WORD cdit;
  short x;
  short y;
  short cx;
  short cy;
};
// Texts of varying length stand between items, so the next start has to be rounded up to a
// multiple of 4: an item ending at offset 50 is followed by one at 52.
struct DLGITEMTEMPLATE {
  DWORD style;
  DWORD dwExtendedStyle;
  short x;
  short y;
  short cx;
  short cy;
  WORD id;
};
#pragma pack(pop)
// Two DWORDs and five 16-bit members make 18 bytes. Without the 2-byte packing the compiler would
// pad both records to 20, and the data that follows directly would be read two bytes too late.
static_assert(sizeof(DLGTEMPLATE) == 18 && sizeof(DLGITEMTEMPLATE) == 18);
using LPCDLGTEMPLATEA = const DLGTEMPLATE*;

// ---- Windows --------------------------------------------------------------------------------
ATOM RegisterClassA(const WNDCLASSA* wc);
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
                     LPVOID param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int cmdShow);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
HWND GetActiveWindow();
BOOL EnableWindow(HWND hwnd, BOOL enable);  // returns TRUE when the window was disabled before
BOOL IsWindowEnabled(HWND hwnd);
HWND SetFocus(HWND hwnd);
// The high bit is set while the key was held down when the message being handled was queued;
// answers VK_SHIFT, VK_CONTROL, VK_MENU and VK_CAPITAL (low bit: Caps Lock on), 0 for others.
SHORT GetKeyState(int virtualKey);
HWND GetFocus();
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
HWND GetParent(HWND hwnd);
int GetDlgCtrlID(HWND hwnd);
// A window's style (GWL_STYLE, the only value kept): a static text's type may be changed so,
// taking effect at its next paint. Set returns the style before, 0 for no such window.
inline constexpr int GWL_STYLE = -16;
LONG GetWindowLongA(HWND hwnd, int index);
LONG SetWindowLongA(HWND hwnd, int index, LONG value);
// The window's text (UTF-8), cut to fit `size` bytes with its terminator; its length.
int GetWindowTextA(HWND hwnd, LPSTR text, int size);
// Gives the window a new text (UTF-8): a control shows it at its next paint, and the program's
// main window names the desktop's window by it at once. FALSE for no such window.
BOOL SetWindowTextA(HWND hwnd, LPCSTR text);
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL UpdateWindow(HWND hwnd);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
HDC GetDC(HWND hwnd);  // null window: the whole screen
int ReleaseDC(HWND hwnd, HDC hdc);
LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// ---- Messages -------------------------------------------------------------------------------
BOOL GetMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
namespace detail {
BOOL PeekMessageLooking(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg);
}
// Inline: the fill checks once per pixel, and nearly always nothing waits.
inline BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
  // This way out leaves *msg unwritten, so callers may read it only after a nonzero return. The
  // check may answer true only when no message can be waiting, or a message would be missed.
  if (detail::NothingCanWait()) return FALSE;
  return detail::PeekMessageLooking(msg, hwnd, filterMin, filterMax, removeMsg);
}
// Call it before DispatchMessageA: it queues the WM_CHAR that belongs to a key press and leaves
// the key message itself unchanged.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
// Returns before the message is handled, so a pointer in lParam must outlive the caller's frame.
// SendMessageA waits for the window procedure and returns its answer.
BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);  // any thread
LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Makes GetMessageA return 0, which ends the usual message loop; the exit code arrives in wParam
// of WM_QUIT.
void PostQuitMessage(int exitCode);
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// ---- Cursors and icons ----------------------------------------------------------------------
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);  // null instance: IDC_ARROW, IDC_WAIT
// Returns the cursor shown before, which a caller keeps to put it back after a wait cursor.
HCURSOR SetCursor(HCURSOR cursor);
BOOL DestroyCursor(HCURSOR cursor);
BOOL GetCursorPos(POINT* point);
HICON LoadIconA(HINSTANCE instance, LPCSTR name);

// ---- Dialogs --------------------------------------------------------------------------------
INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner,
                                DLGPROC proc, LPARAM initParam);
// The result becomes the return value of DialogBoxIndirectParamA. A dialog procedure ends its
// modal dialog with this call, not with DestroyWindow.
BOOL EndDialog(HWND dialog, INT_PTR result);
// The low word is the width 8 and the high word the height 16. Template units are quarters of the
// width and eighths of the height, so on this base 10 units are 10 * 8 / 4 = 20 pixels across and
// 10 * 16 / 8 = 20 down.
LONG GetDialogBaseUnits();  // 16 << 16 | 8
HWND GetDlgItem(HWND dialog, int id);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
// Checks checkId and clears the other buttons from firstId to lastId, so the ids of a group must
// be consecutive with no foreign control between them.
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
UINT IsDlgButtonChecked(HWND dialog, int id);

// ---- Message boxes --------------------------------------------------------------------------
// Switch access as a parent set it up: with `scanning` the book offers its choices in turn
// by itself, one every `periodMs` (one switch chooses); with `twoSwitches` it waits for a second
// switch to step instead. The program sets it from its settings at the start.
struct SCANNING_INFO {
  BOOL scanning = FALSE;
  BOOL twoSwitches = FALSE;
  UINT periodMs = 1500;
};
void SetScanningInfo(const SCANNING_INFO& info);
SCANNING_INFO GetScanningInfo();

// ---- Message boxes --------------------------------------------------------------------------
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
BOOL MessageBeep(UINT type);

}  // namespace platform
