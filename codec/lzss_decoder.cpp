// The decoder. The ring always holds the last 4096 bytes written, so it is read straight out of
// the output area: the ring position P seen from output index j (whose ring position is
// (4078 + j) mod 4096) is the byte written D = (4078 + j - P) mod 4096 bytes earlier, or 4096
// bytes earlier when that is 0. A match keeps its D for all its bytes, since P and the write
// position advance together. Before the first 4096 bytes of a piece the ring still holds its
// starting zeros, so a byte from before index 0 is a zero; no earlier call can reach a piece.
#include <bit>
#include <cstring>

#include "codec/lzss.h"
#include "codec/lzss_ring.h"

namespace tarvolk {

namespace {

using lzss_detail::kFirstWritePosition;
using lzss_detail::kRingMask;
using lzss_detail::kRingSize;

// Most input and output of one group: a flag byte and eight matches of 18 bytes.
constexpr int32_t kGroupInputMost = 17;
constexpr int32_t kGroupOutputMost = 8 * 18;
// A match is copied eight bytes at a time, so it may write up to 7 bytes beyond its end.
constexpr int32_t kCopyOvershoot = 7;

// The distance back to the byte that ring position `position` names from output index `at`.
inline int32_t MatchDistance(int32_t at, int32_t position) {
  const int32_t distance = (kFirstWritePosition + at - position) & kRingMask;
  return distance == 0 ? kRingSize : distance;
}

// Copies one match of `count` bytes from `distance` bytes back, with room for the overshoot and
// the source wholly inside the output written so far.
inline void CopyMatchFast(uint8_t* to, int32_t distance, int32_t count) {
  if (distance >= 8) {
    // Each eight bytes are read only after the eight before them are written.
    const uint8_t* from = to - distance;
    for (int32_t k = 0; k < count; k += 8) std::memcpy(to + k, from + k, 8);
    return;
  }
  // A match closer than eight bytes repeats its first `distance` bytes. The first eight bytes
  // are that pattern spread out in a register; from there on the output repeats itself at a
  // multiple of the distance that is at least eight, so eight bytes can again be copied at once.
  uint64_t pattern;
  std::memcpy(&pattern, to - distance, sizeof pattern);
  const int patternBits = 8 * distance;
  if constexpr (std::endian::native == std::endian::little) {
    pattern &= (uint64_t{1} << patternBits) - 1;
    for (int width = patternBits; width < 64; width *= 2) pattern |= pattern << width;
  } else {
    pattern &= ~uint64_t{0} << (64 - patternBits);
    for (int width = patternBits; width < 64; width *= 2) pattern |= pattern >> width;
  }
  std::memcpy(to, &pattern, sizeof pattern);
  const int32_t period = distance * ((8 + distance - 1) / distance);
  for (int32_t k = 8; k < count; k += 8) std::memcpy(to + k, to + k - period, 8);
}

}  // namespace

int32_t LzssDecode(const uint8_t* input, uint8_t* output, int32_t inputLength, bool* outputFull) {
  *outputFull = false;
  int32_t inputIndex = 0;
  int32_t outputIndex = 0;

  for (;;) {
    // A new group begins.
    if (inputIndex >= inputLength) break;

    if (inputLength - inputIndex >= kGroupInputMost &&
        kLzssAreaSize - outputIndex >= kGroupOutputMost + kCopyOvershoot) {
      // The whole group is in the input and its output fits: no bound is tested inside.
      const uint32_t flags = input[inputIndex++];
      for (int32_t item = 0; item < 8; ++item) {
        if ((flags >> item) & 1) {
          output[outputIndex++] = input[inputIndex++];
          continue;
        }
        const int32_t first = input[inputIndex];
        const int32_t second = input[inputIndex + 1];
        inputIndex += 2;
        const int32_t position = first | ((second & 0xF0) << 4);
        const int32_t count = (second & 0x0F) + 3;
        const int32_t distance = MatchDistance(outputIndex, position);
        if (distance <= outputIndex) {
          CopyMatchFast(output + outputIndex, distance, count);
        } else {
          for (int32_t k = 0; k < count; ++k) {
            const int32_t from = outputIndex + k - distance;
            output[outputIndex + k] = from >= 0 ? output[from] : 0;
          }
        }
        outputIndex += count;
      }
      continue;
    }

    // Near the end of the input or of the output area: every bound is tested before each byte.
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
