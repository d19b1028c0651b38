/*
 * Runs the whole program on a headless screen in a child process and reads back what it drew and
 * played. A script only queues steps, which run later while the program waits for input, so the
 * readers below belong inside those steps. They take their expected pictures and sounds from the
 * program's own resources.
 */
#include "tests/screen/program_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/audio/sound_log.h"
#include "platform/core/surface.h"

using namespace platform;

namespace book_test {

int RunBook(const BOOK_FOLDER& folder, const std::function<void(HeadlessHost&)>& script) {
  return headless::RunIsolated([&] {
    // Done in the child, so the test process keeps its own current directory.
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
    // The two closing steps queued above may remain; a third would be the script's.
    EXPECT_LE(host.steps_left(), 2u) << "the program ended before the script did";
  });
}

void LeaveIntroByEnter(HeadlessHost& host) {
  host.then([&host] { host.key(VK_RETURN); });
}

int ScreenDiffersFromBitmap(const HeadlessHost& host, LPCSTR name, int x, int y, int width,
                            int height, int srcX, int srcY) {
  HBITMAP bitmap = LoadBitmapA(nullptr, name);
  // A bitmap that fails to load counts as wholly different, so a check for 0 fails.
  if (bitmap == nullptr) return width * height;
  HDC hdc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(hdc, bitmap);
  int differing = 0;
  for (int j = 0; j < height; ++j) {
    for (int i = 0; i < width; ++i) {
      // GetPixel gives red in the low byte, hence the conversion; the masks ignore the top byte.
      const std::uint32_t want = core::PixelFromColorref(GetPixel(hdc, srcX + i, srcY + j));
      if ((host.pixel(x + i, y + j) & 0xFFFFFF) != (want & 0xFFFFFF)) ++differing;
    }
  }
  SelectObject(hdc, previous);
  DeleteDC(hdc);
  DeleteObject(bitmap);
  return differing;
}

std::vector<int> SoundsPlayed() {
  std::vector<int> ids;
  for (const audio::SoundRequest& request : audio::SoundLog()) {
    int id = 0;
    for (int candidate = 1; candidate <= 39 && request.image != nullptr; ++candidate) {
      HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCE(WORD(candidate)), "WAVE");
      // Sounds are matched by the address of their resource data, not by content.
      if (LockResource(LoadResource(nullptr, resource)) == request.image) id = candidate;
    }
    ids.push_back(id);
  }
  return ids;
}

int ShownIndex(const HeadlessHost& host, int x, int y) {
  // The page starts at screen (70, 70): page pixel (200, 200) is read at (270, 270).
  return IndexOfFixtureColour(host.pixel(70 + x, 70 + y));
}

}  // namespace book_test
