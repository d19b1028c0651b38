// DCs and drawing objects: creation, selection, deletion, queries.
#include <array>
#include <cstring>
#include <new>

#include "platform/gdi/objects.h"
#include "platform/gdi/pixel_pool.h"
#include "platform/gdi/raster.h"

namespace platform {

using gdi::BitmapObject;
using gdi::BrushObject;
using gdi::Dc;
using gdi::DcKind;
using gdi::FindDc;
using gdi::FindObject;
using gdi::FontObject;
using gdi::GdiObject;
using gdi::PenObject;

namespace {

// The table is indexed directly by the stock constants, so its size is the highest one plus one. A
// constant above DEFAULT_GUI_FONT would need this changed.
constexpr int kStockCount = DEFAULT_GUI_FONT + 1;

// The flag is set before the object enters the table. It is what makes DeleteObject refuse the
// object and lets SelectObject skip the rule of one DC per bitmap.
HGDIOBJ AddStock(GdiObject o) {
  o.stock = true;
  return gdi::AddObject(std::move(o));
}

const std::array<HGDIOBJ, kStockCount>& StockObjects() {
  // Built once, on the first request, so a given index yields the same handle on every call.
  // Entries not filled in below stay null.
  static const std::array<HGDIOBJ, kStockCount> stock = [] {
    std::array<HGDIOBJ, kStockCount> s{};
    s[WHITE_BRUSH] = AddStock({BrushObject{false, RGB(255, 255, 255)}});
    s[LTGRAY_BRUSH] = AddStock({BrushObject{false, RGB(192, 192, 192)}});
    s[GRAY_BRUSH] = AddStock({BrushObject{false, RGB(128, 128, 128)}});
    s[DKGRAY_BRUSH] = AddStock({BrushObject{false, RGB(64, 64, 64)}});
    s[BLACK_BRUSH] = AddStock({BrushObject{false, RGB(0, 0, 0)}});
    s[NULL_BRUSH] = AddStock({BrushObject{true, 0}});
    s[WHITE_PEN] = AddStock({PenObject{PS_SOLID, 1, RGB(255, 255, 255)}});
    s[BLACK_PEN] = AddStock({PenObject{PS_SOLID, 1, RGB(0, 0, 0)}});
    s[NULL_PEN] = AddStock({PenObject{PS_NULL, 1, 0}});
    // The classic system font is a bold face with a 16-pixel cell; the GUI font an 8-point one.
    s[SYSTEM_FONT] = AddStock({FontObject{16, FW_BOLD, "arial"}});
    // By the GDI convention a negative height measures the characters, not the cell: 8 points at
    // 96 dots per inch is 8 * 96 / 72 = 10.67, rounded to 11.
    s[DEFAULT_GUI_FONT] = AddStock({FontObject{-11, FW_NORMAL, "arial"}});
    return s;
  }();
  return stock;
}

HDC NewDc(std::unique_ptr<Dc> dc) {
  return gdi::AddDc(std::move(dc));
}

// Turns a failed allocation into null, so that the creating functions can report it by a null
// handle instead of letting an exception reach the caller.
template <class T>
std::unique_ptr<T> Make() {
  try {
    return std::make_unique<T>();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Swaps a pen, brush or font held by a DC, keeping the selection counts that keep selected
// objects from being deleted.
template <class H>
HGDIOBJ Swap(H& slot, HGDIOBJ object, GdiObject& incoming) {
  HGDIOBJ previous = slot;
  // The old count goes down before the new one goes up, so selecting the object already held takes
  // its count from 1 to 0 and back to 1. The previous handle is returned for the caller to select
  // again later.
  if (GdiObject* old = FindObject(previous)) --old->selections;
  ++incoming.selections;
  slot = static_cast<H>(object);
  return previous;
}

void Release(HGDIOBJ object) {
  if (GdiObject* o = FindObject(object)) --o->selections;
}

}  // namespace

HGDIOBJ GetStockObject(int index) {
  if (index < 0 || index >= kStockCount) return nullptr;
  // An index within range that has no object gives null, just like one out of range.
  return StockObjects()[std::size_t(index)];
}

HDC CreateCompatibleDC(HDC reference) {
  auto dc = Make<Dc>();
  if (!dc) return nullptr;
  dc->kind = DcKind::Memory;
  // Only the resolution and device figures are taken over. With a null or unknown reference the
  // new DC keeps the defaults of Dc.
  if (const Dc* ref = FindDc(reference)) {
    dc->dpi = ref->dpi;
    dc->horzRes = ref->horzRes;
    dc->vertRes = ref->vertRes;
    dc->technology = ref->technology;
  }
  return NewDc(std::move(dc));
}

BOOL DeleteDC(HDC hdc) {
  Dc* dc = FindDc(hdc);
  if (!dc) return FALSE;
  // The link back from the bitmap must be cleared, or DeleteObject would go on refusing the bitmap
  // and SelectObject would not let another DC have it.
  if (BitmapObject* b = gdi::FindBitmap(dc->bitmap); b && b->selectedInto == hdc)
    b->selectedInto = nullptr;
  // Gives back the counts that Swap took, so the pen, brush and font can be deleted once no other
  // DC holds them. This needs the DC's record, so the removal comes last.
  Release(dc->pen);
  Release(dc->brush);
  Release(dc->font);
  return gdi::RemoveDc(hdc) ? TRUE : FALSE;
}

HBITMAP CreateCompatibleBitmap(HDC reference, int width, int height) {
  (void)reference;  // every DC here is 32 bits per pixel
  if (width < 0 || height < 0) return nullptr;
  // If either side is zero the result is a single pixel, so 0 by 50 becomes 1 by 1, not 1 by 50.
  if (width == 0 || height == 0) width = height = 1;
  // The limit is 2^28 pixels, 1 GiB at four bytes each: 16384 by 16384 just passes. The product is
  // taken in 64 bits because 65536 by 65536 would overflow an int.
  if (std::int64_t(width) * height > (std::int64_t(1) << 28)) return nullptr;
  try {
    return static_cast<HBITMAP>(
        gdi::AddObject({BitmapObject{gdi::NewBlackSurface(width, height), nullptr}}));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Bitmaps are tracked by a link to the one DC that holds them, while pens, brushes and fonts carry
// a count because several DCs may share them. Null means that nothing was changed.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  Dc* dc = FindDc(hdc);
  GdiObject* o = FindObject(object);
  if (!dc || !o) return nullptr;
  if (BitmapObject* b = o->bitmap()) {
    if (dc->kind != DcKind::Memory) return nullptr;
    // A bitmap belongs to one memory DC at a time. Selecting it again into the same DC is allowed.
    if (!o->stock && b->selectedInto && b->selectedInto != hdc) return nullptr;
    HBITMAP previous = dc->bitmap;
    // The old link is cleared before the new one is set. In the other order, selecting the same
    // bitmap again would end with its link erased while the DC still uses it.
    if (BitmapObject* old = gdi::FindBitmap(previous); old && old->selectedInto == hdc)
      old->selectedInto = nullptr;
    if (!o->stock) b->selectedInto = hdc;
    dc->bitmap = static_cast<HBITMAP>(object);
    return previous;
  }
  if (o->pen()) return Swap(dc->pen, object, *o);
  if (o->brush()) return Swap(dc->brush, object, *o);
  return Swap(dc->font, object, *o);
}

BOOL DeleteObject(HGDIOBJ object) {
  GdiObject* o = FindObject(object);
  // An object still held by a DC must first be replaced there by another SelectObject, or its DC
  // deleted. Bitmaps have no count, so the next line checks their link.
  if (!o || o->stock || o->selections > 0) return FALSE;
  if (BitmapObject* b = o->bitmap(); b && b->selectedInto) return FALSE;
  return gdi::RemoveObject(object) ? TRUE : FALSE;
}

int GetObjectA(HGDIOBJ object, int size, LPVOID buffer) {
  GdiObject* o = FindObject(object);
  if (!o) return 0;
  BitmapObject* b = o->bitmap();
  if (!b) return 0;  // only bitmaps are described; the program asks for nothing else
  // A null buffer asks for the size needed, and this answers before the size argument is looked
  // at.
  if (!buffer) return int(sizeof(BITMAP));
  if (size <= 0) return 0;
  BITMAP bm{};
  bm.bmType = 0;
  bm.bmWidth = b->surface.width;
  bm.bmHeight = b->surface.height;
  // Four bytes a pixel need no padding between rows: a width of 10 gives 40 bytes.
  bm.bmWidthBytes = b->surface.width * 4;
  bm.bmPlanes = 1;
  bm.bmBitsPixel = 32;
  bm.bmBits = nullptr;  // device-dependent: no bits to hand out
  // A buffer shorter than the structure receives only its first bytes, and the return value says
  // how many were written.
  const int n = size < int(sizeof bm) ? size : int(sizeof bm);
  std::memcpy(buffer, &bm, std::size_t(n));
  return n;
}

int GetDeviceCaps(HDC hdc, int index) {
  const Dc* dc = FindDc(hdc);
  if (!dc) return 0;
  // Colour depth is the same for every DC, and both axes share one resolution. An index not listed
  // gives 0, the same answer as an unknown DC.
  switch (index) {
    case HORZRES:
      return dc->horzRes;
    case VERTRES:
      return dc->vertRes;
    case TECHNOLOGY:
      return dc->technology;
    case BITSPIXEL:
      return 32;
    case PLANES:
      return 1;
    case LOGPIXELSX:
    case LOGPIXELSY:
      return dc->dpi;
    default:
      return 0;
  }
}

HPEN CreatePen(int style, int width, COLORREF colour) {
  // A style other than solid or null is drawn as solid, and a width below 1 becomes one pixel, so
  // a pen of width 0 still draws a line.
  if (style != PS_SOLID && style != PS_NULL) style = PS_SOLID;
  return static_cast<HPEN>(gdi::AddObject({PenObject{style, width < 1 ? 1 : width, colour}}));
}

HBRUSH CreateSolidBrush(COLORREF colour) {
  // Only the three colour bytes are kept; flag bits in the top byte are dropped, so 0x02FF8040
  // becomes 0x00FF8040.
  return static_cast<HBRUSH>(gdi::AddObject({BrushObject{false, colour & 0x00FFFFFF}}));
}

HRGN ExtCreateRegion(const XFORM* xform, DWORD count, const RGNDATA* data) {
  if (xform || !data || count < sizeof(RGNDATAHEADER)) return nullptr;
  const RGNDATAHEADER& h = data->rdh;
  if (h.dwSize != sizeof(RGNDATAHEADER) || h.iType != RDH_RECTANGLES) return nullptr;
  // Dividing the space that is left avoids the overflow that multiplying a huge nCount could
  // cause. Room for two and a half rectangles allows a count of 2.
  if (h.nCount > (count - sizeof(RGNDATAHEADER)) / sizeof(RECT)) return nullptr;
  gdi::RegionObject region;
  for (DWORD i = 0; i < h.nCount; ++i) {
    RECT r;
    // Buffer is a plain byte array with no promise of alignment for a RECT, hence the copy. One
    // rectangle with unreasonable coordinates rejects the whole region.
    std::memcpy(&r, data->Buffer + i * sizeof(RECT), sizeof r);
    if (!gdi::SaneCoordinates({r.left, r.top, r.right, r.bottom})) return nullptr;
    region.region.add({int(r.left), int(r.top), int(r.right), int(r.bottom)});
  }
  return static_cast<HRGN>(gdi::AddObject({std::move(region)}));
}

// For window and screen DCs the clip is kept in screen coordinates as the visible area cut by the
// selected region; other DCs use the region as given.
int SelectClipRgn(HDC hdc, HRGN region) {
  Dc* dc = FindDc(hdc);
  if (!dc) return RGN_ERROR;
  const bool window = dc->kind == DcKind::Window || dc->kind == DcKind::Screen;
  if (!region) {
    dc->selected.reset();
    // A window falls back to its whole visible area. For other DCs the clip becomes empty, and it
    // is the absent selection that tells this apart from a region that excludes everything.
    dc->clip = window ? dc->visible : core::Region();
  } else {
    GdiObject* o = FindObject(region);
    gdi::RegionObject* r = o ? o->region() : nullptr;
    // A handle that is not a region leaves the present clip untouched.
    if (!r) return RGN_ERROR;
    // With the origin at (100, 50), a rectangle from (0, 0) to (10, 10) becomes (100, 50) to (110,
    // 60). The DC keeps its own copy, so the caller may delete the region afterwards.
    const core::Region selected =
        window ? r->region.offset(dc->origin.x, dc->origin.y) : r->region;
    dc->selected = selected;
    dc->clip = window ? dc->visible : selected;
    // Intersecting means that a selection can narrow what the window shows but cannot widen it.
    if (window) dc->clip.intersect(selected);
  }
  const std::size_t n = dc->selected ? dc->clip.rects().size() : 1;
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int GdiLiveObjectCount() {
  return gdi::LiveObjects();
}

namespace gdi {

HDC CreateWindowDc(HWND owner, POINT origin, const core::Region& clip) {
  auto dc = Make<Dc>();
  if (!dc) return nullptr;
  // No owner means the DC stands for the screen itself, which shares the clipping rules of
  // windows.
  dc->kind = owner ? DcKind::Window : DcKind::Screen;
  dc->owner = owner;
  dc->origin = origin;
  dc->visible = clip;
  // The clip is cut to the bounds of the screen surface, so a window partly outside it has no clip
  // area beyond the pixels that exist.
  dc->visible.intersect(core::screen().surface.bounds());
  dc->clip = dc->visible;
  return NewDc(std::move(dc));
}

void SetWindowDcClip(HDC hdc, POINT origin, const core::Region& clip) {
  Dc* dc = FindDc(hdc);
  if (!dc || (dc->kind != DcKind::Window && dc->kind != DcKind::Screen)) return;
  // A selected region moves with the window it was given for.
  if (dc->selected) dc->selected = dc->selected->offset(origin.x - dc->origin.x, origin.y - dc->origin.y);
  // Assigned only after the selected region was moved, since that shift needs the old origin:
  // going from x 100 to 130 moves the region by 30.
  dc->origin = origin;
  dc->visible = clip;
  dc->visible.intersect(core::screen().surface.bounds());
  // Rebuilt from the new visible area, because the old clip has already lost parts that may be
  // showing again.
  dc->clip = dc->visible;
  if (dc->selected) dc->clip.intersect(*dc->selected);
}

HWND WindowDcOwner(HDC hdc) {
  const Dc* dc = FindDc(hdc);
  return dc ? dc->owner : nullptr;
}

HDC CreatePrinterDc(int width, int height, int dpi, int technology) {
  if (width <= 0 || height <= 0 || dpi <= 0) return nullptr;
  // The same limit as for bitmaps. A page of 2480 by 3508 pixels is about 8.7 million, far below
  // it.
  if (std::int64_t(width) * height > (std::int64_t(1) << 28)) return nullptr;
  auto dc = Make<Dc>();
  if (!dc) return nullptr;
  try {
    dc->page = std::make_unique<core::Surface>(width, height, 0x00FFFFFF);  // white paper
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  dc->kind = DcKind::Printer;
  dc->dpi = dpi;
  dc->horzRes = width;
  dc->vertRes = height;
  dc->technology = technology;
  return NewDc(std::move(dc));
}

DcKind KindOfDc(HDC hdc) {
  const Dc* dc = FindDc(hdc);
  // An unknown handle is reported as a memory DC, so this cannot be used to test whether a DC
  // exists.
  return dc ? dc->kind : DcKind::Memory;
}

core::Surface* DcSurface(HDC hdc) {
  return TargetOf(hdc).surface;
}

core::Surface* BitmapSurface(HBITMAP bitmap) {
  BitmapObject* b = FindBitmap(bitmap);
  // The surface still belongs to the bitmap object, so the pointer must not be used after the
  // bitmap is deleted.
  return b ? &b->surface : nullptr;
}

HBITMAP CreateBitmapFromPixels(int width, int height, const std::uint32_t* xrgb) {
  HBITMAP bitmap = CreateCompatibleBitmap(nullptr, width, height);
  core::Surface* s = BitmapSurface(bitmap);
  // The requested size is tested again because a zero side produced a 1 by 1 bitmap for which the
  // caller supplied no pixel. The source must hold width times height values without padding;
  // their top byte is cleared. Without a source the bitmap stays black.
  if (s && xrgb && width > 0 && height > 0)
    for (std::size_t i = 0; i < s->pixels.size(); ++i) s->pixels[i] = xrgb[i] & 0x00FFFFFF;
  return bitmap;
}

}  // namespace gdi
}  // namespace platform
