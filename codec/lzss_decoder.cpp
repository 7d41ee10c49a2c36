// The decoder. The ring always holds the last 4096 bytes written, so it is read straight out of
// the output area: the ring position P seen from output index j (whose ring position is
// (4078 + j) mod 4096) is the byte written D = (4078 + j - P) mod 4096 bytes earlier, or 4096
// bytes earlier when that is 0. A match keeps its D for all its bytes, since P and the write
// position advance together. Before the first 4096 bytes of a piece the ring still holds its
// starting zeros, so a byte from before index 0 is a zero; no earlier call can reach a piece.
//
// Where a whole group and what its fixed-width copies may touch beyond it lie inside both areas,
// the group is decoded without a bound test: runs of literals are copied eight bytes at once and
// every match is copied as 24 bytes. Near the end of either area every bound is tested before
// each byte.
#include <bit>
#include <cstring>

#include "codec/lzss.h"
#include "codec/lzss_ring.h"

namespace tarvolk {

namespace {

using lzss_detail::kFirstWritePosition;
using lzss_detail::kRingMask;

constexpr int32_t kLongestMatch = 18;
// A match is copied as three eight-byte words, whatever its length.
constexpr int32_t kMatchCopy = 24;
// Literals are copied as one eight-byte word for every run, which may be empty.
constexpr int32_t kLiteralCopy = 8;
// Room a group needs without bound tests: its flag byte and eight matches, and the eight bytes
// that the literal copy after its last item reads and writes. (A match copy ends at most 7 * 18
// + 24 = 150 bytes after the group's start, within that.)
constexpr int32_t kFastGroupInput = 1 + 8 * 2 + kLiteralCopy;
constexpr int32_t kFastGroupOutput = 8 * kLongestMatch + kLiteralCopy;
static_assert(7 * kLongestMatch + kMatchCopy <= kFastGroupOutput);

inline void Copy8(uint8_t* to, const uint8_t* from) { std::memcpy(to, from, 8); }

// The distance back to the byte that ring position `position` names from output index `at`:
// 1 to 4096.
inline int32_t MatchDistance(int32_t at, int32_t position) {
  return ((kFirstWritePosition + at - position - 1) & kRingMask) + 1;
}

// Eight bytes that repeat the `distance` bytes at the start of `pattern` (1 to 7 of them): the
// pattern masked to its length and spread by one multiplication, whose partial products do not
// overlap.
inline uint64_t SpreadPattern(uint64_t pattern, int32_t distance) {
  static constexpr uint64_t kMultiplier[8] = {
      0,
      0x0101010101010101u,
      0x0001000100010001u,
      0x0001000001000001u,
      0x0000000100000001u,
      0x0000010000000001u,
      0x0001000000000001u,
      0x0100000000000001u,
  };
  const uint64_t length = pattern & ((uint64_t{1} << (8 * distance)) - 1);
  return length * kMultiplier[distance];
}

// Copies a match of up to 18 bytes from `distance` bytes back as 24 bytes, the source wholly
// inside the output written so far.
inline void CopyMatchFast(uint8_t* to, int32_t distance) {
  if (distance >= 8) {
    // Each eight bytes are read only after the eight before them are written.
    const uint8_t* from = to - distance;
    Copy8(to, from);
    Copy8(to + 8, from + 8);
    Copy8(to + 16, from + 16);
    return;
  }
  // A match closer than eight bytes repeats its first `distance` bytes. The first eight bytes
  // are that pattern spread out in a register; from there on the output repeats itself at a
  // multiple of the distance that is at least eight, so eight bytes can again be copied at once.
  uint64_t pattern;
  std::memcpy(&pattern, to - distance, sizeof pattern);
  if constexpr (std::endian::native == std::endian::little) {
    pattern = SpreadPattern(pattern, distance);
  } else {
    pattern = __builtin_bswap64(SpreadPattern(__builtin_bswap64(pattern), distance));
  }
  std::memcpy(to, &pattern, sizeof pattern);
  const int32_t period = distance * ((8 + distance - 1) / distance);
  Copy8(to + 8, to + 8 - period);
  Copy8(to + 16, to + 16 - period);
}

// A match that reaches back before the start of the output: those bytes are the ring's zeros.
inline void CopyMatchFromStart(uint8_t* output, int32_t at, int32_t distance, int32_t count) {
  for (int32_t k = 0; k < count; ++k) {
    const int32_t from = at + k - distance;
    output[at + k] = from >= 0 ? output[from] : 0;
  }
}

}  // namespace

int32_t LzssDecode(const uint8_t* input, uint8_t* output, int32_t inputLength, bool* outputFull) {
  *outputFull = false;
  int32_t inputIndex = 0;
  int32_t outputIndex = 0;

  // Whole groups, as long as they and their copies fit.
  while (inputLength - inputIndex >= kFastGroupInput &&
         kLzssAreaSize - outputIndex >= kFastGroupOutput) {
    const uint8_t* in = input + inputIndex;
    uint8_t* out = output + outputIndex;
    // A bit for each match, and bit 8 for the end of the group.
    uint32_t items = (~static_cast<uint32_t>(*in++) & 0xFFu) | 0x100u;
    for (;;) {
      // The literals before the next match: eight bytes are copied, and the ones after the run
      // are written over by what follows.
      const int literals = std::countr_zero(items);
      Copy8(out, in);
      out += literals;
      in += literals;
      items >>= literals;
      if (items == 1) break;
      const int32_t position = in[0] | ((in[1] & 0xF0) << 4);
      const int32_t count = (in[1] & 0x0F) + 3;
      in += 2;
      const auto at = static_cast<int32_t>(out - output);
      const int32_t distance = MatchDistance(at, position);
      if (distance <= at) {
        CopyMatchFast(out, distance);
      } else {
        CopyMatchFromStart(output, at, distance, count);
      }
      out += count;
      items >>= 1;
    }
    inputIndex = static_cast<int32_t>(in - input);
    outputIndex = static_cast<int32_t>(out - output);
  }

  // Near the end of the input or of the output area: every bound is tested before each byte.
  while (inputIndex < inputLength) {
    const uint32_t flags = input[inputIndex++];
    for (int32_t item = 0; item < 8; ++item) {
      if ((flags >> item) & 1) {
        if (inputIndex >= inputLength) return outputIndex;
        if (outputIndex >= kLzssAreaSize) {
          *outputFull = true;
          return outputIndex;
        }
        output[outputIndex++] = input[inputIndex++];
        continue;
      }
      if (inputIndex >= inputLength) return outputIndex;
      const int32_t first = input[inputIndex++];
      // A match reference cut in half is dropped.
      if (inputIndex >= inputLength) return outputIndex;
      const int32_t second = input[inputIndex++];
      const int32_t position = first | ((second & 0xF0) << 4);
      const int32_t count = (second & 0x0F) + 3;
      const int32_t distance = MatchDistance(outputIndex, position);
      for (int32_t k = 0; k < count; ++k) {
        if (outputIndex >= kLzssAreaSize) {
          *outputFull = true;
          return outputIndex;
        }
        const int32_t from = outputIndex - distance;
        output[outputIndex] = from >= 0 ? output[from] : 0;
        ++outputIndex;
      }
    }
  }
  return outputIndex;
}

int32_t LzssDecode(const uint8_t* input, uint8_t* output, int32_t inputLength) {
  bool outputFull = false;
  return LzssDecode(input, output, inputLength, &outputFull);
}

}  // namespace tarvolk
