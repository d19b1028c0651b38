// Undo and redo of the page image: twenty steps per page, the oldest dropped first, redo gone
// after a new change, the clean mark restored with the picture, exactly what whole pictures
// would give back while only the changed pixels are kept, all pages within one budget, and
// memory given back without a word when it runs short.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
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
    FinishPageStep();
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

// A change never finished before another page came (the book always finishes it; a caller
// that forgot): what it did cannot be told any more, so its page's steps are forgotten rather
// than one that gives back a wrong picture.
TEST_F(PageUndo, AStepLeftOpenAcrossAPageTurnIsForgottenWithItsPage) {
  Change(kPage, 1);
  ASSERT_EQ(RememberPageStep(kPage), 1);
  Paint(2, 0);
  Paint(40, 1);  // turned to the other page
  EXPECT_EQ(UndoPageStep(kOtherPage), 0);
  EXPECT_EQ(Shown(), 40);
  Paint(2, 0);  // and back
  EXPECT_EQ(UndoPageStep(kPage), 0);
  EXPECT_EQ(Shown(), 2);
  // Finished on its own page, it is kept.
  ASSERT_EQ(RememberPageStep(kPage), 1);
  Paint(3, 0);
  ASSERT_EQ(UndoPageStep(kPage), 1);
  EXPECT_EQ(Shown(), 2);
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

  // The change is made and its step finds no memory to keep it in: as before, the other pages'
  // steps go first, then the page's own older ones, and without any memory all of them, so
  // that an undo never skips a change.
  Change(kPage, 7);
  Change(kOtherPage, 8);
  Paint(9, 0);
  ASSERT_EQ(RememberPageStep(kPage), 1);
  Paint(10, 0);
  GlobalFailNextAllocations(2);
  FinishPageStep();
  EXPECT_EQ(UndoPageStep(kOtherPage), 0);
  ASSERT_EQ(UndoPageStep(kPage), 1);
  EXPECT_EQ(Shown(), 9);
  EXPECT_EQ(UndoPageStep(kPage), 0);
  ASSERT_EQ(RedoPageStep(kPage), 1);
  ASSERT_EQ(RememberPageStep(kPage), 1);
  Paint(11, 0);
  GlobalFailNextAllocations(3);
  FinishPageStep();
  EXPECT_EQ(UndoPageStep(kPage), 0);
  EXPECT_EQ(Shown(), 11);

  // An undo re-encodes its step with what is shown: without memory for that (even after the
  // other pages' steps went) the undo is refused, the picture stays and the step is kept.
  Change(kPage, 12);
  Change(kOtherPage, 13);
  Paint(12, 0);
  GlobalFailNextAllocations(2);
  EXPECT_EQ(UndoPageStep(kPage), 0);
  EXPECT_EQ(Shown(), 12);
  EXPECT_EQ(UndoPageStep(kOtherPage), 0);  // given up for the undo
  ASSERT_EQ(UndoPageStep(kPage), 1);
  EXPECT_EQ(Shown(), 11);

  // The retrying allocator frees the steps before it troubles the user.
  Change(kPage, 6);
  GlobalFailNextAllocations(1);
  void* block = GAlloc(PAGE_BYTES);
  EXPECT_NE(block, nullptr);
  GFree(block);
  EXPECT_EQ(UndoPageStep(kPage), 0);
  EXPECT_TRUE(host.message_boxes().empty());
}

// A small random source of the test's own, so every run makes the same changes.
struct Lcg {
  std::uint32_t state;
  std::uint32_t Next(std::uint32_t below) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % below;
  }
};

// Changes of the kinds the book makes: an area filled with one colour (a rectangle, a few rows
// of it), a clear that puts back paper and leaves the ink, a few pixels here and there, and
// nothing at all.
void MakeChange(Lcg& random, int kind) {
  switch (kind) {
    case 0: {  // a fill
      const int x = static_cast<int>(random.Next(PAGE_WIDTH - 1)),
                y = static_cast<int>(random.Next(PAGE_HEIGHT - 1));
      const int w = 1 + static_cast<int>(random.Next(static_cast<std::uint32_t>(PAGE_WIDTH - x)));
      const int h = 1 + static_cast<int>(random.Next(static_cast<std::uint32_t>(PAGE_HEIGHT - y)));
      const BYTE colour = static_cast<BYTE>(random.Next(40));
      for (int row = y; row < y + h; ++row) std::memset(lpDib + row * PAGE_WIDTH + x, colour, w);
      break;
    }
    case 1:  // a clear: everything but the ink (0) becomes paper (1)
      for (int i = 0; i < PAGE_BYTES; ++i)
        if (lpDib[i] != 0) lpDib[i] = 1;
      break;
    case 2:
      for (int n = static_cast<int>(random.Next(200)); n > 0; --n)
        lpDib[random.Next(PAGE_BYTES)] = static_cast<BYTE>(random.Next(256));
      break;
    default:
      break;
  }
}

// Every sequence of changes, undos, redos and page turns gives back exactly the pictures and
// clean marks that whole copies of the page taken before each change give back.
TEST_F(PageUndo, GivesBackWhatWholePicturesWould) {
  struct MODEL {
    std::vector<BYTE> shown;
    WORD mark = 1;
    std::vector<std::pair<std::vector<BYTE>, WORD>> undo, redo;
  };
  const char* const pages[] = {"farmset.pw7", "stuffed.pw7", "compgam.pw7"};
  for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    ReleaseUndoSteps();
    Lcg random{seed};
    std::map<std::string, MODEL> model;
    // The ink of a line drawing: rows and columns of 0 over paper.
    for (const char* page : pages) {
      MODEL& m = model[page];
      m.shown.assign(PAGE_BYTES, 1);
      for (int i = 0; i < PAGE_BYTES; ++i)
        if ((i % PAGE_WIDTH) % 37 == 0 || (i / PAGE_WIDTH) % 23 == 0) m.shown[i] = 0;
    }
    std::string current = pages[0];
    std::memcpy(lpDib, model[current].shown.data(), PAGE_BYTES);
    PageHeader.bfReserved1 = model[current].mark;
    for (int op = 0; op < 400; ++op) {
      SCOPED_TRACE(::testing::Message() << "operation " << op);
      MODEL& m = model[current];
      const std::uint32_t what = random.Next(10);
      if (what < 4) {
        ASSERT_EQ(RememberPageStep(current.c_str()), 1);
        m.redo.clear();
        m.undo.emplace_back(m.shown, m.mark);
        if (m.undo.size() > UNDO_STEP_LIMIT) m.undo.erase(m.undo.begin());
        const int kind = static_cast<int>(random.Next(4));
        MakeChange(random, kind);
        PageHeader.bfReserved1 = kind == 1 ? 1 : 0;
        // Most changes are finished as the fill does it; some are left open for the next call.
        if (random.Next(4) != 0) FinishPageStep();
        m.shown.assign(lpDib, lpDib + PAGE_BYTES);
        m.mark = PageHeader.bfReserved1;
      } else if (what < 9) {
        const bool redo = what >= 7;
        auto& from = redo ? m.redo : m.undo;
        auto& to = redo ? m.undo : m.redo;
        const int expected = from.empty() ? 0 : 1;
        EXPECT_EQ(redo ? RedoPageStep(current.c_str()) : UndoPageStep(current.c_str()), expected);
        if (expected) {
          to.emplace_back(m.shown, m.mark);
          m.shown = from.back().first;
          m.mark = from.back().second;
          from.pop_back();
        }
      } else {
        // A page turn: the page leaves as it is and another comes in. A fill or a clear has
        // always ended before (the window takes no input meanwhile).
        FinishPageStep();
        current = pages[random.Next(3)];
        std::memcpy(lpDib, model[current].shown.data(), PAGE_BYTES);
        PageHeader.bfReserved1 = model[current].mark;
      }
      ASSERT_EQ(std::memcmp(lpDib, model[current].shown.data(), PAGE_BYTES), 0);
      ASSERT_EQ(PageHeader.bfReserved1, model[current].mark);
    }
    // Within the budget, nothing was dropped for it: the model holds.
    EXPECT_LT(UndoStepBytes(), UNDO_BYTES_BUDGET);
  }
}

// A fill keeps only what it changed: a square of 100 x 100 pixels is a few hundred bytes, not
// the 303,600 of the page.
TEST_F(PageUndo, AStepKeepsOnlyWhatChanged) {
  ASSERT_EQ(RememberPageStep(kPage), 1);
  for (int row = 100; row < 200; ++row) std::memset(lpDib + row * PAGE_WIDTH + 200, 7, 100);
  FinishPageStep();
  EXPECT_GT(UndoStepBytes(), 0u);
  EXPECT_LT(UndoStepBytes(), 1000u);
  ASSERT_EQ(UndoPageStep(kPage), 1);
  EXPECT_EQ(Shown(), 0);
  EXPECT_LT(UndoStepBytes(), 1000u);  // the square's colour, kept for redo
  ReleaseUndoSteps();
  EXPECT_EQ(UndoStepBytes(), 0u);
}

// All pages' steps stay within the budget; the oldest steps of other pages go first, so the page
// being coloured keeps its twenty.
TEST_F(PageUndo, AllPagesStayWithinTheBudgetTheOldestOfOtherPagesGoingFirst) {
  // Every pixel different from its neighbours and from the picture before: a step of the whole
  // page, some 300 kB, so three pages of twenty steps go past 16 MB.
  auto noise = [](int n) {
    for (int i = 0; i < PAGE_BYTES; ++i) lpDib[i] = static_cast<BYTE>((i * 7 + n * 13) % 251);
  };
  const char* const pages[] = {"farmset.pw7", "stuffed.pw7", "compgam.pw7"};
  for (int p = 0; p < 3; ++p) {
    for (int n = 1; n <= 20; ++n) {
      ASSERT_EQ(RememberPageStep(pages[p]), 1);
      noise(p * 100 + n);
      FinishPageStep();
      ASSERT_LE(UndoStepBytes(), UNDO_BYTES_BUDGET);
    }
  }
  EXPECT_GT(UndoStepBytes(), UNDO_BYTES_BUDGET - 2 * PAGE_BYTES);  // filled up to the budget
  // The last page keeps every step; so does the one before; the first page lost its oldest.
  auto undoable = [&](int p, int lastNoise) {
    noise(lastNoise);
    int steps = 0;
    while (UndoPageStep(pages[p])) {
      ++steps;
      const int expected = p * 100 + 20 - steps;
      if (steps < 20) {
        for (int i = 0; i < PAGE_BYTES; i += 997)
          if (lpDib[i] != static_cast<BYTE>((i * 7 + expected * 13) % 251)) {
            ADD_FAILURE() << "page " << p << " step " << steps << " gave back another picture";
            return steps;
          }
      }
    }
    return steps;
  };
  EXPECT_EQ(undoable(2, 220), 20);
  EXPECT_EQ(undoable(1, 120), 20);
  const int first = undoable(0, 20);
  EXPECT_GT(first, 0);
  EXPECT_LT(first, 20);
}

}  // namespace
