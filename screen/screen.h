// The screens and controls: composition and back buffer, buttons and palette, keys, the intro
// screen and page turning.
#pragma once

#include "platform/platform.h"

using namespace platform;

struct BUTTON_DEF {
  HWND hwnd;
  int id;
  int x;
  int y;
  int width;
  int height;
};

class BACK_BUFFER {
 public:
  BACK_BUFFER(HDC reference, int width, int height);
  virtual ~BACK_BUFFER();
  BACK_BUFFER(const BACK_BUFFER&) = delete;
  BACK_BUFFER& operator=(const BACK_BUFFER&) = delete;
  HDC Dc() const { return m_hdc; }
  BOOL CopyTo(HDC target, int x, int y) const;

 private:
  HDC m_hdc;
  HBITMAP m_hbm;
  int m_width;
  int m_height;
};

extern BUTTON_DEF aCommandButtons[7];
extern BUTTON_DEF aFamilyButtons[8];
extern BUTTON_DEF aShadeButtons[28];
extern HBITMAP hbmUp[6];
extern HBITMAP hbmDown[6];
extern HBITMAP hbmShade[224];
extern HBITMAP hbmFamily[8];

extern int nCurrentFamily;
extern int nFamilyBase;
extern int nCurrentShade;
extern int nCurrentColour;

// Colouring screen.
void ComposeMainScreen(HDC hdc);
void DrawBorder(HDC hdc);  // the four frame pieces; the page opening is left undefined
void DrawPageTitle(HDC hdc);

// Buttons, palette and keys.
int CreateMainButtons(HWND hwnd);
// Creates the owner-drawn child button of a record and stores its handle there.
void CreateButtonWindow(HWND hwnd, BUTTON_DEF& button);
int DrawButton(const DRAWITEMSTRUCT* item);
int ChooseFamily(HWND hwnd, int id);
int ChooseShade(HWND hwnd, int id);
// The page chooser (page_chooser.cpp): every page as a picture of its colouring, to open one.
int OpenPageChooser(HWND hwnd);  // from the colouring screen; 1 when it came up
int PageChooserShown();
// Gives the window's message to the chooser first: the ways into it on the colouring screen,
// and while it is up its painting and all input. 1 when the chooser took the message.
int PageChooserMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
int OnChar(HWND hwnd, UINT ch);
int OnKeyDown(HWND hwnd, UINT vk);
void FlashButton(HWND button, int id, BOOL isQuit);
void DelayMs(DWORD ms);

// Pictures from the resources, loaded for each draw. CopyWholeBitmap copies all of `bitmap`
// to x, y of `target` through the memory context `source`, which it leaves as it found it.
void CopyWholeBitmap(HDC target, HDC source, HBITMAP bitmap, int x, int y);
int DrawNamedBitmap(HDC hdc, LPCSTR name, int x, int y);
int DrawPictureButton(const DRAWITEMSTRUCT* item, LPCSTR pressed, LPCSTR raised);

// Intro screen.
void PaintIntroScreen(HDC hdc);
int CreateIntroButton(HWND hwnd);
void DestroyIntroButton();
int LeaveIntro(HWND hwnd);

// Page turning.
int NextPage(HWND hwnd);
int PreviousPage(HWND hwnd);
