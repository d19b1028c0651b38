// The unscaled picture through shared memory, on an X server of its own: what is sent lands
// where the screen has it, nothing else changes, and the whole picture sits in black.
// Google Test first: the X headers define None and Bool, names it uses itself.
#include <gtest/gtest.h>
// clang-format off
#include "platform/host/sdl/x11/x_picture.h"
#include <X11/Xutil.h>
// clang-format on

#include <unistd.h>

#include <cstdint>
#include <string>

#include "tests/e2e/x_session.h"

namespace platform::sdl_host {
namespace {

core::Surface Pattern(int w, int h, std::uint32_t seed) {
  core::Surface s(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s.at(x, y) = (std::uint32_t(x * 7 + y * 131) ^ seed) & 0xFFFFFFu;
  return s;
}

struct XWindowOnServer {
  e2e::XSession x{1000, 800};
  Display* display = nullptr;
  Window window = 0;

  XWindowOnServer(int w, int h) {
    if (!x.ok()) return;
    display = XOpenDisplay(x.display().c_str());
    if (!display) return;
    window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, unsigned(w),
                                 unsigned(h), 0, 0, 0x123456);
    XMapWindow(display, window);
    XSync(display, False);
  }
  ~XWindowOnServer() {
    if (display) XCloseDisplay(display);
  }
  // What the window shows, as 0x00RRGGBB pixels, once every request sent is done.
  core::Surface Shown(int w, int h) const {
    XSync(display, False);
    return ShownTo(display, w, h);
  }
  // What the window shows, as another client sees it, without a word on the picture's own
  // connection.
  core::Surface ShownTo(Display* client, int w, int h) const {
    XImage* image = XGetImage(client, window, 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    core::Surface s(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) s.at(x, y) = std::uint32_t(XGetPixel(image, x, y)) & 0xFFFFFFu;
    XDestroyImage(image);
    return s;
  }
};

std::string FirstDifference(const core::Surface& got, const core::Surface& want) {
  for (int y = 0; y < want.height; ++y)
    for (int x = 0; x < want.width; ++x)
      if (got.at(x, y) != want.at(x, y)) return std::to_string(x) + "," + std::to_string(y);
  return "";
}

TEST(XPicture, SendsThePiecesAskedForAndNothingElse) {
  struct Case {
    const char* name;
    std::vector<core::IRect> pieces;
  };
  const Case cases[] = {
      {"nothing", {}},
      {"one pixel", {{400, 300, 401, 301}}},
      {"narrow bands of a fill frame",
       {{120, 40, 136, 48}, {500, 40, 532, 56}, {0, 592, 800, 600}}},
      {"pieces partly off the picture", {{-5, -5, 10, 10}, {790, 590, 900, 700}}},
  };
  XWindowOnServer on(800, 600);
  ASSERT_NE(on.display, nullptr) << "needs Xvfb";
  std::unique_ptr<XPicture> picture = XPicture::Open(on.display, on.window, 800, 600);
  ASSERT_NE(picture, nullptr) << "a local server with shared memory takes it";
  std::uint32_t seed = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const core::Surface before = Pattern(800, 600, seed++);
    picture->put_all(before, 0, 0, 800, 600);
    ASSERT_EQ(FirstDifference(on.Shown(800, 600), before), "");
    const core::Surface after = Pattern(800, 600, seed++ * 0x9E3779B9u);
    picture->put(after, c.pieces, 0, 0);
    core::Surface want = before;
    for (const core::IRect& p : c.pieces) {
      const core::IRect in = core::Intersect(p, want.bounds());
      for (int y = in.top; y < in.bottom; ++y)
        for (int x = in.left; x < in.right; ++x) want.at(x, y) = after.at(x, y);
    }
    EXPECT_EQ(FirstDifference(on.Shown(800, 600), want), "");
  }
}

// The requests go out at once: another client sees the pieces without the picture's connection
// being asked anything more (before a sleep, nothing else would send them).
TEST(XPicture, WhatIsSentReachesTheServerWithoutBeingWaitedFor) {
  XWindowOnServer on(800, 600);
  ASSERT_NE(on.display, nullptr) << "needs Xvfb";
  Display* other = XOpenDisplay(on.x.display().c_str());
  ASSERT_NE(other, nullptr);
  std::unique_ptr<XPicture> picture = XPicture::Open(on.display, on.window, 800, 600);
  ASSERT_NE(picture, nullptr);
  const core::Surface screen = Pattern(800, 600, 5);
  picture->put(screen, {{100, 100, 116, 108}, {600, 400, 632, 416}}, 0, 0);
  core::Surface seen;
  for (int look = 0; look < 500; ++look) {  // the server is given up to some 5 s
    seen = on.ShownTo(other, 800, 600);
    if (seen.at(100, 100) == screen.at(100, 100) && seen.at(631, 415) == screen.at(631, 415)) break;
    usleep(10000);
  }
  for (const auto& [x, y] : {std::pair{100, 100}, {115, 107}, {600, 400}, {631, 415}})
    EXPECT_EQ(seen.at(x, y), screen.at(x, y)) << x << "," << y;
  XCloseDisplay(other);
}

// Full screen without scaling: the picture in the middle of a larger window, black around it.
TEST(XPicture, TheWholePictureSitsWhereItIsPlacedInBlack) {
  XWindowOnServer on(1000, 800);
  ASSERT_NE(on.display, nullptr) << "needs Xvfb";
  std::unique_ptr<XPicture> picture = XPicture::Open(on.display, on.window, 800, 600);
  ASSERT_NE(picture, nullptr);
  const core::Surface screen = Pattern(800, 600, 77);
  picture->put_all(screen, 100, 100, 1000, 800);
  core::Surface want(1000, 800, 0);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) want.at(100 + x, 100 + y) = screen.at(x, y);
  EXPECT_EQ(FirstDifference(on.Shown(1000, 800), want), "");
  // Pieces land offset the same way.
  const core::Surface next = Pattern(800, 600, 78);
  picture->put(next, {{0, 0, 16, 8}}, 100, 100);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) want.at(100 + x, 100 + y) = next.at(x, y);
  EXPECT_EQ(FirstDifference(on.Shown(1000, 800), want), "");
}

}  // namespace
}  // namespace platform::sdl_host
