// The marker: a pulsing outline of one area of the page, for colouring without a pointer. It is
// drawn on the window over the page and never into the page image, so nothing of it is saved
// or printed; it shows from the first marker key and goes at the next move of the pointer.
#include <vector>

#include "screen/screen.h"
#include "shell/shell.h"

namespace {

constexpr DWORD kPulseMs = 400;  // each of the two colours of the outline
constexpr COLORREF kPulseColours[2] = {RGB(255, 214, 0), RGB(226, 0, 122)};

std::vector<PAGE_AREA> aAreas;
std::vector<int> anLabels;
int nAreasPage = -1;  // the page the areas were found on
int nMarkedArea = 0;
int bMarkerShown = 0;
int nPulse = 0;
DWORD dwPulseTick = 0;

int AreasReady() {
  if (!bPageLoaded || !lpDib) return 0;
  if (nAreasPage != nCurrentPage) {
    FindPageAreas(lpDib, PageInfo.bmiHeader.biWidth, PageInfo.bmiHeader.biHeight, aAreas, anLabels);
    nAreasPage = nCurrentPage;
    nMarkedArea = 0;
  }
  return aAreas.empty() ? 0 : 1;
}

int LabelAt(int x, int y) {
  const int width = PageInfo.bmiHeader.biWidth, height = PageInfo.bmiHeader.biHeight;
  if (x < 0 || y < 0 || x >= width || y >= height) return -1;
  return anLabels[static_cast<std::size_t>(y) * width + x];
}

// The outline: each pixel of the marked area beside one that is not of it, and the ink pixel
// on the other side, so the outline lies on the area's own lines two pixels wide.
void PaintOutline(HDC hdc, COLORREF colour) {
  const int width = PageInfo.bmiHeader.biWidth, height = PageInfo.bmiHeader.biHeight;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (LabelAt(x, y) != nMarkedArea) continue;
      const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
      bool edge = false;
      for (const auto& n : next) {
        if (LabelAt(n[0], n[1]) == nMarkedArea) continue;
        edge = true;
        if (n[0] >= 0 && n[1] >= 0 && n[0] < width && n[1] < height)
          SetPixel(hdc, PAGE_LEFT + n[0], PAGE_TOP + n[1], colour);
      }
      if (edge) SetPixel(hdc, PAGE_LEFT + x, PAGE_TOP + y, colour);
    }
  }
}

void ShowOnWindow(int erase) {
  HDC hdc = GetDC(hWndMain);
  if (erase) DrawPage(hdc);  // the page as it is, without any outline
  if (bMarkerShown) PaintOutline(hdc, kPulseColours[nPulse]);
  ReleaseDC(hWndMain, hdc);
}

}  // namespace

int MarkerShown() {
  return bMarkerShown;
}

int MarkedArea() {
  return bMarkerShown ? nMarkedArea : -1;
}

int ShowMarker() {
  if (!AreasReady()) return 0;
  if (bMarkerShown) return 1;
  bMarkerShown = 1;
  nPulse = 0;
  dwPulseTick = GetTickCount();
  ShowOnWindow(0);
  return 1;
}

void HideMarker() {
  if (!bMarkerShown) return;
  bMarkerShown = 0;
  if (IsWindow(hWndMain) && bPageLoaded) ShowOnWindow(1);
}

int MoveMarker(MARK_DIRECTION direction) {
  const int wasShown = bMarkerShown;
  if (!ShowMarker()) return 0;
  if (!wasShown) return 1;  // the first key only shows where the marker is
  const int count = static_cast<int>(aAreas.size());
  if (direction == MARK_NEXT)
    nMarkedArea = (nMarkedArea + 1) % count;
  else if (direction == MARK_PREVIOUS)
    nMarkedArea = (nMarkedArea + count - 1) % count;
  else
    nMarkedArea = NearestAreaToward(aAreas, nMarkedArea, direction);
  dwPulseTick = GetTickCount();
  nPulse = 0;
  ShowOnWindow(1);
  return 1;
}

int MarkedPoint(POINT* point) {
  if (!bMarkerShown || !AreasReady()) return 0;
  const PAGE_AREA& area = aAreas[static_cast<std::size_t>(nMarkedArea)];
  point->x = PAGE_LEFT + area.x;
  point->y = PAGE_TOP + area.y;
  return 1;
}

void PulseMarker() {
  if (!bMarkerShown || nScreenState != SCREEN_COLOURING) return;
  if (nAreasPage != nCurrentPage) {
    // The page turned under the marker: it goes to the first area of the new page.
    if (!AreasReady()) return;
    ShowOnWindow(0);
    return;
  }
  if (GetTickCount() - dwPulseTick < kPulseMs) return;
  dwPulseTick = GetTickCount();
  nPulse ^= 1;
  ShowOnWindow(0);
}

void RefreshMarker() {
  if (!bMarkerShown || nScreenState != SCREEN_COLOURING || !IsWindow(hWndMain)) return;
  if (AreasReady()) ShowOnWindow(0);
}

void DrawMarker(HDC hdc) {
  if (!bMarkerShown || !AreasReady()) return;
  PaintOutline(hdc, kPulseColours[nPulse]);
}
