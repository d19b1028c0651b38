// The retrying allocator: a handler may have a failed allocation tried again, never from
// inside itself, and page buffers obtained so far are all released when one is refused.
#include <gtest/gtest.h>

#include "app/app.h"
#include "pages/pages.h"
#include "tests/pages/box_host.h"

namespace {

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
    platform::host::install(&host);
    nHandlerCalls = 0;
    before = GlobalLiveBlockCount();
  }
  void TearDown() override {
    GlobalFailNextAllocations(0);
    SetAllocFailHandler(nullptr);
    ReleasePageBuffers();
  }
  test_host::BoxHost host;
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

TEST_F(Gmem, HandlerIsNotEnteredTwice) {
  SetAllocFailHandler(NestingHandler);
  GlobalFailNextAllocations(1);
  EXPECT_EQ(GAlloc(16), nullptr);
  EXPECT_EQ(nHandlerCalls, 1);
  EXPECT_EQ(pNested, nullptr);
}

TEST_F(Gmem, RetryPromptAsksTheUser) {
  SetAllocFailHandler(OutOfMemoryRetry);
  host.answers = {IDRETRY, IDRETRY, IDCANCEL};
  GlobalFailNextAllocations(5);
  EXPECT_EQ(GAlloc(16), nullptr);
  ASSERT_EQ(host.boxes.size(), 3u);
  EXPECT_EQ(host.boxes[0].text, "There is not enough memory to play this game.");
  EXPECT_EQ(host.boxes[0].caption, "Error");
  EXPECT_EQ(host.boxes[0].type, MB_RETRYCANCEL);
}

TEST_F(Gmem, CancelledBufferEndsStartUpWithTheAssertionBox) {
  SetAllocFailHandler(OutOfMemoryRetry);
  host.answers = {IDCANCEL, IDOK};  // the retry prompt, then the assertion box
  GlobalFailNextAllocations(1);
  EXPECT_EQ(AllocPageBuffers(), 0);
  ASSERT_EQ(host.boxes.size(), 2u);
  EXPECT_EQ(host.boxes[1].text, "at line 20 in file Gmem: \"lpDib\": OK to continue.");
  EXPECT_EQ(host.boxes[1].caption, "ASSERTION FAILURE");
  EXPECT_EQ(host.boxes[1].type, MB_OKCANCEL | MB_ICONSTOP | MB_TASKMODAL);
  EXPECT_EQ(lpDib, nullptr);
  EXPECT_EQ(lpDibClear, nullptr);
  EXPECT_EQ(lpDibPrint, nullptr);
  EXPECT_EQ(GlobalLiveBlockCount(), before);
}

TEST_F(Gmem, OneRetryThenAllBuffers) {
  SetAllocFailHandler(OutOfMemoryRetry);
  host.answers = {IDRETRY};
  GlobalFailNextAllocations(1);
  ASSERT_EQ(AllocPageBuffers(), 1);
  EXPECT_EQ(host.boxes.size(), 1u);
  EXPECT_TRUE(std::all_of(lpDib, lpDib + PAGE_BYTES, [](BYTE b) { return b == 0; }));
  EXPECT_EQ(GlobalLiveBlockCount(), before + 3);
  ReleasePageBuffers();
  EXPECT_EQ(GlobalLiveBlockCount(), before);
}

}  // namespace
