#include "paint/point_queue.h"

#include <gtest/gtest.h>

#include <deque>
#include <utility>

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

TEST(PointQueue, RecyclesNodesWhenThePoolCannotGrow) {
  PointQueue queue(1);  // one block only
  int taken = 0;
  while (queue.Append(taken, 0) == 1) ++taken;
  ASSERT_GT(taken, 0);
  // A failed append leaves the queue as it was.
  std::int32_t x = -1, y = -1;
  ASSERT_EQ(queue.First(&x, &y), 1);
  EXPECT_EQ(x, 0);
  // A removed node is taken back: exactly one more point fits, again in order.
  queue.RemoveFirst();
  EXPECT_EQ(queue.Append(taken, 0), 1);
  EXPECT_EQ(queue.Append(taken + 1, 0), 0);
  for (int expected = 1; expected <= taken; ++expected) {
    ASSERT_EQ(queue.First(&x, &y), 1);
    ASSERT_EQ(x, expected);
    queue.RemoveFirst();
  }
  EXPECT_TRUE(queue.IsEmpty());
}

TEST(PointQueue, WithNoBlockAtAllEveryAppendFails) {
  PointQueue queue(0);
  EXPECT_EQ(queue.Append(1, 1), 0);
  EXPECT_TRUE(queue.IsEmpty());
}
