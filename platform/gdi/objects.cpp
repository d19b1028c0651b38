/*
 * Keeps GDI objects and DCs in two slot tables and hands out tagged integer handles for them. A
 * handle made by AddObject or AddDc is checked again on each lookup, so it stops resolving once
 * RemoveObject or RemoveDc has emptied its slot. Drawing code passes a DC handle to TargetOf,
 * which gathers the surface, offset and clip region from the Dc and its selected bitmap. Both
 * tables live in one process-wide instance without locking, and the stock count beside them keeps
 * shared objects out of LiveObjects.
 */
#include "platform/gdi/objects.h"

#include <new>
#include <vector>

#include "platform/gdi/pixel_pool.h"

namespace platform::gdi {

namespace {

// Handle value: tag in the top byte, generation in bits 32..55, slot + 1 in the low 32 bits.
constexpr std::uintptr_t kObjectTag = 0x47;  // 'G'
constexpr std::uintptr_t kDcTag = 0x44;      // 'D'

// Each item sits behind its own unique_ptr, so a pointer from find() survives growth of the table
// and ends only with remove().
template <class T>
class HandleTable {
 public:
  explicit HandleTable(std::uintptr_t tag) : m_tag(tag) {}

  std::uintptr_t add(std::unique_ptr<T> item) {
    std::size_t slot;
    if (!m_free.empty()) {
      slot = m_free.back();
      m_free.pop_back();
    } else {
      slot = m_items.size();
      m_items.emplace_back();
      m_generations.push_back(0);
    }
    m_items[slot] = std::move(item);
    ++m_live;
    // The first object in a fresh table is 0x4700000000000001; once it is removed, the next one in
    // that slot is 0x4700000100000001. Storing slot + 1 lets slotOf refuse a low half of zero.
    return (m_tag << 56) | (std::uintptr_t(m_generations[slot] & 0xFFFFFF) << 32) | (slot + 1);
  }

  T* find(std::uintptr_t handle) const {
    const std::size_t slot = slotOf(handle);
    return slot == kNone ? nullptr : m_items[slot].get();
  }

  bool remove(std::uintptr_t handle) {
    const std::size_t slot = slotOf(handle);
    if (slot == kNone) return false;
    m_items[slot].reset();
    ++m_generations[slot];  // a stale copy of the handle no longer matches
    m_free.push_back(slot);
    --m_live;
    return true;
  }

  int live() const { return m_live; }

 private:
  static constexpr std::size_t kNone = ~std::size_t(0);

  std::size_t slotOf(std::uintptr_t handle) const {
    if ((handle >> 56) != m_tag) return kNone;
    const std::size_t index = handle & 0xFFFFFFFF;
    if (index == 0 || index > m_items.size()) return kNone;
    const std::size_t slot = index - 1;
    if (!m_items[slot] || ((handle >> 32) & 0xFFFFFF) != (m_generations[slot] & 0xFFFFFF))
      return kNone;
    return slot;
  }

  std::uintptr_t m_tag;
  std::vector<std::unique_ptr<T>> m_items;
  std::vector<std::uint32_t> m_generations;
  std::vector<std::size_t> m_free;
  int m_live = 0;
};

struct Tables {
  HandleTable<GdiObject> objects{kObjectTag};
  HandleTable<Dc> dcs{kDcTag};
  int stockCount = 0;
};

// Never destroyed: fonts are created and deleted by the program's static objects, before
// and after anything here could be torn down.
Tables& tables() {
  static Tables* t = new Tables;
  return *t;
}

std::uintptr_t Value(const void* handle) {
  return reinterpret_cast<std::uintptr_t>(handle);
}

}  // namespace

GdiObject* FindObject(HGDIOBJ handle) {
  return tables().objects.find(Value(handle));
}

HGDIOBJ AddObject(GdiObject object) {
  try {
    const bool stock = object.stock;
    const std::uintptr_t v = tables().objects.add(std::make_unique<GdiObject>(std::move(object)));
    if (stock) ++tables().stockCount;
    return reinterpret_cast<HGDIOBJ>(v);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

bool RemoveObject(HGDIOBJ handle) {
  // The pixels must be moved out before remove() destroys the object; a stale handle finds nothing
  // here and remove() returns false.
  if (GdiObject* o = FindObject(handle); o && o->bitmap())
    KeepPixels(std::move(o->bitmap()->surface.pixels));
  return tables().objects.remove(Value(handle));
}

Dc* FindDc(HDC handle) {
  return tables().dcs.find(Value(handle));
}

HDC AddDc(std::unique_ptr<Dc> dc) {
  dc->pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  dc->brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  dc->font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  // Memory DCs share this one bitmap, so its selectedInto is not set here.
  if (dc->kind == DcKind::Memory) dc->bitmap = DefaultBitmap();
  try {
    return reinterpret_cast<HDC>(tables().dcs.add(std::move(dc)));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

bool RemoveDc(HDC handle) {
  return tables().dcs.remove(Value(handle));
}

int LiveObjects() {
  const Tables& t = tables();
  return t.objects.live() - t.stockCount + t.dcs.live();
}

HBITMAP DefaultBitmap() {
  static const HBITMAP bitmap = [] {
    GdiObject o{BitmapObject{core::Surface(1, 1), nullptr}};
    // Set before AddObject, which reads the flag to count the bitmap as stock.
    o.stock = true;
    return static_cast<HBITMAP>(AddObject(std::move(o)));
  }();
  return bitmap;
}

Target TargetOf(HDC hdc) {
  Target t;
  Dc* dc = FindDc(hdc);
  if (!dc) return t;
  t.regionSelected = dc->selected.has_value();
  switch (dc->kind) {
    case DcKind::Memory:
      if (BitmapObject* b = FindBitmap(dc->bitmap)) t.surface = &b->surface;
      // Without a selected region the pointer stays null and Target::each falls back to the whole
      // surface.
      if (dc->selected) t.region = &dc->clip;
      break;
    case DcKind::Printer:
      t.surface = dc->page.get();
      if (dc->selected) t.region = &dc->clip;
      break;
    case DcKind::Window:
    case DcKind::Screen:
      t.surface = &core::screen().surface;
      t.dx = dc->origin.x;
      t.dy = dc->origin.y;
      // Set even when no region is selected, because a window DC is limited to its visible part.
      // The pointer refers into the Dc, so a Target must not outlive it.
      t.region = &dc->clip;
      t.onScreen = true;
      break;
  }
  return t;
}

}  // namespace platform::gdi
