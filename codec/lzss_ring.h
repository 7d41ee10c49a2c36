// The encoder's storage, one per workspace: the ring and the link tables of the match trees.
// Used only by the lzss_*.cpp files.
#pragma once

#include <cstdint>

#include "codec/lzss.h"

namespace tarvolk::lzss_detail {

constexpr int32_t kRingSize = 4096;
constexpr int32_t kRingMask = kRingSize - 1;  // positions advance modulo 4096 by this mask
constexpr int32_t kLookAhead = 18;            // bytes compared at most, and the longest match
constexpr int32_t kThreshold = 2;             // a match must be longer than this
constexpr int32_t kFirstWritePosition = kRingSize - kLookAhead;  // 4078
constexpr uint16_t kNil = 4096;               // no node, in every link table
constexpr int32_t kRootBase = 4097;           // the tree of first byte c hangs from 4097 + c

// The ring repeats its first 17 positions after position 4095, so that the 18 bytes that start
// at any position are read without wrapping.
constexpr int32_t kRingStorageSize = kRingSize + kLookAhead - 1;  // 4113
constexpr int32_t kLinkCount = kRootBase + 256;  // 4096 nodes, a spare, 256 roots
constexpr int32_t kParentCount = kRingSize + 1;  // 4096 nodes and a spare

struct Storage {
  // Cache-line aligned: the encoder reads the ring eight and sixteen bytes at a time.
  alignas(64) uint8_t ring[kRingStorageSize];
  // The children of each node in one 32-bit word, the left child in the low 16 bits and the
  // right one in the high 16 bits, always read and written whole: a descent reads both at once
  // and picks one by the direction of its comparison. A root (4097 to 4352) uses only its right
  // child.
  alignas(64) uint32_t links[kLinkCount];
  alignas(64) uint16_t parent[kParentCount];  // entry 4096 takes harmless writes for a NIL child
};

// Stores byte `c` at ring position `position` (0 to 4095), and in the mirrored tail.
inline void StoreRingByte(Storage& storage, int32_t position, uint8_t c) {
  storage.ring[position] = c;
  if (position < kLookAhead - 1) storage.ring[position + kRingSize] = c;
}

// The workspace of LzssEncode without one.
LzssWorkspace& ProgramWorkspace();

// The encoder with an output bound of its own: as LzssEncode, but the stream may grow to
// `outputCapacity` bytes (and `output` has room for that many) before the encode gives 0.
// LzssEncode is this with `outputCapacity` = `inputLength`; tests use a larger bound to learn
// how long a refused stream would have been.
int32_t EncodeWithCapacity(Storage& storage, const uint8_t* input, uint8_t* output,
                           int32_t inputLength, int32_t outputCapacity);

}  // namespace tarvolk::lzss_detail
