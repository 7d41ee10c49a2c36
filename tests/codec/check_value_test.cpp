/*
 * Checks the CRC-32C routines against known values and against one another. ExtendCheckValue and
 * ExtendCheckValueByTable run over the same bytes and must agree, so the table version serves as
 * the yardstick for the fast path. The later tests compare a value built from consecutive
 * stretches, or from parts computed separately and then joined, with the value of the whole
 * buffer. Noise fills the buffers from a fixed seed for each test.
 */
#include "codec/check_value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/codec/sample_data.h"

namespace {

using namespace tarvolk;
using tarvolk::testing_support::Random;

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Published CRC-32C values (the check value of the polynomial, and the iSCSI test patterns).
struct KnownCase {
  const char* name;
  std::vector<uint8_t> bytes;
  uint32_t checkValue;
};

const KnownCase kKnownCases[] = {
    {"Nothing", {}, 0x00000000},
    {"Digits", Bytes("123456789"), 0xE3069283},
    {"ThirtyTwoZeros", std::vector<uint8_t>(32, 0x00), 0x8A9136AA},
    {"ThirtyTwoOnes", std::vector<uint8_t>(32, 0xFF), 0x62A8AB43},
    {"CountingUp",
     [] {
       std::vector<uint8_t> bytes(32);
       for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
       return bytes;
     }(),
     0x46DD794E},
    {"CountingDown",
     [] {
       std::vector<uint8_t> bytes(32);
       for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(31 - i);
       return bytes;
     }(),
     0x113FDB5C},
};

class KnownCheckValues : public testing::TestWithParam<KnownCase> {};

TEST_P(KnownCheckValues, MatchThePublishedOnes) {
  const KnownCase& c = GetParam();
  EXPECT_EQ(ExtendCheckValue(kEmptyCheckValue, c.bytes.data(), c.bytes.size()), c.checkValue);
  EXPECT_EQ(ExtendCheckValueByTable(kEmptyCheckValue, c.bytes.data(), c.bytes.size()),
            c.checkValue);
}

INSTANTIATE_TEST_SUITE_P(Cases, KnownCheckValues, testing::ValuesIn(kKnownCases),
                         [](const auto& info) { return std::string(info.param.name); });

std::vector<uint8_t> Noise(size_t size, uint32_t seed) {
  Random random(seed);
  std::vector<uint8_t> bytes(size);
  for (auto& b : bytes) b = static_cast<uint8_t>(random.Next());
  return bytes;
}

// Lengths around the rounds the fast path works in (three stretches of 21840 bytes, one work
// area, at a time), each from an address that is not 8-aligned as well.
TEST(CheckValue, FastPathAgreesWithTheTableAtEveryLengthThatMatters) {
  // The 17 spare bytes leave room for the longest length, 3 * 65520, even when the data starts at
  // offset 3.
  const std::vector<uint8_t> bytes = Noise(3 * 65520 + 17, 81);
  for (size_t length : {0, 1, 7, 8, 9, 63, 4096, 21839, 21840, 21841, 43680, 65512, 65519,
                        65520, 65521, 65528, 2 * 65520, 2 * 65520 + 9, 3 * 65520}) {
    for (size_t offset : {0, 1, 3}) {
      const uint8_t* data = bytes.data() + offset;
      // The start value 0x12345678 stands for bytes already counted, so both routines must also
      // continue correctly from a value other than the empty one.
      ASSERT_EQ(ExtendCheckValue(0x12345678, data, length),
                ExtendCheckValueByTable(0x12345678, data, length))
          << "length " << length << " offset " << offset;
    }
  }
}

TEST(CheckValue, AnyCutOfTheBytesGivesTheSameValue) {
  const std::vector<uint8_t> bytes = Noise(200000, 82);
  const uint32_t whole = ExtendCheckValue(kEmptyCheckValue, bytes.data(), bytes.size());
  Random random(83);
  for (int trial = 0; trial < 20; ++trial) {
    uint32_t value = kEmptyCheckValue;
    size_t at = 0;
    while (at < bytes.size()) {
      const size_t length = std::min<size_t>(bytes.size() - at, random.Below(70000));
      value = ExtendCheckValue(value, bytes.data() + at, length);
      at += length;
    }
    ASSERT_EQ(value, whole) << "trial " << trial;
  }
}

// Parts taken apart (as threads take pieces) and joined in order give the value of the whole,
// for pieces of a whole work area (the shift kept as a table) and of every other length.
TEST(CheckValue, PartsJoinedInOrderGiveTheValueOfTheWhole) {
  // The 33 odd bytes leave a short last part for every piece length but 1: pieces of 65520 end
  // with 33 bytes, pieces of 65521 with 29.
  const std::vector<uint8_t> bytes = Noise(4 * 65520 + 33, 85);
  for (size_t pieceLength : {1, 7, 4096, 65519, 65520, 65521}) {
    uint32_t joined = kEmptyCheckValue;
    uint32_t extended = kEmptyCheckValue;
    for (size_t at = 0; at < bytes.size(); at += pieceLength) {
      const size_t length = std::min(pieceLength, bytes.size() - at);
      // A part is computed without regard to what precedes it; the join needs its length to shift
      // the value so far past that many bytes.
      joined = JoinCheckValuePart(joined, CheckValuePart(bytes.data() + at, length), length);
      extended = ExtendCheckValue(extended, bytes.data() + at, length);
    }
    EXPECT_EQ(joined, extended) << "pieces of " << pieceLength;
    // The table's value of the whole buffer catches the case where joining and extending agree on
    // the same wrong result.
    EXPECT_EQ(joined, ExtendCheckValueByTable(kEmptyCheckValue, bytes.data(), bytes.size()));
  }
  EXPECT_EQ(JoinCheckValuePart(0x12345678, CheckValuePart(nullptr, 0), 0), 0x12345678u);
}

TEST(CheckValue, OneFlippedBitAnywhereChangesIt) {
  std::vector<uint8_t> bytes = Noise(65520, 84);
  const uint32_t original = ExtendCheckValue(kEmptyCheckValue, bytes.data(), bytes.size());
  // These positions are the first and last byte of the area and both sides of the stretch limits:
  // 21839 ends the first stretch, 21840 and 43680 begin the next two.
  for (size_t at : {size_t{0}, size_t{21839}, size_t{21840}, size_t{43680}, size_t{65519}}) {
    for (int bit = 0; bit < 8; ++bit) {
      bytes[at] ^= static_cast<uint8_t>(1 << bit);
      EXPECT_NE(ExtendCheckValue(kEmptyCheckValue, bytes.data(), bytes.size()), original)
          << at << " bit " << bit;
      // The same XOR restores the byte, so each trial differs from the original in exactly one
      // bit.
      bytes[at] ^= static_cast<uint8_t>(1 << bit);
    }
  }
}

}  // namespace
