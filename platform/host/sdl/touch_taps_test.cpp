// Touches as the left button: taps, drifting taps on both sides of the limit, drags, a second
// finger and a palm, a long press; then the same with real SDL finger events pushed into the
// real host on an X server of the test's own, with SDL's mouse events from touches off.
#include "platform/host/sdl/touch_taps.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/sdl/host.h"
#include "tests/e2e/x_session.h"

namespace platform::sdl_host {
namespace {

using host::EventKind;

struct Seen {
  EventKind kind;
  int x, y;
  friend bool operator==(const Seen&, const Seen&) = default;
};

// Lets gtest print readable events when a comparison fails. The names are looked up by the kind's
// numeric value, so their order has to match the move, down and up kinds in host::EventKind.
std::ostream& operator<<(std::ostream& os, const Seen& s) {
  const char* names[] = {"move", "down", "up"};
  return os << names[int(s.kind)] << "(" << s.x << "," << s.y << ")";
}

// The device comes last here, unlike in FingerEvent, so that its default of 1 serves every case
// but the one about two devices.
FingerEvent Finger(FingerAction action, std::int64_t finger, int x, int y,
                   std::int64_t device = 1) {
  return {action, device, finger, x, y};
}

constexpr auto Down = FingerAction::Down;
constexpr auto Motion = FingerAction::Motion;
constexpr auto Up = FingerAction::Up;

// Each call starts with a new TouchTaps, so a finger left down by one case, as in the long press,
// cannot swallow the next one's. All events gather in one vector, so their order is compared too.
std::vector<Seen> Feed(const std::vector<FingerEvent>& fingers) {
  TouchTaps taps;
  std::vector<host::Event> out;
  for (const FingerEvent& f : fingers) taps.feed(f, out);
  std::vector<Seen> seen;
  for (const host::Event& e : out) seen.push_back({e.kind, e.x, e.y});
  return seen;
}

TEST(TouchTaps, TapsDriftsDragsAndOtherFingers) {
  struct Case {
    const char* what;
    std::vector<FingerEvent> fingers;
    std::vector<Seen> mouse;
  };
  const Seen move{EventKind::MouseMove, 100, 200}, press{EventKind::MouseDown, 100, 200},
      release{EventKind::MouseUp, 100, 200};
  // The slanted case moves 9 pixels each way, 81 + 81 = 162 against a limit of 144, although
  // neither axis alone reaches 12. In the drag that comes back, the second motion ends 1 pixel
  // from the start and is still expected, because the drift flag holds until the next finger comes
  // down.
  const Case cases[] = {
      {"a tap", {Finger(Down, 7, 100, 200), Finger(Up, 7, 100, 200)}, {move, press, release}},
      {"a tap drifting 12 pixels is a tap where it came down",
       {Finger(Down, 7, 100, 200), Finger(Motion, 7, 112, 200), Finger(Up, 7, 112, 200)},
       {move, press, release}},
      {"12 pixels on a slant is further than 12",
       {Finger(Down, 7, 100, 200), Finger(Motion, 7, 109, 209), Finger(Up, 7, 109, 209)},
       {move, press, {EventKind::MouseMove, 109, 209}, {EventKind::MouseUp, 109, 209}}},
      {"13 pixels is a drag",
       {Finger(Down, 7, 100, 200), Finger(Motion, 7, 100, 187), Finger(Up, 7, 100, 187)},
       {move, press, {EventKind::MouseMove, 100, 187}, {EventKind::MouseUp, 100, 187}}},
      {"a drag that comes back stays a drag",
       {Finger(Down, 7, 100, 200), Finger(Motion, 7, 130, 200), Finger(Motion, 7, 101, 200),
        Finger(Up, 7, 101, 200)},
       {move,
        press,
        {EventKind::MouseMove, 130, 200},
        {EventKind::MouseMove, 101, 200},
        {EventKind::MouseUp, 101, 200}}},
      {"a second finger while the first is down counts for nothing",
       {Finger(Down, 7, 100, 200), Finger(Down, 8, 400, 300), Finger(Motion, 8, 450, 300),
        Finger(Up, 8, 450, 300), Finger(Up, 7, 100, 200)},
       {move, press, release}},
      {"a palm: many fingers at once, the first counts",
       {Finger(Down, 1, 100, 200), Finger(Down, 2, 104, 205), Finger(Down, 3, 98, 210),
        Finger(Up, 1, 100, 200), Finger(Up, 2, 104, 205), Finger(Up, 3, 98, 210)},
       {move, press, release}},
      {"the same finger id on another device is another finger",
       {Finger(Down, 7, 100, 200, 1), Finger(Down, 7, 300, 300, 2), Finger(Up, 7, 300, 300, 2),
        Finger(Up, 7, 100, 200, 1)},
       {move, press, release}},
      {"after the first finger is lifted the next one counts",
       {Finger(Down, 7, 100, 200), Finger(Up, 7, 100, 200), Finger(Down, 9, 300, 310),
        Finger(Up, 9, 300, 310)},
       {move,
        press,
        release,
        {EventKind::MouseMove, 300, 310},
        {EventKind::MouseDown, 300, 310},
        {EventKind::MouseUp, 300, 310}}},
      {"a long press is a press held: nothing until the finger goes",
       {Finger(Down, 7, 100, 200), Finger(Motion, 7, 101, 201), Finger(Motion, 7, 99, 199)},
       {move, press}},
      {"a finger lifted that never came down",
       {Finger(Up, 5, 10, 10), Finger(Motion, 5, 20, 20)},
       {}},
  };
  // EXPECT rather than ASSERT, so that one failing case does not hide the ones after it.
  for (const Case& c : cases) EXPECT_EQ(Feed(c.fingers), c.mouse) << c.what;
}

// The real host: finger events pushed into SDL's queue come out as the left button, only the
// first finger's, in the picture's pixels; SDL makes no mouse events of its own from touches.
TEST(TouchTaps, RealFingerEventsThroughTheSdlHost) {
  // Declared before the host and therefore destroyed after it, also when an ASSERT leaves the test
  // early.
  e2e::XSession x;
  ASSERT_TRUE(x.ok()) << "needs Xvfb";
  // Has to come before the host is made, since the X library reads DISPLAY when the connection is
  // opened. The 1 replaces a value already set.
  setenv("DISPLAY", x.display().c_str(), 1);
  std::optional<Host> host;
  host.emplace(DisplayMode::Window);
  ASSERT_TRUE(host->ok()) << host->error();
  host->show_window(true);
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_TOUCH_MOUSE_EVENTS), "0");
  // Whatever the window's mapping brought first.
  for (int i = 0; i < 20; ++i) {
    // Twenty rounds with 10 ms between them, because window events can arrive after show_window()
    // has returned. A stray pointer move left in the queue would be counted among the touches'
    // events below.
    host->pump();
    host::Event e;
    while (host->next_event(e)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // SDL gives finger positions as fractions of the window, not as pixels. Both fingers share touch
  // device 1, so only their finger ids tell them apart. SDL_PushEvent returns 1 when the event was
  // queued; a failed ASSERT in here leaves only the lambda, and the test goes on.
  const auto push = [](Uint32 type, SDL_FingerID finger, float fx, float fy) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = fx;
    e.tfinger.y = fy;
    e.tfinger.pressure = 1;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  };
  // The window is 800 x 600 here: a fraction f of it is pixel 800 f.
  push(SDL_FINGERDOWN, 1, 0.25f, 0.5f);                 // 200, 300
  push(SDL_FINGERDOWN, 2, 0.75f, 0.25f);                // a second finger
  // Lands on pixel 210, and 10 * 10 = 100 is within 144, so no move may come out.
  push(SDL_FINGERMOTION, 1, 0.25f + 10.f / 800, 0.5f);  // 10 pixels: still a tap
  push(SDL_FINGERUP, 2, 0.75f, 0.25f);
  push(SDL_FINGERUP, 1, 0.25f + 10.f / 800, 0.5f);
  std::vector<Seen> seen;
  // Waits about half a second at most and stops once three events are in. The inner loop still
  // empties the queue, so a surplus event from the same round is caught as well.
  for (int i = 0; i < 50 && seen.size() < 3; ++i) {
    host->pump();
    host::Event e;
    while (host->next_event(e))
      if (e.kind == EventKind::MouseMove || e.kind == EventKind::MouseDown ||
          e.kind == EventKind::MouseUp)
        seen.push_back({e.kind, e.x, e.y});
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // An exact match, so anything from the second finger, which would show up around 600, 150, fails
  // it. The release is at 200 although the finger was lifted at 210.
  EXPECT_EQ(seen, (std::vector<Seen>{{EventKind::MouseMove, 200, 300},
                                     {EventKind::MouseDown, 200, 300},
                                     {EventKind::MouseUp, 200, 300}}));
  // The pointer position must not have followed the swallowed drift to 210 either.
  EXPECT_EQ(host->cursor_pos().x, 200);
  // Ends the window and SDL while the test's X server object still exists.
  host->shutdown();
}

}  // namespace
}  // namespace platform::sdl_host
