// Where the 800x600 picture lies in a window of any size: scaled by one factor to fit, centred,
// with bars on the two other sides; and the way back from a pointer position in the window to
// the picture's own pixels.
#pragma once

#include <algorithm>

#include "platform/core/geometry.h"

namespace platform::sdl_host {

struct PicturePoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const PicturePoint&, const PicturePoint&) = default;
};

// Smooth scaling takes any size; sharp only whole multiples, so every pixel stays a square.
enum class Scaling { Smooth, Sharp };

// The largest whole multiple of the picture that fits in `areaW` x `areaH`; 0 when not even the
// picture itself does.
inline int WholeMultipleThatFits(int pictureW, int pictureH, int areaW, int areaH) {
  if (pictureW <= 0 || pictureH <= 0 || areaW <= 0 || areaH <= 0) return 0;
  return std::min(areaW / pictureW, areaH / pictureH);
}

// The largest picture of the picture's proportions that fits in `windowW` x `windowH`, centred
// (a window of the picture's size holds it unscaled at 0,0). Sharp: the largest whole multiple
// instead, or the smooth fit when the window is smaller than the picture.
inline core::IRect Letterbox(int pictureW, int pictureH, int windowW, int windowH,
                             Scaling scaling = Scaling::Smooth) {
  if (pictureW <= 0 || pictureH <= 0 || windowW <= 0 || windowH <= 0) return {};
  if (const int k = WholeMultipleThatFits(pictureW, pictureH, windowW, windowH);
      scaling == Scaling::Sharp && k >= 1) {
    const int x = (windowW - k * pictureW) / 2;
    const int y = (windowH - k * pictureH) / 2;
    return {x, y, x + k * pictureW, y + k * pictureH};
  }
  // Compare windowW / pictureW with windowH / pictureH without rounding.
  long long w, h;
  if (static_cast<long long>(windowW) * pictureH <= static_cast<long long>(windowH) * pictureW) {
    w = windowW;
    h = static_cast<long long>(windowW) * pictureH / pictureW;
  } else {
    h = windowH;
    w = static_cast<long long>(windowH) * pictureW / pictureH;
  }
  const int x = static_cast<int>((windowW - w) / 2);
  const int y = static_cast<int>((windowH - h) / 2);
  return {x, y, x + static_cast<int>(w), y + static_cast<int>(h)};
}

// The picture pixel under window position (x, y), clamped to the picture: a click on a bar
// lands on the nearest edge pixel.
inline PicturePoint PictureFromWindow(const core::IRect& picture, int pictureW, int pictureH, int x,
                                      int y) {
  if (picture.empty()) return {0, 0};
  const long long px = (static_cast<long long>(x) - picture.left) * pictureW / picture.width();
  const long long py = (static_cast<long long>(y) - picture.top) * pictureH / picture.height();
  return {static_cast<int>(std::clamp<long long>(px, 0, pictureW - 1)),
          static_cast<int>(std::clamp<long long>(py, 0, pictureH - 1))};
}

}  // namespace platform::sdl_host
