// The encoder. Every input byte causes the same tree work whatever is coded: the oldest position
// leaves its tree, the byte enters the ring and the next position is inserted. Only the match
// found by an insertion decides what is coded, and only where the coding stands: the positions
// inside a coded match are inserted without the match's bookkeeping, two at a time where their
// trees allow it (see MatchTree::InsertTwo), and inside a repeat of 18 bytes or more a position
// takes the place of the node after the one its predecessor replaced without a descent.
#include <cstring>

#include "codec/lzss.h"
#include "codec/lzss_levels.h"
#include "codec/lzss_match_tree.h"
#include "codec/lzss_ring.h"

namespace tarvolk {

namespace lzss_detail {

namespace {

// The tree work of one encode, step by step. A step takes the oldest position s out of its tree,
// stores the next input byte at s while input remains, advances s and r, and inserts r.
class TreeSteps {
 public:
  TreeSteps(Storage& storage, const uint8_t* input, int32_t inputLength, int32_t inputIndex)
      : storage_(storage), tree_(storage), input_(input), inputLength_(inputLength),
        inputIndex_(inputIndex) {}

  // The first insertion, of position 4078, after the positions before it.
  Match Start() { return Followed(tree_.Insert<MatchUse::kTaken>(r_)); }

  // Does the next step and gives its insertion's match (only with MatchUse::kTaken).
  template <MatchUse kUse>
  LZSS_ALWAYS_INLINE Match Step() {
    StartStep();
    // Inside a repeat of 18 bytes or more the key is most often the follower's.
    if (follower_ != kNil && tree_.TakePlaceIfSameKey(r_, follower_)) {
      return Followed(Match{kLookAhead, follower_});
    }
    return Followed(tree_.Insert<kUse>(r_));
  }

  // Does the next `count` steps, none of whose matches is taken: two at a time where their
  // insertions need not wait for each other.
  LZSS_ALWAYS_INLINE void IgnoredSteps(int32_t count) {
    if (count > 0 && aheadDone_) {
      // The first of them was done with the last taken step.
      aheadDone_ = false;
      --count;
    }
    while (count >= 2 && follower_ == kNil && CanPair()) {
      // The second removal and store may come before the first insertion: the first key ends
      // just before the stored position.
      StartStep();
      const int32_t first = r_;
      StartStep();
      Match firstMatch;
      Followed(tree_.InsertTwo<MatchUse::kIgnored>(first, r_, &firstMatch));
      count -= 2;
    }
    for (; count > 0; --count) Step<MatchUse::kIgnored>();
  }

  // Does the next step and gives its match, which is taken. Where the step after it can go side
  // by side, does that one too, with the match's bookkeeping, and keeps its match for whichever
  // call comes next: the step after a literal is taken, the one after a match's first byte not.
  LZSS_ALWAYS_INLINE Match TakenStep() {
    if (aheadDone_) {
      aheadDone_ = false;
      return ahead_;
    }
    if (follower_ != kNil || !CanPair()) return Step<MatchUse::kTaken>();
    StartStep();
    const int32_t first = r_;
    StartStep();
    Match firstMatch;
    ahead_ = Followed(tree_.InsertTwo<MatchUse::kTaken>(first, r_, &firstMatch));
    aheadDone_ = true;
    return firstMatch;
  }

 private:
  // Whether the next two steps may go side by side (see MatchTree::CanInsertTwo).
  LZSS_ALWAYS_INLINE bool CanPair() const {
    return tree_.CanInsertTwo((r_ + 1) & kRingMask, (r_ + 2) & kRingMask, (s_ + 1) & kRingMask);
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

  // Notes the follower of an insertion's match: the node after the one that the insertion
  // replaced, whose key the next position's key equals when the repeat goes on. NIL when the
  // insertion replaced nothing (only a replacement gives a match of 18).
  LZSS_ALWAYS_INLINE Match Followed(const Match& match) {
    follower_ = match.length == kLookAhead ? (match.position + 1) & kRingMask : kNil;
    return match;
  }

  Storage& storage_;
  MatchTree tree_;
  const uint8_t* input_;
  int32_t inputLength_;
  int32_t inputIndex_;
  int32_t s_ = 0;
  int32_t r_ = kFirstWritePosition;
  int32_t follower_ = kNil;
  // Whether the step after the last taken one is done already, and its match.
  bool aheadDone_ = false;
  Match ahead_;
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
  Match match = steps.Start();
  GroupWriter groups(output, outputCapacity);
  // The coding stands at input index t, the look-ahead holding the bytes from t on, 18 at most;
  // `match` is the match of the insertion of t's ring position.
  for (int32_t t = 0;;) {
    const int32_t len = inputLength - t < kLookAhead ? inputLength - t : kLookAhead;
    if (match.length > len) match.length = len;
    bool fits;
    if (match.length <= kThreshold) {
      match.length = 1;
      fits = groups.AddLiteral(input[t]);
    } else {
      fits = groups.AddMatch(match);
    }
    if (!fits) return 0;
    t += match.length;
    if (t >= inputLength) break;
    // The positions inside the match only enter the trees; the next one's match is taken.
    steps.IgnoredSteps(match.length - 1);
    match = steps.TakenStep();
  }
  return groups.Finish();
}

}  // namespace lzss_detail

int32_t LzssEncode(LzssWorkspace& workspace, const uint8_t* input, uint8_t* output,
                   int32_t inputLength) {
  if (workspace.level() != LzssLevel::kExact) {
    return lzss_detail::EncodeLevelWithCapacity(workspace, input, output, inputLength,
                                                inputLength);
  }
  return lzss_detail::EncodeWithCapacity(lzss_detail::StorageOf(workspace), input, output,
                                         inputLength, inputLength);
}

int32_t LzssEncode(const uint8_t* input, uint8_t* output, int32_t inputLength) {
  return LzssEncode(lzss_detail::ProgramWorkspace(), input, output, inputLength);
}

}  // namespace tarvolk
