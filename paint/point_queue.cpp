#include "paint/point_queue.h"

#include <new>

namespace {
// Big enough that the moving front of a whole-page spread (a few thousand points) fits in one
// or two blocks.
constexpr std::size_t kNodesPerBlock = 4096;
}  // namespace

struct PointQueue::BLOCK {
  BLOCK* next;
  NODE nodes[kNodesPerBlock];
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
  for (std::size_t i = kNodesPerBlock; i-- > 0;) {
    block->nodes[i].next = m_free;
    m_free = &block->nodes[i];
  }
  return 1;
}
