// Procedural textures: value noise and the warm wood the frame and panels are made of.
#pragma once

#include "tools/artgen/canvas.h"

namespace artgen {

double valueNoise(double x, double y, int seed);
double fbm(double x, double y, int seed);  // 0..1, four octaves

enum class Grain { Horizontal, Vertical };
// The wood colour at a point; the grain runs along x for Horizontal.
Rgb woodAt(double x, double y, Grain grain, int seed);
// Fills a rectangle of the canvas with wood.
void paintWood(Canvas& canvas, int x, int y, int w, int h, Grain grain, int seed);

}  // namespace artgen
