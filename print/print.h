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
// The files of the destinations that write one, which the book names and the platform writes
// as it is told: "Save as picture" writes "<title> YYYY-MM-DD.png" in the user's Pictures
// folder, "Save as PDF" "<the word for a page> YYYY-MM-DD HH-MM-SS.pdf" in the Documents
// folder; " (2)", " (3)", ... before the extension while a name is taken by anything (a link
// too), so nothing is ever replaced. "" when there is no such folder.
std::string PicturePathForPage(const char* title);
std::string PdfPathForPage();
// The parts: a title as a file name (valid UTF-8, no folder separators or control characters,
// no leading dot, never empty: the word for a page, null or blank), and the first name of
// `stem` not taken in `folder` (numbers up to `maxNumber`; past it the last name, which the
// save then refuses).
inline constexpr long kMaxFileNumber = 1000000;
std::string FileStem(const char* title);
std::string NewFileIn(const std::string& folder, const std::string& stem, const char* extension,
                      long maxNumber = kMaxFileNumber);
void LoadPrintMethod();
void SavePrintMethod();
