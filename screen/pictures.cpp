// Pictures drawn straight from the resources: a named bitmap at a place, and a picture button
// (the intro's OK button, the dialogs' buttons) in its pressed or raised look.
#include "screen/screen.h"
#include "shell/shell.h"

void CopyWholeBitmap(HDC target, HDC source, HBITMAP bitmap, int x, int y) {
  BITMAP info{};
  GetObjectA(bitmap, sizeof info, &info);
  HGDIOBJ previous = SelectObject(source, bitmap);
  BitBlt(target, x, y, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
  SelectObject(source, previous);
}

int DrawNamedBitmap(HDC hdc, LPCSTR name, int x, int y) {
  HBITMAP bitmap = LoadBitmapA(hInst, name);
  HDC hdcBitmap = CreateCompatibleDC(hdc);
  // Its words go onto the picture first, so the screen gets it whole in one copy.
  HGDIOBJ previous = SelectObject(hdcBitmap, bitmap);
  LetterArtWords(hdcBitmap, name, 0, 0);
  SelectObject(hdcBitmap, previous);
  CopyWholeBitmap(hdc, hdcBitmap, bitmap, x, y);
  DeleteDC(hdcBitmap);
  DeleteObject(bitmap);
  return 1;
}

int DrawPictureButton(const DRAWITEMSTRUCT* item, LPCSTR pressed, LPCSTR raised) {
  // Loaded anew for every draw: the dialogs share this with buttons of their own.
  const bool held = (item->itemState & ODS_SELECTED) != 0;
  HBITMAP picture = LoadBitmapA(hInst, held ? pressed : raised);
  HDC hdcPicture = CreateCompatibleDC(item->hDC);
  CopyWholeBitmap(item->hDC, hdcPicture, picture, 0, 0);
  DeleteDC(hdcPicture);
  DeleteObject(picture);
  LetterArtWords(item->hDC, held ? pressed : raised, 0, 0);
  return 0;
}
