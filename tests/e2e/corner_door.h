// The parent's corner as the end-to-end tests reach it: its door (Info, the grown-ups' button
// held three seconds, the three numbers shown in words), its rows, and the own pages' screen
// behind its Own pages row, in the book's 800 x 600 picture.
#pragma once

#include <functional>
#include <string>

#include "shell/texts.h"
#include "tests/e2e/x_session.h"

namespace e2e {

// Where things are.
inline constexpr int kInfoX = 692 + 48, kInfoY = 12 + 22;  // the Info button
inline constexpr int kDialogX = 220, kDialogY = 120;       // the Info dialog, centred
inline constexpr int kGrownUpsX = kDialogX + 78 + 104, kGrownUpsY = kDialogY + 312 + 14;
inline constexpr Rgb kCornerCream{255, 243, 208}, kCornerMark{214, 190, 140},
    kCornerInk{77, 41, 15};
// The door's keypad; the corner's rows, and under them the parent's notes ("Nothing went
// wrong." when there are none).
inline constexpr int kPadTop = 360, kPadW = 60, kPadGap = 6,
                     kPadLeft = (800 - (10 * kPadW + 9 * kPadGap)) / 2;
inline constexpr int kRowLeft = 90, kRowTop = 96, kRowH = 26;
inline constexpr int kRowCount = 16, kNotesTop = kRowTop + kRowCount * kRowH + 6 + 20,
                     kNotesW = 620;
enum CornerRow {
  kMusic,
  kMusicVolume,
  kSounds,
  kSoundsVolume,
  kDisplay,
  kScaling,
  kScanning,
  kLanguage,
  kQuit,
  kPrint,
  kPrintsADay,
  kImport,
  kAgeBands,
  kOwnPages,
  kCloseBook,
  kBack
};

// Where the book's picture lies on the screen: 1:1 at the top left, or a whole multiple.
struct View {
  int left = 0, top = 0, scale = 1;
  Image Picture(const XSession& x) const;
  void Click(const XSession& x, int px, int py) const;
};
inline constexpr View kOneToOne;

// Looks until the picture shows what `ready` wants, for `seconds` at most.
bool WaitForPicture(const XSession& x, const View& view, double seconds, Image& picture,
                    const std::function<bool(const Image&)>& ready);

// The Info dialog (the top strip of its background picture: its buttons' words are lettered
// by the program, in the book's language).
bool InfoUp(const Image& s);
bool DoorOrCornerUp(const Image& s);
// The corner's first row plate has its ink edge where the door is bare cream.
bool CornerUp(const Image& s);
bool DoorUp(const Image& s);
// The own pages' screen: its frame's ink edge on the cream, over the opening's colour.
bool OwnPagesUp(const Image& s);
// The row marked in the corner, or -1.
int MarkedRow(const Image& s);

// Words as the book draws them in the corner: on a plate of the door (ink edge, cream face) or
// on the bare cream, drawn here with the same platform, font and words, so that a test reads
// the screen as a parent does, by looking.
Image DrawnWords(const char* words, int w, int h, int fontHeight, bool plate, unsigned format);
// The three numbers the door shows, read off its plates: each plate is the drawn word it
// matches best (a plate that matches none fails the test).
std::string NumbersShown(const Image& s);

// The mouse pressed at (px, py) for `seconds` (as xdotool's sleep takes it), then let go.
void HoldMouse(const XSession& x, int px, int py, const char* seconds);
// Info, the grown-ups' button held with the mouse: the door; false when it did not come.
bool OpenDoorWithMouse(const XSession& x, Image& shot);
// Through the door with the keys alone: i, Tab to the grown-ups' button, Space held, the
// digits; false when the corner did not come.
bool OpenCornerWithKeys(const XSession& x, const View& view);
// Marks the row with the keys (from wherever the mark is) and changes it once with Enter.
void ChangeRowWithKeys(const XSession& x, int row);
// Through the door to the own pages' screen, by the corner's row; false when it did not come.
bool OpenOwnPagesWithKeys(const XSession& x, const View& view);

}  // namespace e2e
