// The command buttons on the frame and the buttons of the dialogs: a rounded, glossy candy
// button with a little drawing beside the place of its word, raised and pressed. The program
// letters the word there (screen/art_words.h names the place). Each button's corners show the
// very background it lies on, so it sits on the wood without a seam.
#include <algorithm>
#include <cmath>

#include "screen/art_words.h"
#include "tools/artgen/art.h"
#include "tools/artgen/bmp_file.h"
#include "tools/artgen/icons.h"

namespace artgen {
namespace {

enum class Look { Raised, Pressed };

struct ButtonSpec {
  const char* up;
  const char* down;
  int x, y, w, h;  // where it lies on its background
  Icon icon;
  Rgb colour;
};

void drawButton(Canvas& out, const Canvas& background, const ButtonSpec& spec, Look look) {
  const int w = spec.w, h = spec.h;
  out.blit(background, spec.x, spec.y, w, h, 0, 0);
  cairo_t* cr = out.cr();
  const bool pressed = look == Look::Pressed;
  const double sink = pressed ? 2 : 0;
  const double radius = std::min(12.0, h / 3.0);
  // Drop shadow on the background, hidden when the button is pushed in.
  if (!pressed) {
    roundedRect(cr, 1.5, 3.5, w - 3, h - 4.5, radius);
    cairo_set_source_rgba(cr, 0.2, 0.1, 0.02, 0.45);
    cairo_fill(cr);
  }
  const double top = 1 + sink, bodyH = h - 5.0;
  roundedRect(cr, 1.5, top + 0.5, w - 3, bodyH, radius);
  Rgb base = pressed ? shade(spec.colour, 0.82) : spec.colour;
  cairo_pattern_t* body = cairo_pattern_create_linear(0, top, 0, top + bodyH);
  Rgb hi = shade(base, 1.28), lo = shade(base, 0.8);
  cairo_pattern_add_color_stop_rgb(body, 0, hi.r, hi.g, hi.b);
  cairo_pattern_add_color_stop_rgb(body, 1, lo.r, lo.g, lo.b);
  cairo_set_source(cr, body);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(body);
  setColour(cr, shade(spec.colour, 0.45));
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  if (pressed) {
    // Pushed in: the upper edge falls into shadow.
    cairo_save(cr);
    roundedRect(cr, 1.5, top + 0.5, w - 3, bodyH, radius);
    cairo_clip(cr);
    roundedRect(cr, 0.5, top - 2.5, w - 1, bodyH, radius);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.28);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_restore(cr);
  } else {
    // Gloss on the upper half.
    roundedRect(cr, 5, top + 3, w - 10, bodyH * 0.38, radius * 0.7);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.32);
    cairo_fill(cr);
  }

  const double cy = top + bodyH / 2;
  const ART_WORDS* words = ButtonWordsOf(spec.up);
  if (!words) {
    // Small buttons: the drawing alone.
    drawIcon(cr, spec.icon, w / 2.0, cy, bodyH * 0.8);
  } else if (words->drawingX == 0) {
    // Narrow buttons: the drawing above the word.
    drawIcon(cr, spec.icon, w / 2.0, top + 13, 17);
  } else {
    drawIcon(cr, spec.icon, words->drawingX, cy, std::min(26.0, h * 0.56));
  }
}

// A button that cannot act now: its raised picture faded towards the wood it lies on, so it
// still reads as the same button but plainly asleep.
void writeGreyed(const Canvas& background, const ButtonSpec& spec, const char* name,
                 const std::string& artDir) {
  Canvas out(spec.w, spec.h);
  ButtonSpec grey = spec;
  const double v = 0.3 * spec.colour.r + 0.59 * spec.colour.g + 0.11 * spec.colour.b;
  grey.colour = Rgb{v, v, v};
  drawButton(out, background, grey, Look::Raised);
  Canvas wood(spec.w, spec.h);
  wood.blit(background, spec.x, spec.y, spec.w, spec.h, 0, 0);
  cairo_t* cr = out.cr();
  cairo_set_source_surface(cr, wood.surface(), 0, 0);
  cairo_paint_with_alpha(cr, 0.45);
  writeBmp(out, artDir + "/bitmaps/" + name + ".bmp", Depth::Rgb24);
}

void writePair(const Canvas& background, const ButtonSpec& spec, Depth depth,
               const std::string& artDir) {
  for (Look look : {Look::Raised, Look::Pressed}) {
    Canvas out(spec.w, spec.h);
    drawButton(out, background, spec, look);
    writeBmp(out, artDir + "/bitmaps/" + (look == Look::Raised ? spec.up : spec.down) + ".bmp",
             depth);
  }
}

const Rgb kRed = rgb255(236, 84, 72), kBlue = rgb255(66, 146, 232), kGreen = rgb255(82, 186, 82),
          kPurple = rgb255(160, 104, 214), kOrange = rgb255(250, 156, 36),
          kGold = rgb255(240, 176, 40);

}  // namespace

void writeButtons(const Canvas& frame, const Canvas& panel, const Canvas& ending,
                  const std::string& artDir) {
  const ButtonSpec onFrame[] = {
      {"QuitBtn", "QuitBtnDn", 12, 12, 96, 45, Icon::Door, kRed},
      {"PrintBtn", "PrintBtnDn", 318, 12, 79, 45, Icon::Printer, kBlue},
      {"ClearBtn", "ClearBtnDn", 403, 12, 79, 45, Icon::Eraser, kGreen},
      {"InfoBtn", "InfoBtnDn", 692, 12, 96, 45, Icon::Info, kPurple},
      {"UpBtn", "UpBtnDn", 267, 543, 53, 45, Icon::ArrowUp, kOrange},
      {"DownBtn", "DownBtnDn", 480, 543, 53, 45, Icon::ArrowDown, kOrange},
  };
  for (const ButtonSpec& spec : onFrame) writePair(frame, spec, Depth::Rgb24, artDir);
  // Undo and Redo in the frame's top corners, small enough to leave the wood round them.
  const ButtonSpec undoRedo[] = {
      {"UndoBtn", "UndoBtnDn", 12, 59, 45, 24, Icon::TurnBack, kGold},
      {"RedoBtn", "RedoBtnDn", 743, 59, 45, 24, Icon::TurnForward, kGold},
  };
  for (const ButtonSpec& spec : undoRedo) {
    writePair(frame, spec, Depth::Rgb24, artDir);
    writeGreyed(frame, spec, &spec == &undoRedo[0] ? "UndoBtnOff" : "RedoBtnOff", artDir);
  }

  // The intro's OK and the About and Printing Options OK share one place on the panel.
  const ButtonSpec onPanel[] = {
      {"OKButtonUp", "OKButtonDown", 128, 300, 96, 46, Icon::Check, kGreen},
      {"AboutUp", "AboutDown", 78, 70, 208, 46, Icon::Star, kGold},
      {"PrintOptUp", "PrintOptDown", 78, 136, 208, 46, Icon::PrinterCog, kBlue},
      {"DoneBtnUp", "DoneBtnDown", 78, 248, 208, 46, Icon::Check, kGreen},
  };
  for (const ButtonSpec& spec : onPanel) writePair(panel, spec, Depth::Indexed8, artDir);
  writePair(ending, {"QuitBtnUpEnd", "QuitBtnDnEnd", 354, 544, 96, 46, Icon::Door, kRed},
            Depth::Indexed8, artDir);
}

}  // namespace artgen
