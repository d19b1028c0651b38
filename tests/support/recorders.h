// What a run of the whole program showed and played, read while it runs: screen pixels against
// the program's own bitmaps, the clock reads between waits, the sounds requested.
#pragma once

#include <gmock/gmock.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/core/clock.h"
#include "platform/host/headless/host.h"
#include "platform/platform.h"
#include "tests/support/book_folder.h"

namespace book {

using platform::headless::HeadlessHost;

// How many pixels of the screen rectangle x, y, width x height differ from the picture `name`
// as the book shows it, read from srcX, srcY: the bitmap resource with the words that lie on it
// lettered over it (their lettering itself is held to its places by screen/lettering_test.cpp).
int ScreenDiffersFromBitmap(const HeadlessHost& host, platform::LPCSTR name, int x, int y,
                            int width, int height, int srcX = 0, int srcY = 0);

// How many pixels of the title plate's band differ from `title` lettered there as designed: bold,
// 10 pixels high or smaller until it fits the band, dark brown, centred on the plate's cream.
int ScreenDiffersFromTitle(const HeadlessHost& host, const char* title);

// Runs `on_read` at every read of the clock made on the thread that installed it, so that a test
// sees (and acts in) the moments when the program holds the thread without waiting for input:
// a key's button flash, the end of a fill. Installs itself over the host's clock; the destructor
// puts the host's clock back.
class CLOCK_SPY final : public platform::core::Clock {
 public:
  CLOCK_SPY(HeadlessHost& host, std::function<void()> on_read);
  ~CLOCK_SPY() override;
  CLOCK_SPY(const CLOCK_SPY&) = delete;
  CLOCK_SPY& operator=(const CLOCK_SPY&) = delete;

  std::uint64_t now_us() override;
  void sleep_until_us(std::uint64_t deadline) override;

 private:
  void look();
  HeadlessHost& m_host;
  std::function<void()> m_on_read;
  std::thread::id m_thread;
};

// Adds up the virtual microseconds during which the screen rectangle x, y, width x height showed
// the picture `name` as the book shows it (from srcX, srcY), looking at every read of the clock.
class SCREEN_WATCH {
 public:
  SCREEN_WATCH(HeadlessHost& host, platform::LPCSTR name, int x, int y, int width, int height,
               int srcX = 0, int srcY = 0);
  std::uint64_t shown_us() const { return m_shown_us; }

 private:
  void look();
  HeadlessHost& m_host;
  int m_x, m_y, m_width, m_height;
  std::vector<std::uint32_t> m_picture;
  std::uint64_t m_last_us = 0;
  bool m_was_shown = false;
  std::uint64_t m_shown_us = 0;
  std::optional<CLOCK_SPY> m_spy;  // last: it starts looking once everything else is set
};

// How long a button flash (125 ms counted on the tick count, which moves in steps of 1/64 s)
// shows the pressed picture: the wait starts anywhere inside a tick, so 125 ms less up to one
// tick.
inline auto FlashLength() {
  return testing::AllOf(testing::Ge(std::uint64_t{125000 - 15625}),
                        testing::Le(std::uint64_t{125000}));
}

// Makes `input` happen once, at the first clock read after the main window, seen disabled by a
// fill or a clear, is enabled again: input that arrives as the animation ends, after its last
// look at the queue.
std::unique_ptr<CLOCK_SPY> InputAsTheMainWindowIsEnabledAgain(HeadlessHost& host,
                                                              std::function<void()> input);

// The WAVE sound ids of the PlaySoundA requests since the log was last cleared, in order;
// 0 for a stop.
std::vector<int> SoundsPlayed();

// The colour index the screen shows at page pixel (x, y) (fixture colour table), or -1.
int ShownIndex(const HeadlessHost& host, int x, int y);

}  // namespace book
