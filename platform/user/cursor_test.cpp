/*
 * Follows cursors and icons from the resource table to the screen, using one tiny bitmap with
 * alpha as both a cursor and an icon. Three of the tests run inside Isolated against a headless
 * host, which supplies the pointer position, the list of cursors shown and the drawn pixels. The
 * remaining one installs a cursor device of its own, with no window or audio device beside it. The
 * expected values rest on the bitmap's four colours, so a change to TinyBmp must be carried into
 * the tests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/host.h"
#include "platform/resources.h"
#include "tests/support/platform/user/user_test_support.h"

namespace platform {
namespace {

// A 32-bit bottom-up BMP with alpha, 2 x 2: bottom row blue then transparent, top row red then
// half-transparent green.
std::vector<BYTE> TinyBmp() {
  // Each word is stored low byte first, giving blue, green, red, alpha. The positive height makes
  // the first pair the bottom row, so after decoding red is pixel 0 and blue is pixel 2.
  const std::uint32_t bgra[4] = {0xFF0000FF, 0x00000000, 0xFFFF0000, 0x8000FF00};
  // The file is 14 + 40 + 16 = 70 bytes, and its pixels start at offset 54.
  BITMAPFILEHEADER f{0x4D42, 14 + 40 + 16, 0, 0, 14 + 40};
  BITMAPINFOHEADER h{40, 2, 2, 1, 32, BI_RGB, 16, 0, 0, 0, 0};
  std::vector<BYTE> out(14 + 40 + 16);
  std::memcpy(out.data(), &f, 14);
  std::memcpy(out.data() + 14, &h, 40);
  std::memcpy(out.data() + 54, bgra, 16);
  return out;
}

// Kept for the whole run, since the resource table holds pointers to these bytes.
const std::vector<BYTE>& Bmp() {
  static const std::vector<BYTE> bmp = TinyBmp();
  return bmp;
}

}  // namespace

const RESOURCE_ENTRY* GetModuleResources(std::size_t* count) {
  static const RESOURCE_ENTRY table[] = {
      {"CURSOR", "EditCursor", 0, Bmp().data(), DWORD(Bmp().size()), 1, 0},
      {"ICON", "PWKIcon", 0, Bmp().data(), DWORD(Bmp().size()), 0, 0},
  };
  *count = sizeof table / sizeof table[0];
  return table;
}

namespace test {
namespace {

// Any non-null value will do for the loaders: LoadCursorA only tests it for null and LoadIconA
// ignores it.
const HINSTANCE kInstance = reinterpret_cast<HINSTANCE>(std::uintptr_t(1));

TEST(Cursors, StandardAndResourceCursorsReachTheHost) {
  Isolated([](headless::HeadlessHost& host) {
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    HCURSOR edit = LoadCursorA(kInstance, "editcursor");
    ASSERT_TRUE(arrow && wait && edit);
    EXPECT_NE(arrow, wait);
    // A different spelling of the name must find the image already loaded, not make a second one.
    EXPECT_EQ(LoadCursorA(kInstance, "EditCursor"), edit);
    EXPECT_EQ(LoadCursorA(kInstance, "NoSuchCursor"), nullptr);

    SetCursor(wait);
    EXPECT_EQ(SetCursor(edit), wait);
    SetCursor(edit);  // unchanged: not shown again
    SetCursor(arrow);
    const auto shown = host.cursors();
    // Four calls were made, but the repeated one is dropped.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_TRUE(shown[0].standard);
    EXPECT_EQ(shown[0].which, host::StandardCursor::Wait);
    ASSERT_FALSE(shown[1].standard);
    EXPECT_EQ(shown[1].width, 2);
    EXPECT_EQ(shown[1].height, 2);
    EXPECT_EQ(shown[1].hot_x, 1);
    EXPECT_EQ(shown[1].hot_y, 0);
    // Rows top-down, 0xAARRGGBB.
    ASSERT_EQ(shown[1].argb.size(), 4u);
    EXPECT_EQ(shown[1].argb[0], 0xFFFF0000u);
    EXPECT_EQ(shown[1].argb[2], 0xFF0000FFu);
    EXPECT_EQ(shown[2].which, host::StandardCursor::Arrow);

    EXPECT_TRUE(DestroyCursor(edit));
    // The first call marked the image dead, so its handle is now refused.
    EXPECT_FALSE(DestroyCursor(edit));
    EXPECT_FALSE(DestroyCursor(nullptr));
  });
}

TEST(Cursors, CursorPositionIsThePointers) {
  Isolated([](headless::HeadlessHost& host) {
    host.move(123, 45);
    POINT p{};
    ASSERT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(p.x, 123);
    EXPECT_EQ(p.y, 45);
  });
}

// The cursor is a device of its own: with it alone installed (no window, no audio), cursors
// are shown on it and the position read from it.
class CursorAlone final : public host::CursorDevice {
 public:
  // One entry for each cursor received: a name for a standard one, the size for an image.
  std::vector<std::string> shown;
  void set_cursor(host::StandardCursor which) override {
    shown.push_back(which == host::StandardCursor::Wait ? "wait" : "arrow");
  }
  void set_cursor(const host::CursorImage& image) override {
    shown.push_back(std::to_string(image.width) + "x" + std::to_string(image.height));
  }
  POINT cursor_pos() const override { return {321, 54}; }
};

TEST(Cursors, ACursorDeviceAloneShowsCursorsAndTellsThePosition) {
  CursorAlone device;
  host::install_window(nullptr);
  host::install_audio(nullptr);
  host::install_cursor(&device);
  // Consecutive cursors must differ, because a repeat would not reach the device.
  SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  SetCursor(LoadCursorA(kInstance, "EditCursor"));
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  POINT p{};
  ASSERT_TRUE(GetCursorPos(&p));
  // The device is a local object, so it is taken out before it goes out of scope.
  host::install_cursor(nullptr);
  EXPECT_EQ(device.shown, (std::vector<std::string>{"wait", "2x2", "arrow"}));
  EXPECT_EQ(p.x, 321);
  EXPECT_EQ(p.y, 54);
}

TEST(Cursors, IconStaticDrawsTheIconWithItsAlpha) {
  Isolated([](headless::HeadlessHost& host) {
    // The parent paints itself black and answers with the null brush, so the icon is blended over
    // a known colour.
    Rec().hook = [](HWND h, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
      if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(h, &ps);
        FillClient(hdc, h, RGB(0, 0, 0));
        EndPaint(h, &ps);
        return 0;
      }
      if (m == WM_CTLCOLORSTATIC) return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
      (void)w;
      return std::nullopt;
    };
    HWND main = Popup(0, 0, 200, 200);
    // The text names the icon resource. The 2 x 2 picture is drawn unscaled in the control's top
    // left corner, covering (10, 20) to (11, 21).
    CreateWindowExA(0, "static", "PWKIcon", WS_CHILD | WS_VISIBLE | SS_ICON, 10, 20, 32, 32, main,
                    nullptr, kInstance, nullptr);
    ShowWindow(main, SW_SHOW);
    Drain();
    EXPECT_EQ(host.pixel(10, 20), 0xFF0000u);  // opaque red
    EXPECT_EQ(host.pixel(10, 21), 0x0000FFu);  // opaque blue
    EXPECT_EQ(host.pixel(11, 21), 0x000000u);  // transparent: the parent's black
    // Half-transparent green over black: red and blue stay 0 and green lands near 128.
    const std::uint32_t half = host.pixel(11, 20);
    EXPECT_EQ(half & 0xFF00FF, 0u);
    EXPECT_NEAR(int((half >> 8) & 0xFF), 128, 2);
  });
}

}  // namespace
}  // namespace test
}  // namespace platform
