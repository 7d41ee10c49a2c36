// The encoder. Every input byte causes the same tree work whatever is coded: the oldest position
// leaves its tree, the byte enters the ring and the next position is inserted. Only the match
// found by an insertion decides what is coded, and only where the coding stands: the positions
// inside a coded match are inserted without the match's bookkeeping. Two steps whose insertions
// go into different trees run together (see MatchTree::InsertTwo).
#include <cstring>

#include "codec/lzss.h"
#include "codec/lzss_match_tree.h"
#include "codec/lzss_ring.h"

namespace tarvolk {

namespace lzss_detail {

namespace {

// The tree work of one encode, step by step. Step t (from 1) takes the oldest position s out of
// its tree, stores the next input byte at s while input remains, advances s and r, and inserts
// r while the look-ahead still holds bytes. The coding never looks further back than the last
// two steps' matches.
class TreeSteps {
 public:
  TreeSteps(Storage& storage, const uint8_t* input, int32_t inputLength, int32_t inputIndex)
      : storage_(storage), tree_(storage), input_(input), inputLength_(inputLength),
        inputIndex_(inputIndex) {}

  // Steps done so far.
  int32_t Done() const { return done_; }

  // The match of step t, one of the last two done, when its use was asked for.
  const Match& MatchOf(int32_t t) const { return matches_[t & 1]; }
  void SetMatchOf(int32_t t, const Match& match) { matches_[t & 1] = match; }

  // Does the next step, or the next two together where they can be, knowing that the coding
  // takes the match of step `wanted` next (wanted > Done()). A step right after a taken one is
  // taken too when the taken one codes a literal, which is not known yet: its match is kept.
  LZSS_ALWAYS_INLINE void Advance(int32_t wanted) {
    const int32_t first = done_ + 1;
    const int32_t second = done_ + 2;
    if (follower_ != kNil) {
      // Inside a repeat of 18 bytes or more the next key is most often the follower's.
      StartStep();
      ++done_;
      if (tree_.TakePlaceIfSameKey(r_, follower_)) {
        SetMatchOf(done_, Match{kLookAhead, follower_});
        follower_ = (follower_ + 1) & kRingMask;
        return;
      }
      InsertAlone(first == wanted);
      return;
    }
    if (second < inputLength_ && CanPair()) {
      if (first == wanted) {
        Pair<MatchUse::kTaken, MatchUse::kTaken>();
      } else if (second == wanted) {
        Pair<MatchUse::kIgnored, MatchUse::kTaken>();
      } else {
        Pair<MatchUse::kIgnored, MatchUse::kIgnored>();
      }
      return;
    }
    StartStep();
    ++done_;
    InsertAlone(first == wanted);
  }

  // Notes the match of the insertion before the first step (of position 4078).
  void Follow(const Match& match) { follower_ = FollowerOf(match); }

 private:
  // The node after the one that an insertion with `match` replaced: the next position's key
  // equals that node's key when the repeat goes on. NIL when the insertion replaced nothing
  // (only a replacement gives a match of 18).
  static LZSS_ALWAYS_INLINE int32_t FollowerOf(const Match& match) {
    return match.length == kLookAhead ? (match.position + 1) & kRingMask : kNil;
  }

  // The insertion of r after its step's start, alone.
  LZSS_ALWAYS_INLINE void InsertAlone(bool taken) {
    Match match;
    if (taken) {
      match = tree_.Insert<MatchUse::kTaken>(r_);
      SetMatchOf(done_, match);
    } else {
      match = tree_.Insert<MatchUse::kIgnored>(r_);
    }
    follower_ = FollowerOf(match);
  }

  // The start of a step: s leaves its tree, the next byte (if any) takes its place, s and r move.
  LZSS_ALWAYS_INLINE void StartStep() {
    tree_.Remove(s_);
    if (inputIndex_ < inputLength_) {
      StoreRingByte(storage_, s_, input_[inputIndex_++]);
    }
    s_ = (s_ + 1) & kRingMask;
    r_ = (r_ + 1) & kRingMask;
  }

  // Whether the next two steps' insertions need not wait for each other: their keys begin with
  // different bytes, and the position that the second step removes is not in the first one's
  // tree. Then the second removal and store may come before the first insertion (the first key
  // ends just before that position), and the two insertions commute.
  LZSS_ALWAYS_INLINE bool CanPair() const {
    // Both keys' first bytes lie in the look-ahead, which the steps' stores do not touch.
    const uint8_t firstTree = storage_.ring[(r_ + 1) & kRingMask];
    const uint8_t secondTree = storage_.ring[(r_ + 2) & kRingMask];
    const int32_t secondRemoved = (s_ + 1) & kRingMask;
    return secondTree != firstTree &&
           (storage_.parent[secondRemoved] == kNil || storage_.ring[secondRemoved] != firstTree);
  }

  // The next two steps: both removals and stores first, then both insertions, side by side where
  // both trees hold a node.
  template <MatchUse kFirstUse, MatchUse kSecondUse>
  LZSS_ALWAYS_INLINE void Pair() {
    StartStep();
    const int32_t first = r_;
    StartStep();
    const int32_t second = r_;
    Match& firstMatch = matches_[(done_ + 1) & 1];
    Match& secondMatch = matches_[(done_ + 2) & 1];
    if (tree_.HasNodes(storage_.ring[first]) && tree_.HasNodes(storage_.ring[second])) {
      tree_.InsertTwo<kFirstUse, kSecondUse>(first, second, firstMatch, secondMatch);
    } else {
      firstMatch = tree_.Insert<kFirstUse>(first);
      secondMatch = tree_.Insert<kSecondUse>(second);
    }
    follower_ = FollowerOf(secondMatch);
    done_ += 2;
  }

  Storage& storage_;
  MatchTree tree_;
  const uint8_t* input_;
  int32_t inputLength_;
  int32_t inputIndex_;
  int32_t s_ = 0;
  int32_t r_ = kFirstWritePosition;
  int32_t done_ = 0;
  int32_t follower_ = kNil;  // see FollowerOf
  Match matches_[2];
};

// The groups of the stream: a flag byte and up to eight items, written out whole while they fit
// before the output bound.
class GroupWriter {
 public:
  GroupWriter(uint8_t* output, int32_t outputCapacity)
      : output_(output), outputCapacity_(outputCapacity) {}

  // Appends a literal or a match; gives false when a full group no longer fits.
  LZSS_ALWAYS_INLINE bool AddLiteral(uint8_t c) {
    group_[0] = static_cast<uint8_t>(group_[0] | mask_);
    group_[groupLength_++] = c;
    return Next();
  }
  LZSS_ALWAYS_INLINE bool AddMatch(const Match& match) {
    group_[groupLength_++] = static_cast<uint8_t>(match.position);
    group_[groupLength_++] =
        static_cast<uint8_t>(((match.position >> 4) & 0xF0) | (match.length - (kThreshold + 1)));
    return Next();
  }

  // Writes the last group, if it holds an item; gives the stream's length, or 0 when it does not
  // fit.
  int32_t Finish() {
    if (groupLength_ > 1 && !Flush()) return 0;
    return outputIndex_;
  }

 private:
  LZSS_ALWAYS_INLINE bool Next() {
    mask_ = (mask_ << 1) & 0xFF;
    if (mask_ != 0) return true;
    return Flush();
  }

  // The whole group must fit before the output bound; a group that would cross it means the
  // stream grows beyond the bound, which refuses the piece.
  bool Flush() {
    if (groupLength_ > outputCapacity_ - outputIndex_) return false;
    std::memcpy(output_ + outputIndex_, group_, static_cast<size_t>(groupLength_));
    outputIndex_ += groupLength_;
    group_[0] = 0;
    groupLength_ = 1;
    mask_ = 1;
    return true;
  }

  uint8_t* output_;
  int32_t outputCapacity_;
  int32_t outputIndex_ = 0;
  uint8_t group_[17] = {0};
  int32_t groupLength_ = 1;
  uint32_t mask_ = 1;
};

}  // namespace

int32_t EncodeWithCapacity(Storage& storage, const uint8_t* input, uint8_t* output,
                           int32_t inputLength, int32_t outputCapacity) {
  if (inputLength <= 0) return 0;
  MatchTree tree(storage);
  tree.Reset();
  // Positions 0 to 4077 are zero; 4078 to 4112 too, so that nothing an earlier call left in the
  // ring can reach this one.
  std::memset(storage.ring, 0, sizeof storage.ring);
  int32_t inputIndex = 0;
  while (inputIndex < inputLength && inputIndex < kLookAhead) {
    StoreRingByte(storage, kFirstWritePosition + inputIndex, input[inputIndex]);
    ++inputIndex;
  }
  for (int32_t i = 1; i <= kLookAhead; ++i) {
    tree.Insert<MatchUse::kIgnored>(kFirstWritePosition - i);
  }

  TreeSteps steps(storage, input, inputLength, inputIndex);
  const Match firstMatch = tree.Insert<MatchUse::kTaken>(kFirstWritePosition);
  steps.SetMatchOf(0, firstMatch);
  steps.Follow(firstMatch);
  GroupWriter groups(output, outputCapacity);
  // The coding stands at step t, with the look-ahead starting at ring position r; after step t
  // the look-ahead holds the bytes from input index t on, 18 at most.
  int32_t r = kFirstWritePosition;
  for (int32_t t = 0; t < inputLength;) {
    while (steps.Done() < t) steps.Advance(t);
    Match match = steps.MatchOf(t);
    const int32_t len = inputLength - t < kLookAhead ? inputLength - t : kLookAhead;
    if (match.length > len) match.length = len;
    bool fits;
    if (match.length <= kThreshold) {
      match.length = 1;
      fits = groups.AddLiteral(storage.ring[r]);
    } else {
      fits = groups.AddMatch(match);
    }
    if (!fits) return 0;
    t += match.length;
    r = (r + match.length) & kRingMask;
  }
  return groups.Finish();
}

}  // namespace lzss_detail

int32_t LzssEncode(LzssWorkspace& workspace, const uint8_t* input, uint8_t* output,
                   int32_t inputLength) {
  return lzss_detail::EncodeWithCapacity(lzss_detail::StorageOf(workspace), input, output,
                                         inputLength, inputLength);
}

int32_t LzssEncode(const uint8_t* input, uint8_t* output, int32_t inputLength) {
  return LzssEncode(lzss_detail::ProgramWorkspace(), input, output, inputLength);
}

}  // namespace tarvolk
