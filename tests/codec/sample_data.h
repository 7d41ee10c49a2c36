// Deterministic inputs for the coder's tests: compressible kinds and noise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvolk::testing_support {

enum class SampleKind {
  kText,          // English-like prose with punctuation and line breaks
  kRuns,          // runs of one byte value, of random lengths
  kZeros,         // all zero bytes
  kPattern,       // one short pattern repeated
  kNoise,         // random bytes
  kSmallAlphabet, // random bytes out of four values
  kSparse,        // mostly zeros with random bytes between
  kCounting,      // 0, 1, ..., 255, 0, 1, ...
  kFarRepeat,     // a random 4096-byte block repeated: repeats at the ring's own distance
  kTextThenNoise, // text in the first half, noise in the second
  kExecutable,    // the bytes of this test program's own file, from its start
};

// `size` bytes of `kind`, the same for the same arguments.
std::vector<uint8_t> MakeSample(SampleKind kind, size_t size, uint32_t seed);

const char* SampleKindName(SampleKind kind);

// A small pseudo-random generator with a fixed sequence per seed.
class Random {
 public:
  explicit Random(uint32_t seed) : state_(seed * 2654435761u + 0x9E3779B9u) {}
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<uint32_t>(state_ >> 32);
  }
  uint32_t Below(uint32_t bound) { return Next() % bound; }

 private:
  uint64_t state_;
};

}  // namespace tarvolk::testing_support
