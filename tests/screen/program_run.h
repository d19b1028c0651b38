// Test support: the whole program under the headless host in a fixture book folder, and
// readers for what it showed (screen pixels against its own bitmaps, sounds it played).
#pragma once

#include <functional>
#include <vector>

#include "platform/host/headless/host.h"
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

// The WAVE sound ids of the PlaySoundA requests since the log was last cleared, in order;
// 0 for a stop.
std::vector<int> SoundsPlayed();

// The colour index the screen shows at page pixel (x, y) (fixture colour table), or -1.
int ShownIndex(const HeadlessHost& host, int x, int y);

}  // namespace book_test
