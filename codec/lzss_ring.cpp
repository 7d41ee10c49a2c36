#include "codec/lzss_ring.h"

#include <cstring>

namespace tarvolk::lzss_detail {

// Cache-line aligned: the encoder reads eight ring bytes at a time.
alignas(64) uint8_t Ring[kRingStorageSize];
alignas(64) uint16_t RightChild[kRightChildCount];
alignas(64) uint16_t LeftChild[kNodeLinkCount];
alignas(64) uint16_t Parent[kNodeLinkCount];

void ClearRing() { std::memset(Ring, 0, sizeof Ring); }

}  // namespace tarvolk::lzss_detail
