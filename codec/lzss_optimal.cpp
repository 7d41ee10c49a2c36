// The smallest level, 9: the exact longest match at every position of the piece (search trees,
// below), then the parse of the fewest bits over them, which is the shortest stream the format
// can hold for the piece.
//
// Why the parse is the shortest stream. A stream is a sequence of items that decodes to the
// piece: a literal costs 9 bits (its flag bit and its byte), a reference 17 (its flag bit and
// two bytes), whatever its position and length. Let M(i) be the longest match at piece index i
// over every ring position the stream may name there (codec/lzss_levels.h), at most 18 and at
// most the bytes left. A reference of length L at i decodes to the piece exactly when L <= M(i):
// a reference that copies L bytes of the piece also copies its first L' < L, so every length
// from 3 to M(i) is a reference at i, and none longer is. So the streams of the piece are
// exactly the paths from index 0 to the piece's end whose steps are 1 (a literal) or L with
// 3 <= L <= M(i) (a reference), and with C(n) = 0 and
//   C(i) = min(9 + C(i + 1), min over 3 <= L <= M(i) of 17 + C(i + L))
// C(0) is the fewest bits of any stream, and following the minimum from 0 gives a stream of
// those bits (induction from the end: every step of a path is one of those the minimum looks
// at). Bits and bytes: a stream of k items, a literals and b references, takes a + 2b bytes and
// ceil(k / 8) flag bytes, so 8 x its bytes lie between its bits (8a + 16b + k) and its bits + 7.
// If stream S has the fewest bits and T is any stream, 8 bytes(S) <= bits(S) + 7 <= bits(T) + 7
// <= 8 bytes(T) + 7, so bytes(S) <= bytes(T): the fewest bits is also the fewest bytes.
//
// The trees, and why their match is the longest. Each tree holds the window indexes of the last
// 4096 whose first three bytes share a hash, ordered as a binary search tree by the 18 bytes from
// each (their keys, compared byte by byte), and as a heap by index: every node is newer than the
// nodes below it. A new index enters at the root: the descent along its key's search path splits
// the tree into the nodes lower than the key and those higher, which become its two subtrees; a
// node whose key equals the new one in all 18 bytes leaves the tree, since the new index matches
// every later key as far and stays in reach longer. The nodes in reach (at most 4096 back) are,
// by the heap order, a subtree at the top, and the search path runs through it first. In a
// binary search tree the keys next below and next above a key lie on its search path, and the
// key that shares the longest start with it is one of those two (a key further away in the order
// shares no more than the one between). So the longest match among the nodes in reach is met on
// the path before its first node out of reach, where the descent stops and cuts that node off,
// and with it all the older ones below. Keys past the piece's end read zeros after it, which
// changes the order but not this argument; a match is cut to the bytes left. A match of three
// bytes or more shares the three bytes' hash, so it is in the tree that is searched.
#include <bit>

#include "codec/lzss_hash_chains.h"
#include "codec/lzss_levels.h"

namespace tarvolk::lzss_detail {

namespace {

constexpr uint32_t kLiteralBits = 9;
constexpr uint32_t kReferenceBits = 17;

// The 18-byte keys of window indexes in their order: bytes 0 to 7, 8 to 15 and 16 to 17 as
// numbers whose order is the bytes' order.
struct OrderedKey {
  explicit OrderedKey(const uint8_t* at)
      : first(ToOrder(LoadWord(at))), second(ToOrder(LoadWord(at + 8))),
        last(static_cast<uint32_t>(at[16]) << 8 | at[17]) {}
  static uint64_t ToOrder(uint64_t loaded) {
    if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(loaded);
    return loaded;
  }
  uint64_t first;
  uint64_t second;
  uint32_t last;
};

class Trees {
 public:
  explicit Trees(LevelStorage& storage)
      : window_(storage.window), roots_(storage.head), children_(storage.children) {
    for (int32_t i = 0; i < kHashSize; ++i) roots_[i] = kNoPosition;
    for (int32_t q = 0; q < kZeroLead; ++q) Enter(q);
  }

  // Enters window index `q`, after every index before it, and gives the longest match for it
  // among the indexes in reach, at most 18 bytes (the caller cuts it to the bytes left).
  inline Found Enter(int32_t q) {
    const uint8_t* at = window_ + q;
    const OrderedKey key(at);
    const int32_t furthest = FurthestFrom(q);
    int32_t* root = &roots_[HashOfThree(at)];
    int32_t node = *root;
    *root = q;
    // Where the next node lower than the key hangs, and the next one higher.
    int32_t* lowerHook = &children_[q & (kTreeSlots - 1)][0];
    int32_t* higherHook = &children_[q & (kTreeSlots - 1)][1];
    Found found;
    while (node >= furthest) {
      const OrderedKey other(window_ + node);
      int32_t equal;
      bool lower;
      if (other.first != key.first) {
        equal = std::countl_zero(other.first ^ key.first) >> 3;
        lower = other.first < key.first;
      } else if (other.second != key.second) {
        equal = 8 + (std::countl_zero(other.second ^ key.second) >> 3);
        lower = other.second < key.second;
      } else if (other.last != key.last) {
        equal = 16 + ((std::countl_zero(other.last ^ key.last) - 16) >> 3);
        lower = other.last < key.last;
      } else {
        // Equal in all 18 bytes: the node leaves, its subtrees are the new index's.
        found.length = kLookAhead;
        found.from = node;
        int32_t* children = children_[node & (kTreeSlots - 1)];
        *lowerHook = children[0];
        *higherHook = children[1];
        return found;
      }
      if (equal > found.length) {
        found.length = equal;
        found.from = node;
      }
      int32_t* children = children_[node & (kTreeSlots - 1)];
      if (lower) {
        *lowerHook = node;
        lowerHook = &children[1];
        node = children[1];
      } else {
        *higherHook = node;
        higherHook = &children[0];
        node = children[0];
      }
    }
    *lowerHook = kNoPosition;
    *higherHook = kNoPosition;
    return found;
  }

 private:
  const uint8_t* window_;
  int32_t* roots_;
  int32_t (*children_)[2];
};

// Notes the match at piece index `i` (window index `q`), cut to the `most` bytes left.
inline void Note(LevelStorage& storage, int32_t i, int32_t q, Found found, int32_t most) {
  const int32_t length = found.length < most ? found.length : most;
  storage.longest[i] = static_cast<uint8_t>(length < kShortestMatch ? 0 : length);
  storage.matchDistance[i] = static_cast<uint16_t>(q - found.from);
}

// The longest match at every piece index.
void FindMatches(LevelStorage& storage, int32_t inputLength) {
  const int32_t end = kZeroLead + inputLength;
  Trees trees(storage);
  for (int32_t q = kZeroLead; q < end; ++q) {
    const Found found = trees.Enter(q);
    Note(storage, q - kZeroLead, q, found, end - q < kLookAhead ? end - q : kLookAhead);
  }
}

}  // namespace

int32_t EncodeOptimal(LevelStorage& storage, const uint8_t* input,
                      uint8_t* output, int32_t inputLength, int32_t outputCapacity) {
  LayOutWindow(storage, input, inputLength);
  FindMatches(storage, inputLength);

  // The fewest bits from each index to the end, from the end backwards; among equal costs the
  // longest step, which decodes fastest.
  uint32_t* cost = storage.cost;
  cost[inputLength] = 0;
  for (int32_t i = inputLength - 1; i >= 0; --i) {
    uint32_t best = cost[i + 1] + kLiteralBits;
    int32_t step = 1;
    for (int32_t length = storage.longest[i]; length >= kShortestMatch; --length) {
      const uint32_t bits = cost[i + length] + kReferenceBits;
      if (bits < best) {
        best = bits;
        step = length;
      }
    }
    cost[i] = best;
    storage.step[i] = static_cast<uint8_t>(step);
  }

  StreamWriter stream(output, outputCapacity);
  for (int32_t i = 0; i < inputLength;) {
    const int32_t step = storage.step[i];
    if (step == 1) {
      if (!stream.Literal(input[i])) return 0;
    } else {
      const int32_t q = kZeroLead + i;
      if (!stream.Reference(q - storage.matchDistance[i], step)) return 0;
    }
    i += step;
  }
  return stream.Finish();
}

}  // namespace tarvolk::lzss_detail
