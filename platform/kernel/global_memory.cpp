// Global memory over the heap. A GMEM_FIXED block's handle is its address; a GMEM_MOVEABLE
// block's handle is the address of its bookkeeping record, so the two never coincide and
// GlobalLock is needed to reach the bytes (the blocks never actually move).
#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/kernel.h"

namespace platform {
namespace {

struct Block {
  void* data = nullptr;
  bool moveable = false;
  int locks = 0;
};

std::mutex g_memMutex;
std::atomic<int> g_failNext{0};
std::atomic<int> g_succeedFirst{0};  // allocations that still succeed before the failures

// Never destroyed, so that blocks freed by destructors of program globals are still known.
struct Tables {
  std::map<std::uintptr_t, Block*> byHandle;
  std::map<std::uintptr_t, HGLOBAL> byPointer;
};
Tables& T() {
  static auto* tables = new Tables;
  return *tables;
}

std::uintptr_t Key(const void* p) {
  return reinterpret_cast<std::uintptr_t>(p);
}

Block* FindLocked(HGLOBAL mem) {
  auto it = T().byHandle.find(Key(mem));
  return it == T().byHandle.end() ? nullptr : it->second;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes) {
  bool skipped = false;
  for (int n = g_succeedFirst.load(); n > 0 && !skipped;)
    skipped = g_succeedFirst.compare_exchange_weak(n, n - 1);
  for (int n = skipped ? 0 : g_failNext.load(); n > 0;) {
    if (g_failNext.compare_exchange_weak(n, n - 1)) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
  }
  // A zero-byte request still gets a distinct block, so the handle works like any other.
  const std::size_t size = bytes ? bytes : 1;
  void* data = (flags & GMEM_ZEROINIT) ? std::calloc(1, size) : std::malloc(size);
  Block* block = data ? new (std::nothrow) Block{data, (flags & GMEM_MOVEABLE) != 0, 0} : nullptr;
  if (!block) {
    std::free(data);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  HGLOBAL handle = block->moveable ? static_cast<HGLOBAL>(block) : data;
  std::lock_guard lock(g_memMutex);
  T().byHandle[Key(handle)] = block;
  T().byPointer[Key(data)] = handle;
  return handle;
}

LPVOID GlobalLock(HGLOBAL mem) {
  std::lock_guard lock(g_memMutex);
  Block* block = FindLocked(mem);
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (block->moveable) ++block->locks;
  return block->data;
}

BOOL GlobalUnlock(HGLOBAL mem) {
  std::lock_guard lock(g_memMutex);
  Block* block = FindLocked(mem);
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!block->moveable) {
    SetLastError(ERROR_SUCCESS);  // fixed blocks have no lock count
    return FALSE;
  }
  if (block->locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  if (--block->locks > 0) return TRUE;
  SetLastError(ERROR_SUCCESS);
  return FALSE;
}

HGLOBAL GlobalFree(HGLOBAL mem) {
  if (mem == nullptr) return nullptr;
  Block* block;
  {
    std::lock_guard lock(g_memMutex);
    block = FindLocked(mem);
    if (!block) {
      SetLastError(ERROR_INVALID_HANDLE);
      return mem;  // the classic failure value: the handle itself
    }
    T().byHandle.erase(Key(mem));
    T().byPointer.erase(Key(block->data));
  }
  std::free(block->data);
  delete block;
  return nullptr;
}

HGLOBAL GlobalHandle(LPCVOID pointer) {
  std::lock_guard lock(g_memMutex);
  auto it = T().byPointer.find(Key(pointer));
  if (it == T().byPointer.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return it->second;
}

void GlobalFailNextAllocations(int count) { GlobalFailAllocationsAfter(0, count); }

void GlobalFailAllocationsAfter(int succeeding, int count) {
  g_failNext.store(count > 0 ? count : 0);
  g_succeedFirst.store(count > 0 && succeeding > 0 ? succeeding : 0);
}

int GlobalLiveBlockCount() {
  std::lock_guard lock(g_memMutex);
  return static_cast<int>(T().byHandle.size());
}

}  // namespace platform
