// The four dialog procedures: Info, About, Printing Options and the closing screen.
#include <initializer_list>

#include "app/app.h"
#include "dialogs/dialogs_internal.h"
#include "print/print.h"
#include "screen/screen.h"

namespace {

constexpr int IDC_ABOUT = 110;
constexpr int IDC_PRINT_OPTIONS = 111;
constexpr int IDC_DEFAULT = 112;
constexpr int IDC_ALTERNATE_1 = 113;
constexpr int IDC_ALTERNATE_2 = 114;

// The dialog background and the static texts and radio buttons paint no background of their
// own: the artwork drawn at erase time shows through, with black text.
bool IsColourMessage(UINT msg) {
  return msg == WM_CTLCOLORDLG || msg == WM_CTLCOLORSTATIC;
}

INT_PTR ColourReply(WPARAM wParam) {
  return reinterpret_cast<INT_PTR>(SetTransparentText(reinterpret_cast<HDC>(wParam)));
}

const DRAWITEMSTRUCT* DrawItem(LPARAM lParam) {
  return reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
}

HDC EraseDc(WPARAM wParam) {
  return reinterpret_cast<HDC>(wParam);
}

void SetItemFont(HWND dialog, int id, HFONT font) {
  SendDlgItemMessageA(dialog, id, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

}  // namespace

INT_PTR InfoDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (IsColourMessage(msg)) return ColourReply(wParam);
  switch (msg) {
    case WM_INITDIALOG:
      CenterDialog(hwnd, DLG_INFO, 0);
      bBusy = 1;
      return 1;
    case WM_ERASEBKGND:
      return DrawNamedBitmap(EraseDc(wParam), "IntroBackGrd", 0, 0);
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* item = DrawItem(lParam);
      switch (item->CtlID) {
        case IDC_ABOUT:
          return DrawPictureButton(item, "AboutDown", "AboutUp");
        case IDC_PRINT_OPTIONS:
          return DrawPictureButton(item, "PrintOptDown", "PrintOptUp");
        case IDOK:
          return DrawPictureButton(item, "DoneBtnDown", "DoneBtnUp");
        default:
          return 0;
      }
    }
    case WM_COMMAND:
      // The whole parameter: only plain clicks and the keyboard's OK and Cancel act.
      switch (wParam) {
        case IDOK:
        case IDCANCEL:
          EndDialog(hwnd, static_cast<INT_PTR>(wParam));
          bBusy = 0;
          return 1;
        case IDC_ABOUT:
          RunTableDialog(hwnd, DLG_ABOUT, AboutDlgProc, 0);
          return 1;
        case IDC_PRINT_OPTIONS:
          RunTableDialog(hwnd, DLG_PRINT_OPTIONS, PrintOptionsDlgProc, 0);
          return 1;
        default:
          return 0;
      }
    default:
      return 0;
  }
}

INT_PTR AboutDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (IsColourMessage(msg)) return ColourReply(wParam);
  switch (msg) {
    case WM_INITDIALOG:
      CenterDialog(hwnd, -1, 0);
      SetItemFont(hwnd, 2501, fontsArialBold.Font(10));
      SetItemFont(hwnd, 2509, fontsArialBold.Font(12));
      SetItemFont(hwnd, 2508, fontsArial.Font(10));
      for (int id : {2502, 2503, 2510, 2519, 2520, 2521}) SetItemFont(hwnd, id, fontsArial.Font(8));
      return 1;
    case WM_ERASEBKGND:
      DrawNamedBitmap(EraseDc(wParam), "IntroBackGrd", 0, 0);
      DrawNamedBitmap(EraseDc(wParam), "AboutTextFrame", 18, 20);
      return 1;
    case WM_DRAWITEM:
      if (DrawItem(lParam)->CtlID != IDOK) return 0;
      return DrawPictureButton(DrawItem(lParam), "OKButtonDown", "OKButtonUp");
    case WM_COMMAND:
      if (wParam != IDOK && wParam != IDCANCEL) return 0;
      EndDialog(hwnd, static_cast<INT_PTR>(wParam));
      return 1;
    default:
      return 0;
  }
}

INT_PTR PrintOptionsDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (IsColourMessage(msg)) return ColourReply(wParam);
  switch (msg) {
    case WM_INITDIALOG:
      CenterDialog(hwnd, DLG_PRINT_OPTIONS, 0);
      // A method the dialog does not know (a damaged file) selects no button.
      if (nPrintMethod >= 0 && nPrintMethod <= 2) {
        CheckRadioButton(hwnd, IDC_DEFAULT, IDC_ALTERNATE_2, IDC_DEFAULT + nPrintMethod);
      }
      return 1;
    case WM_ERASEBKGND:
      DrawNamedBitmap(EraseDc(wParam), "IntroBackGrd", 0, 0);
      DrawNamedBitmap(EraseDc(wParam), "AboutTextFrame", 18, 20);
      DrawNamedBitmap(EraseDc(wParam), "PrintOptions", 54, 82);
      return 1;
    case WM_DRAWITEM:
      if (DrawItem(lParam)->CtlID != IDOK) return 0;
      return DrawPictureButton(DrawItem(lParam), "OKButtonDown", "OKButtonUp");
    case WM_COMMAND:
      switch (wParam) {
        case IDC_DEFAULT:
        case IDC_ALTERNATE_1:
        case IDC_ALTERNATE_2:
          CheckRadioButton(hwnd, IDC_DEFAULT, IDC_ALTERNATE_2, static_cast<int>(wParam));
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
    default:
      return 0;
  }
}

INT_PTR ClosingDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (IsColourMessage(msg)) return ColourReply(wParam);
  switch (msg) {
    case WM_INITDIALOG:
      CenterDialog(hwnd, DLG_CLOSING, 0);  // 800 x 600: it covers the screen
      bBusy = 1;
      return 1;
    case WM_ERASEBKGND:
      DrawNamedBitmap(EraseDc(wParam), "EndingScrn", 0, 0);
      return 1;
    case WM_DRAWITEM:
      return DrawPictureButton(DrawItem(lParam), "QuitBtnDnEnd", "QuitBtnUpEnd");
    case WM_COMMAND:
      // Only its button (or Enter) ends the closing screen; Escape does nothing here.
      if (wParam == IDOK) {
        EndDialog(hwnd, IDOK);
        bBusy = 0;
      }
      return 1;
    default:
      return 0;
  }
}
