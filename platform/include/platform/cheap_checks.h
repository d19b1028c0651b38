// What GetTickCount and a PeekMessageA with nothing waiting read without a call: the fill makes
// both once per pixel, so they are a few memory reads here, inline, and the work is done by the
// platform only when these words say they cannot answer. Not for use by the program itself.
#pragma once

#include <atomic>
#include <cstdint>

namespace platform::detail {

// The tick count shared by every thread: the number of the current 1/64 s tick of the real
// clock, moved by a keeper thread at every boundary while somebody reads it. kNoSharedTick
// while it is not kept (a replaced clock, a forked child, nobody read it for a whole tick): a
// read then asks the clock, which also starts the keeper again.
inline constexpr std::uint64_t kNoSharedTick = ~std::uint64_t{0};
struct alignas(64) SHARED_TICK {
  std::atomic<std::uint64_t> tick{kNoSharedTick};
  std::atomic<bool> read{false};  // somebody read it since the keeper last looked
};
extern SHARED_TICK g_sharedTick;
// Reads of the shared tick by this thread. Every 64th goes to the clock itself, so that a
// machine too busy to run the keeper on time cannot hold the count back for long.
extern constinit thread_local std::uint32_t t_sharedTickReads;
// The tick from the clock in force, for when the shared one cannot answer (core/clock.cpp).
std::uint64_t ReadTickFromClock();

// The shared tick, when it can answer for this read.
inline bool ReadSharedTick(std::uint64_t* tick) {
  const std::uint64_t shared = g_sharedTick.tick.load(std::memory_order_acquire);
  if (shared == kNoSharedTick || (++t_sharedTickReads & 63) == 0) return false;
  // Written once a tick at most, so the keeper's line stays shared between readers.
  if (!g_sharedTick.read.load(std::memory_order_relaxed))
    g_sharedTick.read.store(true, std::memory_order_relaxed);
  *tick = shared;
  return true;
}

// The number of the current 1/64 s tick of the clock in force.
inline std::uint64_t ReadTick() {
  std::uint64_t tick;
  if (ReadSharedTick(&tick)) return tick;
  return ReadTickFromClock();
}

// "Nothing waits for the user-interface thread before shared tick N": set by a message check
// that found nothing at all waiting (never past the end of its tick, when the host must be
// asked for input again), and set to 0 by everything that may make something wait: a post
// from any thread, input, a paint needed, a dirty screen, the quit message, a timer changed,
// the clock replaced: each is held in a core::Awaited, whose every change does it
// (core/quiet.h).
extern std::atomic<std::uint64_t> g_quietBefore;

// Whether a PeekMessageA now would find nothing, known without looking at the queue. False
// means only "look".
inline bool NothingCanWait() {
  std::uint64_t tick;
  return ReadSharedTick(&tick) && tick < g_quietBefore.load(std::memory_order_acquire);
}

}  // namespace platform::detail
