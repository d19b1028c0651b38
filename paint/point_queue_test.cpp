#include "paint/point_queue.h"

#include <gtest/gtest.h>

#include <deque>
#include <utility>
#include <vector>

TEST(PointQueue, KeepsFirstInFirstOutOrderAcrossPoolBlocks) {
  PointQueue queue;
  std::deque<std::pair<int, int>> reference;
  // Interleave appends and removals so nodes are recycled and the pool still has to grow.
  for (int i = 0; i < 20000; ++i) {
    ASSERT_EQ(queue.Append(i, -i), 1);
    reference.emplace_back(i, -i);
    if (i % 3 == 0) {
      std::int32_t x = 0, y = 0;
      ASSERT_EQ(queue.First(&x, &y), 1);
      EXPECT_EQ(std::make_pair(int(x), int(y)), reference.front());
      queue.RemoveFirst();
      reference.pop_front();
    }
  }
  while (!reference.empty()) {
    std::int32_t x = 0, y = 0;
    ASSERT_EQ(queue.First(&x, &y), 1);
    ASSERT_EQ(std::make_pair(int(x), int(y)), reference.front());
    queue.RemoveFirst();
    reference.pop_front();
  }
  EXPECT_TRUE(queue.IsEmpty());
}

TEST(PointQueue, EmptyQueueOperationsDoNothing) {
  PointQueue queue;
  std::int32_t x = 7, y = 8;
  EXPECT_EQ(queue.First(&x, &y), 0);
  EXPECT_EQ(x, 7);
  queue.RemoveFirst();
  queue.Empty();
  EXPECT_TRUE(queue.IsEmpty());
  ASSERT_EQ(queue.Append(1, 2), 1);
  queue.Append(3, 4);
  queue.Empty();
  EXPECT_TRUE(queue.IsEmpty());
  EXPECT_EQ(queue.First(&x, &y), 0);
  // After emptying, the queue works again from scratch.
  queue.Append(5, 6);
  ASSERT_EQ(queue.First(&x, &y), 1);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 6);
}

TEST(PointQueue, RecyclesRoomWhenThePoolCannotGrow) {
  PointQueue queue(1);  // one block only
  int taken = 0;
  while (queue.Append(taken, 0) == 1) ++taken;
  ASSERT_GT(taken, 1000);
  // A failed append leaves the queue as it was.
  std::int32_t x = -1, y = -1;
  ASSERT_EQ(queue.First(&x, &y), 1);
  EXPECT_EQ(x, 0);
  // Half the points removed: their room comes back (all but a part-used chunk's worth), and
  // the queue still hands out every point in order.
  for (int i = 0; i < taken / 2; ++i) queue.RemoveFirst();
  int more = 0;
  while (queue.Append(taken + more, 0) == 1) ++more;
  EXPECT_GE(more, taken / 2 - 256);
  EXPECT_LE(more, taken / 2);
  for (int expected = taken / 2; expected < taken + more; ++expected) {
    ASSERT_EQ(queue.First(&x, &y), 1);
    ASSERT_EQ(x, expected);
    queue.RemoveFirst();
  }
  EXPECT_TRUE(queue.IsEmpty());
  // Emptied, the whole block is free again.
  int again = 0;
  while (queue.Append(again, 0) == 1) ++again;
  EXPECT_EQ(again, taken);
}

TEST(PointQueue, WithNoBlockAtAllEveryAppendFails) {
  PointQueue queue(0);
  EXPECT_EQ(queue.Append(1, 1), 0);
  EXPECT_TRUE(queue.IsEmpty());
}

// Drain against a plain deque: every point in order, those appended on the way included, across
// many chunks; a step that says stop leaves the queue empty.
TEST(PointQueue, DrainTakesThePointsInOrderWithThoseAppendedOnTheWay) {
  for (const int stopAt : {-1, 5000}) {
    PointQueue queue;
    std::deque<int> reference;
    for (int i = 0; i < 3; ++i) {
      queue.Append(i, 0);
      reference.push_back(i);
    }
    std::vector<int> seen, expected;
    int next = 3;
    queue.Drain([&](PointQueue::POINT p, auto& append) {
      const int x = p.x();
      EXPECT_EQ(p.y(), 0);
      seen.push_back(x);
      // Two more for some points, none for others, until 20000 have been queued.
      for (int k = 0; k < (x % 3 == 0 ? 2 : x % 3 == 1 ? 1 : 0) && next < 20000; ++k) {
        EXPECT_EQ(append(next, 0), 1);
        ++next;
      }
      return x != stopAt;
    });
    for (int x = 0; x < next; ++x) {
      expected.push_back(x);
      if (x == stopAt) break;
    }
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(queue.IsEmpty());
  }
}

// The writing end as the spread uses it: while there is room for n points, n points put
// without a test; otherwise the appending call, which moves on to a new chunk. Against a plain
// deque, across many chunks.
TEST(PointQueue, PointsPutWhileThereIsRoomComeOutInOrderWithTheAppendedOnes) {
  PointQueue queue;
  std::deque<int> reference;
  queue.Append(0, 0);
  reference.push_back(0);
  int next = 1;
  std::vector<int> seen;
  queue.Drain([&](PointQueue::POINT p, PointQueue::TAIL& tail) {
    seen.push_back(p.x());
    EXPECT_EQ(p.y(), -p.x());
    const int more = 1 + p.x() % 3;  // 1 to 3 points queued behind this one
    const bool room = tail.Room() >= more;
    for (int k = 0; k < more && next < 30000; ++k, ++next) {
      if (room) {
        tail.Put(PointQueue::POINT(next, -next));
      } else {
        EXPECT_EQ(tail(next, -next), 1);
      }
      reference.push_back(next);
    }
    return true;
  });
  EXPECT_EQ(seen, std::vector<int>(reference.begin(), reference.end()));
  EXPECT_TRUE(queue.IsEmpty());
}

// A neighbour of a point is one addition away, both ways on both axes, as long as neither
// coordinate becomes negative.
TEST(PointQueue, APointMovedByOneIsItsNeighbour) {
  struct Case {
    int x, y, dx, dy;
  };
  for (const Case& c : {Case{1, 1, -1, 0}, Case{1, 1, 0, -1}, Case{0, 0, 1, 0}, Case{0, 0, 0, 1},
                        Case{659, 459, 1, 1}, Case{70000, 1, -1, -1}}) {
    const PointQueue::POINT moved = PointQueue::POINT(c.x, c.y).Moved(c.dx, c.dy);
    EXPECT_EQ(moved.x(), c.x + c.dx);
    EXPECT_EQ(moved.y(), c.y + c.dy);
  }
  const PointQueue::POINT negative(-5, -7);  // the queue keeps any point, negative ones too
  EXPECT_EQ(negative.x(), -5);
  EXPECT_EQ(negative.y(), -7);
}
