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

int PointQueue::GrowPool() {
  if (m_blockCount >= m_maxBlocks) return 0;
  BLOCK* block = new (std::nothrow) BLOCK;
  if (block == nullptr) return 0;
  block->next = m_blocks;
  m_blocks = block;
  ++m_blockCount;
  for (std::size_t i = kChunksPerBlock; i-- > 0;) GiveChunk(&block->chunks[i]);
  return 1;
}
