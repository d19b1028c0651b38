// Cursors and icons: the host's standard arrow and hourglass, and 32-bit images with alpha
// from the program's resources (a cursor with its hot spot).
#include <strings.h>

#include <algorithm>
#include <string>

#include "platform/core/host.h"
#include "platform/gdi.h"
#include "platform/resources/resources_internal.h"
#include "platform/user/wm.h"

namespace platform::user {
namespace {

constexpr WORD kArrowId = 32512;
constexpr WORD kWaitId = 32514;
// A handle is this base plus an index into Images::all, so the third image is 0x2002 and null can
// never be a valid handle.
constexpr std::uintptr_t kFirstHandle = 0x2000;

// A standard image uses only `which`; a resource image uses the key, size, hot spot and pixels.
// Images are never removed from the list, which keeps handles valid as indexes.
struct Image {
  bool standard = false;
  host::StandardCursor which = host::StandardCursor::Arrow;
  bool alive = true;
  std::string key;  // "CURSOR:name" or "ICON:name", so a second load gives the same handle
  int width = 0;
  int height = 0;
  int hot_x = 0;
  int hot_y = 0;
  // Never freed: the host may keep a pointer to the pixels of a cursor it has shown.
  std::vector<std::uint32_t> argb;
};

// The unique_ptr keeps each Image at a fixed address while the list grows.
struct Images {
  std::vector<std::unique_ptr<Image>> all;
  HCURSOR current = nullptr;
};

Images& I() {
  static Images* i = new Images;
  return *i;
}

void* HandleOf(std::size_t index) {
  return reinterpret_cast<void*>(kFirstHandle + index);
}

// Refuses handles below the base, past the end, or marked dead by DestroyCursor.
Image* Lookup(const void* handle) {
  const auto v = reinterpret_cast<std::uintptr_t>(handle);
  if (v < kFirstHandle || v - kFirstHandle >= I().all.size()) return nullptr;
  Image* img = I().all[v - kFirstHandle].get();
  return img->alive ? img : nullptr;
}

// Each shape has one shared image, so loading it again gives the same handle and SetCursor can see
// that nothing changed.
void* Standard(host::StandardCursor which) {
  auto& all = I().all;
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i]->standard && all[i]->which == which) return HandleOf(i);
  auto img = std::make_unique<Image>();
  img->standard = true;
  img->which = which;
  all.push_back(std::move(img));
  return HandleOf(all.size() - 1);
}

// Lower case matches the resource look-up, which ignores case. Id 101 becomes "CURSOR:#101", the
// same key as the string "#101".
std::string KeyOf(const char* type, LPCSTR name) {
  std::string key = std::string(type) + ":";
  if (IS_INTRESOURCE(name))
    return key + "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name));
  std::string n = name;
  for (char& c : n) c = char(std::tolower(static_cast<unsigned char>(c)));
  return key + n;
}

void* LoadImage(const char* type, LPCSTR name) {
  if (!name) return nullptr;
  const std::string key = KeyOf(type, name);
  auto& all = I().all;
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i]->key == key) {
      // A destroyed image keeps its pixels, so loading it again revives the old handle without
      // decoding. Standard images have an empty key and cannot match.
      all[i]->alive = true;
      return HandleOf(i);
    }
  const RESOURCE_ENTRY* entry = resources::FindModuleResource(type, name);
  if (!entry) return nullptr;
  resources::DecodedImage decoded;
  if (!resources::DecodeBmp(entry->data, entry->size, decoded)) return nullptr;
  auto img = std::make_unique<Image>();
  img->key = key;
  img->width = decoded.width;
  img->height = decoded.height;
  // Keeps the hot spot inside the picture: hotX 2 in an image 2 pixels wide becomes 1.
  img->hot_x = std::min<int>(entry->hotX, std::max(0, decoded.width - 1));
  img->hot_y = std::min<int>(entry->hotY, std::max(0, decoded.height - 1));
  img->argb = std::move(decoded.pixels);
  all.push_back(std::move(img));
  return HandleOf(all.size() - 1);
}

}  // namespace

bool ApplyClassCursor(const Window& w) {
  if (!w.cls || !w.cls->cursor) return false;
  SetCursor(w.cls->cursor);
  return true;
}

void ShowIconOnHostWindow(HICON icon) {
  const Image* img = Lookup(icon);
  // Standard images carry no pixels to hand over.
  if (!img || img->standard || img->argb.empty()) return;
  host::window().set_window_icon({img->argb.data(), img->width, img->height, 0, 0});
}

void DrawIconAt(HDC hdc, int x, int y, HICON icon) {
  Image* img = Lookup(icon);
  if (!img || img->standard) return;
  // Per pixel through the DC, so the window's clip holds; icons are small.
  for (int row = 0; row < img->height; ++row)
    for (int col = 0; col < img->width; ++col) {
      const std::uint32_t p =
          img->argb[std::size_t(row) * std::size_t(img->width) + std::size_t(col)];
      const unsigned a = p >> 24;
      if (a == 0) continue;
      unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      if (a < 255) {
        const COLORREF under = GetPixel(hdc, x + col, y + row);
        if (under == COLORREF(-1)) continue;  // outside the clip
        // Blends by alpha, with 127 added to round to nearest: green 255 at alpha 128 over black
        // gives (32640 + 127) / 255 = 128.
        r = (r * a + GetRValue(under) * (255 - a) + 127) / 255;
        g = (g * a + GetGValue(under) * (255 - a) + 127) / 255;
        b = (b * a + GetBValue(under) * (255 - a) + 127) / 255;
      }
      SetPixel(hdc, x + col, y + row, RGB(BYTE(r), BYTE(g), BYTE(b)));
    }
}

}  // namespace platform::user

namespace platform {
using namespace user;

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  // Without an instance an integer name means a system cursor; ids other than these two fail and
  // are not looked up among the resources.
  if (!instance && IS_INTRESOURCE(name)) {
    const auto id = WORD(reinterpret_cast<std::uintptr_t>(name));
    if (id == kArrowId) return static_cast<HCURSOR>(Standard(host::StandardCursor::Arrow));
    if (id == kWaitId) return static_cast<HCURSOR>(Standard(host::StandardCursor::Wait));
    return nullptr;
  }
  return static_cast<HCURSOR>(LoadImage("CURSOR", name));
}

HICON LoadIconA(HINSTANCE, LPCSTR name) {
  return static_cast<HICON>(LoadImage("ICON", name));
}

// Returns the cursor that was current before the call. A dead or unknown handle changes nothing,
// while null clears the current one.
HCURSOR SetCursor(HCURSOR cursor) {
  Images& images = I();
  const HCURSOR previous = images.current;
  if (cursor == previous) return previous;
  Image* img = Lookup(cursor);
  if (!img) {
    if (!cursor) images.current = nullptr;
    return previous;
  }
  images.current = cursor;
  if (img->standard) {
    host::cursor().set_cursor(img->which);
  } else {
    // The host receives a bare pointer into the image, so these pixels must not be changed or
    // freed afterwards.
    host::CursorImage shown{img->argb.data(), img->width, img->height, img->hot_x, img->hot_y};
    host::cursor().set_cursor(shown);
  }
  return previous;
}

BOOL DestroyCursor(HCURSOR cursor) {
  Image* img = Lookup(cursor);
  if (!img) return FALSE;
  // Only marks the image dead, so a second destroy fails in Lookup while the pixels stay in
  // memory.
  if (!img->standard) img->alive = false;  // the shared standard cursors stay
  // Otherwise, setting the revived handle after a reload would look unchanged and never reach the
  // host.
  if (I().current == cursor && !img->standard) I().current = nullptr;
  return TRUE;
}

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  *point = host::cursor().cursor_pos();
  return TRUE;
}

}  // namespace platform
