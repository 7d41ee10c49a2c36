/*
 * Pins the LZSS encoder down from two sides: short inputs with their streams written out byte by
 * byte, and larger generated samples compared with a slow reference encoder. An encode that would
 * outgrow its input returns 0, and the tables and comparisons treat that refusal as an expected
 * result like any other. Guarded output areas of exactly the input's length catch a write past
 * that bound.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "codec/lzss.h"
#include "tests/codec/coder_helpers.h"
#include "tests/codec/guarded_buffer.h"
#include "tests/codec/lzss_reference_coder.h"
#include "tests/codec/sample_data.h"

namespace {

using namespace tarvolk;
using namespace tarvolk::testing_support;

struct EncodeCase {
  const char* name;
  std::vector<uint8_t> input;
  // Clear flag bits mark matches: a low position byte, then the position's high four bits beside
  // length minus 3. In 03 41 42 EE F5 two literals precede a match at 0xFEE (4078, where the input
  // starts in the ring) of 5 + 3 = 8 bytes, ten in all.
  std::vector<uint8_t> stream;  // empty: the encoder refuses (result 0)
};

const std::vector<EncodeCase>& EncodeCases() {
  static const std::vector<EncodeCase> cases = {
      {"Empty", {}, {}},
      {"OneByte", Ascii("A"), {}},
      {"OneZero", Hex("00"), {}},
      {"TwoBytes", Ascii("AB"), {}},
      {"TwoZeros", Hex("00 00"), {}},
      {"ThreeLetters", Ascii("ABC"), {}},
      {"ThreeEqualLetters", Ascii("AAA"), {}},
      {"ThreeZerosMatchTheZeroRing", Hex("00 00 00"), Hex("00 DC F0")},
      {"FourEqualLettersAsLongAsInput", Ascii("AAAA"), Hex("01 41 EE F0")},
      {"AlternatingPair", Ascii("ABABABABAB"), Hex("03 41 42 EE F5")},
      {"TwentyZeros", std::vector<uint8_t>(20, 0), Hex("06 DC FF 00 00")},
      {"SecondGroupHasItsOwnFlagByte", Ascii("ABCDEFGHABCDEFGH"),
       Hex("FF 41 42 43 44 45 46 47 48 00 EE F5")},
      {"ReplacedNodeWinsLaterTies", std::vector<uint8_t>(24, 'A'), Hex("01 41 EE FF F4 F2")},
  };
  return cases;
}

class EncodeExamples : public testing::TestWithParam<EncodeCase> {};

// The output area is exactly as long as the input and ends at an unreadable page.
TEST_P(EncodeExamples, GiveTheirStream) {
  const EncodeCase& c = GetParam();
  // The second pass expects the same stream from a coder that other input has already used.
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) LeaveCoderDirty();
    GuardedBuffer input(c.input);
    GuardedBuffer output(c.input.size());
    const int32_t length =
        LzssEncode(input.data(), output.data(), static_cast<int32_t>(c.input.size()));
    // Must stop the test on a mismatch, because the next line takes `length` bytes out of the
    // output area.
    ASSERT_EQ(length, static_cast<int32_t>(c.stream.size())) << "pass " << pass;
    EXPECT_EQ(output.Take(static_cast<size_t>(length)), c.stream) << "pass " << pass;
  }
}

// GoogleTest finds this overload by argument type and prints the case's name instead of its raw
// contents.
void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Cases, EncodeExamples, testing::ValuesIn(EncodeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LzssEncode, NegativeLengthIsRefused) {
  uint8_t input[4] = {0, 0, 0, 0};
  uint8_t output[4] = {0x7F, 0x7F, 0x7F, 0x7F};
  EXPECT_EQ(LzssEncode(input, output, -1), 0);
  EXPECT_EQ(output[0], 0x7F);
}

TEST(LzssEncode, FullPieceOfZerosIsFullGroupsOfLongestMatches) {
  std::vector<uint8_t> zeros(kLzssAreaSize, 0);
  GuardedBuffer output(zeros.size());
  // 455 groups of 1 + 8 * 2 = 17 bytes make 7735. No literal comes first, since the ring already
  // holds zeros before the input.
  ASSERT_EQ(LzssEncode(zeros.data(), output.data(), kLzssAreaSize), 7735);
  // 3640 matches of 18 bytes in 455 groups of a flag byte and eight matches.
  const uint8_t* stream = output.data();
  for (int group = 0; group < 455; ++group) {
    const uint8_t* at = stream + group * 17;
    ASSERT_EQ(at[0], 0x00) << "group " << group;
    for (int item = 0; item < 8; ++item) {
      // The low four bits hold length minus 3, so 0x0F means 18. The second bytes of a group's
      // matches sit at offsets 2, 4, up to 16.
      ASSERT_EQ(at[2 + 2 * item] & 0x0F, 0x0F) << "group " << group << " item " << item;
    }
  }
}

// Eight literals cost nine bytes with their flag byte, so input with hardly any repeats outgrows
// its own length.
TEST(LzssEncode, FullPieceOfNoiseIsRefused) {
  std::vector<uint8_t> noise = MakeSample(SampleKind::kNoise, kLzssAreaSize, 1);
  GuardedBuffer output(noise.size());
  EXPECT_EQ(LzssEncode(noise.data(), output.data(), kLzssAreaSize), 0);
}

// The encoder's fast key compares and table layout must choose the very same matches, ties
// included, as the readable reference.
TEST(LzssEncode, ChoosesTheSameMatchesAsTheReference) {
  // One instance serves every round because Encode resets its ring and trees first.
  auto reference = std::make_unique<ReferenceEncoder>();
  const SampleKind kinds[] = {SampleKind::kText,     SampleKind::kRuns,
                              SampleKind::kPattern,  SampleKind::kSmallAlphabet,
                              SampleKind::kSparse,   SampleKind::kCounting,
                              SampleKind::kFarRepeat, SampleKind::kTextThenNoise,
                              SampleKind::kExecutable, SampleKind::kZeros};
  Random random(31);
  for (SampleKind kind : kinds) {
    for (int round = 0; round < 3; ++round) {
      const size_t size = round == 0 ? kLzssAreaSize : 1 + random.Below(kLzssAreaSize);
      const std::vector<uint8_t> input = MakeSample(kind, size, random.Next());
      const std::vector<uint8_t> expected = reference->Encode(input);
      std::vector<uint8_t> output(input.size());
      const int32_t length =
          LzssEncode(input.data(), output.data(), static_cast<int32_t>(input.size()));
      // A refusal leaves this empty, which is also what the reference returns when its stream
      // exceeds the input's length.
      output.resize(static_cast<size_t>(length));
      ASSERT_EQ(output, expected) << SampleKindName(kind) << " of " << size << " bytes";
    }
  }
}

}  // namespace
