// Printing: the print job with its three rendering methods, and the stored method.
#pragma once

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
void LoadPrintMethod();
void SavePrintMethod();
