/*
 * Moves chunks between the queue's list and the free list when the queue starts, empties or runs
 * short. Blocks own that memory, and only the destructor deletes them.
 */
#include "paint/point_queue.h"

#include <new>

namespace {
// 16 chunks of 256 points: the moving front of a whole-page spread (a few thousand points)
// fits in one block.
constexpr std::size_t kChunksPerBlock = 16;
}  // namespace

struct PointQueue::BLOCK {
  BLOCK* next;
  CHUNK chunks[kChunksPerBlock];
};

PointQueue::PointQueue(std::size_t maxBlocks) : m_maxBlocks(maxBlocks) {}

PointQueue::~PointQueue() {
  Empty();
  while (m_blocks != nullptr) {
    BLOCK* next = m_blocks->next;
    delete m_blocks;
    m_blocks = next;
  }
}

void PointQueue::Empty() {
  while (m_first != m_last) NextReadChunk(m_first, m_read, m_readEnd);
  m_read = m_write;
  Release();
}

void PointQueue::Release() {
  // Returns m_first alone, so the list must already be down to one chunk; further ones would be
  // lost to the free list.
  if (m_first != nullptr) GiveChunk(m_first);
  m_first = m_last = nullptr;
  m_read = m_readEnd = m_write = m_writeEnd = nullptr;
}

int PointQueue::AppendToEmpty(std::int32_t x, std::int32_t y) {
  CHUNK* chunk = TakeChunk();
  // Leaves before any cursor changes, so the queue stays empty.
  if (chunk == nullptr) return 0;
  m_first = m_last = chunk;
  m_read = m_write = chunk->points;
  m_readEnd = m_writeEnd = chunk->points + kChunkPoints;
  *m_write++ = POINT(x, y);
  return 1;
}

int PointQueue::GrowPool() {
  if (m_blockCount >= m_maxBlocks) return 0;
  BLOCK* block = new (std::nothrow) BLOCK;
  if (block == nullptr) return 0;
  block->next = m_blocks;
  m_blocks = block;
  ++m_blockCount;
  // Pushed from 15 down to 0, so TakeChunk hands out chunks[0] first, then ascending memory.
  for (std::size_t i = kChunksPerBlock; i-- > 0;) GiveChunk(&block->chunks[i]);
  return 1;
}
