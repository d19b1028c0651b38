/*
 * Works out a wood texture pixel by pixel from a hash of whole-number grid points. Painting a
 * rectangle asks for one colour per pixel, and that colour layers noise of several scales, each
 * blended from the hashed corners of a grid cell. Nothing is stored between calls, so the same
 * point, grain and seed give the same colour, and neighbouring rectangles join without a seam.
 */
#include "tools/artgen/wood.h"

#include <cmath>

namespace artgen {
namespace {

double hash(int x, int y, int seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xFFFFFF) / double(0xFFFFFF);
}

double smooth(double t) {
  return t * t * (3 - 2 * t);
}

}  // namespace

double valueNoise(double x, double y, int seed) {
  // floor() rather than a plain cast keeps the cells even below zero: -0.5 falls in cell -1 with
  // fraction 0.5.
  int xi = int(std::floor(x)), yi = int(std::floor(y));
  double fx = smooth(x - xi), fy = smooth(y - yi);
  double a = hash(xi, yi, seed), b = hash(xi + 1, yi, seed);
  double c = hash(xi, yi + 1, seed), d = hash(xi + 1, yi + 1, seed);
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

double fbm(double x, double y, int seed) {
  double sum = 0, amp = 0.5, norm = 0;
  for (int i = 0; i < 4; ++i) {
    sum += amp * valueNoise(x, y, seed + i * 17);
    norm += amp;
    x *= 2.03;
    y *= 2.03;
    amp *= 0.5;
  }
  // The four weights add up to 0.9375, so dividing restores the full 0..1 range.
  return sum / norm;
}

Rgb woodAt(double x, double y, Grain grain, int seed) {
  double along = grain == Grain::Horizontal ? x : y;
  double across = grain == Grain::Horizontal ? y : x;
  // Growth rings: bands across the board, bent by slow noise so they wander like real grain.
  double bend = fbm(along * 0.004, across * 0.012, seed) * 30 +
                fbm(along * 0.02, across * 0.04, seed + 5) * 3;
  double t = (across + bend) / 13.0;
  double ring = t - std::floor(t);
  // The eighth power narrows each ring to a thin dark line: the sine term is 1 at ring 0.5 but
  // only 0.0625 at 0.25.
  double band =
      std::pow(std::sin(ring * M_PI), 8.0) * (0.6 + 0.4 * valueNoise(along * 0.01, t, seed + 7));
  double streak = valueNoise(along * 0.08, across * 1.3, seed + 9);
  const Rgb light = rgb255(232, 184, 122);
  const Rgb dark = rgb255(190, 128, 70);
  Rgb c = mix(light, dark, 0.55 * band + 0.25 * streak);
  double plank = fbm(along * 0.002, across * 0.01, seed + 3);
  return shade(c, 0.93 + 0.12 * plank);
}

void paintWood(Canvas& canvas, int x0, int y0, int w, int h, Grain grain, int seed) {
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      Rgb c = woodAt(x, y, grain, seed);
      canvas.setPixel(x, y,
                      0xFF000000u | uint32_t(c.r * 255 + 0.5) << 16 |
                          uint32_t(c.g * 255 + 0.5) << 8 | uint32_t(c.b * 255 + 0.5));
    }
}

}  // namespace artgen
