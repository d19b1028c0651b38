/*
 * Runs a miniature Win32 program under a scripted headless host and checks what it saw, then tests
 * how the host handles waiting and time. The script is queued first; MiniMain then creates the
 * window and pumps messages, and the scripted clicks, keys and close request reach MainProc, which
 * opens a dialog, runs the fill or asks about quitting. The procedures record into the global g,
 * which the checks read after MiniMain returns. Since g is never reset, a second run in the same
 * process would add to the first run's counts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/host/headless/host.h"
#include "platform/platform.h"

namespace {

using namespace platform;
using headless::HeadlessHost;

constexpr int kIdFill = 1003;
constexpr int kIdInfo = 1004;
constexpr int kIdAbout = 110;
// A grey with equal parts and a pure green read the same in either byte order, 0xFAFAFA and
// 0x008000, so the pixel checks need no swap from COLORREF's blue-high layout.
constexpr COLORREF kPage = RGB(250, 250, 250);
constexpr COLORREF kFillColour = RGB(0, 128, 0);

// What the little program saw, for the test to check.
struct Story {
  HWND main = nullptr;
  std::vector<INT_PTR> dialog_results;
  int fill_steps = 0;
  int clicks_on_page = 0;
  int timer_ticks = 0;
  int activations = 0;
  bool main_disabled_during_fill = false;
  int quit_answer = 0;
};
Story g;

LRESULT MainProc(HWND, UINT, WPARAM, LPARAM);

// FillRect leaves out the right and bottom edges, so a rectangle from y 300 to 301 is one row.
void Paint(HDC hdc, const RECT& r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(hdc, &r, b);
  DeleteObject(b);
}

// Builds a template: a 100 x 100 unit dialog with one owner-drawn button.
std::vector<std::uint32_t> Template(WORD button_id) {
  // The template is built as 25 WORDs: 12 of header, 4 for the item's two style values and 9 for
  // the rest of the item. They end up in 13 DWORDs because a dialog template must be DWORD
  // aligned; the spare half stays zero.
  std::vector<WORD> w;
  auto dword = [&](DWORD v) {
    w.push_back(WORD(v & 0xFFFF));
    w.push_back(WORD(v >> 16));
  };
  dword(WS_POPUP);
  dword(0);
  w.insert(w.end(), {1, 50, 50, 100, 100, 0, 0, 0});  // one item at 100, 100 pixels, 200 x 200
  // An item must start on a DWORD boundary too. The 12 header words already end on one, so this
  // pads only if the header changes to an odd length.
  if (w.size() % 2) w.push_back(0);
  dword(WS_CHILD | WS_VISIBLE | BS_OWNERDRAW);
  dword(0);
  // 0xFFFF with 0x0080 selects the predefined button class; the two zeros after it are an empty
  // caption and no creation data.
  w.insert(w.end(), {10, 10, 40, 20, button_id, 0xFFFF, 0x0080, 0, 0});
  std::vector<std::uint32_t> out((w.size() + 1) / 2);
  std::memcpy(out.data(), w.data(), w.size() * 2);
  return out;
}

INT_PTR AboutProc(HWND h, UINT m, WPARAM wp, LPARAM) {
  if (m == WM_INITDIALOG) return TRUE;
  if (m == WM_COMMAND && (wp == IDOK || wp == IDCANCEL)) {
    EndDialog(h, INT_PTR(wp));
    return TRUE;
  }
  return FALSE;
}

INT_PTR InfoProc(HWND h, UINT m, WPARAM wp, LPARAM) {
  if (m == WM_INITDIALOG) return TRUE;
  if (m == WM_COMMAND && wp == kIdAbout) {
    auto about = Template(IDOK);
    // The call is modal: the buffer stays alive until About ends, and About's result is pushed
    // before Info's own, which gives the order IDOK, IDCANCEL.
    g.dialog_results.push_back(DialogBoxIndirectParamA(
        nullptr, reinterpret_cast<const DLGTEMPLATE*>(about.data()), h, AboutProc, 0));
    return TRUE;
  }
  if (m == WM_COMMAND && (wp == IDOK || wp == IDCANCEL)) {
    EndDialog(h, INT_PTR(wp));
    return TRUE;
  }
  return FALSE;
}

// The program's animation shape: disable, one message per step, enable, drop queued input.
void Fill(HWND hwnd) {
  // The loop below dispatches messages, so an enabled window could take a click in the middle of
  // the fill. Disabled, it gets no mouse or keyboard input.
  EnableWindow(hwnd, FALSE);
  g.main_disabled_during_fill = !IsWindowEnabled(hwnd);
  HDC hdc = GetDC(hwnd);
  for (int step = 0; step < 3000; ++step, ++g.fill_steps) {
    // Six one-row strips are drawn, at steps 0, 500 and so on to 2500. Step 1500 gives y = 300 +
    // 30 = 330, the row the test samples at (350, 330).
    if (step % 500 == 0) Paint(hdc, RECT{300, 300 + step / 50, 400, 301 + step / 50}, kFillColour);
    MSG msg;
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  ReleaseDC(hwnd, hdc);
  EnableWindow(hwnd, TRUE);
  MSG msg;
  // Input still queued for the window would be dispatched now that it is enabled again, so keys
  // and then mouse messages are removed and dropped. The filters leave timer and paint messages
  // alone.
  while (PeekMessageA(&msg, hwnd, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
  }
  while (PeekMessageA(&msg, hwnd, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
  }
}

LRESULT MainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      // WM_CREATE arrives before CreateWindowExA returns, while g.main is still null, so the
      // buttons take hwnd as their parent.
      for (int id : {kIdFill, kIdInfo})
        CreateWindowExA(0, "button", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                        id == kIdFill ? 10 : 700, 10, 90, 45, hwnd,
                        reinterpret_cast<HMENU>(std::intptr_t(id)), nullptr, nullptr);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      Paint(hdc, RECT{0, 0, 800, 600}, kPage);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_DRAWITEM: {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      Paint(dis->hDC, dis->rcItem, (dis->itemState & ODS_SELECTED) ? RGB(0, 0, 0) : RGB(0, 0, 200));
      return TRUE;
    }
    case WM_COMMAND:
      // Comparing the whole of wp works because a button click carries notification code 0 in the
      // high word.
      if (wp == kIdInfo) {
        auto info = Template(kIdAbout);
        g.dialog_results.push_back(DialogBoxIndirectParamA(
            nullptr, reinterpret_cast<const DLGTEMPLATE*>(info.data()), hwnd, InfoProc, 0));
        SetFocus(hwnd);
      }
      if (wp == kIdFill) Fill(hwnd);
      return 0;
    case WM_LBUTTONDOWN:
      ++g.clicks_on_page;
      return 0;
    case WM_TIMER:
      ++g.timer_ticks;
      return 0;
    case WM_ACTIVATEAPP:
      if (wp) ++g.activations;
      return 0;
    case WM_CLOSE:
      g.quit_answer =
          MessageBoxA(hwnd, "Stop colouring?", "Paintwick", MB_OKCANCEL | MB_ICONEXCLAMATION);
      // Any other answer leaves the window and its message loop running, so the program can be
      // asked to close again.
      if (g.quit_answer == IDOK) DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      KillTimer(hwnd, 1);
      // This makes GetMessageA return 0, and the 0 passed here becomes MiniMain's result.
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(hwnd, msg, wp, lp);
  }
}

int MiniMain() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = MainProc;
  wc.lpszClassName = "MINIWIN";
  RegisterClassA(&wc);
  g.main = CreateWindowExA(0, "MINIWIN", "Mini", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr,
                           nullptr, nullptr);
  if (!g.main) return 1;
  SetTimer(g.main, 1, 50, nullptr);
  ShowWindow(g.main, SW_SHOWNORMAL);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return int(msg.wParam);
}

TEST(ClassicProgram, RunsItsScreensDialogsAnimationAndQuitUnderTheScript) {
  const int status = headless::RunIsolated([] {
    HeadlessHost host;
    host.set_message_box_policy([](const headless::MessageBoxRecord&) -> std::optional<int> {
      static int asked = 0;
      return ++asked == 1 ? IDCANCEL : IDOK;  // the first quit is taken back
    });
    // The steps capture these by reference and run while MiniMain waits for messages, so the
    // values mean something only after it returns.
    std::uint32_t page_before_info = 0, under_info = 0, under_about = 0, filled = 0;
    host.then([&] { page_before_info = host.pixel(400, 300); })
        .then([&] { host.click(750, 30); })  // Info
        .then([&] {
          under_info = host.pixel(150, 150);
          host.click(150, 140);  // Info's About button (at 120, 120, 80 x 40)
        })
        .then([&] {
          under_about = host.pixel(150, 150);
          host.key(VK_RETURN);  // closes About
        })
        .then([&] { host.key(VK_ESCAPE); })  // closes Info
        .then([&] {
          EXPECT_EQ(host.pixel(150, 150), host.pixel(400, 300));  // no trace left
          host.click(50, 30);                                     // Fill
          host.click(500, 400);  // arrives while the fill runs: dropped
        })
        .then([&] { filled = host.pixel(350, 330); })  // idle: time passes, timer ticks
        .then([&] { host.key(VK_F4, headless::kAlt); })
        .then([&] { host.request_close(); });
    EXPECT_EQ(MiniMain(), 0);
    EXPECT_EQ(page_before_info, 0xFAFAFAu);
    EXPECT_NE(under_info, 0xFAFAFAu);
    EXPECT_EQ(under_about, 0xC0C0C0u);
    EXPECT_EQ(g.dialog_results, (std::vector<INT_PTR>{IDOK, IDCANCEL}));
    EXPECT_EQ(g.fill_steps, 3000);
    EXPECT_TRUE(g.main_disabled_during_fill);
    EXPECT_EQ(g.clicks_on_page, 0);
    EXPECT_EQ(filled, 0x008000u);  // the animation drew on the window
    EXPECT_GT(g.timer_ticks, 0);
    // The dialogs belong to the same application, so opening and closing them adds no activation.
    EXPECT_EQ(g.activations, 1);
    EXPECT_EQ(g.quit_answer, IDOK);
    ASSERT_EQ(host.message_boxes().size(), 2u);
    EXPECT_EQ(host.message_boxes()[0].text, "Stop colouring?");
    EXPECT_EQ(host.steps_left(), 0u);
    EXPECT_FALSE(host.window_shown());
    EXPECT_GT(host.frames_presented(), 0);
  });
  EXPECT_EQ(status, 0);
}

TEST(HeadlessHost, AProgramWaitingWithNoStepLeftEndsWithCode3) {
  // Capture starts before the isolated run so that the message it prints on ending is caught.
  testing::internal::CaptureStderr();
  const int status = headless::RunIsolated([] {
    HeadlessHost host;
    host.then([] {});
    MSG msg;
    GetMessageA(&msg, nullptr, 0, 0);  // one step, then nothing more will ever come
  });
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 3);
  EXPECT_NE(err.find("no step left"), std::string::npos);
}

TEST(HeadlessHost, ClockAdvancesAtEveryReadAndJumpsOnSleep) {
  // The argument is the microseconds the clock gains per read, hence the difference of exactly 10
  // between two reads in a row.
  HeadlessHost host(10);
  core::Clock& c = core::clock();
  EXPECT_EQ(&c, &host.clock());
  const std::uint64_t a = c.now_us();
  const std::uint64_t b = c.now_us();
  EXPECT_EQ(b - a, 10u);
  c.sleep_until_us(b + 1'000'000);
  EXPECT_GE(c.now_us(), b + 1'000'000);
  // Busy waits on the tick count end without sleeping for real.
  const DWORD start = GetTickCount();
  // The unsigned subtraction stays right even if the tick count wraps past zero during the wait.
  while (GetTickCount() - start < 125) {
  }
}

}  // namespace
