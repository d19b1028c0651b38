// The four dialogs as their design lays them out: for each control its class, style (without
// the WS_CHILD the template adds), text, id, place and size in table units (two pixels each)
// and the font it is shown in. Written out here, apart from the program's own tables, so that
// tests compare the program against the design and not against itself.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace book {

struct DESIGNED_CONTROL {
  const char* className;
  platform::DWORD style;
  const char* text;  // null: wording left to the program; "Paintwick 7...": begins so
  int id;
  int x, y, cx, cy;
  const char* face;  // null: no font of its own
  int height;        // of the font, as CreateFontA takes it
};

struct DESIGNED_DIALOG {
  const char* name;
  int index;
  int cx, cy;
  std::vector<DESIGNED_CONTROL> controls;  // in list order
};

inline constexpr platform::DWORD kOwnerDrawn = platform::WS_VISIBLE | platform::BS_OWNERDRAW;
inline constexpr platform::DWORD kRadio = platform::WS_VISIBLE | platform::BS_RADIOBUTTON;
inline constexpr platform::DWORD kIcon = platform::WS_VISIBLE | platform::SS_ICON;
inline constexpr platform::DWORD kCentred = platform::WS_VISIBLE | platform::SS_CENTER;

// Point sizes 8, 10 and 12 at 96 dots per inch.
inline constexpr int kPt8 = -11;
inline constexpr int kPt10 = -13;
inline constexpr int kPt12 = -16;

inline const std::vector<DESIGNED_DIALOG>& DesignedDialogs() {
  static const std::vector<DESIGNED_DIALOG> dialogs = {
      {"Info",
       0,
       180,
       180,
       {
           {"BUTTON", kOwnerDrawn, "&Done", 1, 39, 124, 104, 23, "arial bold", kPt10},
           {"BUTTON", kOwnerDrawn, "&About", 110, 39, 35, 104, 23, "arial bold", kPt10},
           {"BUTTON", kOwnerDrawn, "&Printing Options", 111, 39, 68, 104, 23, "arial bold", kPt10},
           // The door to the parent's corner: held three seconds; Tab reaches it.
           {"BUTTON", kOwnerDrawn | platform::WS_TABSTOP, "For grown-ups: hold", 115, 39, 156,
            104, 14, "arial bold", kPt10},
       }},
      {"PrintingOptions",
       1,
       180,
       180,
       {
           {"BUTTON", kRadio, "", 112, 39, 53, 105, 12, "arial bold", kPt10},
           {"BUTTON", kRadio, "", 113, 39, 70, 105, 12, "arial bold", kPt10},
           {"BUTTON", kRadio, "", 114, 39, 87, 105, 12, "arial bold", kPt10},
           {"BUTTON", kOwnerDrawn, "&OK", 1, 64, 150, 48, 23, "arial bold", kPt10},
       }},
      {"About",
       2,
       180,
       180,
       {
           {"STATIC", kIcon, "PWKIcon", 2500, 82, 22, 16, 16, nullptr, 0},
           {"STATIC", kCentred, "Paintwick 7", 2501, 0, 48, 180, 9, "arial bold", kPt10},
           {"STATIC", kCentred, "Version 4.22", 2502, 0, 58, 180, 9, "arial", kPt8},
           {"STATIC", kCentred, nullptr, 2503, 0, 77, 180, 9, "arial", kPt8},
           {"STATIC", kCentred, nullptr, 2519, 0, 87, 180, 9, "arial", kPt8},
           {"STATIC", kCentred, nullptr, 2520, 0, 93, 180, 9, "arial", kPt8},
           {"STATIC", kCentred, nullptr, 2521, 0, 99, 180, 9, "arial", kPt8},
           {"STATIC", kCentred, nullptr, 2510, 0, 111, 180, 9, "arial", kPt8},
           {"STATIC", kCentred, nullptr, 2508, 0, 67, 180, 9, "arial", kPt10},
           {"STATIC", kCentred, nullptr, 2509, 0, 125, 180, 9, "arial bold", kPt12},
           {"BUTTON", kOwnerDrawn, "&OK", 1, 64, 150, 48, 23, nullptr, 0},
       }},
      {"Closing",
       3,
       400,
       300,
       {
           {"BUTTON", kOwnerDrawn, "&OK", 1, 177, 272, 48, 23, "arial bold", kPt10},
       }},
  };
  return dialogs;
}

// Whether `text` is what the design gives for `control`.
inline bool TextAsDesigned(const DESIGNED_CONTROL& control, const std::string& text) {
  if (control.text == nullptr) return !text.empty();
  if (control.id == 2501) return text.rfind(control.text, 0) == 0 && text != control.text;
  return text == control.text;
}

}  // namespace book
