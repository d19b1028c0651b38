// The print dialog, the printer DC and the print job calls.
#pragma once

#include "platform/types.h"

namespace platform {

inline constexpr DWORD PD_ALLPAGES = 0x00000000;
inline constexpr DWORD PD_NOSELECTION = 0x00000004;
inline constexpr DWORD PD_NOPAGENUMS = 0x00000008;
inline constexpr DWORD PD_RETURNDC = 0x00000100;
inline constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;

struct PRINTDLGA {
  DWORD lStructSize;
  HWND hwndOwner;
  HGLOBAL hDevMode;
  HGLOBAL hDevNames;
  HDC hDC;
  DWORD Flags;
  WORD nFromPage;
  WORD nToPage;
  WORD nMinPage;
  WORD nMaxPage;
  WORD nCopies;
  HINSTANCE hInstance;
  LPARAM lCustData;
  void* lpfnPrintHook;
  void* lpfnSetupHook;
  LPCSTR lpPrintTemplateName;
  LPCSTR lpSetupTemplateName;
  HGLOBAL hPrintTemplate;
  HGLOBAL hSetupTemplate;
};

// Shows the platform's print dialog (destinations: the CUPS printers, "Save as PDF" and "Save as
// picture"); with PD_RETURNDC fills hDC with a printer DC: a raster of the destination's
// printable area. hDevNames is then the chosen destination's DEVNAMES (the caller frees it with
// GlobalFree; null when there was no memory for it).
BOOL PrintDlgA(PRINTDLGA* pd);

// The names of a destination: each an offset in characters from the start of the block to a
// string after the header. The output is "FILE:" for a destination that writes a file (the
// file StartDocA's lpszOutput names), the printer's queue for a printer.
struct DEVNAMES {
  WORD wDriverOffset;
  WORD wDeviceOffset;
  WORD wOutputOffset;
  WORD wDefault;
};
inline constexpr char DEVNAMES_FILE_OUTPUT[] = "FILE:";

// The folder the desktop names as the user's documents (XDG_DOCUMENTS_DIR from the environment,
// then ~/.config/user-dirs.dirs, else ~/Documents, created when missing), into `buffer`: its
// length, or 0 when there is no home folder, or the name is no folder, or it does not fit.
DWORD GetDocumentsFolderA(LPSTR buffer, DWORD size);

struct DOCINFOA {
  int cbSize;
  LPCSTR lpszDocName;
  // The file a destination that writes files ("Save as PDF", "Save as picture") writes: exactly
  // this path, as a new regular file (an existing file, folder or link there is refused, never
  // followed or replaced). Printers send the page to the printer and take no file.
  LPCSTR lpszOutput;
  LPCSTR lpszDatatype;
  DWORD fwType;
};

using ABORTPROC = BOOL (*)(HDC, int);

int SetAbortProc(HDC hdc, ABORTPROC proc);
int StartDocA(HDC hdc, const DOCINFOA* doc);  // job id > 0, or <= 0 on failure
int StartPage(HDC hdc);
int EndPage(HDC hdc);
int EndDoc(HDC hdc);  // turns the page into one PDF page and submits it
int AbortDoc(HDC hdc);

}  // namespace platform
