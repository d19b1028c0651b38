// Visible regions, window DCs, update regions and painting.
#include <algorithm>

#include "platform/core/quiet.h"
#include "platform/core/surface.h"
#include "platform/gdi.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/user/wm.h"

namespace platform::user {
namespace {

// A window DC now handed out, listed so its clip can be recomputed while the holder still draws
// with it. GetDC entries have paint false and an empty paint_area.
struct LiveDc {
  HDC hdc = nullptr;
  HWND hwnd = nullptr;
  bool paint = false;
  core::Region paint_area;  // BeginPaint DCs: the update region taken, client coordinates
};

struct PaintState {
  std::vector<LiveDc> dcs;
  // Changes only when an update region turns from empty to non-empty or back, in AddUpdate and
  // Validate; two invalidations before one paint count once.
  core::Awaited<int> pending{0};  // windows with a non-empty update region: a paint waits
};

PaintState& P() {
  static PaintState* p = new PaintState;
  return *p;
}

const core::IRect kScreen{0, 0, core::kScreenWidth, core::kScreenHeight};

// The result is in screen coordinates. paint_area is shifted by the client origin of the moment,
// so it travels with a moved window: columns 10 to 20 become 310 to 320 at origin x 300.
core::Region ClipOf(const LiveDc& d, const Window& w) {
  core::Region r = VisibleRegion(w);
  if (d.paint) {
    const POINT o = ClientOrigin(w);
    r.intersect(d.paint_area.offset(o.x, o.y));
  }
  return r;
}

void AddUpdate(Window& w, const core::Region& client_area, bool erase) {
  if (client_area.empty()) return;
  const bool was_empty = w.update.empty();
  w.update.unite(client_area);
  if (erase) w.erase = true;
  if (was_empty && !w.update.empty()) P().pending.change([](int& windows) { ++windows; });
}

// The area stays in screen coordinates through the recursion; each window cuts out its own visible
// share and stores it in client coordinates. With all_children false the walk stops at a
// WS_CLIPCHILDREN window, whose painting cannot touch its children.
void InvalidateTree(Window& w, const core::Region& area, bool erase, bool all_children) {
  if (!ReallyVisible(w)) return;
  core::Region mine = VisibleRegion(w);
  mine.intersect(area);
  // Areas hidden under other top-level windows are painted when those go away.
  const POINT o = ClientOrigin(w);
  AddUpdate(w, mine.offset(-o.x, -o.y), erase);
  if (!all_children && (w.style & WS_CLIPCHILDREN)) return;
  const std::vector<HWND> kids = w.children;
  for (HWND c : kids)
    if (Window* cw = Find(c); cw && cw->visible) InvalidateTree(*cw, area, erase, all_children);
}

// Depth first, a window before its children, so parents paint underneath. A hidden window ends the
// search of its whole branch, even if a child has an update region.
HWND FindPaintable(Window& w) {
  if (!w.visible) return nullptr;
  if (!w.update.empty()) return w.handle;
  for (HWND c : w.children)
    if (Window* cw = Find(c))
      if (HWND h = FindPaintable(*cw)) return h;
  return nullptr;
}

void Track(HDC hdc, HWND hwnd, bool paint, core::Region area) {
  if (hdc) P().dcs.push_back({hdc, hwnd, paint, std::move(area)});
}

bool Untrack(HDC hdc) {
  auto& dcs = P().dcs;
  auto it = std::find_if(dcs.begin(), dcs.end(), [&](const LiveDc& d) { return d.hdc == hdc; });
  if (it == dcs.end()) return false;
  dcs.erase(it);
  return true;
}

}  // namespace

// The part of the window that may be drawn on, in screen coordinates: its rectangle cut by the
// screen and by every ancestor, less the visible windows above it and, by style, its children and
// higher siblings.
core::Region VisibleRegion(const Window& w) {
  if (!ReallyVisible(w)) return {};
  core::Region r(core::Intersect(ScreenRect(w), kScreen));
  for (Window* p = Find(w.parent); p && !r.empty(); p = Find(p->parent))
    r.intersect(ScreenRect(*p));
  if (r.empty()) return r;
  const HWND top = TopLevelOf(w.handle);
  const auto& z = TopLevels();
  auto it = std::find(z.begin(), z.end(), top);
  // TopLevels runs from bottom to top, so whatever follows this window's top-level ancestor covers
  // it. Children lists are read in the same order below.
  if (it != z.end())
    for (++it; it != z.end(); ++it)
      if (Window* above = Find(*it); above && above->visible) r.subtract(above->rect);
  if (w.style & WS_CLIPCHILDREN)
    for (HWND c : w.children)
      if (Window* cw = Find(c); cw && cw->visible) r.subtract(ScreenRect(*cw));
  if ((w.style & WS_CLIPSIBLINGS) && w.parent) {
    const auto& sib = Find(w.parent)->children;
    auto me = std::find(sib.begin(), sib.end(), w.handle);
    if (me != sib.end())
      for (++me; me != sib.end(); ++me)
        if (Window* s = Find(*me); s && s->visible) r.subtract(ScreenRect(*s));
  }
  return r;
}

// Clips are stored in the DCs, so a move, show or hide leaves them stale until this runs. A DC
// whose window no longer exists gets an empty clip.
void RefreshDcClips() {
  for (const LiveDc& d : P().dcs) {
    if (Window* w = Find(d.hwnd))
      gdi::SetWindowDcClip(d.hdc, ClientOrigin(*w), ClipOf(d, *w));
    else
      gdi::SetWindowDcClip(d.hdc, POINT{0, 0}, core::Region());
  }
}

void ForgetDcsOf(HWND hwnd) {
  // A DC kept past its window's end draws nowhere; it is still released by its holder.
  for (const LiveDc& d : P().dcs)
    if (d.hwnd == hwnd) gdi::SetWindowDcClip(d.hdc, POINT{0, 0}, core::Region());
}

void InvalidateArea(Window& w, const core::Region& area, bool erase) {
  InvalidateTree(w, area, erase, true);
}

// Walks up from the bottom and stops at top, so top itself and the windows above it are not
// touched.
void InvalidateBelow(HWND top, const core::Region& area) {
  const std::vector<HWND> z = TopLevels();
  for (HWND h : z) {
    if (h == top) break;
    if (Window* w = Find(h); w && w->visible) InvalidateArea(*w, area, true);
  }
}

void Validate(Window& w) {
  // Must come before the clear, since the region's emptiness decides whether this window was
  // counted. Validating twice therefore lowers the count once.
  if (!w.update.empty()) P().pending.change([](int& windows) { --windows; });
  w.update.clear();
  w.erase = false;
}

bool AnyUpdatePending() {
  return *P().pending > 0;
}

// With a filter only that window and its descendants are searched, so the result can be null while
// AnyUpdatePending is true. Without one, the lowest top-level window comes first.
HWND NextWindowToPaint(HWND filter) {
  if (*P().pending <= 0) return nullptr;
  if (filter) {
    Window* w = Find(filter);
    return w && ReallyVisible(*w) ? FindPaintable(*w) : nullptr;
  }
  for (HWND h : TopLevels())
    if (Window* w = Find(h))
      if (HWND found = FindPaintable(*w)) return found;
  return nullptr;
}

void ValidateTree(Window& w) {
  Validate(w);
  for (HWND c : w.children)
    if (Window* cw = Find(c)) ValidateTree(*cw);
}

}  // namespace platform::user

namespace platform {
using namespace user;

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  if (!hwnd) {
    for (HWND h : TopLevels())
      if (Window* w = Find(h)) InvalidateRect(w->handle, nullptr, erase);
    return TRUE;
  }
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  const POINT o = ClientOrigin(*w);
  core::IRect area = ScreenRect(*w);
  // The caller's rectangle is in client coordinates: left 10 in a window with client origin x 100
  // becomes 110 on the screen. Parts outside the window are cut off; a null rect means all of it.
  if (rect)
    area = core::Intersect(
        area, core::IRect{rect->left, rect->top, rect->right, rect->bottom}.offset(o.x, o.y));
  InvalidateTree(*w, core::Region(area), erase != FALSE, false);
  return TRUE;
}

// Calls the window procedures directly, past the queue, and returns once nothing in this window's
// branch waits for a paint or the bound is reached.
BOOL UpdateWindow(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  // The window first, then its children: a parent paint must not end up over its buttons. A
  // procedure that never validates would paint forever, hence the bound.
  for (int i = 0; i < 256; ++i) {
    HWND next = NextWindowToPaint(hwnd);
    if (!next) break;
    SendMessageA(next, WM_PAINT, 0, 0);
  }
  return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  Window* w = Find(hwnd);
  if (!w || !ps) return nullptr;
  *ps = {};
  // DispatchMessageA compares this count before and after WM_PAINT to see whether the procedure
  // painted at all.
  ++w->paint_count;
  core::Region area = w->update;
  const bool erase = w->erase;
  // The region and erase flag are copied first because this clears both. Clearing before any
  // drawing lets an invalidation made during the paint count as new and bring another WM_PAINT.
  Validate(*w);
  const POINT o = ClientOrigin(*w);
  if (!(w->style & WS_CLIPCHILDREN)) {
    // What this paint covers of its children, they paint again afterwards (on top).
    const core::Region screen_area = area.offset(o.x, o.y);
    const std::vector<HWND> kids = w->children;
    for (HWND c : kids)
      if (Window* cw = Find(c); cw && cw->visible) InvalidateArea(*cw, screen_area, true);
  }
  // A stand-alone entry, needed because the clip must be known before the DC exists; Track then
  // lists the real one.
  LiveDc d{nullptr, hwnd, true, area};
  HDC hdc = gdi::CreateWindowDc(hwnd, o, ClipOf(d, *w));
  Track(hdc, hwnd, true, area);
  ps->hdc = hdc;
  const core::IRect b = area.bounds();
  ps->rcPaint = {b.left, b.top, b.right, b.bottom};
  ps->fErase = FALSE;
  // Comes last, when the DC is clipped and tracked, so the handler can draw with it. fErase stays
  // TRUE only if erasing was asked for and the handler returned 0.
  if (erase && hdc)
    ps->fErase = SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) ? FALSE : TRUE;
  return hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps) {
  if (!ps || !ps->hdc) return FALSE;
  // Off the list before deletion, so RefreshDcClips never meets a deleted DC.
  Untrack(ps->hdc);
  DeleteDC(ps->hdc);
  return TRUE;
}

// A window's DC covers its whole visible region and leaves the update region alone. The screen DC
// for a null window is not tracked, as no window change affects its clip.
HDC GetDC(HWND hwnd) {
  if (!hwnd) return gdi::CreateWindowDc(nullptr, POINT{0, 0}, core::Region(kScreen));
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  HDC hdc = gdi::CreateWindowDc(hwnd, ClientOrigin(*w), VisibleRegion(*w));
  Track(hdc, hwnd, false, {});
  return hdc;
}

int ReleaseDC(HWND, HDC hdc) {
  if (!hdc) return 0;
  const bool tracked = Untrack(hdc);
  // Screen DCs were never tracked, so they are recognised by kind; any other unlisted DC is
  // refused and not deleted.
  if (!tracked && gdi::KindOfDc(hdc) != gdi::DcKind::Screen) return 0;
  DeleteDC(hdc);
  return 1;
}

}  // namespace platform
