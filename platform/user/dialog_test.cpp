/*
 * Tests the template parser on its own and whole modal dialogs on a headless host. Opening a
 * dialog blocks until it ends, so input and any look at the screen meanwhile are queued beforehand
 * with host.then and run from inside the modal loop; results are checked once the call has
 * returned. The dialogs share one procedure, which records each message, offers it to the test's
 * hook and otherwise ends the dialog on OK or Cancel.
 */
#include <gtest/gtest.h>

#include "platform/user/dialog_template.h"
#include "tests/support/platform/user/user_test_support.h"

namespace platform::test {
namespace {

using headless::HeadlessHost;

constexpr WORD kButton = 0x0080;
constexpr WORD kStatic = 0x0082;
constexpr COLORREF kGreen = RGB(0, 200, 0);

// The dialog procedure of the tests: records, ends on OK and Cancel, and lets a test add more.
struct DialogLog {
  // In order of arrival, for all dialogs of a test together; nested dialogs are told apart by the
  // window handle.
  std::vector<Seen> seen;
  // A value returned here is the procedure's answer; nullopt lets the default handling go on.
  std::function<std::optional<INT_PTR>(HWND, UINT, WPARAM, LPARAM)> hook;
};
DialogLog& Dlg() {
  // A DLGPROC is a plain function pointer and can carry no captures, so the log and hook live
  // where TestDialogProc can reach them.
  static DialogLog d;
  return d;
}

INT_PTR TestDialogProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // Recorded before the hook runs, so a hook that counts messages finds the current one already
  // included.
  Dlg().seen.push_back({h, m, w, l});
  if (Dlg().hook)
    if (auto r = Dlg().hook(h, m, w, l)) return *r;
  // TRUE asks the dialog manager to give the focus to the first control.
  if (m == WM_INITDIALOG) return TRUE;
  // The whole wParam is compared, so a command with a notification code other than zero in its
  // high word does not end the dialog.
  if (m == WM_COMMAND && (w == IDOK || w == IDCANCEL)) {
    EndDialog(h, INT_PTR(w));
    return TRUE;
  }
  // FALSE hands the message to DialogWindowProc's own handling, such as filling the background.
  return FALSE;
}

int DialogCount(UINT message) {
  int n = 0;
  for (const Seen& s : Dlg().seen)
    if (s.message == message) ++n;
  return n;
}

TEST(DialogTemplate, ParsesHeaderItemsClassesAndTexts) {
  TemplateBuilder b(WS_POPUP, 0, 0, 180, 180);
  // The second item passes its class by name and the others by ordinal, so both forms of the class
  // field are read.
  b.Item(kButton, BS_OWNERDRAW, 1, 39, 124, 104, 23, "&Done")
      .Item(0, SS_CENTER, 2501, 0, 48, 180, 9, "Version", "STATIC")
      .Item(kStatic, SS_ICON, 2500, 82, 22, 16, 16, "PWKIcon");
  auto t = user::ParseDialogTemplate(b.Get());
  ASSERT_TRUE(t);
  EXPECT_EQ(t->header.cx, 180);
  ASSERT_EQ(t->items.size(), 3u);
  EXPECT_EQ(t->items[0].class_ordinal, std::optional<WORD>(kButton));
  EXPECT_EQ(t->items[0].text, "&Done");
  EXPECT_EQ(t->items[0].item.id, 1);
  EXPECT_EQ(t->items[0].item.x, 39);
  EXPECT_FALSE(t->items[1].class_ordinal);
  EXPECT_EQ(t->items[1].class_name, "STATIC");
  EXPECT_EQ(t->items[1].item.id, 2501);
  // The third item lies behind two of variable length, so it reads correctly only if their strings
  // and the alignment were stepped over exactly.
  EXPECT_EQ(t->items[2].text, "PWKIcon");
  EXPECT_FALSE(user::ParseDialogTemplate(nullptr));
}

TEST(Dialogs, BaseUnitsMakeTwoPixelsPerTableUnit) {
  // The low word is 8 pixels for 4 horizontal units, the high word 16 pixels for 8 vertical ones:
  // two pixels per unit both ways.
  EXPECT_EQ(GetDialogBaseUnits(), LONG(16 << 16 | 8));
  Isolated([](HeadlessHost& host) {
    HWND main = Popup(0, 0, 800, 600);
    ShowWindow(main, SW_SHOW);
    TemplateBuilder b(WS_POPUP, 0, 0, 180, 180);
    b.Item(kButton, BS_OWNERDRAW, 1, 39, 124, 104, 23, "&Done");
    RECT dialog{}, control{};
    Dlg().hook = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<INT_PTR> {
      if (m != WM_INITDIALOG) return std::nullopt;
      // Measured during WM_INITDIALOG because the windows are destroyed before the call returns.
      GetWindowRect(h, &dialog);
      GetWindowRect(GetDlgItem(h, 1), &control);
      return TRUE;
    };
    // Must be queued before the dialog opens, since the next call does not return until something
    // ends the dialog.
    host.then([&] { host.key(VK_RETURN); });
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, b.Get(), main, TestDialogProc, 0), IDOK);
    // 180 units at two pixels each.
    EXPECT_EQ(dialog.right - dialog.left, 360);
    EXPECT_EQ(dialog.bottom - dialog.top, 360);
    // The control's place at 39, 124 becomes 78, 248 and its size of 104 by 23 becomes 208 by 46.
    EXPECT_EQ(control.left - dialog.left, 78);
    EXPECT_EQ(control.top - dialog.top, 248);
    EXPECT_EQ(control.right - control.left, 208);
    EXPECT_EQ(control.bottom - control.top, 46);
  });
}

struct KeyCase {
  UINT vk;
  INT_PTR result;
};

TEST(Dialogs, EnterAndEscapeCommandOkAndCancelWithTheBareId) {
  for (KeyCase c : {KeyCase{VK_RETURN, IDOK}, KeyCase{VK_ESCAPE, IDCANCEL}}) {
    Isolated([&](HeadlessHost& host) {
      HWND main = Popup(0, 0, 800, 600);
      ShowWindow(main, SW_SHOW);
      TemplateBuilder b(WS_POPUP, 0, 0, 100, 100);
      // The only control has id 110, so neither IDOK nor IDCANCEL can come from a button; the
      // command has to be the one HandleDialogKeys sends.
      b.Item(kButton, BS_OWNERDRAW, 110, 10, 10, 40, 20, "About");
      host.then([&] { host.key(c.vk); });
      EXPECT_EQ(DialogBoxIndirectParamA(nullptr, b.Get(), main, TestDialogProc, 0), c.result);
      int commands = 0;
      for (const Seen& s : Dlg().seen)
        if (s.message == WM_COMMAND) {
          ++commands;
          EXPECT_EQ(s.wParam, WPARAM(c.result));
        }
      // Exactly one: a click of the focused button by the same key would add a second command,
      // with id 110.
      EXPECT_EQ(commands, 1);
    });
  }
}

TEST(Dialogs, OwnerIsDisabledMeanwhileAndGetsNoKeys) {
  Isolated([](HeadlessHost& host) {
    HWND main = Popup(0, 0, 800, 600);
    ShowWindow(main, SW_SHOW);
    Drain();
    TemplateBuilder b(WS_POPUP, 0, 0, 100, 100);
    b.Item(kButton, BS_OWNERDRAW, 110, 10, 10, 40, 20, "About");
    BOOL enabled_inside = TRUE;
    HWND focus_inside = nullptr;
    host.then([&] {
          // Read from inside the loop, because the owner is enabled again by the time the call
          // returns.
          enabled_inside = IsWindowEnabled(main);
          focus_inside = GetFocus();
          // The text goes to the focused window, which is in the dialog, and the click hits the
          // disabled owner, where Mouse drops it. Neither may show up in the owner's log.
          host.type("abc");
          host.click(700, 500);  // on the owner, outside the dialog
        })
        .then([&] { host.key(VK_ESCAPE); });
    // Cleared so that the counts below cover only the dialog's lifetime.
    Rec().log.clear();
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, b.Get(), main, TestDialogProc, 42), IDCANCEL);
    EXPECT_FALSE(enabled_inside);
    // Neither null nor the owner: the focus has moved into the dialog.
    EXPECT_NE(focus_inside, nullptr);
    EXPECT_NE(focus_inside, main);
    EXPECT_EQ(Count(main, WM_KEYDOWN), 0);
    EXPECT_EQ(Count(main, WM_CHAR), 0);
    EXPECT_EQ(Count(main, WM_LBUTTONDOWN), 0);
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_EQ(GetActiveWindow(), main);
    // WM_INITDIALOG carried the first control and the initialisation value.
    ASSERT_FALSE(Dlg().seen.empty());
    for (const Seen& s : Dlg().seen) {
      if (s.message == WM_INITDIALOG) {
        EXPECT_EQ(s.lParam, 42);
      }
    }
  });
}

TEST(Dialogs, SpacePressesTheFocusedButton) {
  Isolated([](HeadlessHost& host) {
    HWND main = Popup(0, 0, 800, 600);
    ShowWindow(main, SW_SHOW);
    TemplateBuilder b(WS_POPUP, 0, 0, 100, 100);
    // Id 1 is IDOK, so a click of this button ends the dialog through TestDialogProc, while the
    // second button's 110 would not.
    b.Item(kButton, BS_OWNERDRAW, 1, 10, 10, 40, 20, "Done")
        .Item(kButton, BS_OWNERDRAW, 110, 10, 40, 40, 20);
    // HandleDialogKeys does not take the space key, so it is left to the focused control.
    host.then([&] { host.key(VK_SPACE); });
    // Focus went to the first control; space clicks it, which sends IDOK.
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, b.Get(), main, TestDialogProc, 0), IDOK);
    LPARAM first = 0, clicked = 0;
    for (const Seen& s : Dlg().seen) {
      // WM_INITDIALOG carries the control's handle in wParam, WM_COMMAND carries it in lParam.
      if (s.message == WM_INITDIALOG) first = LPARAM(s.wParam);
      if (s.message == WM_COMMAND) clicked = s.lParam;
    }
    EXPECT_NE(first, 0);
    EXPECT_EQ(clicked, first);  // a click of that very button, not the keyboard's OK
  });
}

// Tab and Shift+Tab move the focus over the controls with WS_TABSTOP that can take it, in the
// template's order, going round; space then presses the one reached.
TEST(Dialogs, TabMovesTheFocusOverTheTabStopsGoingRound) {
  struct Case {
    unsigned modifiers;
    int tabs;
    INT_PTR pressed;
  };
  // Only 1 and 120 can take the focus, and it starts on 1. One Tab reaches 120, a second wraps
  // back to 1, and Shift+Tab from 1 wraps to the last stop, 120.
  for (const Case c : {Case{headless::kNoModifier, 1, 120}, Case{headless::kNoModifier, 2, 1},
                       Case{headless::kShift, 1, 120}}) {
    SCOPED_TRACE(std::to_string(c.tabs) + (c.modifiers ? " back" : ""));
    Isolated([&](HeadlessHost& host) {
      HWND main = Popup(0, 0, 800, 600);
      ShowWindow(main, SW_SHOW);
      TemplateBuilder b(WS_POPUP, 0, 0, 100, 100);
      b.Item(kButton, BS_OWNERDRAW | WS_TABSTOP, 1, 10, 10, 40, 20, "Done")
          .Item(kButton, BS_OWNERDRAW, 110, 10, 40, 40, 20)                  // no tab stop
          .Item(kButton, BS_OWNERDRAW | WS_TABSTOP | WS_DISABLED, 115, 10, 60, 40, 20)
          .Item(kButton, BS_OWNERDRAW | WS_TABSTOP, 120, 10, 80, 40, 20);
      // Ends the dialog with the id of whichever other button was pressed, so the result names the
      // button that had the focus. Id 1 is IDOK and is left to TestDialogProc. A wrong stop on 110
      // would show up as 110.
      Dlg().hook = [](HWND h, UINT m, WPARAM w, LPARAM) -> std::optional<INT_PTR> {
        if (m == WM_COMMAND && w != IDOK && w != IDCANCEL) EndDialog(h, INT_PTR(w));
        return std::nullopt;
      };
      host.then([&] {
        for (int i = 0; i < c.tabs; ++i) host.key(VK_TAB, c.modifiers);
      }).then([&] { host.key(VK_SPACE); });
      EXPECT_EQ(DialogBoxIndirectParamA(nullptr, b.Get(), main, TestDialogProc, 0), c.pressed);
      Dlg().hook = nullptr;
    });
  }
}

TEST(Dialogs, FirstPaintErasesAndANullBrushMeansNoFill) {
  Isolated([](HeadlessHost& host) {
    HWND main = RedMainWindow();
    TemplateBuilder b(WS_POPUP, 50, 50, 100, 100);  // 200 x 200 at 100, 100
    std::uint32_t centre = 0;
    Dlg().hook = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<INT_PTR> {
      // The stock null brush has a handle that is not null, so it counts as an answer.
      // DialogWindowProc recognises it, skips the fill and still reports the background as erased.
      if (m == WM_CTLCOLORDLG) return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
      return std::nullopt;
    };
    host.then([&] {
      // The dialog covers 100 to 300 both ways, so this is its middle, where the main window's red
      // must still show.
      centre = host.pixel(200, 200);
      host.key(VK_RETURN);
    });
    DialogBoxIndirectParamA(nullptr, b.Get(), main, TestDialogProc, 0);
    // One erase asks for the brush once; more would mean the background was erased again.
    EXPECT_EQ(DialogCount(WM_ERASEBKGND), 1);
    EXPECT_EQ(DialogCount(WM_CTLCOLORDLG), 1);
    EXPECT_EQ(centre, 0xFF0000u);  // nothing painted over what was there
  });
}

TEST(Dialogs, DefaultBackgroundIsTheFaceColour) {
  Isolated([](HeadlessHost& host) {
    HWND main = Popup(0, 0, 800, 600);
    ShowWindow(main, SW_SHOW);
    TemplateBuilder b(WS_POPUP, 50, 50, 100, 100);
    std::uint32_t centre = 0;
    host.then([&] {
      centre = host.pixel(200, 200);
      host.key(VK_RETURN);
    });
    DialogBoxIndirectParamA(nullptr, b.Get(), main, TestDialogProc, 0);
    // Nobody answers WM_CTLCOLORDLG here, so DefWindowProcA supplies the face brush and
    // DialogWindowProc fills with it.
    EXPECT_EQ(centre, 0xC0C0C0u);
  });
}

TEST(Dialogs, RadioButtonsCheckAndRedrawAtOnce) {
  Isolated([](HeadlessHost& host) {
    HWND main = Popup(0, 0, 800, 600);
    ShowWindow(main, SW_SHOW);
    TemplateBuilder b(WS_POPUP, 0, 0, 200, 100);
    // In pixels the third button starts at 20, 100 and is 24 high, so the click at y 112 is
    // halfway down it.
    b.Item(kButton, BS_RADIOBUTTON, 112, 10, 10, 105, 12)
        .Item(kButton, BS_RADIOBUTTON, 113, 10, 30, 105, 12)
        .Item(kButton, BS_RADIOBUTTON, 114, 10, 50, 105, 12);
    UINT checked[3]{};
    int ctlcolor_before = 0;
    bool redrawn = false;
    Dlg().hook = [&](HWND h, UINT m, WPARAM w, LPARAM) -> std::optional<INT_PTR> {
      if (m == WM_CTLCOLORSTATIC) return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
      if (m == WM_COMMAND && w >= 112 && w <= 114) {
        // A radio button asks its parent for colours when it is drawn. If the count has risen by
        // the time CheckRadioButton returns, the redraw happened within the call and not at a
        // later paint message.
        ctlcolor_before = DialogCount(WM_CTLCOLORSTATIC);
        // BS_RADIOBUTTON, unlike the automatic style, does not check itself; the program has to do
        // it on the command.
        CheckRadioButton(h, 112, 114, int(w));
        redrawn = DialogCount(WM_CTLCOLORSTATIC) > ctlcolor_before;  // drawn inside the call
        // Asked while the controls still exist, since they go away with the dialog.
        for (int i = 0; i < 3; ++i) checked[i] = IsDlgButtonChecked(h, 112 + i);
        return TRUE;
      }
      return std::nullopt;
    };
    // The dialog is at 0,0; the third radio button's check circle is near 24, 112.
    host.then([&] { host.click(26, 112); }).then([&] { host.key(VK_RETURN); });
    DialogBoxIndirectParamA(nullptr, b.Get(), main, TestDialogProc, 0);
    EXPECT_TRUE(redrawn);
    EXPECT_EQ(checked[0], BST_UNCHECKED);
    EXPECT_EQ(checked[1], BST_UNCHECKED);
    EXPECT_EQ(checked[2], BST_CHECKED);
  });
}

// Two nested dialogs over a red main window: the outer paints green, the inner keeps the face.
TEST(Dialogs, DialogFromADialogBothReturnAndUncoveredAreasRepaint) {
  Isolated([](HeadlessHost& host) {
    HWND main = RedMainWindow();
    static TemplateBuilder outer(WS_POPUP, 50, 50, 200, 150);  // 400 x 300 at 100, 100
    outer.Item(kButton, BS_OWNERDRAW, 110, 10, 10, 40, 20, "About");
    static TemplateBuilder inner(WS_POPUP, 25, 25, 50, 50);  // 100 x 100 at 150, 150
    static HWND outer_hwnd = nullptr;
    static INT_PTR inner_result = 0;
    Dlg().hook = [](HWND h, UINT m, WPARAM w, LPARAM l) -> std::optional<INT_PTR> {
      // The outer dialog is initialised first, and once its handle is set the inner one's
      // WM_INITDIALOG leaves it alone.
      if (m == WM_INITDIALOG && !outer_hwnd) outer_hwnd = h;
      if (h == outer_hwnd && m == WM_ERASEBKGND) {
        FillClient(reinterpret_cast<HDC>(w), h, kGreen);
        // Claiming the message keeps DialogWindowProc from filling over the green.
        return TRUE;
      }
      if (h == outer_hwnd && m == WM_COMMAND && w == 110) {
        // Runs a second modal loop inside the outer dialog's command handler, which resumes only
        // when the inner dialog has ended.
        inner_result = DialogBoxIndirectParamA(nullptr, inner.Get(), h, TestDialogProc, 0);
        return TRUE;
      }
      (void)l;
      return std::nullopt;
    };
    std::uint32_t inside_inner = 0, outer_after_inner = 0;
    BOOL outer_enabled_meanwhile = TRUE;
    // The button starts 20 pixels in from the dialog's corner at 100, 100 and is 80 by 40, so it
    // spans 120 to 200 across and 120 to 160 down.
    host.then([&] { host.click(130, 130); })  // the outer dialog's button
        .then([&] {
          // This point lies under both dialogs, so the same pixel shows in turn the inner face,
          // the outer's green and, at the end, the main window's red.
          inside_inner = host.pixel(200, 200);
          outer_enabled_meanwhile = IsWindowEnabled(outer_hwnd);
          host.key(VK_RETURN);
        })
        .then([&] {
          outer_after_inner = host.pixel(200, 200);
          host.key(VK_ESCAPE);
        });
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, outer.Get(), main, TestDialogProc, 0), IDCANCEL);
    EXPECT_EQ(inner_result, IDOK);
    EXPECT_EQ(inside_inner, 0xC0C0C0u);
    EXPECT_FALSE(outer_enabled_meanwhile);
    EXPECT_EQ(outer_after_inner, Px(kGreen));
    Drain();
    // 200, 200 was under both dialogs, 110, 110 under the outer one alone; both must be red again.
    EXPECT_EQ(host.pixel(200, 200), 0xFF0000u);
    EXPECT_EQ(host.pixel(110, 110), 0xFF0000u);
    EXPECT_TRUE(IsWindowEnabled(main));
  });
}

// The window manager's close, or Alt+F4 in the inner dialog, while two dialogs are nested over
// the main window: both end as Cancel, and only then does the main window get its close.
TEST(Dialogs, CloseRequestEndsNestedDialogsAndThenReachesTheMainWindow) {
  for (bool altF4 : {false, true}) {
    SCOPED_TRACE(altF4 ? "Alt+F4" : "the window manager's close");
    Isolated([altF4](HeadlessHost& host) {
      HWND main = Popup(0, 0, 800, 600);
      ShowWindow(main, SW_SHOW);
      Rec().hook = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Answering here keeps the message from DefWindowProcA, which would destroy the window.
        if (m == WM_CLOSE) return 0;  // the program decides what a close does
        return std::nullopt;
      };
      static TemplateBuilder outer(WS_POPUP, 50, 50, 200, 150);
      outer.Item(kButton, BS_OWNERDRAW, 110, 10, 10, 40, 20, "About");
      static TemplateBuilder inner(WS_POPUP, 25, 25, 50, 50);
      static HWND outer_hwnd = nullptr;
      static INT_PTR inner_result = -5;
      static int main_closes_meanwhile = -1;
      Dlg().hook = [main](HWND h, UINT m, WPARAM w, LPARAM) -> std::optional<INT_PTR> {
        if (m == WM_INITDIALOG && !outer_hwnd) outer_hwnd = h;
        if (h == outer_hwnd && m == WM_COMMAND && w == 110) {
          inner_result = DialogBoxIndirectParamA(nullptr, inner.Get(), h, TestDialogProc, 0);
          return TRUE;
        }
        // Takes the count at the moment the outer dialog is cancelled, when the main window must
        // not have had its close yet. The nullopt below still lets TestDialogProc end the dialog.
        if (h == outer_hwnd && m == WM_COMMAND && w == IDCANCEL)
          main_closes_meanwhile = Count(main, WM_CLOSE);
        return std::nullopt;
      };
      // Either way leads to RequestAppClose. It finds the main window disabled, remembers its
      // close and posts WM_CLOSE to both dialogs, which DialogWindowProc turns into an IDCANCEL
      // command. EndDialog only sets a flag, so the outer loop ends once the inner call has
      // returned.
      host.then([&] { host.click(130, 130); }).then([&] {
        if (altF4)
          host.key(VK_F4, headless::kAlt);
        else
          host.request_close();
      });
      EXPECT_EQ(DialogBoxIndirectParamA(nullptr, outer.Get(), main, TestDialogProc, 0), IDCANCEL);
      EXPECT_EQ(inner_result, IDCANCEL);
      EXPECT_EQ(main_closes_meanwhile, 0);
      Drain();
      // The remembered close is delivered once, after the dialogs are gone.
      EXPECT_EQ(Count(main, WM_CLOSE), 1);
      EXPECT_TRUE(IsWindowEnabled(main));
    });
  }
}

// The end of the session (a termination signal, the display gone) inside a dialog ends its loop
// and every loop outside it; from then on no dialog or box shows, each answers at once.
TEST(Dialogs, EndOfTheSessionEndsEveryLoopAndNothingShowsAfterIt) {
  Isolated([](HeadlessHost& host) {
    HWND main = Popup(0, 0, 800, 600);
    ShowWindow(main, SW_SHOW);
    TemplateBuilder b(WS_POPUP, 0, 0, 100, 100);
    static int inits = 0;
    Dlg().hook = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<INT_PTR> {
      if (m == WM_INITDIALOG) ++inits;
      return std::nullopt;
    };
    host.then([&] { host.end_session(); });
    // The quit message stops the modal loop without EndDialog, which makes the result 0.
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, b.Get(), main, TestDialogProc, 0), 0);
    EXPECT_EQ(inits, 1);
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, b.Get(), main, TestDialogProc, 0), 0);
    // Still 1: the second call returns at the SessionEnding check, before any window is created.
    EXPECT_EQ(inits, 1);
    // A box with a Cancel button answers Cancel, one with only OK answers OK.
    EXPECT_EQ(MessageBoxA(main, "text", "caption", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(MessageBoxA(main, "text", "caption", MB_RETRYCANCEL), IDCANCEL);
    EXPECT_EQ(MessageBoxA(main, "text", "caption", MB_OK), IDOK);
    EXPECT_TRUE(host.message_boxes().empty());
    MSG msg;
    // The dialog's loop has not used up the quit, so the program's own loop ends as well, with the
    // 0 that EndSession posts.
    EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 0u);
  });
}

TEST(Dialogs, StaticTextUsesTheParentsColoursAndFont) {
  Isolated([](HeadlessHost& host) {
    HWND main = Popup(0, 0, 800, 600);
    ShowWindow(main, SW_SHOW);
    TemplateBuilder b(WS_POPUP, 0, 0, 200, 100);
    b.Item(kStatic, SS_CENTER, 2501, 0, 10, 200, 20, "WWWWWWWW");
    // Created outside the dialog, so the test owns it and may delete it only after the dialog has
    // gone.
    HFONT font = CreateFontA(-24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "arial bold");
    Dlg().hook = [&](HWND h, UINT m, WPARAM w, LPARAM) -> std::optional<INT_PTR> {
      if (m == WM_INITDIALOG)
        SendDlgItemMessageA(h, 2501, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
      if (m == WM_CTLCOLORSTATIC) {
        // With a transparent background and the null brush, the control adds nothing but the blue
        // glyphs that are counted below.
        SetBkMode(reinterpret_cast<HDC>(w), TRANSPARENT);
        SetTextColor(reinterpret_cast<HDC>(w), RGB(0, 0, 255));
        return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
      }
      return std::nullopt;
    };
    // The limits start at the opposite ends, so the first blue pixel replaces both.
    int blue = 0, left = 400, right = 0;
    host.then([&] {
      // The control is 400 wide and runs from y 20 to 60, which is the area scanned.
      for (int y = 20; y < 60; ++y)
        for (int x = 0; x < 400; ++x)
          if (host.pixel(x, y) == 0x0000FFu) {
            ++blue;
            left = std::min(left, x);
            right = std::max(right, x);
          }
      host.key(VK_RETURN);
    });
    DialogBoxIndirectParamA(nullptr, b.Get(), main, TestDialogProc, 0);
    DeleteObject(font);
    EXPECT_GT(blue, 100);
    // Centred: about as much room on either side.
    EXPECT_NEAR(left, 400 - 1 - right, 4);
  });
}

TEST(Dialogs, QuitMessageEndsTheModalLoopAndReachesTheOuterLoop) {
  Isolated([](HeadlessHost& host) {
    HWND main = Popup(0, 0, 800, 600);
    ShowWindow(main, SW_SHOW);
    TemplateBuilder b(WS_POPUP, 0, 0, 100, 100);
    host.then([] { PostQuitMessage(5); });
    // The dialog answers 0 for a quit, not the exit code; the 5 stays with the quit message, for
    // the outer loop to receive below.
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, b.Get(), main, TestDialogProc, 0), 0);
    EXPECT_TRUE(IsWindowEnabled(main));
    MSG msg;
    EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 5u);
  });
}

}  // namespace
}  // namespace platform::test
