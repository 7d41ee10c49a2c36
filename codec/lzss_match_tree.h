// The encoder's match trees: one binary search tree of ring positions per first byte, ordered by
// the 18-byte key that starts at each position. Inserting a position finds its longest match on
// the way down; a key equal in all 18 bytes to a node's takes that node's place.
//
// A descent is one long chain of dependent reads, one node after the other, and its time is that
// chain's: every cycle taken out of one level is about 4% of the encoder's time. Each level
// compares bytes 1 to 16 of the key at once: the child is chosen by the borrow of one subtraction
// of 16-byte numbers (node minus key, first byte most significant), with no branch on how many
// bytes are equal; byte 17 is looked at only when those 16 are. The match's length, the number of
// equal leading bytes from one 16-byte compare, and the longest match so far are kept beside the
// chain, by selection, and only where the caller takes the match. Two insertions whose matches are
// not taken and whose trees differ may descend side by side in one loop (InsertTwo): with the
// levels this short, each chain fills the other's waits.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "codec/lzss_ring.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// A descent's steps must be inlined into its loops, which the compiler does not always see.
#if defined(__GNUC__)
#define LZSS_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define LZSS_ALWAYS_INLINE inline
#endif

namespace tarvolk::lzss_detail {

struct Match {
  int32_t length = 0;
  int32_t position = 0;
};

// Whether an insertion's caller takes the match it finds. Most insertions fall inside a match
// that is already coded: their descent only places the key and skips the match's bookkeeping.
enum class MatchUse { kIgnored, kTaken };

inline uint64_t Load64(const uint8_t* at) {
  uint64_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// Eight bytes loaded from the ring (which holds a key's bytes last first) as a number whose order
// is the order of the key's bytes compared one by one as unsigned values, first byte first: on a
// little-endian machine the loaded number itself.
inline uint64_t Ordered(uint64_t loaded) {
  if constexpr (std::endian::native == std::endian::big) return __builtin_bswap64(loaded);
  return loaded;
}

// `value` where `choice` is 0, `other` where it is all ones.
LZSS_ALWAYS_INLINE uint32_t Select(uint32_t value, uint32_t other, uint32_t choice) {
  return value ^ ((value ^ other) & choice);
}

// The key being inserted, bytes 1 to 17 (the first is the tree's), held for the whole descent.
// `bytes` is where the ring holds the key: byte 17 first, byte 0 last.
struct Key {
  explicit Key(const uint8_t* bytes)
      : high(Ordered(Load64(bytes + 9))), low(Ordered(Load64(bytes + 1))), last(bytes[0]) {
#if defined(__SSE2__)
    vector = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 1));
#endif
  }
  uint64_t high;  // bytes 1 to 8 in comparison order
  uint64_t low;   // bytes 9 to 16 in comparison order
  uint64_t last;  // byte 17
#if defined(__SSE2__)
  __m128i vector;  // bytes 16 down to 1 as they lie in the ring
#endif
};

// How many of a node's bytes 1 to 16 (held at `at`, byte 16 first) equal the key's, counted from
// byte 1: 16 when all do.
LZSS_ALWAYS_INLINE int32_t EqualLeadingBytes(const Key& key, const uint8_t* at) {
#if defined(__SSE2__)
  const __m128i node = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const auto equal = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(key.vector, node)));
  // Bit 15 is byte 1's. The 16 bits below the compared ones are set in the complement, so it is
  // never zero.
  return __builtin_clz(~(equal << 16));
#else
  const uint64_t high = key.high ^ Ordered(Load64(at + 8));
  const uint64_t low = key.low ^ Ordered(Load64(at));
  return high != 0 ? std::countl_zero(high) >> 3 : 8 + (std::countl_zero(low) >> 3);
#endif
}

// Bytes 1 to 16 of the node in slot `node` against the key's: chooses `right` when the key is the
// greater (node minus key borrows), `left` otherwise, gives in `*difference` a value that is 0
// exactly when the 16 bytes are all equal and in `*onRight` all ones where the key is the greater,
// 0 otherwise. Byte 17 is left to the caller: it decides only when the 16 bytes are equal, which is
// rare, and keeping it out of the subtraction shortens every level's chain by one step.
LZSS_ALWAYS_INLINE size_t ChildOnKeySide(const Key& key, const uint8_t* ring, size_t node,
                                         size_t left, size_t right, uint64_t* difference,
                                         uint64_t* onRight) {
#if defined(__x86_64__) && defined(__GNUC__)
  uint64_t high;
  uint64_t low;
  // One subtraction whose borrow chooses at once: the compiler neither chains the borrow through
  // the words nor keeps the flag for a conditional move. The loads address the ring by base and
  // index themselves: an address computed first would add a step to the chain of every level.
  asm("movq 9(%[ring],%[node]), %[high]\n\t"
      "movq 1(%[ring],%[node]), %[low]\n\t"
      "subq %[keyLow], %[low]\n\t"
      "sbbq %[keyHigh], %[high]\n\t"
      "cmovbq %[right], %[left]\n\t"
      "sbbq %[onRight], %[onRight]"
      : [high] "=&r"(high), [low] "=&r"(low), [left] "+r"(left), [onRight] "=r"(*onRight)
      : [ring] "r"(ring), [node] "r"(node), [keyHigh] "rm"(key.high), [keyLow] "rm"(key.low),
        [right] "r"(right)
      : "cc");
  // Both differences are 0 exactly when the bytes are equal: with bytes 9 to 16 equal nothing
  // was borrowed into the first word.
  *difference = high | low;
  return left;
#else
  const uint64_t high = Ordered(Load64(ring + node + 9));
  const uint64_t low = Ordered(Load64(ring + node + 1));
  const bool borrow = high != key.high ? high < key.high : low < key.low;
  *difference = (high ^ key.high) | (low ^ key.low);
  *onRight = 0u - static_cast<uint64_t>(borrow);
  return borrow ? right : left;
#endif
}

class MatchTree {
 public:
  explicit MatchTree(Storage& storage) : s_(storage) {}

  // Empties all 256 trees: every root and every node's parent becomes NIL. A node's child links
  // are set when it is inserted.
  void Reset() {
    for (int32_t root = kRootBase; root < kLinkCount; ++root) s_.links[root] = BothNil();
    for (int32_t node = 0; node < kRingSize; ++node) s_.parent[node] = kNil;
  }

  // Inserts the key at ring position `position` (slot r) into the tree of its first byte and gives
  // the longest match found on the way down (taken only with MatchUse::kTaken). Of several
  // candidates of one length the first one met (the one nearest the root) is kept.
  template <MatchUse kUse>
  LZSS_ALWAYS_INLINE Match Insert(int32_t position) {
    const int32_t r = SlotOf(position);
    const Key key(s_.ring + r);
    const size_t root = kRootBase + s_.ring[r + kLookAhead - 1];
    s_.links[r] = BothNil();
    // A root is met as a node that every key is greater than: its child is its right one.
    const uint32_t rootLinks = s_.links[root];
    return Descend<kUse>(key, static_cast<uint32_t>(r), root, rootLinks, rootLinks >> 16,
                         ~uint64_t{0});
  }

  // Whether the insertion of position `a`, the removal of position `removed` and the insertion of
  // position `b`, in this order, may be done as the removal and then both insertions side by
  // side (InsertTwo): a's and b's keys begin with different bytes, so that their trees share no
  // node, and `removed` is not in a's tree, so that a's insertion meets the same tree either way.
  bool CanInsertTwo(int32_t a, int32_t b, int32_t removed) const {
    const uint8_t aTree = RingByte(s_, a);
    return RingByte(s_, b) != aTree &&
           (s_.parent[SlotOf(removed)] == kNil || RingByte(s_, removed) != aTree);
  }

  // Inserts positions `a` and `b` (see CanInsertTwo) as Insert<kUse> would, one after the other,
  // but with both descents in one loop, so that each one's chain of reads runs while the other's
  // waits. Gives b's match and sets `*aMatch` to a's.
  template <MatchUse kUse>
  LZSS_ALWAYS_INLINE Match InsertTwo(int32_t a, int32_t b, Match* aMatch) {
    const auto slotA = static_cast<uint32_t>(SlotOf(a));
    const auto slotB = static_cast<uint32_t>(SlotOf(b));
    const Key keyA(s_.ring + slotA);
    const Key keyB(s_.ring + slotB);
    size_t nodeA = kRootBase + s_.ring[slotA + kLookAhead - 1];
    size_t nodeB = kRootBase + s_.ring[slotB + kLookAhead - 1];
    s_.links[slotA] = BothNil();
    s_.links[slotB] = BothNil();
    uint32_t linksA = s_.links[nodeA];
    uint32_t linksB = s_.links[nodeB];
    size_t nextA = linksA >> 16;
    size_t nextB = linksB >> 16;
    uint64_t onRightA = ~uint64_t{0};
    uint64_t onRightB = ~uint64_t{0};
    // The longest matches so far less one, and their nodes.
    int32_t longestA = -1;
    int32_t longestB = -1;
    size_t longestAtA = 0;
    size_t longestAtB = 0;
    // NIL is the only value with bit 12 set: the loop ends as soon as one descent is at the
    // bottom, and the other goes on alone.
    while (((nextA | nextB) & kNil) == 0) {
      const uint32_t levelLinksA = s_.links[nextA];
      const uint32_t levelLinksB = s_.links[nextB];
      uint64_t differenceA;
      uint64_t differenceB;
      uint64_t levelOnRightA;
      uint64_t levelOnRightB;
      const size_t childA = ChildOnKeySide(keyA, s_.ring, nextA, levelLinksA & 0xFFFFu,
                                           levelLinksA >> 16, &differenceA, &levelOnRightA);
      const size_t childB = ChildOnKeySide(keyB, s_.ring, nextB, levelLinksB & 0xFFFFu,
                                           levelLinksB >> 16, &differenceB, &levelOnRightB);
      // Bytes 1 to 16 equal in either: Descend does that level again, with byte 17.
      if ((differenceA == 0) | (differenceB == 0)) [[unlikely]] break;
      nodeA = nextA;
      linksA = levelLinksA;
      nextA = childA;
      onRightA = levelOnRightA;
      nodeB = nextB;
      linksB = levelLinksB;
      nextB = childB;
      onRightB = levelOnRightB;
      if constexpr (kUse == MatchUse::kTaken) {
        KeepLongest(keyA, nodeA, &longestA, &longestAtA);
        KeepLongest(keyB, nodeB, &longestB, &longestAtB);
      }
    }
    *aMatch = Descend<kUse>(keyA, slotA, nodeA, linksA, nextA, onRightA, longestA, longestAtA);
    return Descend<kUse>(keyB, slotB, nodeB, linksB, nextB, onRightB, longestB, longestAtB);
  }

  // Where the key at ring position `rPosition` (slot r) equals the key at `pPosition` (slot p) in
  // all 18 bytes and p is in a tree, r takes p's place as an insertion of r would (see Replace) and
  // gives true; otherwise changes nothing. Equal keys never share a tree, so p is then the node
  // that r's descent would end at, whatever the path: the tree and the match come out the same
  // without the descent.
  LZSS_ALWAYS_INLINE bool TakePlaceIfSameKey(int32_t rPosition, int32_t pPosition) {
    const int32_t r = SlotOf(rPosition);
    const int32_t p = SlotOf(pPosition);
    if (s_.parent[p] == kNil || !SameKey(s_.ring + r, s_.ring + p)) return false;
    TakePlace(static_cast<uint32_t>(r), static_cast<uint32_t>(p));
    return true;
  }

  // Takes the node of ring position `position` (slot p) out of its tree, if it is in one. A node
  // with two children is replaced by the rightmost node of its left subtree, whose own left
  // subtree takes its place.
  LZSS_ALWAYS_INLINE void Remove(int32_t position) {
    const int32_t p = SlotOf(position);
    const int32_t above = s_.parent[p];
    if (above == kNil) return;
    const uint32_t links = s_.links[p];
    const uint32_t left = links & 0xFFFFu;
    const uint32_t right = links >> 16;
    uint32_t q;
    if (right == kNil) {
      q = left;
    } else if (left == kNil) {
      q = right;
    } else {
      q = left;
      if ((s_.links[q] >> 16) != kNil) {
        do {
          q = s_.links[q] >> 16;
        } while ((s_.links[q] >> 16) != kNil);
        const uint32_t qParent = s_.parent[q];
        const uint32_t qLeft = s_.links[q] & 0xFFFFu;
        StoreLinks(qParent, (s_.links[qParent] & 0xFFFFu) | (qLeft << 16));
        s_.parent[qLeft] = static_cast<uint16_t>(qParent);
        StoreLinks(q, (s_.links[q] & 0xFFFF0000u) | left);
        s_.parent[left] = static_cast<uint16_t>(q);
      }
      StoreLinks(q, (s_.links[q] & 0xFFFFu) | (right << 16));
      s_.parent[right] = static_cast<uint16_t>(q);
    }
    s_.parent[q] = static_cast<uint16_t>(above);
    ReplaceChild(static_cast<uint32_t>(above), static_cast<uint32_t>(p), q);
    s_.parent[p] = kNil;
  }

 private:
  static constexpr uint32_t BothNil() { return kNil | (uint32_t{kNil} << 16); }

  // Link words are always stored whole: a 32-bit read of a word of which only half was just
  // stored waits until that store has reached the cache, and the descent reads words that were
  // stored a moment before. The empty asm statement keeps the compiler from narrowing the store.
  LZSS_ALWAYS_INLINE void StoreLinks(size_t node, uint32_t links) {
#if defined(__GNUC__)
    asm("" : "+r"(links));
#endif
    s_.links[node] = links;
  }

  // In `parent`'s links, `child` becomes `replacement`; chosen without a branch, since which
  // side it is cannot be predicted.
  LZSS_ALWAYS_INLINE void ReplaceChild(uint32_t parent, uint32_t child, uint32_t replacement) {
    const uint32_t links = s_.links[parent];
    const uint32_t onRight = 0u - static_cast<uint32_t>((links >> 16) == child);
    StoreLinks(parent, Select((links & 0xFFFF0000u) | replacement,
                              (links & 0xFFFFu) | (replacement << 16), onRight));
  }

  // Whether the 18 bytes at `a` and `b` are equal.
  static LZSS_ALWAYS_INLINE bool SameKey(const uint8_t* a, const uint8_t* b) {
    uint16_t aLast;
    uint16_t bLast;
    std::memcpy(&aLast, a + 16, sizeof aLast);
    std::memcpy(&bLast, b + 16, sizeof bLast);
    return ((Load64(a) ^ Load64(b)) | (Load64(a + 8) ^ Load64(b + 8)) |
            static_cast<uint64_t>(aLast ^ bLast)) == 0;
  }

  // Where node `node` matches the key in more bytes than the longest match so far (`*longest`
  // less one, bytes 1 to 16 equal, at `*longestAt`), it becomes that match: only a strictly
  // longer match replaces the one found nearer the root.
  LZSS_ALWAYS_INLINE void KeepLongest(const Key& key, size_t node, int32_t* longest,
                                      size_t* longestAt) const {
    const int32_t equal = EqualLeadingBytes(key, s_.ring + node + 1);
    *longestAt = equal > *longest ? node : *longestAt;
    *longest = equal > *longest ? equal : *longest;
  }

  // The rest of the insertion of slot r (whose key is `key`, its links already NIL) below `node`,
  // a node or a root: `links` are node's, `next` its child on the key's side and `onRight` all
  // ones where that is the right one; `longest` and `longestAt` the longest match above (see
  // KeepLongest). Gives the match as Insert does.
  template <MatchUse kUse>
  LZSS_ALWAYS_INLINE Match Descend(const Key& key, uint32_t r, size_t node, uint32_t links,
                                   size_t next, uint64_t onRight, int32_t longest = -1,
                                   size_t longestAt = 0) {
    while (next != kNil) {
      node = next;
      links = s_.links[node];
      uint64_t difference;
      next = ChildOnKeySide(key, s_.ring, node, links & 0xFFFFu, links >> 16, &difference,
                            &onRight);
      if (difference == 0) [[unlikely]] {
        // Bytes 1 to 16 are equal: byte 17 decides, and where it is equal too, r replaces node.
        const uint64_t last = s_.ring[node];
        if (last == key.last) {
          TakePlace(r, static_cast<uint32_t>(node));
          return {kLookAhead, PositionOf(static_cast<int32_t>(node))};
        }
        onRight = last < key.last ? ~uint64_t{0} : 0;
        next = last < key.last ? links >> 16 : links & 0xFFFFu;
      }
      if constexpr (kUse == MatchUse::kTaken) KeepLongest(key, node, &longest, &longestAt);
    }
    // r hangs below the last node it met, on the side its last comparison gave.
    const auto shift = static_cast<uint32_t>(onRight & 16);
    StoreLinks(node, (links & ~(0xFFFFu << shift)) | (r << shift));
    s_.parent[r] = static_cast<uint16_t>(node);
    if constexpr (kUse == MatchUse::kTaken) {
      // {0, ...} where the tree was empty.
      return {longest + 1, PositionOf(static_cast<int32_t>(longestAt))};
    }
    return {};
  }

  // r takes p's place (links and parent) and p leaves the tree.
  LZSS_ALWAYS_INLINE void TakePlace(uint32_t r, uint32_t p) {
    const uint32_t above = s_.parent[p];
    const uint32_t links = s_.links[p];
    s_.parent[r] = static_cast<uint16_t>(above);
    StoreLinks(r, links);
    s_.parent[links & 0xFFFFu] = static_cast<uint16_t>(r);
    s_.parent[links >> 16] = static_cast<uint16_t>(r);
    ReplaceChild(above, p, r);
    s_.parent[p] = kNil;
  }

  Storage& s_;
};

}  // namespace tarvolk::lzss_detail
