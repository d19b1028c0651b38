// Switch access: with scanning set up, the book offers the page's areas in turn with the
// marker, then the colour families, then the shades, each offer staying the set time; the
// switch chooses what is offered, and after the shade the chosen area fills. With two switches
// the offers wait for the second switch (Tab) instead of moving on by themselves.
#include "app/scanning.h"

#include "app/commands.h"
#include "screen/own_pages_corner.h"
#include "screen/screen.h"

namespace {

enum SCAN_PHASE : int { SCAN_AREAS = 0, SCAN_FAMILIES = 1, SCAN_SHADES = 2 };

int nScanPhase = SCAN_AREAS;
DWORD dwScanTick = 0;  // when the offer now shown was made

// The next family or shade is offered by choosing it, so the buttons show it chosen and the
// shades show the family offered; the click sound tells that the offer moved on.
void OfferNext(HWND hwnd) {
  if (nScanPhase == SCAN_AREAS) {
    if (MarkerShown())
      MoveMarker(MARK_NEXT);
    else
      ShowMarker();
  } else {
    RunCommand(
        hwnd, SteppedColourCommand(nScanPhase == SCAN_FAMILIES ? IDM_NEXT_FAMILY : IDM_NEXT_SHADE));
  }
  dwScanTick = GetTickCount();
}

int Ready(HWND hwnd) {
  // A full screen over the colouring screen (the page chooser, the parent's own pages) has no
  // areas to offer: the offers wait until it has gone.
  return ScanningOn() && nScreenState == SCREEN_COLOURING && bPageLoaded && !bBusy &&
         IsWindowEnabled(hwnd) && !PageChooserShown() && !OwnPagesCornerShown();
}

}  // namespace

int ScanningOn() {
  return GetScanningInfo().scanning || GetScanningInfo().twoSwitches;
}

int ScanPhase() {
  return nScanPhase;
}

void ScanTick(HWND hwnd) {
  if (!Ready(hwnd)) return;
  const SCANNING_INFO info = GetScanningInfo();
  if (!MarkerShown() && nScanPhase == SCAN_AREAS) {
    ShowMarker();  // the colouring screen came up, or the pointer took the marker away
    dwScanTick = GetTickCount();
    return;
  }
  if (info.twoSwitches || !info.scanning) return;
  if (GetTickCount() - dwScanTick >= info.periodMs) OfferNext(hwnd);
}

int ScanStep(HWND hwnd) {
  if (!Ready(hwnd)) return 0;
  OfferNext(hwnd);
  return 1;
}

int ScanChoose(HWND hwnd) {
  if (!Ready(hwnd)) return 0;
  if (!MarkerShown()) {
    ShowMarker();
    nScanPhase = SCAN_AREAS;
  } else if (nScanPhase == SCAN_SHADES) {
    nScanPhase = SCAN_AREAS;
    RunCommand(hwnd, IDM_FILL_MARKED);
  } else {
    ++nScanPhase;
  }
  dwScanTick = GetTickCount();
  return 1;
}
