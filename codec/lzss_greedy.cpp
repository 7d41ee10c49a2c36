// The fastest levels: one candidate per hash of the next bytes, the match taken as soon as it is
// found. Level 1 enters only the positions it looks at into the hash table and, where bytes do
// not repeat, looks at fewer and fewer of them (every byte it passes is still written, as a
// literal); level 2 looks at every position outside a match and enters every position of a
// match too.
#include "codec/lzss_levels.h"

namespace tarvolk::lzss_detail {

namespace {

// The hash of the four bytes at `at`: one candidate per four-byte prefix finds longer matches
// than one per three-byte prefix.
inline uint32_t HashOfFour(const uint8_t* at) {
  return (LoadHalf(at) * 2654435761u) >> (32 - kHashBits);
}

// Level 1 looks at two positions, then passes misses / 2^kSkipShift more, after that many pairs
// in a row without a match.
constexpr int32_t kSkipShift = 4;

// Level 2: every position outside a match is looked at, every position inside one entered.
int32_t EncodeEveryPosition(LevelStorage& storage, const uint8_t* input, uint8_t* output,
                            int32_t inputLength, int32_t outputCapacity) {
  LayOutWindow(storage, input, inputLength);
  const uint8_t* window = storage.window;
  int32_t* head = storage.head;
  for (int32_t i = 0; i < kHashSize; ++i) head[i] = kNoPosition;
  for (int32_t q = 0; q < kZeroLead; ++q) head[HashOfFour(window + q)] = q;

  StreamWriter stream(output, outputCapacity);
  const int32_t end = kZeroLead + inputLength;
  int32_t q = kZeroLead;
  while (q < end) {
    const int32_t most = end - q < kLookAhead ? end - q : kLookAhead;
    const uint32_t hash = HashOfFour(window + q);
    const int32_t candidate = head[hash];
    head[hash] = q;
    int32_t length = 0;
    if (candidate >= FurthestFrom(q)) length = MatchLength(window + candidate, window + q, most);
    if (length < kShortestMatch) {
      if (!stream.Literal(window[q])) return 0;
      ++q;
      continue;
    }
    if (!stream.Reference(candidate, length)) return 0;
    for (int32_t p = q + 1; p < q + length; ++p) head[HashOfFour(window + p)] = p;
    q += length;
  }
  return stream.Finish();
}

// Level 1. Where a whole look-ahead of 18 bytes and the reads of its compare lie inside the
// piece, a position costs one hash, one table entry and one compare of eight bytes; the bytes
// passed are written as one run of literals once the next match is found.
int32_t EncodeFastest(LevelStorage& storage, const uint8_t* input, uint8_t* output,
                      int32_t inputLength, int32_t outputCapacity) {
  LayOutWindow(storage, input, inputLength);
  const uint8_t* window = storage.window;
  int32_t* head = storage.head;
  for (int32_t i = 0; i < kHashSize; ++i) head[i] = kNoPosition;
  for (int32_t q = 0; q < kZeroLead; ++q) head[HashOfFour(window + q)] = q;

  StreamWriter stream(output, outputCapacity);
  const int32_t end = kZeroLead + inputLength;
  // Every position before `wholeEnd` has 18 bytes ahead of it in the piece.
  const int32_t wholeEnd = end - kLookAhead;
  int32_t q = kZeroLead;
  int32_t literalsFrom = q;  // the first byte passed and not yet written
  int32_t misses = 0;
  // Whether the three bytes at window index `candidate` begin a match for `at`: an empty entry
  // (kNoPosition) lies further back than any reference reaches.
  auto begins = [window](int32_t candidate, int32_t at) {
    return candidate >= at - kFurthestBack &&
           ((LoadWord(window + candidate) ^ LoadWord(window + at)) & 0xFFFFFF) == 0;
  };
  while (q + 1 < wholeEnd) {
    // Two positions at a time, so that their table entries load side by side; the second
    // enters the table even where the first begins a match.
    const uint32_t hash = HashOfFour(window + q);
    const uint32_t nextHash = HashOfFour(window + q + 1);
    int32_t candidate = head[hash];
    head[hash] = q;
    const int32_t nextCandidate = head[nextHash];
    head[nextHash] = q + 1;
    if (!begins(candidate, q)) {
      if (!begins(nextCandidate, q + 1)) {
        q += 2 + (misses++ >> kSkipShift);
        continue;
      }
      ++q;
      candidate = nextCandidate;
    }
    {
      const int32_t length = MatchLength(window + candidate, window + q, kLookAhead);
      if (!stream.Literals(window + literalsFrom, q - literalsFrom) ||
          !stream.Reference(candidate, length)) {
        return 0;
      }
      // The match's last positions, where the next match most often begins again.
      head[HashOfFour(window + q + length - 2)] = q + length - 2;
      q += length;
      literalsFrom = q;
      misses = 0;
    }
  }
  if (q > end) q = end;
  if (!stream.Literals(window + literalsFrom, q - literalsFrom)) return 0;
  // The last bytes, each with the bytes left as its bound.
  while (q < end) {
    const int32_t most = end - q < kLookAhead ? end - q : kLookAhead;
    const uint32_t hash = HashOfFour(window + q);
    const int32_t candidate = head[hash];
    head[hash] = q;
    int32_t length = 0;
    if (candidate >= FurthestFrom(q)) length = MatchLength(window + candidate, window + q, most);
    if (length < kShortestMatch) {
      if (!stream.Literal(window[q])) return 0;
      ++q;
      continue;
    }
    if (!stream.Reference(candidate, length)) return 0;
    q += length;
  }
  return stream.Finish();
}

}  // namespace

int32_t EncodeGreedy(LevelStorage& storage, LzssLevel level, const uint8_t* input,
                     uint8_t* output, int32_t inputLength, int32_t outputCapacity) {
  if (level == LzssLevel::kLevel1) {
    return EncodeFastest(storage, input, output, inputLength, outputCapacity);
  }
  return EncodeEveryPosition(storage, input, output, inputLength, outputCapacity);
}

}  // namespace tarvolk::lzss_detail
