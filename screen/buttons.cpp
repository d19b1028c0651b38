// The owner-drawn picture buttons of the colouring screen (and the intro's OK button record).
#include "screen/screen.h"
#include "shell/shell.h"

// Each row is window handle, command id, x, y, width and height. The handle stays null until
// CreateButtonWindow fills it in. Rows 1 to 6 must keep the id order, because the picture of row i
// is loaded at index i - 1.
BUTTON_DEF aCommandButtons[7] = {
    {nullptr, IDM_LEAVE_INTRO, 344, 420, 96, 46},  // the intro's OK button
    {nullptr, IDM_QUIT, 12, 12, 96, 45},
    {nullptr, IDM_PRINT, 318, 12, 79, 45},
    {nullptr, IDM_CLEAR, 403, 12, 79, 45},
    {nullptr, IDM_INFO, 692, 12, 96, 45},
    {nullptr, IDM_PREVIOUS_PAGE, 267, 543, 53, 45},
    {nullptr, IDM_NEXT_PAGE, 480, 543, 53, 45},
};

// The jump in x from 267 to 488 leaves room for Print (318 to 397) and Clear (403 to 482) in the
// same row.
BUTTON_DEF aFamilyButtons[8] = {
    {nullptr, 2000, 114, 12, 45, 45}, {nullptr, 2001, 165, 12, 45, 45},
    {nullptr, 2002, 216, 12, 45, 45}, {nullptr, 2003, 267, 12, 45, 45},
    {nullptr, 2004, 488, 12, 45, 45}, {nullptr, 2005, 539, 12, 45, 45},
    {nullptr, 2006, 590, 12, 45, 45}, {nullptr, 2007, 641, 12, 45, 45},
};

// A U around the page: down the left edge, along the bottom, up the right edge.
BUTTON_DEF aShadeButtons[28] = {
    {nullptr, 2008, 12, 84, 45, 45},   {nullptr, 2009, 12, 135, 45, 45},
    {nullptr, 2010, 12, 186, 45, 45},  {nullptr, 2011, 12, 237, 45, 45},
    {nullptr, 2012, 12, 288, 45, 45},  {nullptr, 2013, 12, 339, 45, 45},
    {nullptr, 2014, 12, 390, 45, 45},  {nullptr, 2015, 12, 441, 45, 45},
    {nullptr, 2016, 12, 492, 45, 45},  {nullptr, 2017, 12, 543, 45, 45},
    {nullptr, 2018, 62, 543, 45, 45},  {nullptr, 2019, 114, 543, 45, 45},
    {nullptr, 2020, 165, 543, 45, 45}, {nullptr, 2021, 216, 543, 45, 45},
    {nullptr, 2022, 539, 543, 45, 45}, {nullptr, 2023, 590, 543, 45, 45},
    {nullptr, 2024, 641, 543, 45, 45}, {nullptr, 2025, 692, 543, 45, 45},
    {nullptr, 2026, 743, 543, 45, 45}, {nullptr, 2027, 743, 492, 45, 45},
    {nullptr, 2028, 743, 441, 45, 45}, {nullptr, 2029, 743, 390, 45, 45},
    {nullptr, 2030, 743, 339, 45, 45}, {nullptr, 2031, 743, 288, 45, 45},
    {nullptr, 2032, 743, 237, 45, 45}, {nullptr, 2033, 743, 186, 45, 45},
    {nullptr, 2034, 743, 135, 45, 45}, {nullptr, 2035, 743, 84, 45, 45},
};

// Indexed by id - IDM_QUIT, so one less than the button's row in aCommandButtons.
HBITMAP hbmUp[6];
HBITMAP hbmDown[6];
// Room for 8 families of 28 shades. nFamilyBase may be at most 196, since the last shade button
// adds 27 and must end at index 223.
HBITMAP hbmShade[224];
HBITMAP hbmFamily[8];

namespace {

constexpr int kFamilyPictureFirst = 91;
constexpr int kShadePictureFirst = 101;
// Equal to the height of these buttons, so the second look starts right below the first.
constexpr int kChosenLookRow = 45;  // family and shade pictures: normal look over chosen look

// Raised and pressed pictures of the command buttons 1001-1006, in id order.
constexpr const char* kCommandPictures[6][2] = {
    {"QuitBtn", "QuitBtnDn"}, {"PrintBtn", "PrintBtnDn"}, {"ClearBtn", "ClearBtnDn"},
    {"InfoBtn", "InfoBtnDn"}, {"UpBtn", "UpBtnDn"},       {"DownBtn", "DownBtnDn"},
};

}  // namespace

// Creates the child windows and fills the bitmap arrays that DrawButton later indexes by control
// id. Row 0 is skipped here.
int CreateMainButtons(HWND hwnd) {
  for (int i = 1; i <= 6; ++i) CreateButtonWindow(hwnd, aCommandButtons[i]);
  for (int i = 0; i < 6; ++i) {
    hbmUp[i] = LoadBitmapA(hInst, kCommandPictures[i][0]);
    hbmDown[i] = LoadBitmapA(hInst, kCommandPictures[i][1]);
  }
  for (BUTTON_DEF& button : aFamilyButtons) CreateButtonWindow(hwnd, button);
  for (int f = 0; f < 8; ++f) {
    hbmFamily[f] = LoadBitmapA(hInst, MAKEINTRESOURCE(static_cast<WORD>(kFamilyPictureFirst + f)));
  }
  for (BUTTON_DEF& button : aShadeButtons) CreateButtonWindow(hwnd, button);
  CreateUndoButtons(hwnd);
  // With nFamilyBase at 56, the fourth shade button takes entry 59, which is resource 160.
  for (int i = 0; i < 224; ++i) {
    hbmShade[i] = LoadBitmapA(hInst, MAKEINTRESOURCE(static_cast<WORD>(kShadePictureFirst + i)));
  }
  InvalidateRect(hwnd, nullptr, FALSE);
  return 0;
}

// Paints one button from its id and item state; the returned 1 tells the system that the item was
// drawn.
int DrawButton(const DRAWITEMSTRUCT* item) {
  const int id = static_cast<int>(item->CtlID);
  if (id == IDM_LEAVE_INTRO) return DrawPictureButton(item, "OKButtonDown", "OKButtonUp");
  if (id == IDM_UNDO || id == IDM_REDO) return DrawUndoButton(item);

  HDC hdcPicture = CreateCompatibleDC(item->hDC);
  int sourceRow = 0;
  const bool focused = (item->itemState & ODS_FOCUS) != 0;
  const bool pressed = (item->itemState & ODS_SELECTED) != 0;
  const bool command = id >= IDM_QUIT && id <= IDM_NEXT_PAGE;
  // Only command buttons have a pressed picture; family and shade buttons show being chosen
  // instead.
  if (command) {
    SelectObject(hdcPicture, pressed ? hbmDown[id - IDM_QUIT] : hbmUp[id - IDM_QUIT]);
  } else if (id >= IDM_FIRST_FAMILY && id <= IDM_LAST_FAMILY) {
    SelectObject(hdcPicture, hbmFamily[id - IDM_FIRST_FAMILY]);
    // Keyboard focus borrows the chosen look, so two buttons can show it at once.
    if (id == nCurrentFamily || focused) sourceRow = kChosenLookRow;
  } else if (id >= IDM_FIRST_SHADE && id <= IDM_LAST_SHADE) {
    // A shade button always shows its shade of the family chosen now.
    SelectObject(hdcPicture, hbmShade[nFamilyBase + (id - IDM_FIRST_SHADE)]);
    if (id == nCurrentShade || focused) sourceRow = kChosenLookRow;
  }
  // A button's item rectangle starts at 0,0, so its right and bottom serve as width and height.
  BitBlt(item->hDC, item->rcItem.left, item->rcItem.top, item->rcItem.right, item->rcItem.bottom,
         hdcPicture, 0, sourceRow, SRCCOPY);
  // Frees only the context; the bitmap stays in its array for the next paint.
  DeleteDC(hdcPicture);
  // Lettered after the copy, which would otherwise cover the word.
  if (command) LetterArtWords(item->hDC, kCommandPictures[id - IDM_QUIT][pressed ? 1 : 0], 0, 0);
  return 1;
}

void ShowFrameButtons(int show) {
  auto each = [show](BUTTON_DEF* buttons, int count) {
    // Buttons not created yet, or already destroyed, are passed over, so this may be called at
    // either time.
    for (int i = 0; i < count; ++i)
      if (buttons[i].hwnd && IsWindow(buttons[i].hwnd))
        ShowWindow(buttons[i].hwnd, show ? SW_SHOW : SW_HIDE);
  };
  each(aCommandButtons + 1, 6);  // entry 0 is the intro's OK button
  each(aFamilyButtons, 8);
  each(aShadeButtons, 28);
  each(aUndoButtons, 2);
}
