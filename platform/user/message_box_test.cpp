/*
 * Opens message boxes over a red main window and checks the answer, the owner's state and the
 * pixels on the screen; one last test covers the beep. MessageBoxA does not return until the box
 * is answered, so a test must arrange the answer before the call. Either the host's policy returns
 * a button, which happens right after the box is first painted, or it returns nullopt and a step
 * queued with host.then acts while the box waits in its modal loop. Tests that look at the box
 * itself do so from inside the policy or such a step, as the box is gone once the call returns.
 */
#include <gtest/gtest.h>

#include "tests/support/platform/gdi/gdi_test_support.h"
#include "platform/user/message_box_layout.h"
#include "platform/words.h"
#include "tests/support/platform/user/user_test_support.h"

namespace platform::test {
namespace {

using headless::HeadlessHost;

// The main window's colour. A pixel at the screen's centre that is not red therefore shows the
// box, which is centred there; Px converts the colour for comparison with host.pixel.
constexpr COLORREF kRed = RGB(255, 0, 0);

// Clicks the centre of the button `id` of the box that is active now.
void ClickBoxButton(HeadlessHost& host, int id) {
  RECT r{};
  // Buttons are created with their answer as the control id, so GetDlgItem finds them by it. The
  // rectangle is in screen coordinates, as host.click takes them.
  ASSERT_TRUE(GetWindowRect(GetDlgItem(GetActiveWindow(), id), &r));
  host.click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

struct BoxCase {
  const char* name;
  UINT type;
  // Runs while the box is open, and must do something that closes it.
  std::function<void(HeadlessHost&)> act;
  int result;
};

TEST(MessageBoxes, ReturnTheChosenButton) {
  // Enter arrives in the box as IDOK and Escape as IDCANCEL, whether or not such a button exists.
  // So Enter on Retry/Cancel must fall to the first button, IDRETRY, and Escape on a box with OK
  // alone must give IDOK. Space presses the focused button, which is the first one.
  const std::vector<BoxCase> cases = {
      {"OK, Enter", MB_OK, [](HeadlessHost& h) { h.key(VK_RETURN); }, IDOK},
      {"OK, Escape", MB_OK, [](HeadlessHost& h) { h.key(VK_ESCAPE); }, IDOK},
      {"OK, click", MB_OK | MB_ICONEXCLAMATION, [](HeadlessHost& h) { ClickBoxButton(h, IDOK); },
       IDOK},
      {"OK/Cancel, Enter", MB_OKCANCEL, [](HeadlessHost& h) { h.key(VK_RETURN); }, IDOK},
      {"OK/Cancel, Escape", MB_OKCANCEL, [](HeadlessHost& h) { h.key(VK_ESCAPE); }, IDCANCEL},
      {"OK/Cancel, click Cancel", MB_OKCANCEL, [](HeadlessHost& h) { ClickBoxButton(h, IDCANCEL); },
       IDCANCEL},
      {"Retry/Cancel, Enter", MB_RETRYCANCEL | MB_ICONSTOP,
       [](HeadlessHost& h) { h.key(VK_RETURN); }, IDRETRY},
      {"Retry/Cancel, Escape", MB_RETRYCANCEL, [](HeadlessHost& h) { h.key(VK_ESCAPE); }, IDCANCEL},
      {"Retry/Cancel, click Retry", MB_RETRYCANCEL,
       [](HeadlessHost& h) { ClickBoxButton(h, IDRETRY); }, IDRETRY},
      {"Retry/Cancel, space on Retry", MB_RETRYCANCEL, [](HeadlessHost& h) { h.key(VK_SPACE); },
       IDRETRY},
      {"close request", MB_OKCANCEL, [](HeadlessHost& h) { h.request_close(); }, IDCANCEL},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    Isolated([&](HeadlessHost& host) {
      HWND main = RedMainWindow();
      // No answer from the policy sends MessageBoxA into its modal loop, where the queued step can
      // act.
      host.set_message_box_policy([](const headless::MessageBoxRecord&) { return std::nullopt; });
      // Starts as TRUE so that the check for FALSE below also fails if the step never ran.
      BOOL owner_enabled = TRUE;
      host.then([&] {
        owner_enabled = IsWindowEnabled(main);
        c.act(host);
      });
      EXPECT_EQ(MessageBoxA(main, "Really?", "Paintwick", c.type | MB_TASKMODAL), c.result);
      EXPECT_FALSE(owner_enabled);
      // The owner must be usable again however the box was closed.
      EXPECT_TRUE(IsWindowEnabled(main));
      ASSERT_EQ(host.message_boxes().size(), 1u);
      EXPECT_EQ(host.message_boxes()[0].text, "Really?");
      EXPECT_EQ(host.message_boxes()[0].caption, "Paintwick");
      // The host is given the type whole, with the modality bit that the layout ignores.
      EXPECT_EQ(host.message_boxes()[0].type, c.type | MB_TASKMODAL);
    });
  }
}

TEST(MessageBoxes, APolicyAnswersAtOnceAfterTheBoxWasDrawnOnce) {
  Isolated([](HeadlessHost& host) {
    HWND main = RedMainWindow();
    std::uint32_t centre_when_asked = 0;
    host.set_message_box_policy([&](const headless::MessageBoxRecord& r) -> std::optional<int> {
      // Read at the moment the policy is asked: the centre is no longer red only if the box has
      // already been painted.
      centre_when_asked = host.pixel(400, 300);
      // Cancel is not what the default policy would choose for Retry/Cancel, so this result can
      // come only from the policy.
      return r.type == MB_RETRYCANCEL ? IDCANCEL : IDOK;
    });
    EXPECT_EQ(MessageBoxA(main, "Out of memory.", "Paintwick", MB_RETRYCANCEL), IDCANCEL);
    EXPECT_NE(centre_when_asked, Px(kRed));
    // An answer given at once must skip the modal loop, so the host never had to wait for events.
    EXPECT_EQ(host.waits(), 0u);
    // The default policy: the first button.
    host.set_message_box_policy(nullptr);
    EXPECT_EQ(MessageBoxA(main, "Retry?", "Paintwick", MB_RETRYCANCEL), IDRETRY);
    EXPECT_EQ(MessageBoxA(main, "OK?", "Paintwick", MB_OKCANCEL), IDOK);
    const auto boxes = host.message_boxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].answer, std::optional<int>(IDCANCEL));
    Drain();
    EXPECT_EQ(host.pixel(400, 300), Px(kRed));  // no trace left
  });
}

std::string Repeated(const std::string& s, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += s;
  return out;
}

struct WrapCase {
  const char* name;
  std::string text;
  bool rightToLeft;
};

// Long text is wrapped inside the box, a word longer than the box (a folder's path) broken
// between its letters, and right-to-left text aligned to the right: no ink outside the text's
// place, never cut.
TEST(MessageBoxes, TextIsWrappedInsideTheBox) {
  const WrapCase cases[] = {
      {"sentences",
       "All of the Paintwick pages are missing or damaged. The program is unusable. "
       "This sentence makes the text long enough to need several lines in any box.",
       false},
      {"a long path",
       "The page could not be saved in /home/parent/Documents/Kindergarten/Colouring/"
       "Paintwick-pages-of-the-whole-year-2027/own-pages-from-the-summer-holiday.",
       false},
      {"right to left", Repeated("\xD9\x84\xD9\x85 \xD9\x86\xD8\xAC\xD8\xAF "
                                 "\xD8\xA7\xD9\x84\xD8\xB5\xD9\x81\xD8\xAD\xD8\xA9. ", 14),
       true},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.name);
    Isolated([&c](HeadlessHost& host) {
      // Set before the layout is measured and the box is drawn, so that both use the same reading
      // order.
      SetWordsReadRightToLeft(c.rightToLeft);
      HWND main = RedMainWindow();
      HDC screen = GetDC(nullptr);
      // The same height and face as the box's text font, so this layout matches the one
      // MessageBoxA computes for itself. The font also serves for the caption, which is too short
      // to decide the width.
      HFONT font = CreateFontA(-13, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "arial");
      const user::MessageBoxLayout l =
          user::LayoutMessageBox(screen, font, font, c.text, "Paintwick", MB_OK);
      DeleteObject(font);
      ReleaseDC(nullptr, screen);
      EXPECT_GT(l.text.bottom - l.text.top, 3 * 13);  // more than one line
      EXPECT_LE(l.text.right, l.width);
      EXPECT_LT(l.text.bottom, l.buttons[0].rect.top);

      // The checks run inside the policy because the box is then painted and still on the screen.
      host.set_message_box_policy([&](const headless::MessageBoxRecord&) -> std::optional<int> {
        // The same centring as in MessageBoxA, which turns the layout's box coordinates into
        // screen coordinates.
        const int left = (800 - l.width) / 2, top = (600 - l.height) / 2;
        int ink = 0, ink_outside_text = 0, lastLineRight = 0;
        // A point inside the frame, just under the caption bar and left of the text, where only
        // the bare face shows.
        const std::uint32_t face = host.pixel(left + 4, top + l.caption_bar.bottom + 2);
        // Scans from below the caption bar to the top of the buttons, and 3 pixels in from the
        // sides, so that the caption, the button labels and the frame's black lines are not taken
        // for text.
        for (int y = top + l.caption_bar.bottom; y < top + l.buttons[0].rect.top; ++y)
          for (int x = left + 3; x < left + l.width - 3; ++x) {
            // The bottom 15 rows of the text's place stand for its last line. The + 1 makes the
            // result the edge just past the last inked column, comparable with l.text.right.
            if (y >= top + l.text.bottom - 15 && host.pixel(x, y) != face)
              lastLineRight = std::max(lastLineRight, x - left + 1);
            // Only pure black counts as ink, so the blended pixels at the edges of letters are
            // left out here.
            if (host.pixel(x, y) == 0) {
              ++ink;
              if (x < left + l.text.left || x >= left + l.text.right || y < top + l.text.top ||
                  y >= top + l.text.bottom)
                ++ink_outside_text;
            }
          }
        // Without a minimum, a box with no text at all would pass the check that follows.
        EXPECT_GT(ink, 150);
        EXPECT_EQ(ink_outside_text, 0);
        // The last line is shorter than the box: it ends at the right only when aligned there.
        EXPECT_EQ(lastLineRight >= l.text.right - 3, c.rightToLeft) << lastLineRight;
        EXPECT_EQ(host.pixel(left - 1, top + 40), Px(kRed));  // nothing drawn outside the box
        return IDOK;
      });
      EXPECT_EQ(MessageBoxA(main, c.text.c_str(), "Paintwick", MB_OK), IDOK);
      SetWordsReadRightToLeft(false);
    });
  }
}

// An Arabic box's text, the words read right to left, is pixel for pixel the platform's shaped
// drawing of it (which the shaping tests compare with HarfBuzz's own shaping: joined letters,
// right to left), right-aligned in its place; an English box's is the drawing read left to right.
TEST(MessageBoxes, TextIsTheShapedDrawingInItsReadingOrder) {
  struct Case {
    const char* name;
    std::string text;
    bool rightToLeft;
  };
  const Case cases[] = {
      {"Arabic",  // "The file compgam.pw7 is missing."
       "\xD8\xA7\xD9\x84\xD9\x85\xD9\x84\xD9\x81 compgam.pw7 \xD8\xBA\xD9\x8A\xD8\xB1 "
       "\xD9\x85\xD9\x88\xD8\xAC\xD9\x88\xD8\xAF.",
       true},
      {"English", "The file compgam.pw7 is missing.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Isolated([&c](HeadlessHost& host) {
      SetWordsReadRightToLeft(c.rightToLeft);
      HWND main = RedMainWindow();
      HDC screen = GetDC(nullptr);
      HFONT font = CreateFontA(-13, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "arial");
      const user::MessageBoxLayout l =
          user::LayoutMessageBox(screen, font, font, c.text, "Paintwick", MB_OK);
      // The font is kept, unlike the screen's device context, because the policy below draws the
      // reference with it.
      ReleaseDC(nullptr, screen);
      host.set_message_box_policy([&](const headless::MessageBoxRecord&) -> std::optional<int> {
        // Here the offsets lead to the text's own corner, not the box's, so that (0, 0) of the
        // reference falls on the same pixel.
        const int left = (800 - l.width) / 2 + l.text.left, top = (600 - l.height) / 2 + l.text.top;
        const int w = l.text.right - l.text.left, h = l.text.bottom - l.text.top;
        const std::uint32_t face = host.pixel(left - 2, top);
        // Filled with the box's face colour, since smoothed letter edges blend with what lies
        // behind them and would differ on another background.
        gdi::TestCanvas reference(w, h, face);
        HGDIOBJ old = SelectObject(reference.dc, font);
        SetBkMode(reference.dc, TRANSPARENT);
        SetTextColor(reference.dc, RGB(0, 0, 0));
        RECT r{0, 0, w, h};
        // The alignment and reading order are written out here instead of taken from
        // FlowingTextFormat, so a wrong choice there shows up as differing pixels.
        DrawTextA(reference.dc, c.text.c_str(), -1, &r,
                  (c.rightToLeft ? DT_RIGHT | DT_RTLREADING : DT_LEFT) | user::kMessageTextFormat);
        SelectObject(reference.dc, old);
        int differ = 0, ink = 0;
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            // Each comparison adds 1 when true. Every pixel of the text's place must match,
            // background included, while ink counts the reference alone and guards against
            // comparing two blanks.
            differ += host.pixel(left + x, top + y) != reference.surface().at(x, y);
            ink += reference.surface().at(x, y) != face;
          }
        EXPECT_GT(ink, 150);
        EXPECT_EQ(differ, 0) << "not the shaped drawing in its reading order";
        return IDOK;
      });
      EXPECT_EQ(MessageBoxA(main, c.text.c_str(), "Paintwick", MB_OK), IDOK);
      DeleteObject(font);
      SetWordsReadRightToLeft(false);
    });
  }
}

TEST(MessageBoxes, APaintBelowNeverDrawsOverTheBox) {
  Isolated([](HeadlessHost& host) {
    HWND main = RedMainWindow();
    host.set_message_box_policy([](const headless::MessageBoxRecord&) { return std::nullopt; });
    std::uint32_t centre = 0, corner = 0;
    // Two steps, so that the modal loop can paint the invalidated main window before the second
    // step reads the screen. Enter is pressed last, as it ends the box.
    host.then([&] { InvalidateRect(main, nullptr, FALSE); }).then([&] {
      centre = host.pixel(400, 300);
      // This corner lies outside the box and must still show the main window.
      corner = host.pixel(5, 5);
      host.key(VK_RETURN);
    });
    // Drops the paints from creating the window, so the count below covers only the time of the
    // call.
    Rec().log.clear();
    EXPECT_EQ(MessageBoxA(main, "Hello", "Paintwick", MB_OK), IDOK);
    EXPECT_GE(Count(main, WM_PAINT), 1);  // the main window did paint meanwhile
    EXPECT_EQ(corner, Px(kRed));
    EXPECT_NE(centre, Px(kRed));
  });
}

// The pattern of the program's animations: a loop that dispatches one message per step, with a
// message box opened from inside it.
TEST(MessageBoxes, ABoxFromInsideAPeekMessageLoopReturnsAndTheLoopGoesOn) {
  Isolated([](HeadlessHost& host) {
    HWND main = RedMainWindow();
    host.set_message_box_policy([](const headless::MessageBoxRecord&) { return std::nullopt; });
    int steps = 0, answer = 0;
    // Gives the loop a steady supply of messages to dispatch, before and after the box.
    SetTimer(main, 1, 10, nullptr);
    // Queued before the loop, but meant for the box: it must not run while the loop merely peeks.
    // Had Enter reached the main window, the WM_KEYDOWN count at the end would show it.
    host.then([&] { host.key(VK_RETURN); });
    Rec().log.clear();
    for (; steps < 2000; ++steps) {
      // The box opens after 500 steps, so 1500 more must run after it returns for the loop to
      // reach 2000.
      if (steps == 500) answer = MessageBoxA(main, "Halfway", "Paintwick", MB_OKCANCEL);
      MSG msg;
      // PeekMessage returns at once when the queue is empty, so a step passes with or without a
      // message and the loop is sure to end.
      if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(steps, 2000);
    EXPECT_GT(Count(main, WM_TIMER), 0);
    Drain();
    EXPECT_EQ(host.pixel(400, 300), Px(kRed));
    EXPECT_EQ(Count(main, WM_KEYDOWN), 0);  // the box's Enter was not the window's
  });
}

TEST(MessageBoxes, BeepGoesToTheHost) {
  Isolated([](HeadlessHost& host) {
    // The type argument plays no part; one call must reach the host exactly once.
    EXPECT_TRUE(MessageBeep(0));
    EXPECT_EQ(host.beeps(), 1);
  });
}

}  // namespace
}  // namespace platform::test
