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

// The ring is stored backwards: the byte of position p (0 to 4112, the last 17 repeating 0 to 16)
// lies at ring[4112 - p]. The 18 bytes of the key at position p then lie at ring[4095 - p] to
// ring[4112 - p], last byte first, and eight of them loaded at once into a little-endian register
// are already in the order of the comparison: a descent's levels need no byte swap. The trees
// name each position by its slot, 4095 - p, where its key's bytes start in `ring`.
constexpr int32_t SlotOf(int32_t position) { return kRingMask - position; }
constexpr int32_t PositionOf(int32_t slot) { return kRingMask - slot; }
constexpr int32_t kLinkCount = kRootBase + 256;  // 4096 nodes, a spare, 256 roots
constexpr int32_t kParentCount = kRingSize + 1;  // 4096 nodes and a spare

struct Storage {
  // Cache-line aligned: the encoder reads the ring eight and sixteen bytes at a time. Stored
  // backwards, see SlotOf.
  alignas(64) uint8_t ring[kRingStorageSize];
  // Indexed by slot (see SlotOf). The children of each node in one 32-bit word, the left child in
  // the low 16 bits and the right one in the high 16 bits, always read and written whole: a descent
  // reads both at once and picks one by the direction of its comparison. A root (4097 to 4352) uses
  // only its right child.
  alignas(64) uint32_t links[kLinkCount];
  alignas(64) uint16_t parent[kParentCount];  // entry 4096 takes harmless writes for a NIL child
};

// The byte at ring position `position` (0 to 4112).
inline uint8_t RingByte(const Storage& storage, int32_t position) {
  return storage.ring[kRingStorageSize - 1 - position];
}

// Stores byte `c` at ring position `position` (0 to 4095), and in the mirrored tail.
inline void StoreRingByte(Storage& storage, int32_t position, uint8_t c) {
  storage.ring[kRingStorageSize - 1 - position] = c;
  if (position < kLookAhead - 1) storage.ring[kRingStorageSize - 1 - kRingSize - position] = c;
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
