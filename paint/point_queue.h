// The first-in first-out queue of points behind the fill and the clear.
//
// A singly linked list, first and last node. Nodes come from a pool owned by the queue that
// grows in blocks and takes removed nodes back, so a spread over a whole page allocates a
// handful of blocks instead of one node per pixel. The pool, and every point still queued, is
// released with the queue, so a queue local to a call is emptied on every way out of it.
#pragma once

#include <cstddef>
#include <cstdint>

class PointQueue {
 public:
  // maxBlocks bounds how far the pool may grow (tests use it to make growth fail).
  explicit PointQueue(std::size_t maxBlocks = SIZE_MAX);
  ~PointQueue();
  PointQueue(const PointQueue&) = delete;
  PointQueue& operator=(const PointQueue&) = delete;

  // Appends (x, y) behind the last point. Returns 1, or 0 when no node could be had (the queue
  // is then unchanged).
  int Append(std::int32_t x, std::int32_t y) {
    NODE* node = m_free;
    if (node == nullptr) {
      if (!GrowPool()) return 0;
      node = m_free;
    }
    m_free = node->next;
    node->next = nullptr;
    node->x = x;
    node->y = y;
    if (m_first == nullptr) {
      m_first = node;
    } else {
      m_last->next = node;
    }
    m_last = node;
    return 1;
  }
  // The first point, left in the queue. Returns 0 (and leaves x, y alone) when empty.
  int First(std::int32_t* x, std::int32_t* y) const {
    if (m_first == nullptr) return 0;
    *x = m_first->x;
    *y = m_first->y;
    return 1;
  }
  // Removes the first point; nothing when empty. Its node goes back to the pool.
  void RemoveFirst() {
    NODE* node = m_first;
    if (node == nullptr) return;
    m_first = node->next;
    if (m_first == nullptr) m_last = nullptr;
    node->next = m_free;
    m_free = node;
  }
  // Removes every point.
  void Empty() {
    while (m_first != nullptr) RemoveFirst();
  }
  bool IsEmpty() const { return m_first == nullptr; }

 private:
  struct NODE {
    NODE* next;
    std::int32_t x;
    std::int32_t y;
  };
  struct BLOCK;

  // Adds one block of nodes to the free list; 0 when the bound is reached or memory is short.
  int GrowPool();

  NODE* m_first = nullptr;
  NODE* m_last = nullptr;
  NODE* m_free = nullptr;     // removed nodes, ready to be reused
  BLOCK* m_blocks = nullptr;  // every block the pool owns
  std::size_t m_blockCount = 0;
  std::size_t m_maxBlocks;
};
