/*
 * Checks painting from the outside: each test builds windows on a headless host, shows or changes
 * them, lets Drain() handle the waiting messages, and then reads screen pixels, logged messages or
 * object counts. A hook in Rec() plays the window procedure and paints in plain colours, so a
 * pixel tells which window drew it last. Several tests drain once before the step under test, so
 * that the first paint is not mistaken for its effect.
 */
#include <gtest/gtest.h>

#include "tests/support/platform/user/user_test_support.h"

namespace platform::test {
namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A parent that paints all of itself red and draws its owner-drawn children blue.
std::optional<LRESULT> RedParentBlueButtons(HWND h, UINT m, WPARAM, LPARAM l) {
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(h, &ps);
    // Tries to fill the whole client area; only the clip of the BeginPaint DC holds it back, and
    // the tests rely on that.
    FillClient(hdc, h, kRed);
    EndPaint(h, &ps);
    return 0;
  }
  // An owner-drawn button sends this to its parent, so the blue is drawn by the parent's procedure
  // but through the button's DC.
  if (m == WM_DRAWITEM) {
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(l);
    HBRUSH b = CreateSolidBrush(kBlue);
    FillRect(dis->hDC, &dis->rcItem, b);
    // PaintLeaksNoDrawingObjects counts live objects, so a brush left here would fail it.
    DeleteObject(b);
    return TRUE;
  }
  return std::nullopt;
}

TEST(Painting, ParentPaintIsFollowedByItsButtonsDrawingThemselves) {
  Isolated([](headless::HeadlessHost& host) {
    Rec().hook = RedParentBlueButtons;
    HWND main = Popup(0, 0, 800, 600);
    HWND button = Child(main, "button", BS_OWNERDRAW, 100, 100, 50, 40, 7);
    ShowWindow(main, SW_SHOW);
    Drain();
    // The button spans 100 to 150 across and 100 to 140 down, so (120, 120) lies inside and (99,
    // 120) is the first column to its left.
    EXPECT_EQ(host.pixel(120, 120), Px(kBlue));
    EXPECT_EQ(host.pixel(99, 120), Px(kRed));

    // A full repaint of the parent covers the button; the button then draws again on top.
    Rec().log.clear();
    InvalidateRect(main, nullptr, FALSE);
    Drain();
    EXPECT_EQ(host.pixel(120, 120), Px(kBlue));
    // Positions of the first message of each kind in the log; -1 means not seen yet.
    int paint = -1, draw = -1;
    for (int i = 0; i < int(Rec().log.size()); ++i) {
      if (Rec().log[i].message == WM_PAINT && paint < 0) paint = i;
      if (Rec().log[i].message == WM_DRAWITEM && draw < 0) draw = i;
    }
    ASSERT_GE(paint, 0);
    EXPECT_GT(draw, paint);
    // WM_DRAWITEM carries the control's id in wParam, here the 7 given to Child().
    EXPECT_EQ(Rec().log[draw].wParam, 7u);
    (void)button;
  });
}

TEST(Painting, PaintLeaksNoDrawingObjects) {
  Isolated([](headless::HeadlessHost&) {
    Rec().hook = RedParentBlueButtons;
    HWND main = Popup(0, 0, 800, 600);
    Child(main, "button", BS_OWNERDRAW, 100, 100, 50, 40, 7);
    ShowWindow(main, SW_SHOW);
    Drain();
    // Taken after a complete first paint, so objects made once and kept do not count as leaks.
    const int before = GdiLiveObjectCount();
    // Erasing is requested too, so BeginPaint's WM_ERASEBKGND step is part of the measured round.
    InvalidateRect(main, nullptr, TRUE);
    Drain();
    EXPECT_EQ(GdiLiveObjectCount(), before);
  });
}

TEST(Painting, BeginPaintIsClippedToTheUpdateRegion) {
  Isolated([](headless::HeadlessHost& host) {
    HWND main = Popup(0, 0, 800, 600);
    ShowWindow(main, SW_SHOW);
    Drain();
    // Installed only after the first paint, so any red on the screen must come from the partial
    // repaint below.
    Rec().hook = RedParentBlueButtons;
    RECT part{10, 10, 20, 20};
    InvalidateRect(main, &part, FALSE);
    Drain();
    // The fill covers the whole client, but the update region spans 10 to 20 both ways: (15, 15)
    // is inside, (25, 15) five columns past its edge.
    EXPECT_EQ(host.pixel(15, 15), Px(kRed));
    EXPECT_NE(host.pixel(25, 15), Px(kRed));
  });
}

TEST(Painting, NothingWaitingMeansNoPaintMessage) {
  Isolated([](headless::HeadlessHost&) {
    HWND main = Popup(0, 0, 200, 200);
    ShowWindow(main, SW_SHOW);
    Drain();
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    InvalidateRect(main, nullptr, FALSE);
    // WM_PAINT is not stored in the queue; the check makes it up from the update region, so the
    // invalidation alone must be enough to produce it.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_PAINT);
    EXPECT_EQ(msg.hwnd, main);
  });
}

// A new text for the main window names the desktop's window at once (the program's language
// changed while it runs); an owned window's does not; a control given a new text is painted
// again, to show it.
TEST(Painting, ANewTextNamesTheDesktopsWindowAndRepaintsAControl) {
  Isolated([](headless::HeadlessHost& host) {
    HWND main = Popup(0, 0, 800, 600);
    EXPECT_TRUE(SetWindowTextA(main, "Malbuch"));
    EXPECT_EQ(host.window_title(), "") << "named before the desktop had a window to name";
    ShowWindow(main, SW_SHOW);
    Drain();
    EXPECT_EQ(host.window_title(), "Malbuch");
    EXPECT_TRUE(SetWindowTextA(main, "Livre \xC3\xA0 colorier"));
    EXPECT_EQ(host.window_title(), "Livre \xC3\xA0 colorier");
    // The last argument makes main the owner, which is why this window's text must leave the
    // desktop title alone.
    HWND box = Popup(100, 100, 200, 100, 0, main);
    ShowWindow(box, SW_SHOW);
    EXPECT_TRUE(SetWindowTextA(box, "Box"));
    EXPECT_EQ(host.window_title(), "Livre \xC3\xA0 colorier");
    char text[16];
    // The returned length leaves out the terminating null: 3 for "Box".
    EXPECT_EQ(GetWindowTextA(box, text, sizeof text), 3);
    EXPECT_STREQ(text, "Box");
    HWND control = Child(main, "TESTWIN", 0, 10, 10, 50, 20, 7);
    Drain();
    // The control's own first paints are already in this number, so only a repaint caused by the
    // new text can raise it.
    const int painted = Count(control, WM_PAINT);
    EXPECT_TRUE(SetWindowTextA(control, "New"));
    Drain();
    EXPECT_GT(Count(control, WM_PAINT), painted);
    EXPECT_FALSE(SetWindowTextA(nullptr, "x"));
  });
}

// Lets the hook, which captures nothing, tell the popup from main. It is set before the popup is
// shown, so the popup's first paint is already blue.
HWND g_blue_window = nullptr;

// The popup covers 300 to 400 across and 200 to 300 down. Its centre (350, 250) shows who painted
// last there, and (299, 250) is main's nearest column.
TEST(Painting, HidingOrDestroyingAPopupRepaintsWhatItCovered) {
  Isolated([](headless::HeadlessHost& host) {
    Rec().hook = [](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (m != WM_PAINT) return std::nullopt;
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(h, &ps);
      FillClient(hdc, h, h == g_blue_window ? kBlue : kRed);
      EndPaint(h, &ps);
      return 0;
    };
    HWND main = Popup(0, 0, 800, 600);
    ShowWindow(main, SW_SHOW);
    g_blue_window = Popup(300, 200, 100, 100, 0, main);
    ShowWindow(g_blue_window, SW_SHOW);
    Drain();
    EXPECT_EQ(host.pixel(350, 250), Px(kBlue));
    // A paint of the window below does not reach into the popup above it.
    InvalidateRect(main, nullptr, FALSE);
    Drain();
    EXPECT_EQ(host.pixel(350, 250), Px(kBlue));
    EXPECT_EQ(host.pixel(299, 250), Px(kRed));

    // Main gets no invalidation from the test itself; hiding the popup has to cause the repaint of
    // the uncovered area.
    ShowWindow(g_blue_window, SW_HIDE);
    Drain();
    EXPECT_EQ(host.pixel(350, 250), Px(kRed));
    ShowWindow(g_blue_window, SW_SHOW);
    Drain();
    EXPECT_EQ(host.pixel(350, 250), Px(kBlue));
    DestroyWindow(g_blue_window);
    Drain();
    EXPECT_EQ(host.pixel(350, 250), Px(kRed));
    EXPECT_FALSE(IsWindow(g_blue_window));
  });
}

TEST(Painting, AKeptWindowDcFollowsMovesAndWindowsShownAbove) {
  Isolated([](headless::HeadlessHost& host) {
    HWND main = Popup(0, 0, 800, 600);
    HWND popup = Popup(100, 100, 100, 100, 0, main);
    ShowWindow(main, SW_SHOW);
    Drain();
    HDC kept = GetDC(main);  // held across the changes, as an animation holds it
    ShowWindow(popup, SW_SHOW);
    // There is no Drain() since the popup was shown, so the kept DC's clip must already have been
    // updated by ShowWindow.
    FillClient(kept, main, kRed);
    EXPECT_NE(host.pixel(150, 150), Px(kRed));  // not under the popup shown above
    EXPECT_EQ(host.pixel(50, 50), Px(kRed));
    // Moved away: the kept DC may draw there again, and the popup's old place is repainted.
    MoveWindow(popup, 500, 300, 100, 100, TRUE);
    FillClient(kept, main, kBlue);
    // The popup has left 100 to 200, so this point belongs to main again, while (550, 350) now
    // lies under the popup at 500 to 600 by 300 to 400.
    EXPECT_EQ(host.pixel(150, 150), Px(kBlue));
    EXPECT_NE(host.pixel(550, 350), Px(kBlue));
    RECT r;
    GetWindowRect(popup, &r);
    EXPECT_EQ(r.left, 500);
    // The edge is the position plus the size: top 300 and height 100 give 400.
    EXPECT_EQ(r.bottom, 400);
    ReleaseDC(main, kept);
  });
}

TEST(Painting, ClipChildrenKeepsAParentOffItsChildren) {
  Isolated([](headless::HeadlessHost& host) {
    Rec().hook = RedParentBlueButtons;
    HWND main = Popup(0, 0, 800, 600, WS_CLIPCHILDREN);
    Child(main, "button", BS_OWNERDRAW, 100, 100, 50, 40, 7);
    ShowWindow(main, SW_SHOW);
    Drain();
    Rec().log.clear();
    // The walk stops at main because of its style, and BeginPaint does not pass the area on to
    // children either, so the button is never asked to draw.
    InvalidateRect(main, nullptr, FALSE);
    Drain();
    EXPECT_EQ(Count(nullptr, WM_DRAWITEM), 0);  // nothing of the button was covered
    // Still the blue of the first paint: main's clip has a hole where the button lies.
    EXPECT_EQ(host.pixel(120, 120), Px(kBlue));
    EXPECT_EQ(host.pixel(90, 120), Px(kRed));
  });
}

}  // namespace
}  // namespace platform::test
