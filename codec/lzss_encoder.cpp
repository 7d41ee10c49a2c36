// The encoder: binary search trees of ring positions, one per first byte, each ordered by the
// 18-byte key that starts at the position; inserting a position finds its longest match.
#include <bit>
#include <cstring>

#include "codec/lzss.h"
#include "codec/lzss_ring.h"

namespace tarvolk {

namespace lzss_detail {

namespace {

struct Match {
  int32_t length = 0;
  int32_t position = 0;
};

inline uint64_t Load64(const uint8_t* at) {
  uint64_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// Index of the first differing byte of two 8-byte loads whose XOR is `difference` (non-zero).
inline int32_t FirstDifferentByte(uint64_t difference) {
  if constexpr (std::endian::native == std::endian::little) {
    return std::countr_zero(difference) >> 3;
  } else {
    return std::countl_zero(difference) >> 3;
  }
}

// Empties all 256 trees: every root and every node's parent becomes NIL. A node's child links
// are set when it is inserted.
void TreeReset() {
  for (int32_t root = kRootBase; root < kRightChildCount; ++root) RightChild[root] = kNil;
  for (int32_t node = 0; node < kRingSize; ++node) Parent[node] = kNil;
}

// Inserts the key at ring position `r` into the tree of its first byte and gives the longest
// match found on the way down. Of several candidates of one length the first one met (the one
// nearest the root) is kept. A node whose key equals r's in all 18 bytes leaves the tree and r
// takes its place.
inline Match TreeInsert(int32_t r) {
  const uint8_t* key = Ring + r;
  // The key's bytes 1 to 17 stay in registers for the whole descent.
  const uint64_t keyLow = Load64(key + 1);
  const uint64_t keyHigh = Load64(key + 9);
  const uint8_t keyLast = key[17];

  Match match;
  int32_t cmp = 1;
  int32_t p = kRootBase + key[0];
  LeftChild[r] = kNil;
  RightChild[r] = kNil;
  for (;;) {
    if (cmp >= 0) {
      if (RightChild[p] == kNil) {
        RightChild[p] = static_cast<uint16_t>(r);
        Parent[r] = static_cast<uint16_t>(p);
        return match;
      }
      p = RightChild[p];
    } else {
      if (LeftChild[p] == kNil) {
        LeftChild[p] = static_cast<uint16_t>(r);
        Parent[r] = static_cast<uint16_t>(p);
        return match;
      }
      p = LeftChild[p];
    }

    // Number of equal leading bytes (the first is equal by construction) and the sign of the
    // first difference, the bytes compared as unsigned values.
    const uint8_t* node = Ring + p;
    int32_t i;
    uint64_t difference = keyLow ^ Load64(node + 1);
    if (difference != 0) {
      i = 1 + FirstDifferentByte(difference);
      cmp = static_cast<int32_t>(key[i]) - static_cast<int32_t>(node[i]);
    } else if ((difference = keyHigh ^ Load64(node + 9)) != 0) {
      i = 9 + FirstDifferentByte(difference);
      cmp = static_cast<int32_t>(key[i]) - static_cast<int32_t>(node[i]);
    } else if (keyLast != node[17]) {
      i = 17;
      cmp = static_cast<int32_t>(keyLast) - static_cast<int32_t>(node[17]);
    } else {
      i = kLookAhead;
      cmp = 0;
    }

    if (i > match.length) {
      match.position = p;
      match.length = i;
      if (i >= kLookAhead) break;
    }
  }

  // r's key equals p's in all 18 bytes: r takes p's place and p leaves the tree.
  Parent[r] = Parent[p];
  LeftChild[r] = LeftChild[p];
  RightChild[r] = RightChild[p];
  Parent[LeftChild[p]] = static_cast<uint16_t>(r);
  Parent[RightChild[p]] = static_cast<uint16_t>(r);
  if (RightChild[Parent[p]] == p) {
    RightChild[Parent[p]] = static_cast<uint16_t>(r);
  } else {
    LeftChild[Parent[p]] = static_cast<uint16_t>(r);
  }
  Parent[p] = kNil;
  return match;
}

// Takes node `p` out of its tree, if it is in one. A node with two children is replaced by the
// rightmost node of its left subtree.
inline void TreeRemove(int32_t p) {
  if (Parent[p] == kNil) return;
  int32_t q;
  if (RightChild[p] == kNil) {
    q = LeftChild[p];
  } else if (LeftChild[p] == kNil) {
    q = RightChild[p];
  } else {
    q = LeftChild[p];
    if (RightChild[q] != kNil) {
      do {
        q = RightChild[q];
      } while (RightChild[q] != kNil);
      RightChild[Parent[q]] = LeftChild[q];
      Parent[LeftChild[q]] = Parent[q];
      LeftChild[q] = LeftChild[p];
      Parent[LeftChild[p]] = static_cast<uint16_t>(q);
    }
    RightChild[q] = RightChild[p];
    Parent[RightChild[p]] = static_cast<uint16_t>(q);
  }
  Parent[q] = Parent[p];
  if (RightChild[Parent[p]] == p) {
    RightChild[Parent[p]] = static_cast<uint16_t>(q);
  } else {
    LeftChild[Parent[p]] = static_cast<uint16_t>(q);
  }
  Parent[p] = kNil;
}

}  // namespace

int32_t EncodeWithCapacity(const uint8_t* input, uint8_t* output, int32_t inputLength,
                           int32_t outputCapacity) {
  if (inputLength <= 0) return 0;
  int32_t inputIndex = 0;
  int32_t outputIndex = 0;
  TreeReset();
  // One flag byte and up to eight items of at most two bytes.
  uint8_t group[17];
  group[0] = 0;
  int32_t groupLength = 1;
  uint32_t mask = 1;
  int32_t s = 0;
  int32_t r = kFirstWritePosition;

  ClearRing();
  int32_t len = 0;
  while (inputIndex < inputLength && len < kLookAhead) {
    Ring[r + len] = input[inputIndex++];
    ++len;
  }

  for (int32_t i = 1; i <= kLookAhead; ++i) TreeInsert(r - i);
  Match match = TreeInsert(r);

  while (len > 0) {
    if (match.length > len) match.length = len;
    if (match.length <= kThreshold) {
      match.length = 1;
      group[0] = static_cast<uint8_t>(group[0] | mask);
      group[groupLength++] = Ring[r];
    } else {
      group[groupLength++] = static_cast<uint8_t>(match.position);
      group[groupLength++] =
          static_cast<uint8_t>(((match.position >> 4) & 0xF0) | (match.length - (kThreshold + 1)));
    }
    mask = (mask << 1) & 0xFF;
    if (mask == 0) {
      // The whole group must fit before the output bound; a group that would cross it means
      // the stream grows beyond the bound, which refuses the piece.
      if (groupLength > outputCapacity - outputIndex) return 0;
      std::memcpy(output + outputIndex, group, static_cast<size_t>(groupLength));
      outputIndex += groupLength;
      group[0] = 0;
      groupLength = 1;
      mask = 1;
    }

    const int32_t last = match.length;
    int32_t i = 0;
    for (; i < last && inputIndex < inputLength; ++i) {
      const uint8_t c = input[inputIndex++];
      TreeRemove(s);
      Ring[s] = c;
      if (s < kLookAhead - 1) Ring[s + kRingSize] = c;
      s = (s + 1) & kRingMask;
      r = (r + 1) & kRingMask;
      match = TreeInsert(r);
    }
    // The input ran out: the look-ahead shrinks by one for each byte still owed.
    for (; i < last; ++i) {
      TreeRemove(s);
      s = (s + 1) & kRingMask;
      r = (r + 1) & kRingMask;
      --len;
      if (len > 0) match = TreeInsert(r);
    }
  }

  if (groupLength > 1) {
    if (groupLength > outputCapacity - outputIndex) return 0;
    std::memcpy(output + outputIndex, group, static_cast<size_t>(groupLength));
    outputIndex += groupLength;
  }
  return outputIndex;
}

}  // namespace lzss_detail

int32_t LzssEncode(const uint8_t* input, uint8_t* output, int32_t inputLength) {
  return lzss_detail::EncodeWithCapacity(input, output, inputLength, inputLength);
}

}  // namespace tarvolk
