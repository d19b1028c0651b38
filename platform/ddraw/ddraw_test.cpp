#include "platform/ddraw.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/host/host.h"

using namespace platform;

namespace {

// A host that only records the display switches.
class SwitchHost final : public host::Host {
 public:
  std::vector<bool> switches;
  bool refuse = false;

  bool set_fullscreen(bool fullscreen) override {
    switches.push_back(fullscreen);
    return !refuse;
  }
  void show_window(bool) override {}
  void minimize_window() override {}
  void restore_window() override {}
  void raise_window() override {}
  bool window_minimized() const override { return false; }
  bool window_focused() const override { return true; }
  bool present(const core::Surface&, const core::IRect&) override { return true; }
  void pump() override {}
  bool next_event(host::Event&) override { return false; }
  void wait(std::optional<std::uint64_t>) override {}
  void wake() override {}
  void set_cursor(host::StandardCursor) override {}
  void set_cursor(const host::CursorImage&) override {}
  POINT cursor_pos() const override { return {0, 0}; }
  bool open_audio(host::AudioCallback, void*) override { return false; }
  void close_audio() override {}
};

class DirectDrawTest : public ::testing::Test {
 protected:
  void SetUp() override { host::install(&host_); }
  SwitchHost host_;
  HWND hwnd_ = reinterpret_cast<HWND>(0x1234);
};

TEST_F(DirectDrawTest, FullScreenExclusive800x600x32SwitchesAndRestores) {
  LPDIRECTDRAW dd = nullptr;
  ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
  ASSERT_NE(dd, nullptr);
  EXPECT_EQ(dd->SetCooperativeLevel(hwnd_, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
  EXPECT_EQ(dd->SetDisplayMode(800, 600, 32), DD_OK);
  EXPECT_EQ(host_.switches, std::vector<bool>{true});
  EXPECT_EQ(dd->RestoreDisplayMode(), DD_OK);
  EXPECT_EQ(host_.switches, (std::vector<bool>{true, false}));
  EXPECT_EQ(dd->Release(), 0u);
  EXPECT_EQ(host_.switches.size(), 2u);  // nothing more to restore
}

TEST_F(DirectDrawTest, OtherModesAndLevelsFailWithoutSwitching) {
  struct Case {
    DWORD flags, w, h, bits;
  };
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
    EXPECT_EQ(dd->RestoreDisplayMode(), DD_OK);
    dd->Release();
  }
  EXPECT_TRUE(host_.switches.empty());
}

TEST_F(DirectDrawTest, HostRefusalFailsAndReleaseWithoutRestoreGivesTheDisplayBack) {
  LPDIRECTDRAW dd = nullptr;
  ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
  dd->SetCooperativeLevel(hwnd_, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE);
  host_.refuse = true;
  EXPECT_EQ(dd->SetDisplayMode(800, 600, 32), DDERR_GENERIC);
  host_.refuse = false;
  EXPECT_EQ(dd->SetDisplayMode(800, 600, 32), DD_OK);
  dd->Release();
  EXPECT_EQ(host_.switches, (std::vector<bool>{true, true, false}));

  EXPECT_EQ(DirectDrawCreate(nullptr, nullptr, nullptr), DDERR_INVALIDPARAMS);
}

}  // namespace
