// Pixel buffers of deleted bitmaps, kept for the next bitmaps of the same size.
//
// Every paint of the colouring screen builds its picture in two full-screen bitmaps and deletes
// them again. Fresh buffers of that size come from the system as new pages, and faulting in
// 1.9 MB of them costs far more than clearing a buffer that is already mapped, so a few freed
// buffers are kept. Small buffers are not kept: the heap hands those out cheaply anyway.
// Belongs to the user-interface thread, as the object tables do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/surface.h"

namespace platform::gdi {

// The pool keeps at most this many buffers, and at most this many pixels in all; when a new one
// would go over, the longest kept go first.
inline constexpr std::size_t kPooledBuffersMax = 4;
inline constexpr std::size_t kPooledPixelsMax = std::size_t(4) * 800 * 600;
// Buffers of fewer pixels are not kept.
inline constexpr std::size_t kPooledPixelsMin = std::size_t(16) * 1024;

// A black surface of width x height (both positive), in a kept buffer when one of that size is
// there. Throws std::bad_alloc as a fresh allocation would.
core::Surface NewBlackSurface(int width, int height);

// Takes the buffer of a surface that is going away.
void KeepPixels(std::vector<std::uint32_t>&& pixels);

// How many buffers are kept now (for tests).
std::size_t KeptBuffers();

}  // namespace platform::gdi
