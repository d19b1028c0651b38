/*
 * Compares what the headless host's screen shows with pictures drawn afresh through GDI, and
 * listens at the clock to learn when the screen changes. The expected pixels come from a memory
 * DC, pass through PixelFromColorref and are compared without their top byte. CLOCK_SPY stands in
 * front of the host's clock; SCREEN_WATCH and InputAsTheMainWindowIsEnabledAgain do their work
 * inside its callback, so they see the program only at clock reads and sleeps on the installing
 * thread.
 */
#include "tests/support/recorders.h"

#include <gtest/gtest.h>

#include "app/app.h"
#include "platform/audio/sound_log.h"
#include "platform/core/surface.h"
#include "screen/screen.h"

using namespace platform;

namespace book {

namespace {

// The picture `name` as the book shows it, selected into a fresh memory DC.
struct SHOWN_PICTURE {
  explicit SHOWN_PICTURE(LPCSTR name)
      : bitmap(LoadBitmapA(nullptr, name)), hdc(CreateCompatibleDC(nullptr)) {
    previous = SelectObject(hdc, bitmap);
    LetterArtWords(hdc, name, 0, 0);
  }
  // The bitmap leaves the DC before either is deleted: GDI does not delete a bitmap that is still
  // selected.
  ~SHOWN_PICTURE() {
    SelectObject(hdc, previous);
    DeleteDC(hdc);
    DeleteObject(bitmap);
  }
  SHOWN_PICTURE(const SHOWN_PICTURE&) = delete;
  SHOWN_PICTURE& operator=(const SHOWN_PICTURE&) = delete;
  HBITMAP bitmap;
  HDC hdc;
  HGDIOBJ previous = nullptr;
};

}  // namespace

int ScreenDiffersFromBitmap(const HeadlessHost& host, LPCSTR name, int x, int y, int width,
                            int height, int srcX, int srcY) {
  const SHOWN_PICTURE picture(name);
  // A picture that cannot be loaded counts as wholly different: 100 x 50 gives 5000 rather than a
  // match.
  if (picture.bitmap == nullptr) return width * height;
  int differing = 0;
  for (int j = 0; j < height; ++j) {
    for (int i = 0; i < width; ++i) {
      const std::uint32_t want =
          core::PixelFromColorref(GetPixel(picture.hdc, srcX + i, srcY + j));
      if ((host.pixel(x + i, y + j) & 0xFFFFFF) != (want & 0xFFFFFF)) ++differing;
    }
  }
  return differing;
}

int ScreenDiffersFromTitle(const HeadlessHost& host, const char* title) {
  constexpr RECT kBand = {338, 559, 462, 573};
  constexpr int kWidth = kBand.right - kBand.left, kHeight = kBand.bottom - kBand.top;
  HDC screen = GetDC(nullptr);
  HDC hdc = CreateCompatibleDC(screen);
  // Made from the screen DC, as a fresh memory DC holds a monochrome bitmap and would give a
  // monochrome plate. The band is 462 - 338 = 124 by 573 - 559 = 14 pixels.
  HBITMAP plate = CreateCompatibleBitmap(screen, kWidth, kHeight);
  ReleaseDC(nullptr, screen);
  HGDIOBJ previous = SelectObject(hdc, plate);
  HBRUSH cream = CreateSolidBrush(RGB(0xFF, 0xF3, 0xD0));
  RECT all = {0, 0, kWidth, kHeight};
  FillRect(hdc, &all, cream);
  DeleteObject(cream);
  LetterTitle(hdc, title, all, 10, RGB(77, 41, 15));
  int differing = 0;
  for (int j = 0; j < kHeight; ++j)
    for (int i = 0; i < kWidth; ++i) {
      const std::uint32_t want = core::PixelFromColorref(GetPixel(hdc, i, j));
      if ((host.pixel(kBand.left + i, kBand.top + j) & 0xFFFFFF) != (want & 0xFFFFFF)) ++differing;
    }
  SelectObject(hdc, previous);
  DeleteObject(plate);
  DeleteDC(hdc);
  return differing;
}

CLOCK_SPY::CLOCK_SPY(HeadlessHost& host, std::function<void()> on_read)
    : m_host(host), m_on_read(std::move(on_read)), m_thread(std::this_thread::get_id()) {
  core::set_clock(this);
}

// Puts back the host's clock, not whichever was set before, so spies must not be nested and the
// host must outlive them.
CLOCK_SPY::~CLOCK_SPY() {
  core::set_clock(&m_host.clock());
}

void CLOCK_SPY::look() {
  // The audio and timer threads read the clock too; the program's state is the UI thread's.
  if (std::this_thread::get_id() == m_thread) m_on_read();
}

std::uint64_t CLOCK_SPY::now_us() {
  // Taken before the callback, so a callback that moves the clock does not change the time
  // returned for this read.
  const std::uint64_t now = m_host.clock().now_us();
  look();
  return now;
}

void CLOCK_SPY::sleep_until_us(std::uint64_t deadline) {
  look();
  m_host.clock().sleep_until_us(deadline);
  look();
}

SCREEN_WATCH::SCREEN_WATCH(HeadlessHost& host, LPCSTR name, int x, int y, int width, int height,
                           int srcX, int srcY)
    : m_host(host), m_x(x), m_y(y), m_width(width), m_height(height) {
  const SHOWN_PICTURE picture(name);
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i)
      m_picture.push_back(core::PixelFromColorref(GetPixel(picture.hdc, srcX + i, srcY + j)) &
                          0xFFFFFF);
  m_last_us = host.clock().peek_us();
  m_spy.emplace(host, [this] { look(); });
}

// Credits the time since the last look to what that look saw: shown at 1000 and looked at again at
// 5000 adds 4000, whatever the screen holds now.
void SCREEN_WATCH::look() {
  const std::uint64_t now = m_host.clock().peek_us();
  if (m_was_shown) m_shown_us += now - m_last_us;
  m_last_us = now;
  bool same = true;
  for (int j = 0; j < m_height && same; ++j)
    for (int i = 0; i < m_width && same; ++i)
      same = m_host.pixel(m_x + i, m_y + j) == m_picture[std::size_t(j * m_width + i)];
  m_was_shown = same;
}

std::unique_ptr<CLOCK_SPY> InputAsTheMainWindowIsEnabledAgain(HeadlessHost& host,
                                                              std::function<void()> input) {
  enum { kBefore, kDisabled, kDone };
  // Shared because std::function copies its target and a const call cannot change a captured int.
  auto stage = std::make_shared<int>(kBefore);
  return std::make_unique<CLOCK_SPY>(host, [stage, input = std::move(input)] {
    const bool enabled = IsWindowEnabled(hWndMain) != FALSE;
    if (*stage == kBefore && !enabled) *stage = kDisabled;
    if (*stage == kDisabled && enabled) {
      *stage = kDone;
      // The stage is already kDone, so clock reads made by the input itself cannot run it again.
      input();
    }
  });
}

std::vector<int> SoundsPlayed() {
  std::vector<int> ids;
  for (const audio::SoundRequest& request : audio::SoundLog()) {
    int id = 0;
    for (int candidate = 1; candidate <= 39 && request.image != nullptr; ++candidate) {
      HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCE(WORD(candidate)), "WAVE");
      // The id is found by comparing addresses, not bytes; a request with no match leaves 0.
      if (LockResource(LoadResource(nullptr, resource)) == request.image) id = candidate;
    }
    ids.push_back(id);
  }
  return ids;
}

int ShownIndex(const HeadlessHost& host, int x, int y) {
  return IndexOfFixtureColour(host.pixel(70 + x, 70 + y));
}

}  // namespace book
