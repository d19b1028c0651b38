// The host's devices are installed one by one: each is found alone, and a device nobody
// installed is absent, not a crash (a machine without a sound card, a test of one device).
#include "platform/core/host.h"

#include <gtest/gtest.h>

namespace platform::host {
namespace {

class CountingAudio final : public AudioDevice {
 public:
  int opens = 0;
  bool open_audio(AudioCallback, void*) override { return ++opens, true; }
  void close_audio() override {}
};

class FixedCursor final : public CursorDevice {
 public:
  int shown = 0;
  void set_cursor(StandardCursor) override { ++shown; }
  void set_cursor(const CursorImage&) override { ++shown; }
  POINT cursor_pos() const override { return {12, 34}; }
};

TEST(HostDevices, EachIsInstalledAloneAndOneNotInstalledIsAbsent) {
  install_window(nullptr);
  install_cursor(nullptr);
  install_audio(nullptr);
  EXPECT_FALSE(audio().open_audio(nullptr, nullptr)) << "no output: the book runs silently";
  cursor().set_cursor(StandardCursor::Wait);
  EXPECT_EQ(cursor().cursor_pos().x, 0);
  EXPECT_EQ(cursor().cursor_pos().y, 0);

  CountingAudio output;
  install_audio(&output);
  EXPECT_TRUE(audio().open_audio(nullptr, nullptr));
  EXPECT_EQ(output.opens, 1);
  EXPECT_EQ(cursor().cursor_pos().x, 0) << "installing the audio installed no cursor";

  FixedCursor pointer;
  install_cursor(&pointer);
  cursor().set_cursor(StandardCursor::Arrow);
  EXPECT_EQ(pointer.shown, 1);
  EXPECT_EQ(cursor().cursor_pos().x, 12);
  EXPECT_EQ(cursor().cursor_pos().y, 34);

  install_audio(nullptr);
  EXPECT_FALSE(audio().open_audio(nullptr, nullptr));
  EXPECT_EQ(output.opens, 1);
  install_cursor(nullptr);
}

}  // namespace
}  // namespace platform::host
