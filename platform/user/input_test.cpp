/*
 * Plays mouse, keyboard and window events into a headless host and checks which window messages
 * come out, in what order and with what effect on focus, activation and button state. A test
 * builds its windows inside Isolated, acts through the host or the window calls, and calls Drain
 * before it reads results that arrive through the queue. The messages land in Rec().log, which the
 * tests share with Rec().hook, a callback that can watch a message or answer it in the window's
 * place. The log grows until it is cleared, so a test that counts input clears it after setting up
 * its windows, or counts from the start on purpose.
 */
#include <gtest/gtest.h>

#include "tests/support/platform/user/user_test_support.h"

namespace platform::test {
namespace {

using headless::HeadlessHost;

// Counts over the whole log since it was last cleared. The whole wParam is compared, so a command
// from the same control with another notification code in its high word is not counted.
int Clicked(int id) {
  int n = 0;
  for (const Seen& s : Rec().log)
    if (s.message == WM_COMMAND && s.wParam == MAKEWPARAM(WORD(id), BN_CLICKED)) ++n;
  return n;
}

TEST(Input, MouseGoesToTheWindowUnderThePointerInClientCoordinates) {
  Isolated([](HeadlessHost& host) {
    HWND main = Popup(0, 0, 800, 600);
    HWND popup = Popup(100, 100, 200, 100, 0, main);
    ShowWindow(main, SW_SHOW);
    ShowWindow(popup, SW_SHOW);
    Drain();
    Rec().log.clear();
    // This point lies in both windows, and the owned popup is above its owner, so only the popup
    // may get the move. The second point lies left of and above the popup and falls to the main
    // window.
    host.move(150, 130);
    host.move(50, 40);
    Drain();
    ASSERT_EQ(Count(popup, WM_MOUSEMOVE), 1);
    ASSERT_EQ(Count(main, WM_MOUSEMOVE), 1);
    // Every move brings WM_SETCURSOR first.
    EXPECT_EQ(Count(popup, WM_SETCURSOR), 1);
    EXPECT_EQ(Count(main, WM_SETCURSOR), 1);
    for (const Seen& s : Rec().log)
      if (s.message == WM_MOUSEMOVE && s.hwnd == popup) {
        // The popup's corner is at (100, 100), so the screen point (150, 130) must arrive as (50,
        // 30).
        EXPECT_EQ(LOWORD(s.lParam), 50);
        EXPECT_EQ(HIWORD(s.lParam), 30);
      }
  });
}

TEST(Input, ADisabledWindowGetsNoInput) {
  Isolated([](HeadlessHost& host) {
    HWND main = Popup(0, 0, 800, 600);
    Child(main, "button", BS_OWNERDRAW, 10, 10, 50, 50, 9);
    ShowWindow(main, SW_SHOW);
    Drain();
    EnableWindow(main, FALSE);
    Rec().log.clear();
    host.click(30, 30);  // on the button of the disabled window
    host.click(300, 300);
    host.key(VK_SPACE);
    Drain();
    // The button itself was never disabled: a disabled parent is enough to keep clicks from its
    // children.
    EXPECT_EQ(Clicked(9), 0);
    EXPECT_EQ(Count(main, WM_LBUTTONDOWN), 0);
    EXPECT_EQ(Count(main, WM_KEYDOWN), 0);
    EXPECT_EQ(Count(main, WM_SETCURSOR), 0);
    // Input made while disabled stays dropped after the window is enabled again.
    EXPECT_TRUE(EnableWindow(main, TRUE));
    Drain();
    EXPECT_EQ(Count(main, WM_LBUTTONDOWN), 0);
    // A new click shows that input flows again, so the zero counts above come from the disabling
    // and not from a host that delivers nothing. The point is outside the button, so the main
    // window gets it.
    host.click(300, 300);
    Drain();
    EXPECT_EQ(Count(main, WM_LBUTTONDOWN), 1);
  });
}

struct ClickCase {
  const char* name;
  // Points are screen coordinates. The main window is a popup at (0, 0), so they can be read
  // against the button's place, 10 to 60 both ways.
  std::vector<std::pair<char, POINT>> steps;  // 'm' move, 'd' down, 'u' up
  int clicks;
};

// The press decides which button is armed and the release decides whether it counts; what happens
// between them does not matter. In "out and back in" the press at (20, 20) is inside, the move to
// (200, 200) leaves, and the release at (30, 30) is inside again, so one click is expected.
TEST(Input, ButtonClickedOnlyForAReleaseInsideAfterAPressInside) {
  const std::vector<ClickCase> cases = {
      {"press and release inside", {{'d', {20, 20}}, {'u', {25, 25}}}, 1},
      {"release outside", {{'d', {20, 20}}, {'m', {200, 200}}, {'u', {200, 200}}}, 0},
      {"out and back in",
       {{'d', {20, 20}}, {'m', {200, 200}}, {'m', {30, 30}}, {'u', {30, 30}}},
       1},
      {"press outside", {{'d', {200, 200}}, {'m', {20, 20}}, {'u', {20, 20}}}, 0},
  };
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.name);
    Isolated([&](HeadlessHost& host) {
      HWND main = Popup(0, 0, 800, 600);
      HWND button = Child(main, "button", BS_OWNERDRAW, 10, 10, 50, 50, 9);
      ShowWindow(main, SW_SHOW);
      Drain();
      for (auto [kind, p] : c.steps) {
        if (kind == 'm') host.move(p.x, p.y);
        if (kind == 'd') host.press(p.x, p.y);
        if (kind == 'u') host.release(p.x, p.y);
        Drain();  // one event at a time, as a person clicks
      }
      EXPECT_EQ(Clicked(9), c.clicks);
      // A pressed button holds the mouse capture to see a release outside itself. It must let go
      // however the press ended, or later mouse input would still go to it.
      EXPECT_EQ(GetCapture(), nullptr);
      // Nor may the button stay pushed in after a release outside, where no click is reported.
      EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
    });
  }
}

TEST(Input, PressDrawsSelectedAndAClickGivesTheButtonTheFocus) {
  Isolated([](HeadlessHost& host) {
    HWND main = Popup(0, 0, 800, 600);
    HWND button = Child(main, "button", BS_OWNERDRAW, 10, 10, 50, 50, 9);
    ShowWindow(main, SW_SHOW);
    Drain();
    std::vector<UINT> states;
    // Returning nullopt lets the message go on to its normal handling, so this hook only watches.
    // The state is copied out because the DRAWITEMSTRUCT is valid only during the message.
    Rec().hook = [&](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
      if (m == WM_DRAWITEM) states.push_back(reinterpret_cast<DRAWITEMSTRUCT*>(l)->itemState);
      return std::nullopt;
    };
    host.press(20, 20);
    Drain();
    EXPECT_EQ(GetFocus(), button);
    ASSERT_FALSE(states.empty());
    // A press may draw more than once, as focus and pushed state change, so only the last drawing
    // is compared.
    EXPECT_EQ(states.back(), ODS_SELECTED | ODS_FOCUS);
    host.release(20, 20);
    Drain();
    EXPECT_EQ(states.back(), UINT(ODS_FOCUS));
    // BM_SETSTATE draws inside the call.
    states.clear();
    SendMessageA(button, BM_SETSTATE, TRUE, 0);
    // There is no Drain between the call and this check, so a drawing left for a later WM_PAINT
    // would fail here.
    ASSERT_EQ(states.size(), 1u);
    EXPECT_TRUE(states[0] & ODS_SELECTED);
    SendMessageA(button, BM_SETSTATE, FALSE, 0);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_FALSE(states[1] & ODS_SELECTED);
  });
}

struct CharCase {
  UINT vk;
  unsigned modifiers;
  int ch;  // 0: no WM_CHAR
};

// Shift and Caps Lock cancel each other for letters: Q with both gives 'q', with either one 'Q'.
// Keys without a character, such as Page Up and the arrows, must give key messages and no WM_CHAR.
TEST(Input, TranslateMessageMakesCharactersFromKeys) {
  const std::vector<CharCase> cases = {
      {'Q', headless::kNoModifier, 'q'},      {'Q', headless::kShift, 'Q'},
      {'Q', headless::kCapsLock, 'Q'},        {'Q', headless::kShift | headless::kCapsLock, 'q'},
      {'7', headless::kNoModifier, '7'},      {VK_SPACE, headless::kNoModifier, ' '},
      {VK_RETURN, headless::kNoModifier, 13}, {VK_ESCAPE, headless::kNoModifier, 27},
      {VK_PRIOR, headless::kNoModifier, 0},   {VK_DOWN, headless::kShift, 0},
  };
  Isolated([&](HeadlessHost& host) {
    HWND main = Popup(0, 0, 800, 600);
    ShowWindow(main, SW_SHOW);
    Drain();
    for (const CharCase& c : cases) {
      SCOPED_TRACE(c.vk);
      // One window serves all the cases, so the counts must start from zero for each key.
      Rec().log.clear();
      host.key(c.vk, c.modifiers);
      Drain();
      EXPECT_EQ(Count(main, WM_KEYDOWN), 1);
      EXPECT_EQ(Count(main, WM_KEYUP), 1);
      ASSERT_EQ(Count(main, WM_CHAR), c.ch ? 1 : 0);
      for (std::size_t i = 0; i < Rec().log.size(); ++i)
        if (Rec().log[i].message == WM_CHAR) {
          EXPECT_EQ(int(Rec().log[i].wParam), c.ch);
          // The character comes straight after its key, before the key is released.
          ASSERT_GT(i, 0u);
          // The release belongs to the same host.key call, so the character made by
          // TranslateMessage must be delivered ahead of it and not behind it.
          EXPECT_EQ(Rec().log[i - 1].message, WM_KEYDOWN);
        }
    }
  });
}

// Follows the standard chain: the system key becomes WM_SYSCOMMAND, that becomes WM_CLOSE, and an
// unanswered WM_CLOSE destroys the window. Each link is counted, so a shortcut straight to
// destruction would fail.
TEST(Input, AltF4ClosesTheActiveWindowThroughTheSystemCommand) {
  Isolated([](HeadlessHost& host) {
    HWND main = Popup(0, 0, 800, 600);
    ShowWindow(main, SW_SHOW);
    Drain();
    host.key(VK_F4, headless::kAlt);
    Drain();
    EXPECT_EQ(Count(main, WM_SYSKEYDOWN), 1);
    // With Alt held, F4 comes as WM_SYSKEYDOWN instead of WM_KEYDOWN.
    EXPECT_EQ(Count(main, WM_KEYDOWN), 0);
    EXPECT_EQ(Count(main, WM_SYSCOMMAND), 1);
    EXPECT_EQ(Count(main, WM_CLOSE), 1);
    EXPECT_EQ(Count(main, WM_DESTROY), 1);
    EXPECT_FALSE(IsWindow(main));
    EXPECT_FALSE(host.window_shown());
  });
}

TEST(Input, CloseRequestWaitsWhileTheWindowIsDisabled) {
  Isolated([](HeadlessHost& host) {
    HWND main = Popup(0, 0, 800, 600);
    ShowWindow(main, SW_SHOW);
    Drain();
    // Answering WM_CLOSE here keeps the default handling from destroying the window, so it can
    // still be examined at the end.
    Rec().hook = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (m == WM_CLOSE) return 0;  // the program decides what a close does
      return std::nullopt;
    };
    EnableWindow(main, FALSE);
    host.request_close();
    Drain();
    // Unlike clicks and keys, which are dropped while the window is disabled, a close request is
    // kept. It must arrive exactly once after the window is enabled.
    EXPECT_EQ(Count(main, WM_SYSCOMMAND), 0);
    EnableWindow(main, TRUE);
    Drain();
    EXPECT_EQ(Count(main, WM_SYSCOMMAND), 1);
    EXPECT_EQ(Count(main, WM_CLOSE), 1);
    EXPECT_TRUE(IsWindow(main));
  });
}

TEST(Input, ActivationChangesReachTopLevelWindows) {
  Isolated([](HeadlessHost& host) {
    HWND main = Popup(0, 0, 800, 600);
    EXPECT_EQ(Count(main, WM_ACTIVATEAPP), 0);
    ShowWindow(main, SW_SHOWNORMAL);
    // Showing the main window activates the program at once, inside ShowWindow.
    ASSERT_EQ(Count(main, WM_ACTIVATEAPP), 1);
    EXPECT_TRUE(host.window_shown());
    EXPECT_EQ(GetActiveWindow(), main);
    EXPECT_EQ(GetFocus(), main);
    host.activate();  // already active: nothing new
    host.deactivate();
    host.activate();
    Drain();
    // The log was never cleared, so the first TRUE is the one from ShowWindow. If the repeated
    // activate were reported too, the list would be TRUE, TRUE, FALSE, TRUE.
    std::vector<WPARAM> flags;
    for (const Seen& s : Rec().log)
      if (s.message == WM_ACTIVATEAPP) flags.push_back(s.wParam);
    EXPECT_EQ(flags, (std::vector<WPARAM>{TRUE, FALSE, TRUE}));
  });
}

TEST(Input, HostWindowMinimisesRestoresAndComesToTheFront) {
  Isolated([](HeadlessHost& host) {
    HWND main = Popup(0, 0, 800, 600);
    ShowWindow(main, SW_SHOW);
    EXPECT_FALSE(IsIconic(main));
    // The program's own ShowWindow calls take effect before they return. The host's minimise
    // further down is an event, and needs a Drain before IsIconic can show it.
    ShowWindow(main, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(main));
    ShowWindow(main, SW_RESTORE);
    EXPECT_FALSE(IsIconic(main));
    host.minimize();
    Drain();
    EXPECT_TRUE(IsIconic(main));
    // Bringing the window to the front must also restore it, not only give it the focus.
    EXPECT_TRUE(SetForegroundWindow(main));
    EXPECT_FALSE(IsIconic(main));
    EXPECT_TRUE(host.window_focused());
  });
}

}  // namespace
}  // namespace platform::test
