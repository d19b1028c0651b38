// The SDL host's choice of how the unscaled picture reaches an X display, on X servers of the
// test's own: through shared memory when the server offers it and the X backend is there, and
// through SDL's window surface otherwise (a server without MIT-SHM, or a book built without X).
// Either way the screen shows exactly what was presented, whole and in pieces.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/dirty_area.h"
#include "platform/core/surface.h"
#include "platform/host/sdl/host.h"
#include "platform/host/sdl/x11/x_window_system.h"
#include "tests/e2e/x_session.h"

namespace platform::sdl_host {
namespace {

using namespace std::chrono_literals;

core::Surface Pattern(std::uint32_t seed) {
  core::Surface s(800, 600);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) s.at(x, y) = (std::uint32_t(x * 7 + y * 131) ^ seed) & 0xFFFFFFu;
  return s;
}

// The first pixel where the X screen differs from `want`, or "" when it shows it.
std::string FirstDifference(const e2e::Image& shown, const core::Surface& want) {
  if (shown.width < want.width || shown.height < want.height) return "a screen too small";
  for (int y = 0; y < want.height; ++y)
    for (int x = 0; x < want.width; ++x) {
      const e2e::Rgb& p = shown.at(x, y);
      if ((std::uint32_t(p.r) << 16 | std::uint32_t(p.g) << 8 | p.b) != want.at(x, y))
        return std::to_string(x) + "," + std::to_string(y);
    }
  return "";
}

// Flips and reads the events (the first exposure of the window asks for the whole picture)
// until the X screen shows `want`, for up to some 10 s; the last difference otherwise.
std::string ShowsSoon(Host& host, const e2e::XSession& x, const core::Surface& want) {
  std::string difference;
  for (int look = 0; look < 100; ++look) {
    host.pump();
    host::Event event;
    while (host.next_event(event)) {
    }
    host.flush();
    difference = FirstDifference(x.Screenshot(), want);
    if (difference.empty()) break;
    std::this_thread::sleep_for(100ms);
  }
  return difference;
}

TEST(WindowSystem, TheSharedPictureIsChosenWhenTheDisplayOffersItAndEitherWayShowsTheScreen) {
  struct Case {
    const char* name;
    std::vector<std::string> serverOptions;
    WindowSystemOpener opener;
    bool shared;
  };
  const Case cases[] = {
      {"a server with MIT-SHM", {"+extension", "MIT-SHM"}, x11::OpenWindowSystem, true},
      {"a server without MIT-SHM", {"-extension", "MIT-SHM"}, x11::OpenWindowSystem, false},
      {"a book without X", {"+extension", "MIT-SHM"}, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::XSession x(800, 600, c.serverOptions);
    ASSERT_TRUE(x.ok()) << "needs Xvfb";
    setenv("DISPLAY", x.display().c_str(), 1);
    {
      Host host(DisplayMode::FullScreen, Scaling::Smooth, c.opener);
      ASSERT_TRUE(host.ok()) << host.error();
      EXPECT_EQ(host.shows_through_window_system(), c.shared);
      host.show_window(true);

      core::Surface screen = Pattern(1);
      core::DirtyArea all;
      all.add(screen.bounds());
      ASSERT_TRUE(host.present(screen, all));
      EXPECT_EQ(ShowsSoon(host, x, screen), "") << "the whole screen";

      // Pieces of a fill frame, on the changed area's 16 x 8 blocks: only they go out.
      const core::Surface next = Pattern(0x9E3779B9u);
      const std::vector<core::IRect> pieces = {
          {16, 8, 48, 24}, {400, 296, 416, 304}, {784, 592, 800, 600}};
      core::Surface want = screen;
      core::DirtyArea changed;
      for (const core::IRect& piece : pieces) {
        changed.add(piece);
        for (int y = piece.top; y < piece.bottom; ++y)
          for (int px = piece.left; px < piece.right; ++px) want.at(px, y) = next.at(px, y);
      }
      screen = next;  // the rest changed unmarked: shown only if a flip sent more than asked
      ASSERT_TRUE(host.present(screen, changed));
      EXPECT_EQ(ShowsSoon(host, x, want), "") << "the pieces";
      host.shutdown();
    }
  }
}

}  // namespace
}  // namespace platform::sdl_host
