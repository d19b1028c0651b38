#include <gtest/gtest.h>

#include <cstring>

#include "platform/kernel.h"

using namespace platform;

// Under the sanitizers a request the heap cannot meet must fail as it does in a normal build
// instead of stopping the test.
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1";
}
extern "C" const char* __tsan_default_options() {
  return "allocator_may_return_null=1";
}

namespace {

TEST(GlobalMemory, FixedAndMoveableHandlesRoundTrip) {
  const int live = GlobalLiveBlockCount();
  HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 100);
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(GlobalLock(fixed), fixed);  // a fixed block's handle is its address
  EXPECT_EQ(GlobalHandle(fixed), fixed);
  EXPECT_FALSE(GlobalUnlock(fixed));

  HGLOBAL moveable = GlobalAlloc(GHND, 303600);
  ASSERT_NE(moveable, nullptr);
  auto* p = static_cast<BYTE*>(GlobalLock(moveable));
  ASSERT_NE(p, nullptr);
  EXPECT_NE(static_cast<void*>(p), moveable);
  EXPECT_EQ(GlobalHandle(p), moveable);
  EXPECT_EQ(GlobalLock(moveable), p);   // second lock, same bytes
  EXPECT_TRUE(GlobalUnlock(moveable));  // still locked once
  EXPECT_FALSE(GlobalUnlock(moveable));
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_FALSE(GlobalUnlock(moveable));  // not locked any more
  EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);
  EXPECT_EQ(GlobalLiveBlockCount(), live + 2);

  EXPECT_EQ(GlobalFree(moveable), nullptr);
  EXPECT_EQ(GlobalFree(fixed), nullptr);
  EXPECT_EQ(GlobalLiveBlockCount(), live);
  // Freed or foreign handles are refused, not freed twice.
  EXPECT_EQ(GlobalFree(moveable), moveable);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  int local = 0;
  EXPECT_EQ(GlobalLock(&local), nullptr);
  EXPECT_EQ(GlobalHandle(&local), nullptr);
  EXPECT_EQ(GlobalFree(nullptr), nullptr);
}

TEST(GlobalMemory, ZeroInitFillsEveryByte) {
  // Dirty the heap first so that a fresh block would likely show old bytes without the flag.
  for (int round = 0; round < 4; ++round) {
    HGLOBAL dirty = GlobalAlloc(GMEM_FIXED, 4096);
    ASSERT_NE(dirty, nullptr);
    std::memset(dirty, 0xA5, 4096);
    GlobalFree(dirty);
    HGLOBAL clean = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, 4096);
    ASSERT_NE(clean, nullptr);
    const auto* b = static_cast<const BYTE*>(clean);
    for (int i = 0; i < 4096; ++i) ASSERT_EQ(b[i], 0) << i;
    GlobalFree(clean);
  }
}

TEST(GlobalMemory, FailHookFailsExactlyTheNextN) {
  const int live = GlobalLiveBlockCount();
  GlobalFailNextAllocations(2);
  SetLastError(0);
  EXPECT_EQ(GlobalAlloc(GHND, 10), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(GlobalAlloc(GMEM_FIXED, 10), nullptr);
  HGLOBAL third = GlobalAlloc(GMEM_FIXED, 10);
  EXPECT_NE(third, nullptr);
  GlobalFree(third);

  GlobalFailNextAllocations(5);
  GlobalFailNextAllocations(0);  // cancels what is left
  HGLOBAL ok = GlobalAlloc(GMEM_MOVEABLE, 10);
  EXPECT_NE(ok, nullptr);
  GlobalFree(ok);
  EXPECT_EQ(GlobalLiveBlockCount(), live);

  // A request the heap cannot meet fails cleanly too.
  EXPECT_EQ(GlobalAlloc(GMEM_FIXED, static_cast<std::size_t>(-1) / 2), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
}

}  // namespace
