// The encoder: binary search trees of ring positions, one per first byte, each ordered by the
// 18-byte key that starts at the position; inserting a position finds its longest match.
//
// Every input byte causes the same tree work whatever is coded: the oldest position leaves its
// tree, the byte enters the ring and the next position is inserted. Only the match found by an
// insertion decides what is coded. So the tree work runs a step or two ahead of the coding, and
// two insertions into different trees, which touch no common node, descend side by side: the
// way down a tree is one long chain of dependent reads, and two chains overlap.
#include <algorithm>
#include <bit>
#include <cstring>

#include "codec/lzss.h"
#include "codec/lzss_ring.h"

// The descent's steps must be inlined into its loops, which the compiler does not always see.
#if defined(__GNUC__)
#define LZSS_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define LZSS_ALWAYS_INLINE inline
#endif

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

// Eight loaded bytes as a number whose order is the order of the bytes compared one by one as
// unsigned values, first byte first.
inline uint64_t Ordered(uint64_t loaded) {
  if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(loaded);
  return loaded;
}

// How many bits two 8-byte loads whose XOR is `difference` agree on, counted from their first
// byte: 64 when they are equal.
inline int EqualBitsInOrder(uint64_t difference) {
  if constexpr (std::endian::native == std::endian::little) {
    return std::countr_zero(difference);
  } else {
    return std::countl_zero(difference);
  }
}

inline int32_t ChildOf(int32_t node, int side) {
  return static_cast<int32_t>((Links[node] >> (16 * side)) & 0xFFFFu);
}

// Link words are always stored whole: a 32-bit read of a word of which only half was just
// stored waits until that store has reached the cache, and the descent reads words that were
// stored a moment before. The empty asm statement keeps the compiler from narrowing the store.
inline void StoreLinks(int32_t node, uint32_t links) {
#if defined(__GNUC__)
  asm("" : "+r"(links));
#endif
  Links[node] = links;
}

inline void SetChild(int32_t node, int side, int32_t child) {
  const int shift = 16 * side;
  StoreLinks(node, (Links[node] & ~(0xFFFFu << shift)) | (static_cast<uint32_t>(child) << shift));
}

inline void SetChildren(int32_t node, int32_t left, int32_t right) {
  StoreLinks(node, static_cast<uint32_t>(left) | (static_cast<uint32_t>(right) << 16));
}

// Which side of `parent` holds `child`.
inline int SideOf(int32_t parent, int32_t child) {
  return ChildOf(parent, kRight) == child ? kRight : kLeft;
}

// The key being inserted, bytes 1 to 8, 9 to 16 and 17, held for the whole descent; bytes 1 to
// 16 also in comparison order.
struct KeyBytes {
  explicit KeyBytes(const uint8_t* key)
      : low(Load64(key + 1)), high(Load64(key + 9)), orderedLow(Ordered(low)),
        orderedHigh(Ordered(high)), last(key[17]) {}
  uint64_t low;
  uint64_t high;
  uint64_t orderedLow;
  uint64_t orderedHigh;
  uint32_t last;
};

// Empties all 256 trees: every root and every node's parent becomes NIL. A node's child links
// are set when it is inserted.
void TreeReset() {
  for (int32_t root = kRootBase; root < kLinkCount; ++root) SetChildren(root, kNil, kNil);
  for (int32_t node = 0; node < kRingSize; ++node) Parent[node] = kNil;
}

// One insertion on its way down: the key at ring position `r` is looked up in the tree of its
// first byte from the root, keeping the longest match met. Of several candidates of one length
// the first one met (the one nearest the root) is kept.
struct Descent {
  explicit Descent(int32_t position)
      : key(Ring + position), r(position), p(kRootBase + Ring[position]) {
    SetChildren(r, kNil, kNil);
  }
  KeyBytes key;
  int32_t r;
  int32_t p;
  int direction = kRight;
  Match match;
};

// r's key equals p's in all 18 bytes: r takes p's place and p leaves the tree.
void ReplaceNode(int32_t r, int32_t p) {
  const int32_t above = Parent[p];
  const int32_t left = ChildOf(p, kLeft);
  const int32_t right = ChildOf(p, kRight);
  Parent[r] = static_cast<uint16_t>(above);
  SetChildren(r, left, right);
  Parent[left] = static_cast<uint16_t>(r);
  Parent[right] = static_cast<uint16_t>(r);
  SetChild(above, SideOf(above, p), r);
  Parent[p] = kNil;
}

// Takes the descent one node further down. Gives false when it has ended: r was hung below the
// last node as a leaf, or took the place of a node with an equal key.
LZSS_ALWAYS_INLINE bool DescendOneLevel(Descent& descent) {
  const int32_t next = ChildOf(descent.p, descent.direction);
  if (next == kNil) {
    SetChild(descent.p, descent.direction, descent.r);
    Parent[descent.r] = static_cast<uint16_t>(descent.p);
    return false;
  }
  const int32_t p = next;
  descent.p = p;

  // The number of equal leading bytes (the first is equal by construction), and whether the
  // new key's first different byte is above the node's (bytes compared as unsigned values).
  // Bytes 1 to 16 are compared without branches, since the way down cannot be predicted; byte 17
  // only when they are all equal.
  const KeyBytes& key = descent.key;
  const uint8_t* node = Ring + p;
  const uint64_t low = Load64(node + 1);
  int32_t equalBytes;
  int direction;
  if (key.low != low) {
    equalBytes = 1 + (EqualBitsInOrder(key.low ^ low) >> 3);
    direction = key.orderedLow > Ordered(low) ? kRight : kLeft;
  } else {
    const uint64_t high = Load64(node + 9);
    const uint32_t last = node[17];
    if (key.high != high) {
      equalBytes = 9 + (EqualBitsInOrder(key.high ^ high) >> 3);
      direction = key.orderedHigh > Ordered(high) ? kRight : kLeft;
    } else {
      equalBytes = key.last != last ? 17 : kLookAhead;
      direction = key.last > last ? kRight : kLeft;
    }
  }
  descent.direction = direction;

  // Only a strictly longer match replaces the one found nearer the root. Masks rather than a
  // branch: whether a node gives a longer match cannot be predicted, and a mispredicted branch
  // would throw away the work of both descents that run side by side.
  const uint32_t longer = 0u - static_cast<uint32_t>(equalBytes > descent.match.length);
  descent.match.position = static_cast<int32_t>(
      static_cast<uint32_t>(descent.match.position) ^
      ((static_cast<uint32_t>(descent.match.position) ^ static_cast<uint32_t>(p)) & longer));
  descent.match.length = std::max(descent.match.length, equalBytes);
  if (equalBytes >= kLookAhead) {
    ReplaceNode(descent.r, p);
    return false;
  }
  return true;
}

// Inserts the key at ring position `r` into the tree of its first byte and gives the longest
// match found on the way down.
inline Match TreeInsert(int32_t r) {
  Descent descent(r);
  while (DescendOneLevel(descent)) {
  }
  return descent.match;
}

// Inserts two positions whose keys begin with different bytes, so that their trees share no
// node: both descend in one loop.
inline void TreeInsertTwo(int32_t first, int32_t second, Match& firstMatch, Match& secondMatch) {
  Descent a(first);
  Descent b(second);
  bool aGoing = true;
  bool bGoing = true;
  while (aGoing && bGoing) {
    aGoing = DescendOneLevel(a);
    bGoing = DescendOneLevel(b);
  }
  while (aGoing) aGoing = DescendOneLevel(a);
  while (bGoing) bGoing = DescendOneLevel(b);
  firstMatch = a.match;
  secondMatch = b.match;
}

// Takes node `p` out of its tree, if it is in one. A node with two children is replaced by the
// rightmost node of its left subtree.
inline void TreeRemove(int32_t p) {
  if (Parent[p] == kNil) return;
  const int32_t left = ChildOf(p, kLeft);
  const int32_t right = ChildOf(p, kRight);
  int32_t q;
  if (right == kNil) {
    q = left;
  } else if (left == kNil) {
    q = right;
  } else {
    q = left;
    if (ChildOf(q, kRight) != kNil) {
      do {
        q = ChildOf(q, kRight);
      } while (ChildOf(q, kRight) != kNil);
      const int32_t qParent = Parent[q];
      const int32_t qLeft = ChildOf(q, kLeft);
      SetChild(qParent, kRight, qLeft);
      Parent[qLeft] = static_cast<uint16_t>(qParent);
      SetChild(q, kLeft, left);
      Parent[left] = static_cast<uint16_t>(q);
    }
    SetChild(q, kRight, right);
    Parent[right] = static_cast<uint16_t>(q);
  }
  const int32_t above = Parent[p];
  Parent[q] = static_cast<uint16_t>(above);
  SetChild(above, SideOf(above, p), q);
  Parent[p] = kNil;
}

// The tree work of one encode, step by step. Step t (from 1) takes the oldest position s out of
// its tree, stores the next input byte at s while input remains, advances s and r, and inserts
// r while the look-ahead still holds bytes. The match of step t is kept until the coder has
// taken it; the coder never looks further back than its own step.
class TreeSteps {
 public:
  TreeSteps(const uint8_t* input, int32_t inputLength, int32_t inputIndex, Match first)
      : input_(input), inputLength_(inputLength), inputIndex_(inputIndex) {
    matches_[0] = first;
  }

  // Bytes in the look-ahead after step t: 18 until the input runs out, then one less each step.
  int32_t LookAheadAfter(int32_t t) const {
    const int32_t left = inputLength_ - t;
    return left < kLookAhead ? left : kLookAhead;
  }

  // The match found by step t, doing the steps up to it first.
  Match MatchAfter(int32_t t) {
    while (done_ < t) {
      if (LookAheadAfter(done_ + 2) > 0) {
        StepTwice();
      } else {
        StepOnce();
      }
    }
    return matches_[t & kMatchMask];
  }

 private:
  static constexpr int32_t kMatchMask = 63;  // more than the longest step of the coder

  // The start of a step: s leaves its tree, the next byte (if any) takes its place, s and r move.
  void Advance() {
    TreeRemove(s_);
    if (inputIndex_ < inputLength_) {
      const uint8_t c = input_[inputIndex_++];
      Ring[s_] = c;
      if (s_ < kLookAhead - 1) Ring[s_ + kRingSize] = c;
    }
    s_ = (s_ + 1) & kRingMask;
    r_ = (r_ + 1) & kRingMask;
  }

  void StepOnce() {
    Advance();
    ++done_;
    matches_[done_ & kMatchMask] = LookAheadAfter(done_) > 0 ? TreeInsert(r_) : Match{};
  }

  // Two steps whose insertions need not wait for each other when their keys begin with
  // different bytes and the position that the second step removes is not in the first one's
  // tree: then the second removal and store may come before the first insertion (the first
  // key ends just before that position), and both insertions descend together.
  void StepTwice() {
    Advance();
    const int32_t first = r_;
    const int32_t second = (r_ + 1) & kRingMask;
    const uint8_t firstTree = Ring[first];
    const bool independent =
        Ring[second] != firstTree && (Parent[s_] == kNil || Ring[s_] != firstTree);
    if (!independent) {
      ++done_;
      matches_[done_ & kMatchMask] = TreeInsert(first);
      StepOnce();
      return;
    }
    Advance();
    TreeInsertTwo(first, second, matches_[(done_ + 1) & kMatchMask],
                  matches_[(done_ + 2) & kMatchMask]);
    done_ += 2;
  }

  const uint8_t* input_;
  int32_t inputLength_;
  int32_t inputIndex_;
  int32_t s_ = 0;
  int32_t r_ = kFirstWritePosition;
  int32_t done_ = 0;
  Match matches_[kMatchMask + 1];
};

}  // namespace

int32_t EncodeWithCapacity(const uint8_t* input, uint8_t* output, int32_t inputLength,
                           int32_t outputCapacity) {
  if (inputLength <= 0) return 0;
  TreeReset();
  ClearRing();
  int32_t inputIndex = 0;
  int32_t len = 0;
  while (inputIndex < inputLength && len < kLookAhead) {
    Ring[kFirstWritePosition + len] = input[inputIndex++];
    ++len;
  }
  for (int32_t i = 1; i <= kLookAhead; ++i) TreeInsert(kFirstWritePosition - i);
  TreeSteps steps(input, inputLength, inputIndex, TreeInsert(kFirstWritePosition));

  // One flag byte and up to eight items of at most two bytes.
  uint8_t group[17];
  group[0] = 0;
  int32_t groupLength = 1;
  uint32_t mask = 1;
  int32_t outputIndex = 0;
  int32_t r = kFirstWritePosition;
  // t counts the steps of the tree work that the coding has reached.
  for (int32_t t = 0; (len = steps.LookAheadAfter(t)) > 0;) {
    Match match = steps.MatchAfter(t);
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
    t += match.length;
    r = (r + match.length) & kRingMask;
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
