// Movable memory blocks held by 16-bit handles, with real lock counts. On a flat host a block
// never moves; the handle and the lock count are kept so that callers that forget to lock,
// unlock or free are caught by tests as they would have been caught by the old platform.
#include <cstdlib>
#include <unordered_map>

#include "platform/kernel/kernel.h"

namespace qorwin {
namespace {

struct Block {
  void* memory = nullptr;
  DWORD size = 0;
  int locks = 0;
};

struct GlobalHeap {
  std::unordered_map<HGLOBAL, Block> blocks;
  // Handles are handed out in turn rather than lowest first, so that a stale handle of a
  // freed block is unlikely to name a new one at once.
  HGLOBAL next = 1;
  int refusedAllocs = 0;
  int refusedLocks = 0;
};

GlobalHeap& Heap() {
  static GlobalHeap heap;
  return heap;
}

HGLOBAL FreeHandle(GlobalHeap& heap) {
  for (int tries = 0; tries < 0xFFFF; ++tries) {
    HGLOBAL candidate = heap.next;
    heap.next = static_cast<HGLOBAL>(heap.next == 0xFFFF ? 1 : heap.next + 1);
    if (heap.blocks.find(candidate) == heap.blocks.end()) return candidate;
  }
  return 0;
}

Block* Find(HGLOBAL handle) {
  auto& blocks = Heap().blocks;
  auto found = blocks.find(handle);
  return found == blocks.end() ? nullptr : &found->second;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, DWORD size) {
  GlobalHeap& heap = Heap();
  if (heap.refusedAllocs > 0) {
    --heap.refusedAllocs;
    return 0;
  }
  if (size > kGlobalAllocLimit) return 0;
  HGLOBAL handle = FreeHandle(heap);
  if (handle == 0) return 0;
  // A block of no bytes still has an address of its own.
  size_t bytes = size == 0 ? 1 : size;
  void* memory = (flags & GMEM_ZEROINIT) ? std::calloc(1, bytes) : std::malloc(bytes);
  if (memory == nullptr) return 0;
  heap.blocks.emplace(handle, Block{memory, size, 0});
  return handle;
}

void* GlobalLock(HGLOBAL block) {
  Block* found = Find(block);
  if (found == nullptr) return nullptr;
  GlobalHeap& heap = Heap();
  if (heap.refusedLocks > 0) {
    --heap.refusedLocks;
    return nullptr;
  }
  ++found->locks;
  return found->memory;
}

BOOL GlobalUnlock(HGLOBAL block) {
  Block* found = Find(block);
  if (found == nullptr) return 0;
  if (found->locks > 0) --found->locks;
  return found->locks;
}

HGLOBAL GlobalFree(HGLOBAL block) {
  Block* found = Find(block);
  if (found == nullptr || found->locks > 0) return block;
  std::free(found->memory);
  Heap().blocks.erase(block);
  return 0;
}

DWORD GlobalSize(HGLOBAL block) {
  Block* found = Find(block);
  return found == nullptr ? 0 : found->size;
}

namespace testing {

void RefuseNextGlobalAllocs(int count) { Heap().refusedAllocs = count < 0 ? 0 : count; }

void RefuseNextGlobalLocks(int count) { Heap().refusedLocks = count < 0 ? 0 : count; }

int LiveGlobalBlocks() { return static_cast<int>(Heap().blocks.size()); }

}  // namespace testing

}  // namespace qorwin
