// The first-in first-out queue of points behind the fill and the clear.
//
// A singly linked list of chunks of points, first and last chunk, with a read position in the
// first and a write position in the last. Chunks come from a pool owned by the queue that grows
// in blocks and takes emptied chunks back, so a spread over a whole page allocates a block or
// two instead of one node per pixel, and taking or adding a point touches two words of memory
// next to the last ones touched. The pool, and every point still queued, is released with the
// queue, so a queue local to a call is emptied on every way out of it.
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

  // Appends (x, y) behind the last point. Returns 1, or 0 when no room could be had (the
  // queue is then unchanged).
  int Append(std::int32_t x, std::int32_t y) {
    return AppendAt(m_first, m_last, m_read, m_write, x, y);
  }
  // The first point, left in the queue. Returns 0 (and leaves x, y alone) when empty.
  int First(std::int32_t* x, std::int32_t* y) const {
    if (m_first == nullptr) return 0;
    *x = m_first->points[m_read].x;
    *y = m_first->points[m_read].y;
    return 1;
  }
  // Removes the first point; nothing when empty. An emptied chunk goes back to the pool.
  void RemoveFirst() {
    if (m_first != nullptr) RemoveFirstAt(m_first, m_last, m_read, m_write);
  }
  // Removes every point.
  void Empty() {
    while (m_first != nullptr) RemoveFirst();
  }
  bool IsEmpty() const { return m_first == nullptr; }

  // Takes the points first to last: step(x, y, append) looks at each while it is first in
  // the queue, and it is removed after; append(x, y) is Append, and the points it queues are
  // taken in their turn. Ends when the queue is empty, or, when step returns false, with the
  // queue emptied. The same as First, Append and RemoveFirst in a loop, with the ends of the
  // list held in registers: a spread over a page makes some 300,000 rounds of it.
  template <typename STEP>
  void Drain(STEP&& step) {
    CHUNK* first = m_first;
    CHUNK* last = m_last;
    int read = m_read;
    int write = m_write;
    auto append = [&](std::int32_t x, std::int32_t y) {
      return AppendAt(first, last, read, write, x, y);
    };
    bool more = true;
    while (first != nullptr && more) {
      const POINT_XY p = first->points[read];
      more = step(p.x, p.y, append);
      RemoveFirstAt(first, last, read, write);
    }
    m_first = first;
    m_last = last;
    m_read = read;
    m_write = write;
    if (!more) Empty();
  }

 private:
  static constexpr int kChunkPoints = 256;
  struct POINT_XY {
    std::int32_t x;
    std::int32_t y;
  };
  struct CHUNK {
    CHUNK* next;
    POINT_XY points[kChunkPoints];
  };
  struct BLOCK;

  int AppendAt(CHUNK*& first, CHUNK*& last, int& read, int& write, std::int32_t x, std::int32_t y) {
    if (last == nullptr || write == kChunkPoints) {
      CHUNK* chunk = TakeChunk();
      if (chunk == nullptr) return 0;
      if (last == nullptr) {
        first = chunk;
        read = 0;
      } else {
        last->next = chunk;
      }
      last = chunk;
      write = 0;
    }
    last->points[write] = {x, y};
    ++write;
    return 1;
  }
  void RemoveFirstAt(CHUNK*& first, CHUNK*& last, int& read, int& write) {
    ++read;
    if (first == last && read == write) {  // the last point: the queue is empty
      GiveChunk(first);
      first = last = nullptr;
      read = write = 0;
    } else if (read == kChunkPoints) {
      CHUNK* done = first;
      first = first->next;
      read = 0;
      GiveChunk(done);
    }
  }
  CHUNK* TakeChunk() {
    if (m_free == nullptr && !GrowPool()) return nullptr;
    CHUNK* chunk = m_free;
    m_free = chunk->next;
    chunk->next = nullptr;
    return chunk;
  }
  void GiveChunk(CHUNK* chunk) {
    chunk->next = m_free;
    m_free = chunk;
  }
  // Adds one block of chunks to the free list; 0 when the bound is reached or memory is short.
  int GrowPool();

  CHUNK* m_first = nullptr;
  CHUNK* m_last = nullptr;
  int m_read = 0;             // the first point in m_first
  int m_write = 0;            // where the next point goes in m_last
  CHUNK* m_free = nullptr;    // emptied chunks, ready to be reused
  BLOCK* m_blocks = nullptr;  // every block the pool owns
  std::size_t m_blockCount = 0;
  std::size_t m_maxBlocks;
};
