// What the numbered levels' encoders share (codec/lzss_greedy.cpp, lzss_lazy.cpp,
// lzss_optimal.cpp): the piece laid out behind the ring's zero fill, the rule of which earlier
// bytes a reference may name, the length of a match, and the writer of the stream's groups.
// Used only by the lzss_*.cpp files.
//
// Which bytes a reference may read. Output byte j of a piece is stored at ring position
// (4078 + j) mod 4096, and a reference to ring position P copies byte by byte with P advancing
// beside the write position, so it repeats the output from a fixed distance D back, 1 to 4096,
// where D = (4078 + j - P - 1) mod 4096 + 1 seen from output index j. Before the piece the ring
// holds the zero fill at 0 to 4077 (output indexes -4078 to -1) and, at 4078 to 4095, bytes that
// this piece has not written yet and that a reader may hold anything in: a reference from index
// j may reach back to index j - D only while j - D >= -4078. All 18 bytes from any index at or
// before -18 are zeros, so the encoders see the piece behind just 18 zeros (window indexes 0 to
// 17) and let a reference start at any window index q with j + 18 - q from 1 to 4096: for q >= 0
// that is never further back than -18 >= -4078, the zero fill. The window index q names ring
// position (q + 4060) mod 4096 (q = 18, the piece's first byte, is 4078).
#pragma once

#include <cstdint>
#include <cstring>

#include "codec/lzss.h"
#include "codec/lzss_ring.h"

namespace tarvolk::lzss_detail {

// The zeros before the piece in the window.
constexpr int32_t kZeroLead = kLookAhead;
// The furthest a reference reaches back.
constexpr int32_t kFurthestBack = kRingSize;
// Bytes after the piece that reads of eight at a time may touch; always zero, never matched.
constexpr int32_t kWindowTail = 32;
constexpr int32_t kWindowSize = kZeroLead + kLzssAreaSize + kWindowTail;
constexpr int32_t kShortestMatch = kThreshold + 1;  // 3

// Hash heads of the levels' chains and trees, by the first bytes of a key.
constexpr int32_t kHashBits = 15;
constexpr int32_t kHashSize = 1 << kHashBits;
// Marks an empty hash head or link: below every window index, so that the test of the distance
// refuses it.
constexpr int32_t kNoPosition = INT32_MIN / 2;
constexpr int32_t kTreeSlots = 2 * kRingSize;

// The fastest level's table: the window index of the newest position of each hash of four
// bytes, kept in epochs (see EncodeGreedy) so that no piece has to clear it.
constexpr int32_t kFastHashBits = 16;
constexpr int32_t kFastHashSize = 1 << kFastHashBits;
// The fastest level's stream on its way (codec/lzss_split_stream.h): the items' bytes, never
// more than the piece, and 16 a copy may write past them; the flag bits, one for each item, and
// room for a last word.
constexpr int32_t kSplitItemsSize = kLzssAreaSize + 16;
constexpr int32_t kSplitFlagsSize = kLzssAreaSize / 8 + 8;

struct LevelStorage {
  alignas(64) uint8_t window[kWindowSize];
  // The newest window index of each hash, or kNoPosition.
  alignas(64) int32_t head[kHashSize];
  // Hash chains: the index before each window index q with the same hash, at q mod 4096.
  alignas(64) int32_t chain[kRingSize];
  // The search trees of the smallest level: the lower and higher child of each window index q,
  // at q mod 8192 (an index 4096 back is still in reach while the new one enters).
  alignas(64) int32_t children[kTreeSlots][2];
  // The parse of the smallest level: for every piece index, the longest
  // match's length and its distance back, the cost in bits of the rest of the piece from there,
  // and the step taken from there (1: a literal, else a match's length).
  alignas(64) uint32_t cost[kLzssAreaSize + 1];
  alignas(64) uint16_t matchDistance[kLzssAreaSize];
  alignas(64) uint8_t longest[kLzssAreaSize];
  alignas(64) uint8_t step[kLzssAreaSize];
  // The fastest level's table and stream, and the epoch of the piece it coded last (0: the
  // table holds nothing yet).
  alignas(64) uint32_t fastHead[kFastHashSize];
  alignas(64) uint8_t splitItems[kSplitItemsSize];
  alignas(64) uint8_t splitFlags[kSplitFlagsSize];
  uint32_t fastEpoch = 0;
};

// Lays the piece out in the window behind its 18 zeros, with zeros after it; a piece read into
// the window already (LzssInputArea) stays where it is.
inline void LayOutWindow(LevelStorage& storage, const uint8_t* input, int32_t inputLength) {
  std::memset(storage.window, 0, kZeroLead);
  if (input != storage.window + kZeroLead) {
    std::memcpy(storage.window + kZeroLead, input, static_cast<size_t>(inputLength));
  }
  std::memset(storage.window + kZeroLead + inputLength, 0, kWindowTail);
}

// The ring position that the window index `from` names.
inline int32_t RingPositionOf(int32_t from) {
  return (from + kFirstWritePosition - kZeroLead) & kRingMask;
}

// The lowest window index a reference from window index `at` may start at.
inline int32_t FurthestFrom(int32_t at) {
  return at - kFurthestBack > 0 ? at - kFurthestBack : 0;
}

inline uint64_t LoadWord(const uint8_t* at) {
  uint64_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

inline uint32_t LoadHalf(const uint8_t* at) {
  uint32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// How many bytes from `from` equal the bytes from `at`, at most `most` (at most 18), where
// `from` lies before `at`: the length of the match that repeats them. Reads up to 24 bytes from
// each, within the window.
inline int32_t MatchLength(const uint8_t* from, const uint8_t* at, int32_t most) {
  int32_t length;
  uint64_t difference = LoadWord(from) ^ LoadWord(at);
  if (difference != 0) {
    length = __builtin_ctzll(difference) >> 3;
  } else {
    difference = LoadWord(from + 8) ^ LoadWord(at + 8);
    if (difference != 0) {
      length = 8 + (__builtin_ctzll(difference) >> 3);
    } else {
      difference = LoadWord(from + 16) ^ LoadWord(at + 16);
      length = difference != 0 ? 16 + (__builtin_ctzll(difference) >> 3) : 24;
    }
  }
  return length < most ? length : most;
}

// The three bytes at `at` hashed to kHashBits bits.
inline uint32_t HashOfThree(const uint8_t* at) {
  return ((LoadHalf(at) & 0xFFFFFFu) * 2654435761u) >> (32 - kHashBits);
}

// The groups of a stream written straight into the output area, every byte tested against the
// bound first: a stream that grows beyond it refuses the piece.
class StreamWriter {
 public:
  StreamWriter(uint8_t* output, int32_t capacity) : output_(output), capacity_(capacity) {}

  // Appends a literal or a reference; false when the stream no longer fits.
  inline bool Literal(uint8_t c) {
    if (!StartItem(1)) return false;
    flags_ |= bit_;
    output_[length_++] = c;
    return EndItem();
  }
  inline bool Reference(int32_t from, int32_t matchLength) {
    if (!StartItem(2)) return false;
    const int32_t position = RingPositionOf(from);
    output_[length_] = static_cast<uint8_t>(position);
    output_[length_ + 1] =
        static_cast<uint8_t>(((position >> 4) & 0xF0) | (matchLength - kShortestMatch));
    length_ += 2;
    return EndItem();
  }
  // The `count` bytes at `bytes` as literals, as many at once as the group has room for.
  inline bool Literals(const uint8_t* bytes, int32_t count) {
    while (count > 0) {
      if (bit_ == 0x100) {
        if (length_ >= capacity_) return false;
        flagAt_ = length_++;
        flags_ = 0;
        bit_ = 1;
      }
      const int32_t room = 8 - __builtin_ctz(bit_);
      const int32_t taken = count < room ? count : room;
      if (capacity_ - length_ < taken) return false;
      if (capacity_ - length_ >= 8) {
        // Eight bytes copied, the ones after the taken written over by what follows.
        std::memcpy(output_ + length_, bytes, 8);
      } else {
        std::memcpy(output_ + length_, bytes, static_cast<size_t>(taken));
      }
      flags_ |= ((1u << taken) - 1) * bit_;
      bit_ <<= taken;
      length_ += taken;
      bytes += taken;
      count -= taken;
      if (bit_ == 0x100) output_[flagAt_] = static_cast<uint8_t>(flags_);
    }
    return true;
  }

  // Gives the stream's length; the flag byte of the last group is written already.
  int32_t Finish() {
    if (bit_ != 0x100 && bit_ != 1) output_[flagAt_] = static_cast<uint8_t>(flags_);
    return length_;
  }

 private:
  inline bool StartItem(int32_t bytes) {
    if (bit_ == 0x100) {
      // A new group begins with its flag byte.
      if (length_ >= capacity_) return false;
      flagAt_ = length_++;
      flags_ = 0;
      bit_ = 1;
    }
    return capacity_ - length_ >= bytes;
  }
  inline bool EndItem() {
    bit_ <<= 1;
    if (bit_ == 0x100) output_[flagAt_] = static_cast<uint8_t>(flags_);
    return true;
  }

  uint8_t* output_;
  int32_t capacity_;
  int32_t length_ = 0;
  int32_t flagAt_ = 0;
  uint32_t flags_ = 0;
  uint32_t bit_ = 0x100;  // the flag bit of the next item; 0x100: a new group begins
};

// The encoders of the numbered levels, each as LzssEncode with an output bound of its own (see
// EncodeWithCapacity): `input` laid out in `storage` first.
int32_t EncodeGreedy(LevelStorage& storage, LzssLevel level, const uint8_t* input,
                     uint8_t* output, int32_t inputLength, int32_t outputCapacity);
int32_t EncodeLazy(LevelStorage& storage, LzssLevel level, const uint8_t* input,
                   uint8_t* output, int32_t inputLength, int32_t outputCapacity);
int32_t EncodeOptimal(LevelStorage& storage, const uint8_t* input, uint8_t* output,
                      int32_t inputLength, int32_t outputCapacity);

// LzssEncode of a workspace of any level with an output bound of its own.
int32_t EncodeLevelWithCapacity(LzssWorkspace& workspace, const uint8_t* input,
                                uint8_t* output, int32_t inputLength, int32_t outputCapacity);

}  // namespace tarvolk::lzss_detail
