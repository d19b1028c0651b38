// The page image: its header records, its three page-sized buffers and its drawing.
#include "pages/pages.h"
#include "shell/shell.h"

// Keeps the page in memory for loading, undo and drawing to share. The three buffers are allocated
// and released as a set, and a null lpDib means there is no page to draw.
BITMAPFILEHEADER PageHeader = {};
PAGE_INFO PageInfo = {};
BYTE* lpDib = nullptr;
BYTE* lpDibClear = nullptr;
BYTE* lpDibPrint = nullptr;

void ReleasePageBuffers() {
  GFree(lpDib);
  GFree(lpDibClear);
  GFree(lpDibPrint);
  lpDib = nullptr;
  lpDibClear = nullptr;
  lpDibPrint = nullptr;
}

int AllocPageBuffers() {
  lpDib = static_cast<BYTE*>(GAlloc(PAGE_BYTES));
  if (!PW_ASSERT(lpDib)) {
    // Frees whatever was already allocated, so a failure leaves all three pointers null.
    ReleasePageBuffers();
    return 0;
  }
  lpDibClear = static_cast<BYTE*>(GAlloc(PAGE_BYTES));
  if (!PW_ASSERT(lpDibClear)) {
    ReleasePageBuffers();
    return 0;
  }
  lpDibPrint = static_cast<BYTE*>(GAlloc(PRINT_BUFFER_BYTES));
  if (!PW_ASSERT(lpDibPrint)) {
    ReleasePageBuffers();
    return 0;
  }
  return 1;
}

int DrawPage(HDC hdc) {
  if (!lpDib) return 0;
  LONG width = PageInfo.bmiHeader.biWidth;
  LONG height = PageInfo.bmiHeader.biHeight;
  // Source and target sizes match, so nothing is scaled; a positive biHeight marks the rows as
  // bottom-up.
  StretchDIBits(hdc, PAGE_LEFT, PAGE_TOP, width, height, 0, 0, width, height, lpDib,
                reinterpret_cast<const BITMAPINFO*>(&PageInfo), DIB_RGB_COLORS, SRCCOPY);
  return 1;
}
