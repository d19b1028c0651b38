// What the dialog files share with each other (and with the dialog tests); the rest of the
// program sees dialogs/dialogs.h only.
#pragma once

#include "dialogs/dialogs.h"
#include "shell/shell.h"

// A dialog header. Sizes are in units of two screen pixels; x and y are copied unconverted.
struct DIALOG_DEF {
  DWORD style;
  WORD x;
  WORD y;
  WORD cx;
  WORD cy;
  const WCHAR* menu;
  const WCHAR* className;
  const WCHAR* caption;
  WORD pointSize;  // only with DS_SETFONT
  const WCHAR* faceName;
};

// A control; a list ends with a record whose className is null.
struct DIALOG_ITEM {
  LONG x;
  LONG y;
  LONG cx;
  LONG cy;
  DWORD id;
  DWORD style;
  const WCHAR* className;
  TEXT_ID text;
  // An icon's resource name (its text is TEXT_NONE), or what the text's %s stands for; or null.
  const char* detail;
};

// Control ids shared by the tables and the dialog procedures.
inline constexpr int IDC_ABOUT = 110;
inline constexpr int IDC_PRINT_OPTIONS = 111;
inline constexpr int IDC_DEFAULT = 112;
inline constexpr int IDC_ALTERNATE_1 = 113;
inline constexpr int IDC_ALTERNATE_2 = 114;

inline constexpr int DIALOG_COUNT = 4;
inline constexpr DWORD TEMPLATE_BYTES = 4096;

extern const DIALOG_DEF DialogDefs[DIALOG_COUNT];
extern const DIALOG_ITEM* DialogItems[DIALOG_COUNT];

BYTE* AlignDword(BYTE* p);
// Each writes at `p` with the base units bx, by and returns where the next write goes.
BYTE* WriteDialogHeader(BYTE* p, const DIALOG_DEF& def, int bx, int by);
BYTE* WriteDialogItem(BYTE* p, const DIALOG_ITEM& item, int bx, int by);
HGLOBAL BuildDialogTemplate(int index);

// A font of one point size; its handle is deleted with it.
class SizedFont {
 public:
  SizedFont(LPCSTR faceName, int pointSize);
  virtual ~SizedFont();
  SizedFont(const SizedFont&) = delete;
  SizedFont& operator=(const SizedFont&) = delete;

  HFONT hFont = nullptr;
};

// One face in the seven sizes 8, 10, 11, 12, 18, 24 and 36 points.
class FontSet {
 public:
  explicit FontSet(LPCSTR faceName);
  virtual ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  HFONT Font(int pointSize) const;  // null for a size the set does not hold

  static constexpr int SIZE_COUNT = 7;
  static constexpr int aPointSizes[SIZE_COUNT] = {8, 10, 11, 12, 18, 24, 36};
  LPCSTR lpszFace;
  SizedFont* aFonts[SIZE_COUNT] = {};
};

extern FontSet fontsArial;
extern FontSet fontsArialBold;

// The character height in pixels for a point size (0 to 39) on a 96-dots-per-inch screen.
int FontHeight(int pointSize);
// The character height in pixels and the weight of a font of the two sets; false for another.
bool DescribeDialogFont(HFONT font, int* pixels, int* weight);

HBRUSH SetTransparentText(HDC hdc);
void CenterDialog(HWND dialog, int index, int offset);
