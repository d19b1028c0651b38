// The screens and controls: composition and back buffer, buttons and palette, keys, the intro
// screen and page turning.
#pragma once

#include <cstdint>
#include <vector>

#include "pages/pages.h"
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
extern BUTTON_DEF aUndoButtons[2];  // Undo, Redo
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
// Whether the chooser offers a tab for each age band (1, as it starts) or only all pages and
// the own pages (0): the parent's choice, taken at the chooser's next paint.
void ShowAgeBandTabs(int show);
// A screen that takes the whole window while it is up (the page chooser, the own pages, the
// parent's corner): how it paints, how it is left (a close leaves it first), and how it forgets
// it was up when the book ends under it.
struct FULL_SCREEN {
  void (*paint)(HWND hwnd);
  void (*leave)(HWND hwnd);
  void (*forget)();
};
// The answers every such screen gives alike (full_screen.cpp): 1 or 0 when the message was
// answered here, -1 when the screen's own handling follows.
int FullScreenMessage(HWND hwnd, UINT msg, const FULL_SCREEN& screen);
// Such a screen coming up takes the whole window: the child's marker and the frame's buttons go,
// the arrow comes, the window has the keys and is drawn again. Going, it gives the buttons and
// the painting cursor back; the caller draws what is under it.
void TakeWholeWindow(HWND hwnd);
void GiveBackWholeWindow();
void FlashButton(HWND button, int id, BOOL isQuit);
// Hides (0) or shows again (1) the frame's buttons, the family and shade buttons and Undo and
// Redo, so that nothing of the colouring screen can act under a full screen of the book's own.
void ShowFrameButtons(int show);

// The Undo and Redo buttons. PageCanUndo: whether the page shown has a step that way.
// RefreshUndoButtons redraws a button whose greyed look no longer matches, after anything that
// may have changed the page's steps.
int PageCanUndo(UNDO_DIRECTION direction);
void CreateUndoButtons(HWND hwnd);
int DrawUndoButton(const DRAWITEMSTRUCT* item);
void RefreshUndoButtons();
void DelayMs(DWORD ms);

// The areas of a page a child can colour, as a fill finds them, in reading order (by their
// first pixel from the top). x, y: the pixel a fill of the area starts from, the area's pixel
// nearest its centre cx, cy. labels: each page pixel's area, -1 for ink and specks; rows from
// the top. `dib` is the page image, rows from the bottom.
struct PAGE_AREA {
  int x;
  int y;
  int cx;
  int cy;
  int pixels;
};
enum MARK_DIRECTION : int {
  MARK_LEFT,
  MARK_RIGHT,
  MARK_UP,
  MARK_DOWN,
  MARK_NEXT,
  MARK_PREVIOUS,
};
int FindPageAreas(const BYTE* dib, int width, int height, std::vector<PAGE_AREA>& areas,
                  std::vector<int>& labels);
// The area whose centre is nearest ahead of area `from` in `direction` (left, right, up or
// down), going round to the far edge when nothing is ahead.
int NearestAreaToward(const std::vector<PAGE_AREA>& areas, int from, MARK_DIRECTION direction);

// The marker over the page's areas, for colouring without a pointer. MoveMarker shows it (the
// first time) or moves it; MarkedPoint gives the screen point a fill of the marked area starts
// from (0 when no marker shows); PulseMarker changes its colour now and then (the window
// timer); RefreshMarker draws it again after the page was drawn over it; DrawMarker draws it
// in a paint of the screen.
int MarkerShown();
int MarkedArea();  // its number in reading order, -1 when no marker shows
int ShowMarker();
void HideMarker();
int MoveMarker(MARK_DIRECTION direction);
int MarkedPoint(POINT* point);
void PulseMarker();
void RefreshMarker();
void DrawMarker(HDC hdc);

// Small pictures of pages (page_picture.cpp). ShrinkPageImage makes a page image (rows bottom-
// up) width x height, rows top-down of 0x00RRGGBB, keeping every line: a picture pixel is ink
// when any page pixel under it is, and otherwise has the colour of the first one. DrawPixels32
// draws such rows at x, y.
void ShrinkPageImage(const BYTE* page, int width, int height, std::vector<std::uint32_t>& out);
void DrawPixels32(HDC hdc, int x, int y, int width, int height, const void* pixels);

// Pictures from the resources, loaded for each draw. CopyWholeBitmap copies all of `bitmap`
// to x, y of `target` through the memory context `source`, which it leaves as it found it.
void CopyWholeBitmap(HDC target, HDC source, HBITMAP bitmap, int x, int y);
int DrawNamedBitmap(HDC hdc, LPCSTR name, int x, int y);
int DrawPictureButton(const DRAWITEMSTRUCT* item, LPCSTR pressed, LPCSTR raised);
// Letters the UTF-8 `title` centred in `box`, bold, `height` pixels or smaller until it fits.
void LetterTitle(HDC hdc, const char* title, const RECT& box, int height, COLORREF ink);
// Letters the words that lie on the picture `picture` (screen/art_words.h) over it, drawn with
// its top left corner at (x, y); nothing for a picture without words.
void LetterArtWords(HDC hdc, LPCSTR picture, int x, int y);
// Letters one entry of that table, on the raised or the pressed picture at (x, y).
struct ART_WORDS;
void LetterArtWord(HDC hdc, const ART_WORDS& words, bool pressed, int x, int y);

// Intro screen.
void PaintIntroScreen(HDC hdc);
int CreateIntroButton(HWND hwnd);
void DestroyIntroButton();
int LeaveIntro(HWND hwnd);

// Page turning.
int NextPage(HWND hwnd);
int PreviousPage(HWND hwnd);
