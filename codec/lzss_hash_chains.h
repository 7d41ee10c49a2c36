// Hash chains of three-byte prefixes over the window of a numbered level (codec/lzss_levels.h),
// searched to a given depth: the match finder of the middle levels. Used only by the lzss_*.cpp
// files.
#pragma once

#include <cstdint>

#include "codec/lzss_levels.h"

namespace tarvolk::lzss_detail {

// A match: its length and the window index it repeats.
struct Found {
  int32_t length = 0;
  int32_t from = 0;
};

// The chains of one encode. Indexes enter in increasing order, each once.
class Chains {
 public:
  Chains(LevelStorage& storage, int32_t depth)
      : window_(storage.window), head_(storage.head), chain_(storage.chain), depth_(depth) {
    for (int32_t i = 0; i < kHashSize; ++i) head_[i] = kNoPosition;
    for (int32_t q = 0; q < kZeroLead; ++q) Enter(q);
  }

  // Enters window index `q` into its chain, after every index before it.
  inline void Enter(int32_t q) {
    const uint32_t hash = HashOfThree(window_ + q);
    chain_[q & kRingMask] = head_[hash];
    head_[hash] = q;
  }

  // The longest match of at most `most` bytes for `q` among its chain's nearest candidates
  // (which hold only indexes before `q`).
  inline Found Longest(int32_t q, int32_t most) const {
    Found found;
    const int32_t furthest = FurthestFrom(q);
    const uint8_t* at = window_ + q;
    int32_t candidate = head_[HashOfThree(at)];
    for (int32_t left = depth_; left > 0 && candidate >= furthest; --left) {
      // A longer match must at least equal at the byte after the longest one so far.
      if (window_[candidate + found.length] == at[found.length]) {
        const int32_t length = MatchLength(window_ + candidate, at, most);
        if (length > found.length) {
          found.length = length;
          found.from = candidate;
          if (length == most) break;
        }
      }
      candidate = chain_[candidate & kRingMask];
    }
    return found;
  }

 private:
  const uint8_t* window_;
  int32_t* head_;
  int32_t* chain_;
  int32_t depth_;
};

}  // namespace tarvolk::lzss_detail
