// What the other platform modules need from the drawing module: DCs on the screen for windows,
// raster DCs for printers, and the surfaces behind bitmaps and DCs.
#pragma once

#include <cstdint>

#include "platform/core/geometry.h"
#include "platform/core/surface.h"
#include "platform/gdi.h"
#include "platform/types.h"

namespace platform::gdi {

enum class DcKind { Memory, Window, Screen, Printer };

// A DC drawing on the screen surface: coordinates are offset by `origin` (the window's client
// origin in screen coordinates) and clipped to `clip` (screen coordinates). Drawing marks the
// screen dirty. The window manager updates the clip when windows move, hide or restack.
HDC CreateWindowDc(HWND owner, POINT origin, const core::Region& clip);
void SetWindowDcClip(HDC hdc, POINT origin, const core::Region& clip);
HWND WindowDcOwner(HDC hdc);
// A DC on a page of its own (width x height device pixels at `dpi`): the printer DC.
// `technology` is DT_RASPRINTER for paper, DT_RASCAMERA for a picture file.
HDC CreatePrinterDc(int width, int height, int dpi, int technology = DT_RASPRINTER);
DcKind KindOfDc(HDC hdc);

// The surface a DC draws on (for a memory DC, its selected bitmap's), or null.
core::Surface* DcSurface(HDC hdc);
core::Surface* BitmapSurface(HBITMAP bitmap);
HBITMAP CreateBitmapFromPixels(int width, int height, const std::uint32_t* xrgb);

}  // namespace platform::gdi
