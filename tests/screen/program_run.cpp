#include "tests/screen/program_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/audio/sound_log.h"
#include "platform/core/surface.h"

using namespace platform;

namespace book_test {

int RunBook(const BOOK_FOLDER& folder, const std::function<void(HeadlessHost&)>& script) {
  return headless::RunIsolated([&] {
    if (chdir(folder.path().c_str()) != 0) {
      ADD_FAILURE() << "cannot enter " << folder.path();
      return;
    }
    HeadlessHost host;
    script(host);
    // The closing screen goes away with its button (Enter).
    host.then([&] { host.request_close(); }).then([&] { host.key(VK_RETURN); });
    headless::RunProgram();
    // Every step of the script ran: the program did not end early (a run that ended before
    // waiting once would otherwise pass without checking anything).
    EXPECT_GT(host.waits(), 0u);
    EXPECT_LE(host.steps_left(), 2u) << "the program ended before the script did";
  });
}

void LeaveIntroByEnter(HeadlessHost& host) {
  host.then([&host] { host.key(VK_RETURN); });
}

int ScreenDiffersFromBitmap(const HeadlessHost& host, LPCSTR name, int x, int y, int width,
                            int height, int srcX, int srcY) {
  HBITMAP bitmap = LoadBitmapA(nullptr, name);
  if (bitmap == nullptr) return width * height;
  HDC hdc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(hdc, bitmap);
  int differing = 0;
  for (int j = 0; j < height; ++j) {
    for (int i = 0; i < width; ++i) {
      const std::uint32_t want = core::PixelFromColorref(GetPixel(hdc, srcX + i, srcY + j));
      if ((host.pixel(x + i, y + j) & 0xFFFFFF) != (want & 0xFFFFFF)) ++differing;
    }
  }
  SelectObject(hdc, previous);
  DeleteDC(hdc);
  DeleteObject(bitmap);
  return differing;
}

SCREEN_WATCH::SCREEN_WATCH(HeadlessHost& host, LPCSTR name, int x, int y, int width, int height,
                           int srcX, int srcY)
    : m_host(host), m_x(x), m_y(y), m_width(width), m_height(height) {
  // The picture is read once, before the watch is installed: reading it must not count as time.
  HBITMAP bitmap = LoadBitmapA(nullptr, name);
  HDC hdc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(hdc, bitmap);
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i)
      m_picture.push_back(core::PixelFromColorref(GetPixel(hdc, srcX + i, srcY + j)) & 0xFFFFFF);
  SelectObject(hdc, previous);
  DeleteDC(hdc);
  DeleteObject(bitmap);
  m_last_us = host.clock().peek_us();
  core::set_clock(this);
}

SCREEN_WATCH::~SCREEN_WATCH() {
  core::set_clock(&m_host.clock());
}

void SCREEN_WATCH::look(std::uint64_t now) {
  if (m_was_shown) m_shown_us += now - m_last_us;
  m_last_us = now;
  bool same = true;
  for (int j = 0; j < m_height && same; ++j)
    for (int i = 0; i < m_width && same; ++i)
      same = m_host.pixel(m_x + i, m_y + j) == m_picture[std::size_t(j * m_width + i)];
  m_was_shown = same;
}

std::uint64_t SCREEN_WATCH::now_us() {
  const std::uint64_t now = m_host.clock().now_us();
  look(now);
  return now;
}

void SCREEN_WATCH::sleep_until_us(std::uint64_t deadline) {
  look(m_host.clock().peek_us());
  m_host.clock().sleep_until_us(deadline);
  look(m_host.clock().peek_us());
}

std::vector<int> SoundsPlayed() {
  std::vector<int> ids;
  for (const audio::SoundRequest& request : audio::SoundLog()) {
    int id = 0;
    for (int candidate = 1; candidate <= 38 && request.image != nullptr; ++candidate) {
      HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCE(WORD(candidate)), "WAVE");
      if (LockResource(LoadResource(nullptr, resource)) == request.image) id = candidate;
    }
    ids.push_back(id);
  }
  return ids;
}

int ShownIndex(const HeadlessHost& host, int x, int y) {
  return IndexOfFixtureColour(host.pixel(70 + x, 70 + y));
}

}  // namespace book_test
