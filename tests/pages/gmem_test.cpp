// The retrying allocator: a handler may have a failed allocation tried again, never from
// inside itself, and page buffers obtained so far are all released when one is refused.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/app.h"
#include "pages/pages.h"
#include "platform/host/headless/host.h"
#include "tests/support/source_line.h"

namespace {

// The assertion box's text for the PW_ASSERT `assertion` of the page image, at its own line.
std::string AssertionText(const std::string& assertion, const std::string& expression) {
  return "at line " + std::to_string(book::SourceLineOf("pages/page_image.cpp", assertion)) +
         " in file pages/page_image.cpp: \"" + expression + "\": OK to continue.";
}

int nHandlerCalls = 0;
int nRetries = 0;
void* pNested = reinterpret_cast<void*>(1);

int CountingHandler(DWORD) {
  ++nHandlerCalls;
  return nRetries-- > 0;
}

int NestingHandler(DWORD) {
  ++nHandlerCalls;
  GlobalFailNextAllocations(1);
  pNested = GAlloc(16);  // fails, and must not call this handler again
  return 0;
}

class Gmem : public ::testing::Test {
 protected:
  void SetUp() override {
    nHandlerCalls = 0;
    before = GlobalLiveBlockCount();
  }
  void TearDown() override {
    GlobalFailNextAllocations(0);
    SetAllocFailHandler(nullptr);
    ReleasePageBuffers();
  }
  platform::headless::HeadlessHost host;  // answers and records the boxes
  int before = 0;
};

TEST_F(Gmem, RetriedAllocationIsZeroFilled) {
  SetAllocFailHandler(CountingHandler);
  nRetries = 1;
  GlobalFailNextAllocations(1);
  auto* block = static_cast<BYTE*>(GAlloc(PAGE_BYTES));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(nHandlerCalls, 1);
  EXPECT_TRUE(std::all_of(block, block + PAGE_BYTES, [](BYTE b) { return b == 0; }));
  GFree(block);
  GFree(nullptr);
  EXPECT_EQ(GlobalLiveBlockCount(), before);
}

// Memory the heap hands back after a free still holds what was written there; the page buffers
// and every other block must come zero-filled all the same.
TEST_F(Gmem, BlocksComeZeroFilledAlsoFromUsedMemory) {
  // Keep large blocks on the heap and the heap from shrinking, so that a freed block is reused
  // rather than handed back to the system, which would zero it.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
  for (DWORD size : {DWORD{16}, DWORD{4000}, DWORD{PAGE_BYTES}}) {
    SCOPED_TRACE(size);
    void* used = std::malloc(size);
    ASSERT_NE(used, nullptr);
    std::memset(used, 0xAB, size);
    std::free(used);
    auto* block = static_cast<BYTE*>(GAlloc(size));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::count(block, block + size, BYTE(0)), static_cast<std::ptrdiff_t>(size))
        << "a block from the allocator is not zero-filled";
    GFree(block);
  }
}

TEST_F(Gmem, HandlerIsNotEnteredTwice) {
  SetAllocFailHandler(NestingHandler);
  GlobalFailNextAllocations(1);
  EXPECT_EQ(GAlloc(16), nullptr);
  EXPECT_EQ(nHandlerCalls, 1);
  EXPECT_EQ(pNested, nullptr);
}

TEST_F(Gmem, RetryPromptAsksTheUser) {
  SetAllocFailHandler(OutOfMemoryRetry);
  host.set_message_box_policy(platform::headless::AnswerInTurn({IDRETRY, IDRETRY, IDCANCEL}));
  GlobalFailNextAllocations(5);
  EXPECT_EQ(GAlloc(16), nullptr);
  const auto boxes = host.message_boxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, "There is not enough memory to play this game.");
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_EQ(boxes[0].type, MB_RETRYCANCEL);
}

TEST_F(Gmem, CancelledBufferEndsStartUpWithTheAssertionBox) {
  SetAllocFailHandler(OutOfMemoryRetry);
  // The retry prompt, then the assertion box.
  host.set_message_box_policy(platform::headless::AnswerInTurn({IDCANCEL, IDOK}));
  GlobalFailNextAllocations(1);
  EXPECT_EQ(AllocPageBuffers(), 0);
  const auto boxes = host.message_boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, AssertionText("PW_ASSERT(lpDib)", "lpDib"));
  EXPECT_EQ(boxes[1].caption, "ASSERTION FAILURE");
  EXPECT_EQ(boxes[1].type, MB_OKCANCEL | MB_ICONSTOP | MB_TASKMODAL);
  EXPECT_EQ(lpDib, nullptr);
  EXPECT_EQ(lpDibClear, nullptr);
  EXPECT_EQ(lpDibPrint, nullptr);
  EXPECT_EQ(GlobalLiveBlockCount(), before);
}

TEST_F(Gmem, CancellingTheSecondBufferReleasesTheFirstToo) {
  SetAllocFailHandler(OutOfMemoryRetry);
  host.set_message_box_policy(platform::headless::AnswerInTurn({IDCANCEL, IDOK}));
  GlobalFailAllocationsAfter(1, 1);  // lpDib is obtained, lpDibClear is refused
  EXPECT_EQ(AllocPageBuffers(), 0);
  const auto boxes = host.message_boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "There is not enough memory to play this game.");
  EXPECT_EQ(boxes[1].text, AssertionText("PW_ASSERT(lpDibClear)", "lpDibClear"));
  EXPECT_EQ(lpDib, nullptr);
  EXPECT_EQ(lpDibClear, nullptr);
  EXPECT_EQ(lpDibPrint, nullptr);
  EXPECT_EQ(GlobalLiveBlockCount(), before);
}

TEST_F(Gmem, OneRetryThenAllBuffers) {
  SetAllocFailHandler(OutOfMemoryRetry);
  host.set_message_box_policy(platform::headless::AnswerInTurn({IDRETRY}));
  GlobalFailNextAllocations(1);
  ASSERT_EQ(AllocPageBuffers(), 1);
  EXPECT_EQ(host.message_boxes().size(), 1u);
  EXPECT_TRUE(std::all_of(lpDib, lpDib + PAGE_BYTES, [](BYTE b) { return b == 0; }));
  EXPECT_EQ(GlobalLiveBlockCount(), before + 3);
  ReleasePageBuffers();
  EXPECT_EQ(GlobalLiveBlockCount(), before);
}

}  // namespace
