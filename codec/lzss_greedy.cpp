// The fastest levels: one candidate per hash of the next bytes, the match taken as soon as it is
// found. Level 1 enters only the positions it looks at into the hash table and, where bytes do
// not repeat, looks at fewer and fewer of them (every byte it passes is still written, as a
// literal); level 2 looks at every position outside a match and enters every position of a
// match too.
#include "codec/lzss_levels.h"
#include "codec/lzss_split_stream.h"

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

// Level 1's table keeps the entries of many pieces: an entry holds the window index plus its
// piece's base, kEpochStep times the piece's epoch (1 to kLastEpoch, one more for every piece),
// and a position looks only kFurthestBack back from its own index plus the current base, so that
// every entry of an earlier piece lies further back than that and none is ever taken (nor is an
// entry still 0 from the clearing, which lies below every base). The table is cleared only when
// the epochs start again at 1, and before its first piece, so that a result never depends on an
// earlier one.
constexpr uint32_t kEpochStep = uint32_t{1} << 17;  // above every window index
constexpr uint32_t kLastEpoch = 32767;
static_assert(kWindowSize + kFurthestBack < static_cast<int32_t>(kEpochStep));
// No entry wraps around to a small number.
static_assert((uint64_t{kLastEpoch} + 1) * kEpochStep <= uint64_t{1} << 32);

inline uint32_t FastHashOfFour(uint32_t bytes) {
  return (bytes * 2654435761u) >> (32 - kFastHashBits);
}

// The base of the piece to code now in `storage`'s table, the table made ready for it.
uint32_t BeginEpoch(LevelStorage& storage) {
  uint32_t epoch = storage.fastEpoch + 1;
  if (storage.fastEpoch == 0 || epoch > kLastEpoch) {
    for (int32_t i = 0; i < kFastHashSize; ++i) storage.fastHead[i] = 0;
    epoch = 1;
  }
  storage.fastEpoch = epoch;
  return epoch * kEpochStep;
}

// Level 1. Where a whole look-ahead of 18 bytes and the reads of its compare lie inside the
// piece, a position costs one hash, one table entry and one compare; the bytes passed are
// written as one run of literals once the next match is found.
int32_t EncodeFastest(LevelStorage& storage, const uint8_t* input, uint8_t* output,
                      int32_t inputLength, int32_t outputCapacity) {
  LayOutWindow(storage, input, inputLength);
  const uint8_t* window = storage.window;
  uint32_t* head = storage.fastHead;
  const uint32_t base = BeginEpoch(storage);
  for (int32_t q = 0; q < kZeroLead; ++q) {
    head[FastHashOfFour(LoadHalf(window + q))] = base + static_cast<uint32_t>(q);
  }

  SplitStream stream(storage.splitItems, storage.splitFlags);
  const int32_t end = kZeroLead + inputLength;
  // Every position before `wholeEnd` has 18 bytes ahead of it in the piece.
  const int32_t wholeEnd = end - kLookAhead;
  int32_t q = kZeroLead;
  int32_t literalsFrom = q;  // the first byte passed and not yet written
  int32_t misses = 0;
  // The window index of entry `entry` (of an earlier piece: one further back than any reference
  // reaches), and whether the three bytes `bytes` at window index `at` begin a match there: one
  // that a reference reaches and that holds them too.
  auto indexOf = [base](uint32_t entry) { return static_cast<int32_t>(entry - base); };
  auto begins = [window](int32_t candidate, int32_t at, uint32_t bytes) {
    return static_cast<uint32_t>(at) - static_cast<uint32_t>(candidate) - 1 <
               static_cast<uint32_t>(kFurthestBack) &&
           ((LoadHalf(window + candidate) ^ bytes) & 0xFFFFFF) == 0;
  };
  while (q + 1 < wholeEnd) {
    // Two positions at a time, so that their table entries load side by side; the second
    // enters the table even where the first begins a match.
    const uint64_t bytes = LoadWord(window + q);
    const uint32_t hash = FastHashOfFour(static_cast<uint32_t>(bytes));
    const uint32_t nextHash = FastHashOfFour(static_cast<uint32_t>(bytes >> 8));
    int32_t candidate = indexOf(head[hash]);
    head[hash] = base + static_cast<uint32_t>(q);
    const int32_t nextCandidate = indexOf(head[nextHash]);
    head[nextHash] = base + static_cast<uint32_t>(q + 1);
    if (!begins(candidate, q, static_cast<uint32_t>(bytes))) {
      if (!begins(nextCandidate, q + 1, static_cast<uint32_t>(bytes >> 8))) {
        q += 2 + (misses++ >> kSkipShift);
        continue;
      }
      ++q;
      candidate = nextCandidate;
    }
    const int32_t length = MatchLength(window + candidate, window + q, kLookAhead);
    stream.LiteralsAndReference(window + literalsFrom, q - literalsFrom, candidate, length);
    // The match's last positions, where the next match most often begins again.
    const int32_t last = q + length - 2;
    head[FastHashOfFour(LoadHalf(window + last))] = base + static_cast<uint32_t>(last);
    q += length;
    literalsFrom = q;
    misses = 0;
  }
  if (q > end) q = end;
  stream.Literals(window + literalsFrom, q - literalsFrom);
  // The last bytes, each with the bytes left as its bound.
  while (q < end) {
    const int32_t most = end - q < kLookAhead ? end - q : kLookAhead;
    const uint32_t hash = FastHashOfFour(LoadHalf(window + q));
    const int32_t candidate = indexOf(head[hash]);
    head[hash] = base + static_cast<uint32_t>(q);
    int32_t length = 0;
    if (static_cast<uint32_t>(q) - static_cast<uint32_t>(candidate) - 1 <
        static_cast<uint32_t>(kFurthestBack)) {
      length = MatchLength(window + candidate, window + q, most);
    }
    if (length < kShortestMatch) {
      stream.Literals(window + q, 1);
      ++q;
      continue;
    }
    stream.Reference(candidate, length);
    q += length;
  }
  return stream.Join(output, outputCapacity);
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
