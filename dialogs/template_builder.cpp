// The template builder: turns a dialog's table into a standard in-memory dialog template and
// runs the dialog from it.
#include <cstdio>

#include "dialogs/dialogs_internal.h"
#include "shell/shell.h"

namespace {

BYTE* WriteWord(BYTE* p, WORD value) {
  p[0] = LOBYTE(value);
  p[1] = HIBYTE(value);
  return p + 2;
}

BYTE* WriteDword(BYTE* p, DWORD value) {
  p = WriteWord(p, LOWORD(value));
  return WriteWord(p, HIWORD(value));
}

BYTE* WriteWideString(BYTE* p, const WCHAR* text) {
  for (; *text; ++text) p = WriteWord(p, static_cast<WORD>(*text));
  return WriteWord(p, 0);
}

// The catalogue's UTF-8 as the template's UTF-16.
BYTE* WriteUtf8AsWide(BYTE* p, const char* lpszText) {
  WCHAR szWide[256];
  if (MultiByteToWideChar(CP_UTF8, 0, lpszText, -1, szWide, 256) <= 0) szWide[0] = 0;
  return WriteWideString(p, szWide);
}

// An item's words: its text from the catalogue with its detail for %s, or an icon's name.
BYTE* WriteItemText(BYTE* p, const DIALOG_ITEM& item) {
  if (item.text == TEXT_NONE) return WriteUtf8AsWide(p, item.detail ? item.detail : "");
  char szText[256];
  std::snprintf(szText, sizeof szText, Text(item.text), item.detail ? item.detail : "");
  return WriteUtf8AsWide(p, szText);
}

// Table units become dialog units; with base units 8 x 16 the dialog then shows them at
// exactly two pixels each.
WORD ToDialogX(LONG units, int bx) {
  return static_cast<WORD>(units * 8 / bx);
}
WORD ToDialogY(LONG units, int by) {
  return static_cast<WORD>(units * 16 / by);
}

}  // namespace

BYTE* AlignDword(BYTE* p) {
  auto address = reinterpret_cast<std::uintptr_t>(p);
  return reinterpret_cast<BYTE*>((address + 3) & ~static_cast<std::uintptr_t>(3));
}

BYTE* WriteDialogHeader(BYTE* p, const DIALOG_DEF& def, int bx, int by) {
  p = WriteDword(p, def.style);
  p = WriteDword(p, 0);  // extended style
  p = WriteWord(p, 0);   // control count, raised as the controls are written
  p = WriteWord(p, def.x);
  p = WriteWord(p, def.y);
  p = WriteWord(p, ToDialogX(def.cx, bx));
  p = WriteWord(p, ToDialogY(def.cy, by));
  p = WriteWideString(p, def.menu);
  p = WriteWideString(p, def.className);
  p = WriteWideString(p, def.caption);
  if (def.style & DS_SETFONT) {
    p = WriteWord(p, def.pointSize);
    p = WriteWideString(p, def.faceName);
  }
  return p;
}

BYTE* WriteDialogItem(BYTE* p, const DIALOG_ITEM& item, int bx, int by) {
  p = AlignDword(p);
  p = WriteDword(p, item.style | WS_CHILD);
  p = WriteDword(p, 0);  // extended style
  p = WriteWord(p, ToDialogX(item.x, bx));
  p = WriteWord(p, ToDialogY(item.y, by));
  p = WriteWord(p, ToDialogX(item.cx, bx));
  p = WriteWord(p, ToDialogY(item.cy, by));
  p = WriteWord(p, static_cast<WORD>(item.id));
  p = WriteWideString(p, item.className);  // always by name
  p = WriteItemText(p, item);
  return WriteWord(p, 0);  // no creation data
}

HGLOBAL BuildDialogTemplate(int index) {
  LONG units = GetDialogBaseUnits();
  int bx = LOWORD(static_cast<DWORD>(units));
  int by = HIWORD(static_cast<DWORD>(units));

  HGLOBAL mem = GlobalAlloc(GMEM_ZEROINIT, TEMPLATE_BYTES);
  if (!mem) return nullptr;
  auto* start = static_cast<BYTE*>(GlobalLock(mem));
  // The largest table (the About box, 930 bytes) fits well inside the block.
  BYTE* p = WriteDialogHeader(start, DialogDefs[index], bx, by);
  WORD count = 0;
  for (const DIALOG_ITEM* item = DialogItems[index]; item && item->className; ++item) {
    p = WriteDialogItem(p, *item, bx, by);
    ++count;
  }
  WriteWord(start + offsetof(DLGTEMPLATE, cdit), count);
  GlobalUnlock(mem);
  return mem;
}

INT_PTR RunTableDialog(HWND owner, int index, DLGPROC proc, LPARAM init) {
  HGLOBAL dialogTemplate = BuildDialogTemplate(index);
  if (!dialogTemplate) {
    MessageBoxA(owner, Text(IDS_INSUFFICIENT_MEMORY), Text(IDS_CAPTION), MB_OK);
    return 0;
  }
  INT_PTR result = DialogBoxIndirectParamA(hInst, static_cast<LPCDLGTEMPLATEA>(dialogTemplate),
                                           owner, proc, init);
  GlobalFree(dialogTemplate);
  return result;
}
