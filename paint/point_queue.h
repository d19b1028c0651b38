// The first-in first-out queue of points behind the fill and the clear.
//
// A singly linked list of chunks of points, first and last chunk, with a read cursor in the
// first and a write cursor in the last (pointers to the points themselves). Chunks come from a
// pool owned by the queue that grows in blocks and takes emptied chunks back, so a spread over a
// whole page allocates a block or two instead of one node per pixel, and taking or adding a
// point touches two words of memory next to the last ones touched. The pool, and every point
// still queued, is released with the queue, so a queue local to a call is emptied on every way
// out of it.
#pragma once

#include <cstddef>
#include <cstdint>

class PointQueue {
  struct CHUNK;

 public:
  // A queued point, x and y kept as one word (x in the low 32 bits, y in the high 32 bits), so
  // that a neighbour is one addition away.
  class POINT {
   public:
    POINT() = default;
    POINT(std::int32_t x, std::int32_t y)
        : m_word(std::uint64_t{std::uint32_t(x)} | std::uint64_t{std::uint32_t(y)} << 32) {}
    std::int32_t x() const { return std::int32_t(std::uint32_t(m_word)); }
    std::int32_t y() const { return std::int32_t(std::uint32_t(m_word >> 32)); }
    // (x + dx, y + dy), where neither x + dx nor y + dy is negative.
    POINT Moved(std::int32_t dx, std::int32_t dy) const {
      return POINT(m_word + (std::uint64_t(std::int64_t{dy}) << 32) +
                   std::uint64_t(std::int64_t{dx}));
    }

   private:
    explicit POINT(std::uint64_t word) : m_word(word) {}
    std::uint64_t m_word;
  };

  // maxBlocks bounds how far the pool may grow (tests use it to make growth fail).
  explicit PointQueue(std::size_t maxBlocks = SIZE_MAX);
  ~PointQueue();
  PointQueue(const PointQueue&) = delete;
  PointQueue& operator=(const PointQueue&) = delete;

  // Appends (x, y) behind the last point. Returns 1, or 0 when no room could be had (the
  // queue is then unchanged).
  int Append(std::int32_t x, std::int32_t y) {
    if (m_first == nullptr) return AppendToEmpty(x, y);
    return TAIL{*this, m_last, m_write, m_writeEnd}(x, y);
  }
  // The first point, left in the queue. Returns 0 (and leaves x, y alone) when empty.
  int First(std::int32_t* x, std::int32_t* y) const {
    if (IsEmpty()) return 0;
    *x = m_read->x();
    *y = m_read->y();
    return 1;
  }
  // Removes the first point; nothing when empty. An emptied chunk goes back to the pool.
  void RemoveFirst() {
    if (IsEmpty()) return;
    ++m_read;
    if (m_read == m_write) {
      Release();
    } else if (m_read == m_readEnd) {
      NextReadChunk(m_first, m_read, m_readEnd);
    }
  }
  // Removes every point.
  void Empty();
  bool IsEmpty() const { return m_read == m_write; }

  // The writing end of the queue as Drain hands it to its step. Calling it appends like
  // Append. Room() says how many points the last chunk still takes; while it is at least n,
  // n points may be appended with Put, which tests nothing.
  class TAIL {
   public:
    int operator()(POINT p) {
      if (m_write == m_writeEnd && !NextChunk()) return 0;
      *m_write++ = p;
      return 1;
    }
    int operator()(std::int32_t x, std::int32_t y) { return (*this)(POINT(x, y)); }
    std::ptrdiff_t Room() const { return m_writeEnd - m_write; }
    void Put(POINT p) { *m_write++ = p; }

   private:
    friend class PointQueue;
    TAIL(PointQueue& queue, CHUNK*& last, POINT*& write, POINT*& writeEnd)
        : m_queue(queue), m_last(last), m_write(write), m_writeEnd(writeEnd) {}
    bool NextChunk() {
      CHUNK* chunk = m_queue.TakeChunk();
      if (chunk == nullptr) return false;
      m_last->next = chunk;
      m_last = chunk;
      m_write = chunk->points;
      m_writeEnd = chunk->points + kChunkPoints;
      return true;
    }
    PointQueue& m_queue;
    CHUNK*& m_last;
    POINT*& m_write;
    POINT*& m_writeEnd;
  };

  // Takes the points first to last: step(point, tail) looks at each while it is first in the
  // queue, and it is removed after; the points appended through `tail` are taken in their turn.
  // Ends when the queue is empty, or, when step returns false, with the queue emptied. The same
  // as First, Append and RemoveFirst in a loop, with the cursors held in registers: a spread
  // over a page makes some 300,000 rounds of it.
  // Always inlined: the caller's own locals, and the cursors, then stay in registers.
  template <typename STEP>
  __attribute__((always_inline)) void Drain(STEP&& step) {
    CHUNK* first = m_first;
    CHUNK* last = m_last;
    POINT* read = m_read;
    POINT* readEnd = m_readEnd;
    POINT* write = m_write;
    POINT* writeEnd = m_writeEnd;
    TAIL tail{*this, last, write, writeEnd};
    bool more = true;
    // The read cursor never rests at the end of a chunk that has a successor, so the queue is
    // empty exactly when read == write. (At the end of the last chunk, write is there too.)
    while (read != write && more) {
      more = step(*read, tail);
      ++read;
      if (read == readEnd && read != write) NextReadChunk(first, read, readEnd);
    }
    m_first = first;
    m_last = last;
    m_read = read;
    m_readEnd = readEnd;
    m_write = write;
    m_writeEnd = writeEnd;
    if (more) {
      Release();  // the loop ended on an empty queue
    } else {
      Empty();
    }
  }

 private:
  static constexpr int kChunkPoints = 256;
  struct CHUNK {
    CHUNK* next;
    POINT points[kChunkPoints];
  };
  struct BLOCK;

  // The read cursor came to the end of the first chunk, which has a successor: it goes on there
  // and the chunk goes back to the pool.
  void NextReadChunk(CHUNK*& first, POINT*& read, POINT*& readEnd) {
    CHUNK* done = first;
    first = first->next;
    read = first->points;
    readEnd = first->points + kChunkPoints;
    GiveChunk(done);
  }
  int AppendToEmpty(std::int32_t x, std::int32_t y);
  // Gives the one chunk of an empty queue back (if it has one): the queue then holds nothing.
  void Release();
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
  POINT* m_read = nullptr;      // the first point, in m_first
  POINT* m_readEnd = nullptr;   // the end of m_first's points
  POINT* m_write = nullptr;     // where the next point goes, in m_last
  POINT* m_writeEnd = nullptr;  // the end of m_last's points
  CHUNK* m_free = nullptr;      // emptied chunks, ready to be reused
  BLOCK* m_blocks = nullptr;    // every block the pool owns
  std::size_t m_blockCount = 0;
  std::size_t m_maxBlocks;
};
