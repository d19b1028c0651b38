// Undo and redo of the page image: twenty pictures per page, the oldest dropped first, redo gone
// after a new change, the clean mark restored with the picture, and memory given back without a
// word when it runs short.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "pages/pages.h"
#include "platform/host/headless/host.h"
#include "shell/shell.h"

namespace {

constexpr char kPage[] = "farmset.pw7";
constexpr char kOtherPage[] = "stuffed.pw7";

class PageUndo : public ::testing::Test {
 protected:
  void SetUp() override {
    before = GlobalLiveBlockCount();
    ASSERT_EQ(AllocPageBuffers(), 1);
    PageInfo.bmiHeader.biWidth = PAGE_WIDTH;
    PageInfo.bmiHeader.biHeight = PAGE_HEIGHT;
    Paint(0, 1);
  }
  void TearDown() override {
    GlobalFailNextAllocations(0);
    SetAllocFailHandler(nullptr);
    ReleaseUndoSteps();
    ReleasePageBuffers();
    EXPECT_EQ(GlobalLiveBlockCount(), before) << "an undo step was not given back";
  }

  // Picture n: every byte n, so each one is told apart from the others at a glance.
  static void Paint(int n, WORD cleanMark) {
    std::memset(lpDib, n, PAGE_BYTES);
    PageHeader.bfReserved1 = cleanMark;
  }
  // A change as the fill or the clear makes it: remembered first, then made.
  static void Change(const char* page, int n, WORD cleanMark = 0) {
    ASSERT_EQ(RememberPageStep(page), 1);
    Paint(n, cleanMark);
  }
  static int Shown() {
    for (int i = 1; i < PAGE_BYTES; ++i)
      if (lpDib[i] != lpDib[0]) return -1;  // a mixed picture is never one that was made
    return lpDib[0];
  }

  platform::headless::HeadlessHost host;  // answers and records the boxes
  int before = 0;
};

TEST_F(PageUndo, StepsBackAndForwardWithTheCleanMark) {
  Change(kPage, 1);     // a fill: coloured
  Change(kPage, 2, 1);  // a clear: clean
  Change(kPage, 3);     // another fill

  struct Move {
    int (*call)(const char*);
    int changed;
    int picture;
    WORD cleanMark;
  };
  const Move moves[] = {
      {UndoPageStep, 1, 2, 1}, {UndoPageStep, 1, 1, 0}, {UndoPageStep, 1, 0, 1},
      {UndoPageStep, 0, 0, 1},  // nothing older: the picture stays
      {RedoPageStep, 1, 1, 0}, {RedoPageStep, 1, 2, 1}, {UndoPageStep, 1, 1, 0},
      {RedoPageStep, 1, 2, 1}, {RedoPageStep, 1, 3, 0}, {RedoPageStep, 0, 3, 0},
  };
  for (const Move& move : moves) {
    SCOPED_TRACE(::testing::Message() << "towards picture " << move.picture);
    EXPECT_EQ(move.call(kPage), move.changed);
    EXPECT_EQ(Shown(), move.picture);
    EXPECT_EQ(PageHeader.bfReserved1, move.cleanMark);
  }
}

TEST_F(PageUndo, TheTwentyFirstStepDropsTheOldest) {
  for (int n = 1; n <= 21; ++n) Change(kPage, n);
  for (int n = 20; n >= 1; --n) {
    ASSERT_EQ(UndoPageStep(kPage), 1);
    EXPECT_EQ(Shown(), n);
  }
  // Picture 0, from before the first change, went when the twenty-first was made.
  EXPECT_EQ(UndoPageStep(kPage), 0);
  EXPECT_EQ(Shown(), 1);
  // Twenty pictures per page at most, undo and redo together.
  EXPECT_EQ(GlobalLiveBlockCount(), before + 3 + 20);
}

TEST_F(PageUndo, ANewChangeAfterUndoLeavesNothingToRedo) {
  Change(kPage, 1);
  Change(kPage, 2);
  ASSERT_EQ(UndoPageStep(kPage), 1);
  Change(kPage, 5);
  EXPECT_EQ(RedoPageStep(kPage), 0);
  EXPECT_EQ(Shown(), 5);
  ASSERT_EQ(UndoPageStep(kPage), 1);
  EXPECT_EQ(Shown(), 1);
}

TEST_F(PageUndo, EachPageKeepsItsOwnSteps) {
  Change(kPage, 1);
  Paint(40, 1);  // turned to the other page
  Change(kOtherPage, 41);
  ASSERT_EQ(UndoPageStep(kOtherPage), 1);
  EXPECT_EQ(Shown(), 40);
  EXPECT_EQ(UndoPageStep(kOtherPage), 0);
  Paint(1, 0);  // and back
  ASSERT_EQ(UndoPageStep(kPage), 1);
  EXPECT_EQ(Shown(), 0);
  EXPECT_EQ(UndoPageStep("buy_me7.pw7"), 0);  // a page never changed
}

TEST_F(PageUndo, StepsOfAnotherSizeAreNotRestored) {
  Change(kPage, 1);
  PageInfo.bmiHeader.biWidth = PAGE_WIDTH / 2;  // a page of another size was loaded
  EXPECT_EQ(UndoPageStep(kPage), 0);
  EXPECT_EQ(lpDib[0], 1);
  PageInfo.bmiHeader.biWidth = PAGE_WIDTH;
}

TEST_F(PageUndo, ShortMemoryGivesTheStepsBackWithoutABox) {
  SetAllocFailHandler(OutOfMemoryRetry);
  Change(kOtherPage, 1);
  Change(kPage, 2);
  Change(kPage, 3);

  // A new step that finds no memory first takes it from the other pages.
  GlobalFailNextAllocations(1);
  Change(kPage, 4);
  EXPECT_EQ(UndoPageStep(kOtherPage), 0);
  EXPECT_EQ(UndoPageStep(kPage), 1);
  EXPECT_EQ(Shown(), 3);
  ASSERT_EQ(RedoPageStep(kPage), 1);

  // Then from its own page: an undo that skipped the change about to be made would be wrong.
  GlobalFailNextAllocations(2);
  Change(kPage, 5);
  EXPECT_EQ(UndoPageStep(kPage), 1);
  EXPECT_EQ(Shown(), 4);
  EXPECT_EQ(UndoPageStep(kPage), 0);
  ASSERT_EQ(RedoPageStep(kPage), 1);

  // With no memory at all the change is made without a step.
  GlobalFailNextAllocations(3);
  EXPECT_EQ(RememberPageStep(kPage), 0);
  EXPECT_EQ(UndoPageStep(kPage), 0);

  // The retrying allocator frees the steps before it troubles the user.
  Change(kPage, 6);
  GlobalFailNextAllocations(1);
  void* block = GAlloc(PAGE_BYTES);
  EXPECT_NE(block, nullptr);
  GFree(block);
  EXPECT_EQ(UndoPageStep(kPage), 0);
  EXPECT_TRUE(host.message_boxes().empty());
}

}  // namespace
