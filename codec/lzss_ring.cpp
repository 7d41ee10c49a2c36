#include "codec/lzss_ring.h"

#include <cstring>

namespace tarvolk::lzss_detail {

// Cache-line aligned: the encoder reads the ring eight bytes at a time.
alignas(64) uint8_t Ring[kRingStorageSize];
alignas(64) uint32_t Links[kLinkCount];
alignas(64) uint16_t Parent[kParentCount];

void ClearRing() { std::memset(Ring, 0, sizeof Ring); }

}  // namespace tarvolk::lzss_detail
