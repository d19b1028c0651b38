// Shared by the window manager's tests: each test runs in a forked child under a fresh headless
// host (the window table is process-wide), with a window class whose procedure records every
// message and lets the test answer some of them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/host/headless/host.h"
#include "platform/user.h"

namespace platform::test {

struct Seen {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

using Hook = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

struct Recorder {
  std::vector<Seen> log;
  Hook hook;
};

inline Recorder& Rec() {
  static Recorder r;
  return r;
}

inline LRESULT RecordingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  Rec().log.push_back({h, m, w, l});
  if (Rec().hook)
    if (std::optional<LRESULT> r = Rec().hook(h, m, w, l)) return *r;
  return DefWindowProcA(h, m, w, l);
}

inline int Count(HWND hwnd, UINT message) {
  int n = 0;
  for (const Seen& s : Rec().log)
    if ((!hwnd || s.hwnd == hwnd) && s.message == message) ++n;
  return n;
}

inline void RegisterTestClass() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = RecordingProc;
  wc.lpszClassName = "TESTWIN";
  RegisterClassA(&wc);
}

inline HWND Popup(int x, int y, int w, int h, DWORD style = 0, HWND owner = nullptr) {
  RegisterTestClass();
  return CreateWindowExA(0, "TESTWIN", "test", WS_POPUP | style, x, y, w, h, owner, nullptr,
                         nullptr, nullptr);
}

inline HWND Child(HWND parent, const char* cls, DWORD style, int x, int y, int w, int h, int id,
                  const char* text = "") {
  return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                         reinterpret_cast<HMENU>(std::intptr_t(id)), nullptr, nullptr);
}

// Handles everything waiting, without waiting for more.
inline void Drain() {
  MSG msg;
  for (int i = 0; i < 100000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

inline void FillClient(HDC hdc, HWND hwnd, COLORREF colour) {
  RECT r;
  GetClientRect(hwnd, &r);
  HBRUSH b = CreateSolidBrush(colour);
  FillRect(hdc, &r, b);
  DeleteObject(b);
}

// A hook that paints each recorded window all over in `colour`.
inline Hook PaintAll(COLORREF colour) {
  return [colour](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_PAINT) return std::nullopt;
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(h, &ps);
    FillClient(hdc, h, colour);
    EndPaint(h, &ps);
    return 0;
  };
}

// The main window of most tests: 800 x 600, shown, painted red, nothing left to handle.
inline HWND RedMainWindow() {
  Rec().hook = PaintAll(RGB(255, 0, 0));
  HWND main = Popup(0, 0, 800, 600);
  ShowWindow(main, SW_SHOW);
  Drain();
  return main;
}

inline std::uint32_t Px(COLORREF c) {
  return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// Runs `body` in a child process under a fresh headless host; the test fails if anything in it
// failed.
inline void Isolated(const std::function<void(headless::HeadlessHost&)>& body) {
  const int status = headless::RunIsolated([&] {
    headless::HeadlessHost host;
    body(host);
  });
  EXPECT_EQ(status, 0) << "the isolated run failed (its messages are above)";
}

// Builds an in-memory dialog template as the classic layout wants it.
class TemplateBuilder {
 public:
  TemplateBuilder(DWORD style, short x, short y, short cx, short cy) {
    DLGTEMPLATE t{style, 0, 0, x, y, cx, cy};
    Put(&t, sizeof t);
    Word(0);  // menu
    Word(0);  // class
    Word(0);  // caption
  }
  // `cls` 0x0080 button, 0x0082 static, or 0 to give the class by name.
  TemplateBuilder& Item(WORD cls, DWORD style, WORD id, short x, short y, short cx, short cy,
                        const char* text = "", const char* class_name = nullptr) {
    while (m_bytes.size() % 4) m_bytes.push_back(0);
    DLGITEMTEMPLATE item{style | WS_CHILD | WS_VISIBLE, 0, x, y, cx, cy, id};
    Put(&item, sizeof item);
    if (cls) {
      Word(0xFFFF);
      Word(cls);
    } else {
      String(class_name);
    }
    String(text);
    Word(0);
    DLGTEMPLATE* t = reinterpret_cast<DLGTEMPLATE*>(m_bytes.data());
    ++t->cdit;
    return *this;
  }
  const DLGTEMPLATE* Get() {
    m_aligned.assign((m_bytes.size() + 3) / 4, 0);
    std::memcpy(m_aligned.data(), m_bytes.data(), m_bytes.size());
    return reinterpret_cast<const DLGTEMPLATE*>(m_aligned.data());
  }

 private:
  void Put(const void* p, std::size_t n) {
    const auto* b = static_cast<const BYTE*>(p);
    m_bytes.insert(m_bytes.end(), b, b + n);
  }
  void Word(WORD w) { Put(&w, sizeof w); }
  void String(const char* s) {
    for (; *s; ++s) Word(WORD(static_cast<unsigned char>(*s)));
    Word(0);
  }
  std::vector<BYTE> m_bytes;
  std::vector<std::uint32_t> m_aligned;
};

}  // namespace platform::test
