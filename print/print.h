// Printing: the print job with its three rendering methods, and the stored method.
#pragma once

#include <string>

#include "platform/platform.h"

using namespace platform;

extern int nPrintMethod;  // 0 Default, 1 Alternate 1, 2 Alternate 2

int PrintPage(HINSTANCE instance, HWND hwnd);
HDC GetPrinterDC(HWND owner);
BOOL PrintAbortProc(HDC hdc, int error);
int RenderPageDefault(HDC hdc, int width, int height);
int RenderPageAlternate(HDC hdc, int width, int height);
// The page alone, filling the picture DC of "Save as picture": no turn, no frame, its own colours.
int RenderPagePicture(HDC hdc, int width, int height);
// "Save as picture"'s file, which the book names and the platform writes as it is told:
// "<title> YYYY-MM-DD.png" in the user's Pictures folder, " (2)", " (3)", ... before the
// extension while a name is taken by anything (a link too), so nothing is ever replaced; ""
// when there is no Pictures folder.
std::string PicturePathForPage(const char* title);
// The parts: the page's title as a file name (valid UTF-8, no folder separators or control
// characters, no leading dot, never empty), and the first name of the stem not taken in
// `folder` (numbers up to `maxNumber`; past it the last name, which the save then refuses).
inline constexpr long kMaxPictureNumber = 1000000;
std::string PictureFileStem(const char* title);
std::string NewPictureFile(const std::string& folder, const std::string& stem,
                           long maxNumber = kMaxPictureNumber);
void LoadPrintMethod();
void SavePrintMethod();
