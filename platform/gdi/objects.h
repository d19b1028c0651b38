// The drawing module's object tables: one table for GDI objects (bitmaps, pens, brushes, fonts),
// so that an HGDIOBJ tells its kind, and one for DCs. Handles are small tagged values (table,
// generation, slot), never pointers, so a stale or foreign handle is recognised and refused.
// Everything here belongs to the user-interface thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/core/geometry.h"
#include "platform/core/surface.h"
#include "platform/gdi.h"
#include "platform/gdi/gdi_internal.h"

namespace platform::gdi {

struct BitmapObject {
  core::Surface surface;
  HDC selectedInto = nullptr;  // the memory DC holding it, if any
};
struct PenObject {
  int style = PS_SOLID;
  int width = 1;
  COLORREF colour = 0;
};
struct BrushObject {
  bool hollow = false;  // the null brush paints nothing
  COLORREF colour = 0;
};
struct FontObject {
  int height = 0;  // as given to CreateFontA
  int weight = FW_DONTCARE;
  std::string face;
};

struct RegionObject {
  core::Region region;
};

struct GdiObject {
  std::variant<BitmapObject, PenObject, BrushObject, FontObject, RegionObject> data;
  bool stock = false;
  int selections = 0;  // DCs that hold this pen, brush or font

  BitmapObject* bitmap() { return std::get_if<BitmapObject>(&data); }
  PenObject* pen() { return std::get_if<PenObject>(&data); }
  BrushObject* brush() { return std::get_if<BrushObject>(&data); }
  FontObject* font() { return std::get_if<FontObject>(&data); }
  RegionObject* region() { return std::get_if<RegionObject>(&data); }
};

struct Dc {
  DcKind kind = DcKind::Memory;
  HWND owner = nullptr;
  POINT origin{0, 0};                   // window DCs: client origin on the screen
  // Where the DC may draw, in its surface's coordinates: for a window DC the window's visible
  // part (`visible`) within the selected clip region, for others the selected region.
  core::Region clip;
  core::Region visible;  // window DCs
  std::optional<core::Region> selected;  // SelectClipRgn's, in surface coordinates
  std::unique_ptr<core::Surface> page;  // printer DCs
  int dpi = 96;
  // The device a DC draws for (GetDeviceCaps): the screen, or the printer's page; a memory DC
  // takes it from the DC it was made compatible with.
  int horzRes = core::kScreenWidth;
  int vertRes = core::kScreenHeight;
  int technology = DT_RASDISPLAY;
  HBITMAP bitmap = nullptr;  // memory DCs (the default 1x1 bitmap at first)
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  int bkMode = OPAQUE;
  COLORREF textColour = RGB(0, 0, 0);
  COLORREF bkColour = RGB(255, 255, 255);
};

GdiObject* FindObject(HGDIOBJ handle);
HGDIOBJ AddObject(GdiObject object);  // null when memory runs out
bool RemoveObject(HGDIOBJ handle);
Dc* FindDc(HDC handle);
HDC AddDc(std::unique_ptr<Dc> dc);  // selects the default pen, brush and font (and bitmap)
bool RemoveDc(HDC handle);
int LiveObjects();

// The shared 1x1 bitmap a fresh memory DC holds; like the stock objects it is never deleted.
HBITMAP DefaultBitmap();

inline BitmapObject* FindBitmap(HGDIOBJ h) {
  GdiObject* o = FindObject(h);
  return o ? o->bitmap() : nullptr;
}

// Who marks the screen after a drawing: the target, with everything the drawing may have
// touched, or the drawing itself, with what it really changed.
enum class Marking { Touched, ByDrawing };

// Where a DC draws: its surface, the offset from logical to surface coordinates, and the
// rectangles it may write to. Window DCs mark what they touch on the screen as dirty.
struct Target {
  core::Surface* surface = nullptr;
  int dx = 0;
  int dy = 0;
  const core::Region* region = nullptr;  // window DCs; otherwise the whole surface
  bool onScreen = false;
  bool regionSelected = false;  // SelectClipRgn's: the caller says where the drawing changes

  explicit operator bool() const { return surface != nullptr; }
  // Calls f(clipRect) for each rectangle the DC may draw in that meets `touched` (surface
  // coordinates), and marks the screen dirty for what that covers unless the drawing does.
  template <class F>
  void each(const core::IRect& touched, F&& f, Marking marking = Marking::Touched) const {
    if (!surface || touched.empty()) return;
    if (!region) {
      f(core::Intersect(touched, surface->bounds()));
      return;
    }
    const auto draw = [&](const auto& mark) {
      for (const core::IRect& r : region->rects()) {
        const core::IRect c = core::Intersect(r, touched);
        if (c.empty()) continue;
        f(c);
        mark(c);
      }
    };
    if (onScreen && marking == Marking::Touched)
      core::screen().mark_each(draw);  // every piece told once
    else
      draw([](const core::IRect&) {});
  }
};
Target TargetOf(HDC hdc);

}  // namespace platform::gdi
