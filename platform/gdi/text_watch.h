// Every run of text the drawing calls put on a surface (TextOutA, DrawTextA's lines, the
// controls' and message boxes' words), handed to one watcher as it is drawn: the check that
// every word on screen came from the program's catalogue reads them. Test use only; the
// watcher runs on the drawing thread.
#pragma once

#include <string_view>

namespace platform::gdi {

using TextRunWatcher = void (*)(std::u32string_view run);  // code points

// Installs `watcher` (null: nobody watches).
void WatchTextRuns(TextRunWatcher watcher);

}  // namespace platform::gdi
