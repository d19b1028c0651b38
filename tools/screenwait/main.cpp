// screenwait X Y PICTURE.ppm SECONDS: looks at the screen's area at X,Y of the picture's size
// every millisecond until it shows the picture (a binary PPM, 8 bits a channel), for at most
// SECONDS. Prints "ready" once connected, then, when seen, the monotonic clock times in
// nanoseconds of the last look that did not see the picture (0 when the first look saw it)
// and of the end of the look that did. Exit status 0 when seen, 1 on time-out, 2 on bad
// arguments or without a display.
//
// One connection, made before the watched program starts, and a small area each look: the
// X server spends a few microseconds a look, so the watching hardly slows what it watches (a
// whole-screen capture by a new process each look would).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

bool ReadPpm(const char* path, Picture& picture) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  if (!(in >> magic >> picture.width >> picture.height >> maxValue) || magic != "P6" ||
      maxValue != 255 || picture.width <= 0 || picture.height <= 0)
    return false;
  in.get();  // the one whitespace before the pixels
  picture.rgb.resize(std::size_t(picture.width) * std::size_t(picture.height) * 3);
  return bool(
      in.read(reinterpret_cast<char*>(picture.rgb.data()), std::streamsize(picture.rgb.size())));
}

std::int64_t NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// The channel of a pixel value under `mask` (8 bits wide, as on a 24-bit screen).
std::uint8_t Channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (!(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return std::uint8_t((pixel >> shift) & 0xFF);
}

bool Shows(Display* display, Window root, int x, int y, const Picture& picture) {
  XImage* image = XGetImage(display, root, x, y, unsigned(picture.width), unsigned(picture.height),
                            AllPlanes, ZPixmap);
  if (!image) return false;
  bool same = true;
  for (int row = 0; same && row < picture.height; ++row)
    for (int col = 0; same && col < picture.width; ++col) {
      const unsigned long pixel = XGetPixel(image, col, row);
      const std::uint8_t* want =
          &picture.rgb[(std::size_t(row) * std::size_t(picture.width) + std::size_t(col)) * 3];
      same = Channel(pixel, image->red_mask) == want[0] &&
             Channel(pixel, image->green_mask) == want[1] &&
             Channel(pixel, image->blue_mask) == want[2];
    }
  XDestroyImage(image);
  return same;
}

}  // namespace

int main(int argc, char** argv) {
  Picture picture;
  if (argc != 5 || !ReadPpm(argv[3], picture)) {
    std::fprintf(stderr, "usage: screenwait X Y PICTURE.ppm SECONDS\n");
    return 2;
  }
  const int x = std::atoi(argv[1]);
  const int y = std::atoi(argv[2]);
  const std::int64_t timeoutNs = std::int64_t(std::atof(argv[4]) * 1e9);
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  const Window root = DefaultRootWindow(display);
  std::printf("ready\n");
  std::fflush(stdout);
  const std::int64_t start = NowNs();
  std::int64_t missed = 0;
  const timespec pause{0, 1'000'000};
  while (NowNs() - start < timeoutNs) {
    const std::int64_t look = NowNs();
    if (Shows(display, root, x, y, picture)) {
      std::printf("%lld %lld\n", static_cast<long long>(missed), static_cast<long long>(NowNs()));
      XCloseDisplay(display);
      return 0;
    }
    missed = look;
    nanosleep(&pause, nullptr);
  }
  XCloseDisplay(display);
  return 1;
}
