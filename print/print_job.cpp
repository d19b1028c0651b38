// The Print command: the print dialog, one page in portrait by the chosen method, and the
// modal-operation ending that drops the input made meanwhile.
#include <cstring>

#include "pages/pages.h"
#include "print/print.h"
#include "shell/shell.h"

namespace {

PRINTDLGA pd;
DOCINFOA docInfo = {sizeof(DOCINFOA), nullptr, nullptr, nullptr, 0};  // named at each job
bool bToFile = false;  // the destination chosen last writes a file, which the book names

// Whether the dialog's choice writes a file; the names are freed either way.
bool WritesAFile(HGLOBAL devNames) {
  bool file = false;
  if (const auto* names = static_cast<const DEVNAMES*>(GlobalLock(devNames))) {
    file = std::strcmp(reinterpret_cast<const char*>(names) + names->wOutputOffset,
                       DEVNAMES_FILE_OUTPUT) == 0;
    GlobalUnlock(devNames);
  }
  if (devNames) GlobalFree(devNames);
  return file;
}

}  // namespace

HDC GetPrinterDC(HWND owner) {
  // Filled afresh every time, so the dialog never remembers the last printer chosen.
  pd = PRINTDLGA{};
  pd.lStructSize = sizeof(PRINTDLGA);
  pd.hwndOwner = owner;
  pd.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_HIDEPRINTTOFILE;
  pd.nCopies = 1;
  if (!PrintDlgA(&pd)) return nullptr;
  bToFile = WritesAFile(pd.hDevNames);
  pd.hDevNames = nullptr;
  return pd.hDC;
}

// Lets what waits through while the job is spooled. The quit message (the session ends) or the
// loss of the main window ends the job: it is cancelled, and the quit message is posted again
// for the loop outside.
BOOL PrintAbortProc(HDC, int) {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    if (!TakeOneMessage() || !IsWindow(hWndMain)) return FALSE;
  }
  return TRUE;
}

int PrintPage(HINSTANCE, HWND hwnd) {
  bBusy = 1;
  HDC hdc = GetPrinterDC(hwnd);
  if (!hdc) {
    bBusy = 0;
    return 1;
  }

  const int xPage = GetDeviceCaps(hdc, HORZRES);
  const int yPage = GetDeviceCaps(hdc, VERTRES);
  PW_ASSERT(xPage || yPage);

  hCurCurrent = hCurWait;
  SetCursor(hCurCurrent);
  EnableWindow(hwnd, FALSE);
  SetAbortProc(hdc, PrintAbortProc);

  // A picture to share is the page itself, named after it; paper gets the printing method. A
  // destination that writes a file writes the one the book names.
  const bool picture = GetDeviceCaps(hdc, TECHNOLOGY) == DT_RASCAMERA;
  DOCINFOA doc = docInfo;
  doc.lpszDocName = picture && bPageLoaded ? CurrentPageTitle() : Text(IDS_PRINT_JOB_NAME);
  const std::string output = !bToFile ? ""
                             : picture ? PicturePathForPage(doc.lpszDocName)
                                       : PdfPathForPage();
  doc.lpszOutput = output.empty() ? nullptr : output.c_str();
  const bool failed = StartDocA(hdc, &doc) <= 0 || StartPage(hdc) <= 0;
  if (!failed) {
    if (picture)
      RenderPagePicture(hdc, xPage, yPage);
    else if (nPrintMethod == 0)
      RenderPageDefault(hdc, xPage, yPage);
    else
      RenderPageAlternate(hdc, xPage, yPage);
  }
  if (EndPage(hdc) > 0) EndDoc(hdc);

  EnableWindow(hwnd, TRUE);
  DiscardQueuedInput(hwnd);
  RefreshPointerCursor(hwnd);
  DeleteDC(hdc);
  bBusy = 0;
  return failed ? 1 : 0;
}
