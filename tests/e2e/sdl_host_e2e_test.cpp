// The real SDL host in this process, on an X server of its own: what it tells the platform when
// the X server asks for the window's contents again.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <thread>

#include "platform/core/dirty_area.h"
#include "platform/core/surface.h"
#include "platform/host/sdl/host.h"
#include "tests/e2e/x_session.h"

namespace {

using platform::host::EventKind;
using namespace std::chrono_literals;

// The exposures the host reports within `wait` (events come as the X server sends them).
int Exposures(platform::sdl_host::Host& host, std::chrono::milliseconds wait) {
  int exposures = 0;
  const auto until = std::chrono::steady_clock::now() + wait;
  while (std::chrono::steady_clock::now() < until) {
    host.pump();
    platform::host::Event event;
    while (host.next_event(event)) exposures += event.kind == EventKind::Exposed ? 1 : 0;
    std::this_thread::sleep_for(5ms);
  }
  return exposures;
}

// Before anything was presented there is nothing to show again: an exposure then would only
// put the blank screen up in a whole-window flip, just before the first picture's own. Once a
// picture is up, an exposure asks for all of it again.
TEST(SdlHost, ReportsExposuresOnlyOnceAPictureWasPresented) {
  e2e::XSession x;
  ASSERT_TRUE(x.ok()) << "needs Xvfb";
  setenv("DISPLAY", x.display().c_str(), 1);
  platform::sdl_host::Host host(platform::sdl_host::DisplayMode::Window);
  ASSERT_TRUE(host.ok()) << host.error();

  host.show_window(true);  // mapped: the X server exposes the whole window
  EXPECT_EQ(Exposures(host, 500ms), 0);

  const platform::core::Surface screen(800, 600, 0x336699);
  platform::core::DirtyArea all;
  all.add(screen.bounds());
  ASSERT_TRUE(host.present(screen, all));
  host.flush();
  host.show_window(false);
  host.show_window(true);  // mapped again: exposed again, now with a picture to show
  EXPECT_GE(Exposures(host, 500ms), 1);
  host.shutdown();
}

}  // namespace
