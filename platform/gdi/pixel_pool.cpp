#include "platform/gdi/pixel_pool.h"

#include <algorithm>
#include <deque>
#include <new>

namespace platform::gdi {

namespace {

struct Pool {
  std::deque<std::vector<std::uint32_t>> buffers;  // oldest first
  std::size_t pixels = 0;
};

// Never destroyed, like the object tables: bitmaps may be deleted by static destructors.
Pool& pool() {
  static Pool* p = new Pool;
  return *p;
}

}  // namespace

core::Surface NewBlackSurface(int width, int height) {
  const std::size_t count = std::size_t(width) * std::size_t(height);
  core::Surface surface;
  surface.width = width;
  surface.height = height;
  Pool& p = pool();
  // The newest first: its pages are the likeliest still to be in the cache.
  for (auto it = p.buffers.rbegin(); it != p.buffers.rend(); ++it) {
    if (it->size() != count) continue;
    surface.pixels = std::move(*it);
    p.buffers.erase(std::next(it).base());
    p.pixels -= count;
    std::fill(surface.pixels.begin(), surface.pixels.end(), 0u);
    return surface;
  }
  surface.pixels.assign(count, 0u);
  return surface;
}

void KeepPixels(std::vector<std::uint32_t>&& pixels) {
  const std::size_t count = pixels.size();
  if (count < kPooledPixelsMin || count > kPooledPixelsMax) return;
  Pool& p = pool();
  while (!p.buffers.empty() &&
         (p.buffers.size() >= kPooledBuffersMax || p.pixels + count > kPooledPixelsMax)) {
    p.pixels -= p.buffers.front().size();
    p.buffers.pop_front();
  }
  try {
    p.buffers.push_back(std::move(pixels));
    p.pixels += count;
  } catch (const std::bad_alloc&) {
    // Not kept, then: the buffer is freed with its bitmap.
  }
}

std::size_t KeptBuffers() {
  return pool().buffers.size();
}

}  // namespace platform::gdi
