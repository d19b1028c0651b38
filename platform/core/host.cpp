/*
 * Holds the installed device pointers and lends do-nothing objects in place of a missing cursor or
 * audio output, so callers of those two need no null check.
 */
#include "platform/core/host.h"

namespace platform::host {
namespace {

class NoCursor final : public CursorDevice {
 public:
  void set_cursor(StandardCursor) override {}
  void set_cursor(const CursorImage&) override {}
  POINT cursor_pos() const override { return {0, 0}; }
};

class NoAudio final : public AudioDevice {
 public:
  bool open_audio(AudioCallback, void*) override { return false; }
  void close_audio() override {}
};

NoCursor g_noCursor;
NoAudio g_noAudio;

}  // namespace

namespace detail {
// Has no such substitute: window() dereferences it unchecked, so install a window before the first
// call.
WindowDevice* g_window = nullptr;
CursorDevice* g_cursor = nullptr;
AudioDevice* g_audio = nullptr;
}  // namespace detail

CursorDevice& cursor() {
  return detail::g_cursor ? *detail::g_cursor : g_noCursor;
}

AudioDevice& audio() {
  // Chosen anew on each call; a reference kept from before an install still names the old device.
  return detail::g_audio ? *detail::g_audio : g_noAudio;
}

void install_window(WindowDevice* device) {
  detail::g_window = device;
}
void install_cursor(CursorDevice* device) {
  detail::g_cursor = device;
}
void install_audio(AudioDevice* device) {
  detail::g_audio = device;
}

}  // namespace platform::host
