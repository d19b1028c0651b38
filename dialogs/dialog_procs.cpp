// The four dialog procedures: Info, About, Printing Options and the closing screen.
#include <initializer_list>
#include <span>

#include "dialogs/dialogs_internal.h"
#include "print/print.h"
#include "screen/screen.h"
#include "shell/shell.h"

namespace {

// A bitmap drawn at erase time, and the pictures of an owner-drawn button.
struct BACKGROUND {
  LPCSTR name;
  int x;
  int y;
};
struct BUTTON_PICTURES {
  int id;
  LPCSTR pressed;
  LPCSTR raised;
};

// What a dialog is made of: its backgrounds in drawing order, and its picture buttons.
struct DIALOG_ART {
  std::span<const BACKGROUND> backgrounds;
  std::span<const BUTTON_PICTURES> buttons;
};

constexpr BACKGROUND aWoodOnly[] = {{"IntroBackGrd", 0, 0}};
constexpr BACKGROUND aWoodAndFrame[] = {{"IntroBackGrd", 0, 0}, {"AboutTextFrame", 18, 20}};
constexpr BACKGROUND aPrintOptionsBackgrounds[] = {
    {"IntroBackGrd", 0, 0}, {"AboutTextFrame", 18, 20}, {"PrintOptions", 54, 82}};
constexpr BACKGROUND aClosingBackgrounds[] = {{"EndingScrn", 0, 0}};

constexpr BUTTON_PICTURES aInfoButtons[] = {{IDC_ABOUT, "AboutDown", "AboutUp"},
                                            {IDC_PRINT_OPTIONS, "PrintOptDown", "PrintOptUp"},
                                            {IDOK, "DoneBtnDown", "DoneBtnUp"}};
constexpr BUTTON_PICTURES aOkButton[] = {{IDOK, "OKButtonDown", "OKButtonUp"}};
constexpr BUTTON_PICTURES aClosingButton[] = {{IDOK, "QuitBtnDnEnd", "QuitBtnUpEnd"}};

// A static text of a dialog, fitted into its box at the size of its font or smaller, centred.
constexpr int kSmallestDialogText = 8;  // pixels

void DrawFittedStatic(const DRAWITEMSTRUCT* item) {
  char text[512];
  GetWindowTextA(item->hwndItem, text, sizeof text);
  const auto font = reinterpret_cast<HFONT>(SendMessageA(item->hwndItem, WM_GETFONT, 0, 0));
  int pixels = -FontHeight(8), weight = FW_NORMAL;  // the dialogs' smallest, if none was set
  DescribeDialogFont(font, &pixels, &weight);
  DrawFittedText(item->hDC, text, item->rcItem, DT_CENTER, pixels, weight, kSmallestDialogText);
}

// The messages every dialog answers from its artwork alone: the colour messages (no background
// of their own for the dialog, the static texts and the radio buttons, so the artwork drawn at
// erase time shows through, with black text), the erase and the owner-drawn buttons. Returns
// false for any other message.
bool AnswerFromArt(const DIALOG_ART& art, UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  switch (msg) {
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      *result = reinterpret_cast<INT_PTR>(SetTransparentText(reinterpret_cast<HDC>(wParam)));
      return true;
    case WM_ERASEBKGND:
      for (const BACKGROUND& background : art.backgrounds) {
        DrawNamedBitmap(reinterpret_cast<HDC>(wParam), background.name, background.x, background.y);
      }
      *result = 1;
      return true;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      *result = 0;
      if (item->CtlType == ODT_STATIC) {
        DrawFittedStatic(item);
        *result = 1;
        return true;
      }
      for (const BUTTON_PICTURES& button : art.buttons) {
        if (static_cast<int>(item->CtlID) == button.id) {
          *result = DrawPictureButton(item, button.pressed, button.raised);
        }
      }
      return true;
    }
    default:
      return false;
  }
}

void SetItemFont(HWND dialog, int id, HFONT font) {
  SendDlgItemMessageA(dialog, id, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

// A dialog of the book: its artwork, what it does as it opens, and its commands, matched on the
// whole command parameter, so only plain clicks and the keyboard's OK and Cancel act.
struct BOOK_DIALOG {
  DIALOG_ART art;
  void (*onInit)(HWND dialog);
  INT_PTR (*onCommand)(HWND dialog, WPARAM command);
};

INT_PTR AnswerDialogMessage(const BOOK_DIALOG& dialog, HWND hwnd, UINT msg, WPARAM wParam,
                            LPARAM lParam) {
  INT_PTR result = 0;
  if (AnswerFromArt(dialog.art, msg, wParam, lParam, &result)) return result;
  switch (msg) {
    case WM_INITDIALOG:
      dialog.onInit(hwnd);
      return 1;  // the focus goes to the first control
    case WM_COMMAND:
      return dialog.onCommand(hwnd, wParam);
    default:
      return 0;
  }
}

// The grown-ups' button: a plain plate with its words, darker while it is held. When the press
// began is kept, so that only a press held GROWN_UPS_HOLD_MS opens the door.
DWORD dwGrownUpsPressed = 0;
bool bGrownUpsHeld = false;

int DrawGrownUpsButton(const DRAWITEMSTRUCT* item) {
  const bool held = (item->itemState & ODS_SELECTED) != 0;
  if (held && !bGrownUpsHeld) dwGrownUpsPressed = GetTickCount();
  bGrownUpsHeld = held;
  RECT r = item->rcItem;
  HBRUSH edge = CreateSolidBrush(RGB(77, 41, 15));
  HBRUSH face = CreateSolidBrush(held ? RGB(214, 190, 140) : RGB(255, 243, 208));
  FillRect(item->hDC, &r, edge);
  const RECT inside = {r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
  FillRect(item->hDC, &inside, face);
  DeleteObject(edge);
  DeleteObject(face);
  const int oldMode = SetBkMode(item->hDC, TRANSPARENT);
  const COLORREF oldInk = SetTextColor(item->hDC, RGB(77, 41, 15));
  // Fitted like every text of the dialogs: a longer language takes a smaller size or two lines.
  DrawFittedText(item->hDC, Text(IDS_BUTTON_GROWN_UPS), inside, DT_CENTER | DT_VCENTER,
                 -FontHeight(10), FW_BOLD, kSmallestDialogText);
  SetTextColor(item->hDC, oldInk);
  SetBkMode(item->hDC, oldMode);
  return 1;
}

void InitInfo(HWND hwnd) {
  CenterDialog(hwnd, DLG_INFO, 0);
  bBusy = 1;
  bGrownUpsHeld = false;
}

INT_PTR InfoCommand(HWND hwnd, WPARAM command) {
  switch (command) {
    case IDOK:
    case IDCANCEL:
      EndDialog(hwnd, static_cast<INT_PTR>(command));
      bBusy = 0;
      return 1;
    case IDC_ABOUT:
      RunTableDialog(hwnd, DLG_ABOUT, AboutDlgProc, 0);
      return 1;
    case IDC_PRINT_OPTIONS:
      RunTableDialog(hwnd, DLG_PRINT_OPTIONS, PrintOptionsDlgProc, 0);
      return 1;
    case IDC_GROWN_UPS:
      // A tap, or a press let go too soon, does nothing at all.
      if (GetTickCount() - dwGrownUpsPressed < GROWN_UPS_HOLD_MS) return 1;
      EndDialog(hwnd, IDC_GROWN_UPS);
      bBusy = 0;
      return 1;
    default:
      return 0;
  }
}

// The About box's texts and their fonts. The dialog draws them itself, fitted into their boxes
// (DrawFittedStatic), so each is made owner-drawn as the box opens.
struct ABOUT_TEXT {
  int id;
  const FontSet& fonts;
  int pointSize;
};
const ABOUT_TEXT aAboutTexts[] = {
    {2501, fontsArialBold, 10}, {2509, fontsArialBold, 12}, {2508, fontsArial, 10},
    {2502, fontsArial, 8},      {2503, fontsArial, 8},      {2510, fontsArial, 8},
    {2519, fontsArial, 8},      {2520, fontsArial, 8},      {2521, fontsArial, 8},
};

void InitAbout(HWND hwnd) {
  CenterDialog(hwnd, -1, 0);
  for (const ABOUT_TEXT& text : aAboutTexts) {
    SetItemFont(hwnd, text.id, text.fonts.Font(text.pointSize));
    HWND item = GetDlgItem(hwnd, text.id);
    SetWindowLongA(item, GWL_STYLE, (GetWindowLongA(item, GWL_STYLE) & ~LONG(SS_TYPEMASK)) |
                                        LONG(SS_OWNERDRAW));
  }
}

INT_PTR AboutCommand(HWND hwnd, WPARAM command) {
  if (command != IDOK && command != IDCANCEL) return 0;
  EndDialog(hwnd, static_cast<INT_PTR>(command));
  return 1;
}

void InitPrintOptions(HWND hwnd) {
  CenterDialog(hwnd, DLG_PRINT_OPTIONS, 0);
  // A method the dialog does not know (a damaged file) selects no button.
  if (nPrintMethod >= 0 && nPrintMethod <= 2) {
    CheckRadioButton(hwnd, IDC_DEFAULT, IDC_ALTERNATE_2, IDC_DEFAULT + nPrintMethod);
  }
}

INT_PTR PrintOptionsCommand(HWND hwnd, WPARAM command) {
  switch (command) {
    case IDC_DEFAULT:
    case IDC_ALTERNATE_1:
    case IDC_ALTERNATE_2:
      CheckRadioButton(hwnd, IDC_DEFAULT, IDC_ALTERNATE_2, static_cast<int>(command));
      return 1;
    case IDOK:
      for (int id = IDC_DEFAULT; id <= IDC_ALTERNATE_2; ++id) {
        if (IsDlgButtonChecked(hwnd, id) == BST_CHECKED) {
          nPrintMethod = id - IDC_DEFAULT;
          break;
        }
      }
      SavePrintMethod();
      EndDialog(hwnd, IDOK);
      return 1;
    case IDCANCEL:
      EndDialog(hwnd, IDCANCEL);  // the method and its file stay as they were
      return 1;
    default:
      return 0;
  }
}

void InitClosing(HWND hwnd) {
  CenterDialog(hwnd, DLG_CLOSING, 0);  // 800 x 600: it covers the screen
  bBusy = 1;
}

INT_PTR ClosingCommand(HWND hwnd, WPARAM command) {
  // Only its button (or Enter) ends the closing screen; Escape does nothing here.
  if (command == IDOK) {
    EndDialog(hwnd, IDOK);
    bBusy = 0;
  }
  return 1;
}

constexpr BOOK_DIALOG kInfoDialog = {{aWoodOnly, aInfoButtons}, InitInfo, InfoCommand};
constexpr BOOK_DIALOG kAboutDialog = {{aWoodAndFrame, aOkButton}, InitAbout, AboutCommand};
constexpr BOOK_DIALOG kPrintOptionsDialog = {
    {aPrintOptionsBackgrounds, aOkButton}, InitPrintOptions, PrintOptionsCommand};
constexpr BOOK_DIALOG kClosingDialog = {
    {aClosingBackgrounds, aClosingButton}, InitClosing, ClosingCommand};

}  // namespace

INT_PTR InfoDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_DRAWITEM) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (static_cast<int>(item->CtlID) == IDC_GROWN_UPS) return DrawGrownUpsButton(item);
  }
  return AnswerDialogMessage(kInfoDialog, hwnd, msg, wParam, lParam);
}

INT_PTR AboutDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return AnswerDialogMessage(kAboutDialog, hwnd, msg, wParam, lParam);
}

INT_PTR PrintOptionsDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return AnswerDialogMessage(kPrintOptionsDialog, hwnd, msg, wParam, lParam);
}

INT_PTR ClosingDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return AnswerDialogMessage(kClosingDialog, hwnd, msg, wParam, lParam);
}
