// Small pictures that stand beside the words on the buttons, so a child who cannot read yet
// still knows each button: all drawn centred on cx, cy and about `size` pixels across.
#pragma once

#include "tools/artgen/canvas.h"

namespace artgen {

enum class Icon {
  Door,
  Printer,
  Eraser,
  Info,
  ArrowUp,
  ArrowDown,
  Check,
  Star,
  PrinterCog,
  Crayon,
  TurnBack,    // a curved arrow going back: undo
  TurnForward  // the same, going forward: redo
};

void drawIcon(cairo_t* cr, Icon icon, double cx, double cy, double size);

// A crayon lying from its tip at (tipX, tipY) towards the angle given (radians), length long.
void drawCrayon(cairo_t* cr, double tipX, double tipY, double angle, double length,
                double thickness, Rgb colour);

// A five-pointed star.
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, double rotation = 0);

}  // namespace artgen
