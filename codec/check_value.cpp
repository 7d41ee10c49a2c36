#include "codec/check_value.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <nmmintrin.h>
#define TARVOLK_HAS_CRC32_INSTRUCTION 1
#endif

namespace tarvolk {

namespace {

// The polynomial with its bits reversed, as a register that shifts toward bit 0 uses it.
constexpr uint32_t kReversedPolynomial = 0x82F63B78;

using ByteTable = std::array<uint32_t, 256>;

constexpr ByteTable MakeByteTable() {
  ByteTable table{};
  for (uint32_t byte = 0; byte < 256; ++byte) {
    uint32_t value = byte;
    for (int bit = 0; bit < 8; ++bit) value = (value >> 1) ^ ((value & 1) ? kReversedPolynomial : 0);
    table[byte] = value;
  }
  return table;
}

constexpr ByteTable kByteTable = MakeByteTable();

// The register (not inverted) after `length` more bytes.
uint32_t AdvanceByTable(uint32_t crc, const uint8_t* data, size_t length) {
  for (size_t i = 0; i < length; ++i) crc = (crc >> 8) ^ kByteTable[(crc ^ data[i]) & 0xFF];
  return crc;
}

#if TARVOLK_HAS_CRC32_INSTRUCTION

// One CRC32 instruction depends on the one before, so a single stream waits on each; three
// streams over three stretches of a block keep the unit busy, and are joined afterwards. A
// register that runs over a stretch of zero bytes changes linearly, so moving a stream's
// register past the next stretch is a fixed 32-by-32 bit matrix, kept as four byte tables.
// A round is one whole work area (65520 bytes, what every piece but the last holds), so that
// nearly every byte goes through the three streams.
constexpr size_t kStretch = 21840;  // bytes per stream and round, a multiple of 8
constexpr size_t kRound = 3 * kStretch;
static_assert(kStretch % 8 == 0);

__attribute__((target("sse4.2"))) uint32_t AdvanceByInstruction(uint32_t crc, const uint8_t* data,
                                                               size_t length) {
  uint64_t wide = crc;
  while (length >= 8) {
    uint64_t word;
    std::memcpy(&word, data, 8);
    wide = _mm_crc32_u64(wide, word);
    data += 8;
    length -= 8;
  }
  crc = static_cast<uint32_t>(wide);
  while (length > 0) {
    crc = _mm_crc32_u8(crc, *data++);
    --length;
  }
  return crc;
}

#endif

// The register (not inverted) after `length` more bytes, in one stream: by the instruction
// where there is one, else from the table.
uint32_t AdvanceInOneStream(uint32_t crc, const uint8_t* data, size_t length);

// A register that runs over a stretch of zero bytes changes linearly: moving it past `length`
// zero bytes is a fixed 32-by-32 bit matrix, kept as four byte tables. The matrix is the one of
// a single zero byte raised to the power `length`, by squaring: some fifty products of 32 by 32
// bits, where running a register over the zeros bit by bit would take as many microseconds as
// the products take bytes.
class ZeroShift {
 public:
  explicit ZeroShift(size_t length) {
    // The columns of the matrix: what each bit of the register becomes.
    Matrix shift = Identity();
    for (Matrix power = OneZeroByte(); length > 0; length >>= 1, power = Product(power, power)) {
      if (length & 1) shift = Product(power, shift);
    }
    for (int part = 0; part < 4; ++part) {
      for (uint32_t byte = 0; byte < 256; ++byte) {
        uint32_t value = 0;
        for (int bit = 0; bit < 8; ++bit) {
          if (byte & (1u << bit)) value ^= shift[static_cast<size_t>(part * 8 + bit)];
        }
        tables_[static_cast<size_t>(part)][byte] = value;
      }
    }
  }

  uint32_t Apply(uint32_t crc) const {
    return tables_[0][crc & 0xFF] ^ tables_[1][(crc >> 8) & 0xFF] ^
           tables_[2][(crc >> 16) & 0xFF] ^ tables_[3][crc >> 24];
  }

 private:
  using Matrix = std::array<uint32_t, 32>;

  static Matrix Identity() {
    Matrix identity{};
    for (int bit = 0; bit < 32; ++bit) identity[static_cast<size_t>(bit)] = uint32_t{1} << bit;
    return identity;
  }
  // A register moved past one zero byte: eight steps of the shift toward bit 0.
  static Matrix OneZeroByte() {
    Matrix step{};
    for (int bit = 0; bit < 32; ++bit) {
      uint32_t column = uint32_t{1} << bit;
      for (int k = 0; k < 8; ++k) column = (column >> 1) ^ ((column & 1) ? kReversedPolynomial : 0);
      step[static_cast<size_t>(bit)] = column;
    }
    return step;
  }
  // The register `value` moved by `matrix`.
  static uint32_t Times(const Matrix& matrix, uint32_t value) {
    uint32_t result = 0;
    for (size_t bit = 0; value != 0; ++bit, value >>= 1) {
      if (value & 1) result ^= matrix[bit];
    }
    return result;
  }
  // `later` after `first`.
  static Matrix Product(const Matrix& later, const Matrix& first) {
    Matrix product{};
    for (size_t bit = 0; bit < 32; ++bit) product[bit] = Times(later, first[bit]);
    return product;
  }

  std::array<ByteTable, 4> tables_{};
};

#if TARVOLK_HAS_CRC32_INSTRUCTION

__attribute__((target("sse4.2"))) uint32_t AdvanceInterleaved(uint32_t crc, const uint8_t* data,
                                                             size_t length) {
  static const ZeroShift shift(kStretch);
  while (length >= kRound) {
    uint64_t first = crc;
    uint64_t second = 0;
    uint64_t third = 0;
    for (size_t at = 0; at < kStretch; at += 8) {
      uint64_t a;
      uint64_t b;
      uint64_t c;
      std::memcpy(&a, data + at, 8);
      std::memcpy(&b, data + kStretch + at, 8);
      std::memcpy(&c, data + 2 * kStretch + at, 8);
      first = _mm_crc32_u64(first, a);
      second = _mm_crc32_u64(second, b);
      third = _mm_crc32_u64(third, c);
    }
    crc = shift.Apply(shift.Apply(static_cast<uint32_t>(first)) ^ static_cast<uint32_t>(second)) ^
          static_cast<uint32_t>(third);
    data += kRound;
    length -= kRound;
  }
  return AdvanceByInstruction(crc, data, length);
}

bool HasCrc32Instruction() {
  static const bool has = __builtin_cpu_supports("sse4.2");
  return has;
}

#endif

uint32_t AdvanceInOneStream(uint32_t crc, const uint8_t* data, size_t length) {
#if TARVOLK_HAS_CRC32_INSTRUCTION
  if (HasCrc32Instruction()) return AdvanceByInstruction(crc, data, length);
#endif
  return AdvanceByTable(crc, data, length);
}

// The register (not inverted) after `length` more bytes, by the fastest means there is.
uint32_t Advance(uint32_t crc, const uint8_t* data, size_t length) {
#if TARVOLK_HAS_CRC32_INSTRUCTION
  if (HasCrc32Instruction()) return AdvanceInterleaved(crc, data, length);
#endif
  return AdvanceByTable(crc, data, length);
}

// The register moved past `length` zero bytes: a table for a whole work area, what nearly every
// piece is; other lengths (a last piece) run over zeros.
uint32_t ShiftPastZeros(uint32_t crc, size_t length) {
  constexpr size_t kWorkArea = 65520;
  if (length == kWorkArea) {
    static const ZeroShift shift(kWorkArea);
    return shift.Apply(crc);
  }
  static const uint8_t zeros[4096] = {};
  while (length > 0) {
    const size_t step = length < sizeof(zeros) ? length : sizeof(zeros);
    crc = AdvanceInOneStream(crc, zeros, step);
    length -= step;
  }
  return crc;
}

}  // namespace

uint32_t ExtendCheckValue(uint32_t checkValue, const uint8_t* data, size_t length) {
  return ~Advance(~checkValue, data, length);
}

uint32_t ExtendCheckValueByTable(uint32_t checkValue, const uint8_t* data, size_t length) {
  return ~AdvanceByTable(~checkValue, data, length);
}

uint32_t CheckValuePart(const uint8_t* data, size_t length) { return Advance(0, data, length); }

uint32_t JoinCheckValuePart(uint32_t checkValue, uint32_t part, size_t length) {
  // The register over the joined bytes is the earlier register moved past as many zeros,
  // plus what the later bytes do to a register of 0.
  return ~(ShiftPastZeros(~checkValue, length) ^ part);
}

}  // namespace tarvolk
