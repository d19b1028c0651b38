// The words that lie on the artwork: the picture buttons' words, the intro's notice, the closing
// screen's goodbye and the printing options' labels. The pictures (wood, bodies, shading, the
// little drawings) are made by the art generator without a word; the program letters each word
// from the text table into the box named here whenever it draws the picture, so a translation
// takes the same place, shrunk to fit when it is longer. The art generator puts each button's
// drawing beside its box and leaves the frame of the printing options open around its title, so
// both read this one table. Plain numbers only: the art generator knows nothing of the platform.
#pragma once

#include <string_view>

#include "paintwick_version.h"
#include "shell/texts.h"

struct ART_WORD_BOX {
  int left, top, right, bottom;  // in the picture; a pressed button's sinks by kArtWordSink
};

enum ART_LETTERING {
  LETTERS_PLAIN,
  LETTERS_OUTLINED,  // ringed by `edge`, `outline` pixels wide
  LETTERS_BOUNCY,    // each letter in a colour of the rainbow, up and down in turn, ringed twice
};

struct ART_WORDS {
  const char* picture;          // the picture, by resource name (a button's raised one)
  const char* pressed = nullptr;  // a button's pressed picture
  TEXT_ID word = TEXT_NONE;     // a '&' in it marks the dialog button's key and is not drawn
  const char* fill = nullptr;   // what the word's %s stands for
  ART_WORD_BOX box = {};
  int size = 0;  // the letters' height (em) in pixels at most
  bool bold = true;
  bool fromLeft = false;  // from the box's left end; else centred
  ART_LETTERING look = LETTERS_PLAIN;
  unsigned ink = 0xFFFFFF;  // 0xRRGGBB
  unsigned edge = 0;
  int outline = 0;
  double drawingX = 0;  // a button's little drawing, its centre (0: above the word)
};

inline constexpr int kArtWordSink = 2;  // a pressed button's body lies 2 pixels lower

// Each box is where the English word was painted before the program lettered it: its width at
// its size, centred as it was (on a button's body beside its drawing).
inline constexpr ART_WORDS aArtWords[] = {
    {.picture = "QuitBtn", .pressed = "QuitBtnDn", .word = IDS_ART_QUIT, .box = {46, 1, 81, 41},
     .size = 14, .look = LETTERS_OUTLINED, .edge = 0x531D19, .outline = 2, .drawingX = 28.0},
    {.picture = "PrintBtn", .pressed = "PrintBtnDn", .word = IDS_ART_PRINT, .box = {39, 1, 72, 41},
     .size = 12, .look = LETTERS_OUTLINED, .edge = 0x173351, .outline = 2, .drawingX = 20.5},
    {.picture = "ClearBtn", .pressed = "ClearBtnDn", .word = IDS_ART_CLEAR, .box = {39, 1, 71, 41},
     .size = 11, .look = LETTERS_OUTLINED, .edge = 0x1D411D, .outline = 2, .drawingX = 21.0},
    {.picture = "InfoBtn", .pressed = "InfoBtnDn", .word = IDS_ART_INFO, .box = {48, 1, 79, 41},
     .size = 14, .look = LETTERS_OUTLINED, .edge = 0x38244B, .outline = 2, .drawingX = 29.5},
    {.picture = "UpBtn", .pressed = "UpBtnDn", .word = IDS_ART_UP, .box = {3, 24, 50, 40},
     .size = 11, .look = LETTERS_OUTLINED, .edge = 0x58370D, .outline = 1},
    {.picture = "DownBtn", .pressed = "DownBtnDn", .word = IDS_ART_DOWN, .box = {3, 24, 50, 40},
     .size = 11, .look = LETTERS_OUTLINED, .edge = 0x58370D, .outline = 1},
    {.picture = "OKButtonUp", .pressed = "OKButtonDown", .word = IDS_BUTTON_OK,
     .box = {52, 1, 76, 42}, .size = 14, .look = LETTERS_OUTLINED, .edge = 0x1D411D, .outline = 2,
     .drawingX = 33.5},
    {.picture = "AboutUp", .pressed = "AboutDown", .word = IDS_BUTTON_ABOUT,
     .box = {91, 1, 149, 42}, .size = 17, .look = LETTERS_OUTLINED, .edge = 0x543E0E, .outline = 2,
     .drawingX = 72.5},
    {.picture = "PrintOptUp", .pressed = "PrintOptDown", .word = IDS_BUTTON_PRINTING_OPTIONS,
     .box = {41, 1, 198, 42}, .size = 17, .look = LETTERS_OUTLINED, .edge = 0x173351, .outline = 2,
     .drawingX = 23.0},
    {.picture = "DoneBtnUp", .pressed = "DoneBtnDown", .word = IDS_BUTTON_DONE,
     .box = {94, 1, 145, 42}, .size = 17, .look = LETTERS_OUTLINED, .edge = 0x1D411D, .outline = 2,
     .drawingX = 76.0},
    {.picture = "QuitBtnUpEnd", .pressed = "QuitBtnDnEnd", .word = IDS_ART_BYE,
     .box = {45, 1, 82, 42}, .size = 14, .look = LETTERS_OUTLINED, .edge = 0x531D19, .outline = 2,
     .drawingX = 27.0},
    // The intro's notice under its picture.
    {.picture = "CopyRight", .word = IDS_INTRO_VERSION, .fill = PAINTWICK_VERSION, .box = {6, 10, 314, 26},
     .size = 13, .ink = 0x543016},
    {.picture = "CopyRight", .word = IDS_INTRO_NOTICE, .box = {6, 30, 314, 44}, .size = 11,
     .bold = false, .ink = 0x543016},
    // The closing screen's goodbye.
    {.picture = "EndingScrn", .word = IDS_CLOSING_BYE, .box = {150, 120, 650, 260}, .size = 96,
     .look = LETTERS_BOUNCY},
    {.picture = "EndingScrn", .word = IDS_CLOSING_COME_BACK, .box = {66, 266, 734, 314},
     .size = 34, .look = LETTERS_OUTLINED, .ink = 0x4696E6, .edge = 0x543016, .outline = 3},
    // The printing options' group title, in the frame's opening, and the radio buttons' labels.
    {.picture = "PrintOptions", .word = IDS_PRINT_OPTIONS_TITLE, .box = {24, 3, 137, 18},
     .size = 12, .fromLeft = true, .ink = 0x543016},
    {.picture = "PrintOptions", .word = IDS_PRINT_METHOD_DEFAULT, .box = {44, 27, 236, 45},
     .size = 12, .bold = false, .fromLeft = true, .ink = 0x141414},
    {.picture = "PrintOptions", .word = IDS_PRINT_METHOD_ALTERNATE_1, .box = {44, 61, 236, 79},
     .size = 12, .bold = false, .fromLeft = true, .ink = 0x141414},
    {.picture = "PrintOptions", .word = IDS_PRINT_METHOD_ALTERNATE_2, .box = {44, 95, 236, 113},
     .size = 12, .bold = false, .fromLeft = true, .ink = 0x141414},
};

// Whether `words` lie on the picture named `name`, and whether that is a button's pressed one.
constexpr bool LiesOn(const ART_WORDS& words, std::string_view name, bool* pressed = nullptr) {
  const bool isPressed = words.pressed && name == words.pressed;
  if (pressed) *pressed = isPressed;
  return isPressed || name == words.picture;
}

// The entry of `word` on the picture `picture`, or null.
constexpr const ART_WORDS* WordsOn(std::string_view picture, TEXT_ID word) {
  for (const ART_WORDS& words : aArtWords)
    if (words.word == word && picture == words.picture) return &words;
  return nullptr;
}

// The words of the button whose raised picture is `raised`, or null for a button of pictures only.
constexpr const ART_WORDS* ButtonWordsOf(std::string_view raised) {
  for (const ART_WORDS& words : aArtWords)
    if (words.pressed && raised == words.picture) return &words;
  return nullptr;
}
