// The real SDL host in this process (with its X backend, as the program has it), on an X server
// of its own: what it tells the platform when
// the X server asks for the window's contents again.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "platform/core/dirty_area.h"
#include "platform/core/surface.h"
#include "platform/host/sdl/host.h"
#include "platform/host/sdl/x11/x_window_system.h"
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

// How many pixels of the X screen have the colour 0xRRGGBB.
long PixelsOf(const e2e::Image& image, std::uint32_t rgb) {
  const e2e::Rgb want{std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb)};
  return std::count(image.pixels.begin(), image.pixels.end(), want);
}

// The SDL host in a window on an X server of the test's own.
class SdlHost : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x.ok()) << "needs Xvfb";
    setenv("DISPLAY", x.display().c_str(), 1);
    host.emplace(platform::sdl_host::DisplayMode::Window, platform::sdl_host::Scaling::Sharp,
                 platform::sdl_host::x11::OpenWindowSystem);
    ASSERT_TRUE(host->ok()) << host->error();
  }
  void TearDown() override {
    if (host) host->shutdown();
  }
  // All of `screen` marked as changed, presented and flipped.
  void PresentWhole(const platform::core::Surface& screen) {
    platform::core::DirtyArea all;
    all.add(screen.bounds());
    ASSERT_TRUE(host->present(screen, all));
    host->flush();
  }

  e2e::XSession x;
  std::optional<platform::sdl_host::Host> host;  // goes before the X server it shows on
};

// Before anything was presented there is nothing to show again: an exposure then would only
// put the blank screen up in a whole-window flip, just before the first picture's own. Once a
// picture is up, an exposure asks for all of it again.
TEST_F(SdlHost, ReportsExposuresOnlyOnceAPictureWasPresented) {
  host->show_window(true);  // mapped: the X server exposes the whole window
  EXPECT_EQ(Exposures(*host, 500ms), 0);

  const platform::core::Surface screen(800, 600, 0x336699);
  PresentWhole(screen);
  host->show_window(false);
  host->show_window(true);  // mapped again: exposed again, now with a picture to show
  EXPECT_GE(Exposures(*host, 500ms), 1);
}

// The window's contents are lost when it is exposed or its display mode changes, and the changed
// area knows nothing of that: the next flip must put up the whole screen, not only what the
// program marked. The screen is changed here without a mark, so only a whole flip shows it.
TEST_F(SdlHost, AfterAnExposureOrAModeChangeTheNextFlipIsWhole) {
  host->show_window(true);
  Exposures(*host, 200ms);

  constexpr std::uint32_t kFirst = 0x336699, kUnmarked = 0xcc3300, kAfterMode = 0x22aa44;
  platform::core::Surface screen(800, 600, kFirst);
  PresentWhole(screen);
  const long windowPixels = PixelsOf(x.Screenshot(), kFirst);
  ASSERT_GT(windowPixels, 0) << "the first picture never reached the screen";

  std::fill(screen.pixels.begin(), screen.pixels.end(), kUnmarked);
  ASSERT_TRUE(host->present(screen, {}));
  host->flush();
  ASSERT_EQ(PixelsOf(x.Screenshot(), kUnmarked), 0) << "an unmarked change was shown unasked";

  host->show_window(false);
  host->show_window(true);
  EXPECT_GE(Exposures(*host, 500ms), 1);
  host->flush();
  EXPECT_EQ(PixelsOf(x.Screenshot(), kUnmarked), windowPixels) << "after the exposure";

  std::fill(screen.pixels.begin(), screen.pixels.end(), kAfterMode);
  ASSERT_TRUE(host->present(screen, {}));
  ASSERT_TRUE(host->set_fullscreen(true));
  Exposures(*host, 300ms);
  host->flush();
  EXPECT_EQ(PixelsOf(x.Screenshot(), kAfterMode), 800L * 600L) << "after the switch to full screen";
}

}  // namespace
