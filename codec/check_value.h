// The check value of a container: the CRC-32C (Castagnoli polynomial 0x1EDC6F41, bits taken
// least significant first, register started and ended inverted) of the original bytes. It is
// computed by the processor's CRC32 instruction where there is one (SSE 4.2), else from a
// table; both give the same values.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarvolk {

// The check value of no bytes at all, where every computation starts.
inline constexpr uint32_t kEmptyCheckValue = 0;

// The check value of the bytes that gave `checkValue`, followed by the `length` bytes at
// `data`. Pieces may be given in any cut: extending by "1234" and then "56789" gives what
// "123456789" gives at once, 0xE3069283.
uint32_t ExtendCheckValue(uint32_t checkValue, const uint8_t* data, size_t length);

// What the `length` bytes at `data` contribute to a check value, computed without the bytes
// before them, so that pieces can be taken on other threads and joined in order after.
uint32_t CheckValuePart(const uint8_t* data, size_t length);

// The check value of the bytes that gave `checkValue` followed by the `length` bytes whose
// CheckValuePart is `part`: what ExtendCheckValue over those bytes gives.
uint32_t JoinCheckValuePart(uint32_t checkValue, uint32_t part, size_t length);

// The same from the table alone, whatever the processor offers (for tests and comparisons).
uint32_t ExtendCheckValueByTable(uint32_t checkValue, const uint8_t* data, size_t length);

}  // namespace tarvolk
