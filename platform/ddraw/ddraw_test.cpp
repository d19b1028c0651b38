/*
 * Checks the display switch against a headless host, by return codes and by the list of
 * full-screen requests that host records. The tests cover a switch and its restoration, modes and
 * levels that must be turned down before the host is asked, and a refusal by the host itself.
 */
#include "platform/ddraw.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/host/headless/host.h"

using namespace platform;

namespace {

class DirectDrawTest : public ::testing::Test {
 protected:
  headless::HeadlessHost host_;
  // An invented handle is enough, since SetCooperativeLevel only stores it.
  HWND hwnd_ = reinterpret_cast<HWND>(0x1234);
};

TEST_F(DirectDrawTest, FullScreenExclusive800x600x32SwitchesAndRestores) {
  LPDIRECTDRAW dd = nullptr;
  ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
  ASSERT_NE(dd, nullptr);
  EXPECT_EQ(dd->SetCooperativeLevel(hwnd_, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
  EXPECT_EQ(dd->SetDisplayMode(800, 600, 32), DD_OK);
  EXPECT_EQ(host_.fullscreen_switches(), std::vector<bool>{true});
  EXPECT_TRUE(host_.fullscreen());
  EXPECT_EQ(dd->RestoreDisplayMode(), DD_OK);
  EXPECT_EQ(host_.fullscreen_switches(), (std::vector<bool>{true, false}));
  EXPECT_FALSE(host_.fullscreen());
  EXPECT_EQ(dd->Release(), 0u);
  EXPECT_EQ(host_.fullscreen_switches().size(), 2u);  // nothing more to restore
}

TEST_F(DirectDrawTest, OtherModesAndLevelsFailWithoutSwitching) {
  struct Case {
    DWORD flags, w, h, bits;
  };
  // The first three rows have the right level and a wrong mode; the others have the right mode but
  // lack at least one of the two required flags.
  const Case cases[] = {
      {DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE, 640, 480, 32},
      {DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE, 800, 600, 16},
      {DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE, 1024, 768, 32},
      {DDSCL_NORMAL, 800, 600, 32},
      {DDSCL_FULLSCREEN, 800, 600, 32},
      {0, 800, 600, 32},  // no cooperative level set at all
  };
  for (const Case& c : cases) {
    LPDIRECTDRAW dd = nullptr;
    ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
    if (c.flags) dd->SetCooperativeLevel(hwnd_, c.flags);
    EXPECT_EQ(dd->SetDisplayMode(c.w, c.h, c.bits), DDERR_GENERIC);
    // Restoring without an earlier switch succeeds but must not reach the host, or the list
    // checked after the loop would hold a false.
    EXPECT_EQ(dd->RestoreDisplayMode(), DD_OK);
    dd->Release();
  }
  EXPECT_TRUE(host_.fullscreen_switches().empty());
}

TEST_F(DirectDrawTest, HostRefusalFailsAndReleaseWithoutRestoreGivesTheDisplayBack) {
  LPDIRECTDRAW dd = nullptr;
  ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
  dd->SetCooperativeLevel(hwnd_, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE);
  host_.refuse_fullscreen(true);
  EXPECT_EQ(dd->SetDisplayMode(800, 600, 32), DDERR_GENERIC);
  EXPECT_FALSE(host_.fullscreen());
  host_.refuse_fullscreen(false);
  EXPECT_EQ(dd->SetDisplayMode(800, 600, 32), DD_OK);
  dd->Release();
  // The refused request is recorded as well: true (refused), true (accepted), then false from
  // Release.
  EXPECT_EQ(host_.fullscreen_switches(), (std::vector<bool>{true, true, false}));
  EXPECT_FALSE(host_.fullscreen());

  EXPECT_EQ(DirectDrawCreate(nullptr, nullptr, nullptr), DDERR_INVALIDPARAMS);
}

}  // namespace
