// Every run of text the drawing calls put on a surface (TextOutA, DrawTextA's lines, the
// controls' and message boxes' words), handed to one watcher as it is drawn, with the box it was
// drawn into and the pixels its glyphs cover: the check that every word on screen came from the
// program's catalogue, and the check that no text is cut or outside its box, read them. Test use
// only; the watcher runs on the drawing thread.
#pragma once

#include <string_view>

#include "platform/core/geometry.h"

namespace platform::gdi {

struct DrawnText {
  std::u32string_view run;  // code points, in the order they are read
  bool boxed = false;       // drawn by DrawText into a box it is clipped to
  core::IRect box;          // that box, in the surface's pixels
  core::IRect ink;          // the pixels the glyphs cover before any clipping (empty: none)
};

using TextRunWatcher = void (*)(const DrawnText& text);

// Installs `watcher` (null: nobody watches).
void WatchTextRuns(TextRunWatcher watcher);

// Makes every text the text calls measure and draw `percent` longer (0: as given), each word
// growing by accented letters at its end, as a longer language would: the check that every text
// fits runs the program's own texts this way before a long language exists.
void LengthenTexts(int percent);

}  // namespace platform::gdi
