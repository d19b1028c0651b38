// Test support: the whole program under the headless host in a fixture book folder, and
// readers for what it showed (screen pixels against its own bitmaps, sounds it played).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/clock.h"
#include "platform/host/headless/headless_host.h"
#include "platform/platform.h"
#include "tests/screen/book_folder.h"

namespace book_test {

using platform::headless::HeadlessHost;

// Runs the program in a forked child with `folder` as its current directory. `script` adds the
// steps (run whenever the program waits for input); after them the program is closed through
// its closing screen. Returns the child's status: 0 when it ran through and no check failed.
int RunBook(const BOOK_FOLDER& folder, const std::function<void(HeadlessHost&)>& script);

// The intro's OK pressed with Enter: the next step sees the colouring screen with page 0.
void LeaveIntroByEnter(HeadlessHost& host);

// How many pixels of the screen rectangle x, y, width x height differ from the bitmap
// resource `name` read from srcX, srcY.
int ScreenDiffersFromBitmap(const HeadlessHost& host, platform::LPCSTR name, int x, int y,
                            int width, int height, int srcX = 0, int srcY = 0);

// Watches a screen rectangle at every read of the clock while it is installed, so that what the
// program shows while it holds the thread without taking messages (a key's button flash) is
// seen, and adds up the virtual milliseconds during which the rectangle showed the bitmap
// resource `name` (from srcX, srcY). Installs itself over the host's clock; the destructor puts
// the host's clock back.
class SCREEN_WATCH final : public platform::core::Clock {
 public:
  SCREEN_WATCH(HeadlessHost& host, platform::LPCSTR name, int x, int y, int width, int height,
               int srcX = 0, int srcY = 0);
  ~SCREEN_WATCH() override;
  SCREEN_WATCH(const SCREEN_WATCH&) = delete;
  SCREEN_WATCH& operator=(const SCREEN_WATCH&) = delete;

  std::uint64_t now_us() override;
  void sleep_until_us(std::uint64_t deadline) override;
  // Microseconds the picture was on the screen, summed over every stretch it showed.
  std::uint64_t shown_us() const { return m_shown_us; }

 private:
  void look(std::uint64_t now);
  HeadlessHost& m_host;
  int m_x, m_y, m_width, m_height;
  std::vector<std::uint32_t> m_picture;
  std::uint64_t m_last_us = 0;
  bool m_was_shown = false;
  std::uint64_t m_shown_us = 0;
};

// The WAVE sound ids of the PlaySoundA requests since the log was last cleared, in order;
// 0 for a stop.
std::vector<int> SoundsPlayed();

// The colour index the screen shows at page pixel (x, y) (fixture colour table), or -1.
int ShownIndex(const HeadlessHost& host, int x, int y);

}  // namespace book_test
