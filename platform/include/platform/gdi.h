// Drawing: device contexts on 32-bit surfaces, bitmaps, fonts, pens, brushes, blits, DIBs, text.
// Coordinates are logical pixels (MM_TEXT); every DC is clipped to what it may draw on.
#pragma once

#include "platform/types.h"

namespace platform {

// Raster operations.
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;

// Stock objects.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEFAULT_GUI_FONT = 17;

// Background modes.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// GetDeviceCaps indexes.
inline constexpr int TECHNOLOGY = 2;
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;

// TECHNOLOGY answers: the screen, a printer's sheet, or a picture file (the platform's "Save as
// picture", which takes the page as an image rather than as paper).
inline constexpr int DT_RASDISPLAY = 1;
inline constexpr int DT_RASPRINTER = 2;
inline constexpr int DT_RASCAMERA = 3;

// DIBs.
inline constexpr UINT DIB_RGB_COLORS = 0;
inline constexpr DWORD BI_RGB = 0;

// DrawTextA formats.
inline constexpr UINT DT_TOP = 0x0000;
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_BOTTOM = 0x0008;
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_NOCLIP = 0x0100;
inline constexpr UINT DT_CALCRECT = 0x0400;
inline constexpr UINT DT_NOPREFIX = 0x0800;
// A word wider than the line is broken between its characters, as a multi-line edit control
// does; without it the word stands alone on its line.
inline constexpr UINT DT_EDITCONTROL = 0x2000;
// Reads right to left: the paragraph's direction for the bidirectional order (alignment stays
// what DT_LEFT/DT_CENTER/DT_RIGHT say).
inline constexpr UINT DT_RTLREADING = 0x20000;

// Pen styles.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_NULL = 5;

// Font parameters (only the values the program passes are meaningful).
inline constexpr int FW_DONTCARE = 0;
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;
inline constexpr DWORD ANSI_CHARSET = 0;
inline constexpr DWORD DEFAULT_CHARSET = 1;
inline constexpr DWORD OUT_DEFAULT_PRECIS = 0;
inline constexpr DWORD CLIP_DEFAULT_PRECIS = 0;
inline constexpr DWORD DEFAULT_QUALITY = 0;
inline constexpr DWORD DEFAULT_PITCH = 0;

inline constexpr int GDI_ERROR = -1;  // SetDIBitsToDevice/StretchDIBits failure value is 0

#pragma pack(push, 2)
struct BITMAPFILEHEADER {
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

// The colour table really holds as many entries as the header says (256 for the program's
// 8-bit pages); the declared single entry is the classic layout.
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};

// ---- Device contexts and objects ------------------------------------------------------------
HDC CreateCompatibleDC(HDC reference);  // null reference: compatible with the screen
BOOL DeleteDC(HDC hdc);
HBITMAP CreateCompatibleBitmap(HDC reference, int width, int height);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);  // FALSE for stock objects, selected objects, bad handles
int GetObjectA(HGDIOBJ object, int size, LPVOID buffer);
#define GetObject GetObjectA
HGDIOBJ GetStockObject(int index);
int GetDeviceCaps(HDC hdc, int index);
HPEN CreatePen(int style, int width, COLORREF colour);
HBRUSH CreateSolidBrush(COLORREF colour);
// How many DCs, bitmaps, fonts, pens and brushes are alive (stock objects excluded), so tests
// can prove that a paint leaks nothing.
int GdiLiveObjectCount();

// ---- Raster operations ----------------------------------------------------------------------
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
// Nearest pixel. Negative extents mirror, as on the classic platform.
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                int srcWidth, int srcHeight, DWORD rop);
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
// Filled with the selected brush, outlined with the selected pen including the corner points.
BOOL Polygon(HDC hdc, const POINT* points, int count);
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour);
COLORREF GetPixel(HDC hdc, int x, int y);

// 8-bit (and 1-, 4-, 24-, 32-bit) DIBs with their colour table (DIB_RGB_COLORS). Source
// rectangles are in DIB coordinates with the origin at the bottom-left (top-left for top-down
// DIBs); SetDIBitsToDevice's bits hold scan lines startScan..startScan+lines-1 (counted from
// the bottom) and only the part of the source rectangle they cover is drawn. Both return the
// number of the source rectangle's scan lines they had, 0 on failure.
int StretchDIBits(HDC hdc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD width, DWORD height, int srcX, int srcY,
                      UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info,
                      UINT usage);

// ---- Regions --------------------------------------------------------------------------------
// A region made of rectangles (logical coordinates), given at once: what a drawing that changed
// many separate stretches hands over in one call. The rectangles should not overlap (what they
// share is drawn twice). No transform (xform must be null); RDH_RECTANGLES only; `count` is the
// size of `data` in bytes. SelectClipRgn keeps its own copy: drawings on the DC then stay
// inside the region (and inside the window's visible part for a window DC); a null region
// takes the clip away. It returns NULLREGION, SIMPLEREGION, COMPLEXREGION or RGN_ERROR.
inline constexpr DWORD RDH_RECTANGLES = 1;
inline constexpr int RGN_ERROR = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;
struct RGNDATAHEADER {
  DWORD dwSize;  // sizeof(RGNDATAHEADER)
  DWORD iType;   // RDH_RECTANGLES
  DWORD nCount;  // rectangles in Buffer
  DWORD nRgnSize;
  RECT rcBound;
};
struct RGNDATA {
  RGNDATAHEADER rdh;
  char Buffer[1];  // nCount RECTs
};
struct XFORM;
HRGN ExtCreateRegion(const XFORM* xform, DWORD count, const RGNDATA* data);
int SelectClipRgn(HDC hdc, HRGN region);

// ---- Text -----------------------------------------------------------------------------------
// A negative height is the character height in pixels. "arial" is Liberation Sans, "arial bold"
// Liberation Sans Bold; other faces fall back to Liberation Sans.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR faceName);
int SetBkMode(HDC hdc, int mode);
COLORREF SetTextColor(HDC hdc, COLORREF colour);
COLORREF SetBkColor(HDC hdc, COLORREF colour);
// The A calls take UTF-8, as a process whose active code page is UTF-8 has it. Text is shaped
// (joined letters, marks, the bidirectional order) and a character the named face lacks is drawn
// with a face that has it; measuring shapes the same way, so a measured text is the drawn one.
int DrawTextA(HDC hdc, LPCSTR text, int count, RECT* rect, UINT format);
BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int count);
BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int count, SIZE* size);
// Where a line's ink (an accent above a capital, a descender, a bearing past the cell) would
// cross the edge of the box it is clipped to while the box has room for it, DrawTextA moves the
// lines in by those pixels (the block as one upward or downward, each line sideways), so no
// glyph is cut; a text whose ink stays inside its cells is drawn exactly where its cells are.
// GetTextInkA gives the pixels DrawTextA(hdc, text, count, rect, format) would cover, before
// clipping, in logical coordinates (empty: no ink); FALSE on a bad DC or rectangle.
BOOL GetTextInkA(HDC hdc, LPCSTR text, int count, const RECT* rect, UINT format, RECT* ink);
// The same for UTF-16 text.
int DrawTextW(HDC hdc, LPCWSTR text, int count, RECT* rect, UINT format);
BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, SIZE* size);
// For each UTF-16 unit of `text`, whether it is drawn with a glyph (of the selected font or of
// the face found for the character): an index, or 0xFFFF (with GGI_MARK_NONEXISTING_GLYPHS;
// else 0) where no face has one. The indices are the
// platform's own: only "none" and "some" mean anything. GDI_ERROR without a font.
inline constexpr DWORD GGI_MARK_NONEXISTING_GLYPHS = 0x0001;
DWORD GetGlyphIndicesW(HDC hdc, LPCWSTR text, int count, WORD* indices, DWORD flags);

}  // namespace platform
