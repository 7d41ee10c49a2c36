// Little-endian fields of a container's bytes, read and patched in place, for tests that build
// damaged containers out of a good one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvolk::operations_test {

// Writes `value` as two bytes at `at`, low byte first.
inline void Put16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// Writes `value` as four bytes at `at`, low byte first.
inline void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The four bytes at `at`, low byte first.
inline uint32_t Get32(const std::vector<uint8_t>& bytes, size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
         static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// The header's containerSize made to match the file again, so that the damage under test is
// the one the reader meets.
inline void FixSize(std::vector<uint8_t>& bytes) {
  Put32(bytes, 12, static_cast<uint32_t>(bytes.size()));
}

}  // namespace tarvolk::operations_test
