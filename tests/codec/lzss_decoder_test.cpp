/*
 * Exercises LzssDecode on hand-written streams, on encoder output and on random streams. Most
 * decoding goes through DecodeGuarded, which faults on a read or write past the buffers, and
 * ReferenceDecode supplies the expected result where none is written down. Much of the attention
 * goes to the edges: streams cut inside an item, an output area that is exactly full, and ring
 * positions not yet written. Several tests call LeaveCoderDirty between decodings, because a
 * result must depend on the stream alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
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

using Decoded = DecodedPiece;

// The reference's decoding into an area of kLzssAreaSize bytes.
Decoded ReferenceDecode(const std::vector<uint8_t>& stream) {
  return testing_support::ReferenceDecode(stream, kLzssAreaSize);
}

struct DecodeCase {
  const char* name;
  std::vector<uint8_t> stream;
  std::vector<uint8_t> output;
};

const std::vector<DecodeCase>& DecodeCases() {
  // Flag bits are taken from the lowest up; a set bit means a literal, a clear one a match of two
  // bytes. In TwentyZeros the flag 06 gives a match first: DC FF is position 0xFDC with length 15
  // + 3 = 18, and two literal zeros make 20. The flag bits left over when the input ends produce
  // nothing.
  static const std::vector<DecodeCase> cases = {
      {"Empty", {}, {}},
      {"TwentyZeros", Hex("06 DC FF 00 00"), std::vector<uint8_t>(20, 0)},
      {"AlternatingPair", Hex("03 41 42 EE F5"), Ascii("ABABABABAB")},
      {"FourEqualLetters", Hex("01 41 EE F0"), Ascii("AAAA")},
      {"TwoGroups", Hex("FF 41 42 43 44 45 46 47 48 00 EE F5"), Ascii("ABCDEFGHABCDEFGH")},
      {"LoneFlagByte", Hex("00"), {}},
      {"LoneLiteralFlagByte", Hex("FF"), {}},
      {"ThreeZerosFromTheZeroRing", Hex("00 DC F0"), Hex("00 00 00")},
      {"HalfAMatch", Hex("00 EE"), {}},
      {"LiteralThenHalfAMatch", Hex("01 41 EE"), Ascii("A")},
      {"UnwrittenPositionReadsZero", Hex("00 EE F0"), Hex("00 00 00")},
      {"MatchAtTheWritePositionReadsZeros", Hex("01 41 EF F0"), Hex("41 00 00 00")},
      {"GroupCutShort", Hex("03 41"), Ascii("A")},
      {"MatchWrapsRoundTheRing", Hex("00 FF F2"), Hex("00 00 00 00 00")},
      {"NineItemsNeedTwoFlagBytes", Hex("FF 31 32 33 34 35 36 37 38 01 39"), Ascii("123456789")},
  };
  return cases;
}

class DecodeExamples : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeExamples, GiveTheirOutput) {
  const DecodeCase& c = GetParam();
  for (int pass = 0; pass < 2; ++pass) {
    // The second pass decodes the same stream after other data has gone through the coder, which
    // exposes any reliance on a ring that happens to be zero.
    if (pass == 1) LeaveCoderDirty();
    const Decoded decoded = DecodeGuarded(c.stream);
    EXPECT_EQ(decoded.bytes, c.output) << "pass " << pass;
    EXPECT_FALSE(decoded.outputFull) << "pass " << pass;
  }
}

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Cases, DecodeExamples, testing::ValuesIn(DecodeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LzssDecode, NegativeLengthGivesNothing) {
  uint8_t input[1] = {0xFF};
  std::vector<uint8_t> output(kLzssAreaSize);
  // The flag starts as true, so the test also shows that the decoder clears it when there is
  // nothing to decode.
  bool full = true;
  EXPECT_EQ(LzssDecode(input, output.data(), -5, &full), 0);
  EXPECT_FALSE(full);
}

// A stream that fills the output area exactly, with something after it.
struct FullCase {
  const char* name;
  std::vector<uint8_t> suffix;
  bool outputFull;
};

const std::vector<FullCase>& FullCases() {
  // Only a complete item that needs another output byte counts as full. A flag byte alone, or a
  // match with one of its two bytes, asks for no output.
  static const std::vector<FullCase> cases = {
      {"NothingMore", {}, false},
      {"FlagByte", Hex("00"), false},
      {"FlagByteWithoutItsLiteral", Hex("01"), false},
      {"HalfAMatch", Hex("00 DC"), false},
      {"OneLiteralMore", Hex("01 41"), true},
      {"OneMatchMore", Hex("00 DC F0"), true},
      {"ManyGroupsMore", std::vector<uint8_t>(400, 0x00), true},
  };
  return cases;
}

class FullOutputArea : public testing::TestWithParam<FullCase> {};

TEST_P(FullOutputArea, IsReportedOnlyWhenAByteMoreIsAskedFor) {
  const FullCase& c = GetParam();
  // 65520 zeros: 455 groups of eight matches of 18, and 65520 literals: 8190 full groups.
  std::vector<uint8_t> zeros(kLzssAreaSize, 0);
  std::vector<uint8_t> matches(kLzssAreaSize);
  matches.resize(static_cast<size_t>(LzssEncode(zeros.data(), matches.data(), kLzssAreaSize)));
  // Each group is one flag byte and eight matches of two bytes, so 455 groups make 455 * 17 = 7735
  // bytes. The groups must be complete, because the suffix has to begin with a new flag byte.
  ASSERT_EQ(matches.size(), 7735u);
  std::vector<uint8_t> literals;
  for (int group = 0; group < kLzssAreaSize / 8; ++group) {
    literals.push_back(0xFF);
    for (int item = 0; item < 8; ++item) literals.push_back(static_cast<uint8_t>('a' + item));
  }
  // Matches of 18 from 100 bytes back, which are copied in wide steps.
  std::vector<uint8_t> farMatches;
  for (int group = 0; group < kLzssAreaSize / 144; ++group) {
    farMatches.push_back(0x00);
    for (int item = 0; item < 8; ++item) {
      const int at = group * 144 + item * 18;
      // The ring's first write position is 4078, and output byte number at goes to 4078 + at
      // modulo 4096. The first match therefore starts at 3978, or 0xF8A, and is stored as 8A FF.
      const int position = (4078 + at - 100 + 4096) % 4096;
      farMatches.push_back(static_cast<uint8_t>(position));
      farMatches.push_back(static_cast<uint8_t>(((position >> 4) & 0xF0) | 0x0F));
    }
  }
  for (std::vector<uint8_t> stream : {matches, literals, farMatches}) {
    // The stream is decoded once before the suffix is added, so the comparison below shows that
    // the suffix changes none of the output.
    const std::vector<uint8_t> whole = DecodeGuarded(stream).bytes;
    stream.insert(stream.end(), c.suffix.begin(), c.suffix.end());
    const Decoded decoded = DecodeGuarded(stream);
    EXPECT_EQ(decoded.bytes.size(), static_cast<size_t>(kLzssAreaSize));
    EXPECT_EQ(decoded.bytes, whole);
    EXPECT_EQ(decoded.outputFull, c.outputFull);
  }
}

void PrintTo(const FullCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Cases, FullOutputArea, testing::ValuesIn(FullCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LzssDecode, StopsInsideAMatchAtTheEndOfTheArea) {
  // 65519 literals, then a match of 18: one byte of it fits.
  std::vector<uint8_t> stream;
  int literals = 0;
  while (literals < kLzssAreaSize - 1) {
    const int items = std::min(8, kLzssAreaSize - 1 - literals);
    // One bit is set for each literal in the group: 8 items give 0xFF. Since 65519 is 8189 * 8 +
    // 7, the last group has 7 items and the flag 0x7F.
    stream.push_back(static_cast<uint8_t>((1u << items) - 1));
    for (int i = 0; i < items; ++i) stream.push_back('x');
    literals += items;
  }
  for (uint8_t byte : Hex("00 EE FF")) stream.push_back(byte);
  const Decoded decoded = DecodeGuarded(stream);
  EXPECT_EQ(decoded.bytes.size(), static_cast<size_t>(kLzssAreaSize));
  EXPECT_TRUE(decoded.outputFull);
  EXPECT_EQ(decoded.bytes, ReferenceDecode(stream).bytes);
}

// Streams of every shape the decoder's paths care about: plain noise, mostly matches (which
// soon fill the area), mostly literals, and matches that overlap their own output or name the
// position about to be written.
std::vector<uint8_t> RandomStream(Random& random, int shape, size_t length) {
  std::vector<uint8_t> stream;
  // This follows the decoder's write position through literals and matches, so that shape 3 can
  // aim its matches close to it.
  int write = 4078;
  while (stream.size() < length) {
    uint8_t flags;
    switch (shape) {
      case 0: flags = static_cast<uint8_t>(random.Next()); break;
      case 1: flags = random.Below(8) == 0 ? 0x01 : 0x00; break;
      case 2: flags = random.Below(8) == 0 ? 0xEF : 0xFF; break;
      // A bit survives only if it is set in both draws, so about a quarter of the items are
      // literals.
      default: flags = static_cast<uint8_t>(random.Next() & random.Next()); break;
    }
    stream.push_back(flags);
    for (int item = 0; item < 8; ++item) {
      if ((flags >> item) & 1) {
        stream.push_back(static_cast<uint8_t>(random.Next()));
        write = (write + 1) % 4096;
        continue;
      }
      int position = static_cast<int>(random.Below(4096));
      const int count = 3 + static_cast<int>(random.Below(16));
      // The distance back is smaller than many match lengths, so such a match copies bytes it has
      // itself just written. Distance 0 names the position about to be written; adding 4096 keeps
      // the remainder from going negative.
      if (shape == 3) position = (write - static_cast<int>(random.Below(10)) + 4096) % 4096;
      stream.push_back(static_cast<uint8_t>(position));
      // The second byte holds the upper four bits of the position above the length less 3, so
      // lengths 3 to 18 fit into four bits.
      stream.push_back(static_cast<uint8_t>(((position >> 4) & 0xF0) | (count - 3)));
      write = (write + count) % 4096;
    }
  }
  // The loop adds whole groups and may overshoot; cutting to the length can end the stream in the
  // middle of a group or a match.
  stream.resize(length);
  return stream;
}

TEST(LzssDecode, AgreesWithTheStepByStepDecodingOnRandomStreams) {
  Random random(7);
  for (int round = 0; round < 160; ++round) {
    const int shape = round % 4;
    // The first 40 rounds use short streams, where the end of input matters most; each of the four
    // shapes gets 10 of these and 30 longer ones.
    const size_t length = round < 40 ? random.Below(64) : random.Below(12000);
    const std::vector<uint8_t> stream = RandomStream(random, shape, length);
    const Decoded expected = ReferenceDecode(stream);
    const Decoded decoded = DecodeGuarded(stream);
    ASSERT_EQ(decoded.bytes.size(), expected.bytes.size()) << "round " << round;
    ASSERT_EQ(decoded.bytes, expected.bytes) << "round " << round;
    ASSERT_EQ(decoded.outputFull, expected.outputFull) << "round " << round;
  }
}

TEST(LzssDecode, EveryCutOfAStreamGivesABeginningOfThePiece) {
  const std::vector<uint8_t> text = MakeSample(SampleKind::kText, kLzssAreaSize, 3);
  std::vector<uint8_t> stream(text.size());
  stream.resize(static_cast<size_t>(
      LzssEncode(text.data(), stream.data(), static_cast<int32_t>(text.size()))));
  ASSERT_FALSE(stream.empty());
  size_t previous = 0;
  // The first and last 400 or so cuts are tried one by one and those between in steps of 97. Going
  // back to steps of 1 near the end makes the loop reach the full stream, which the final check of
  // previous relies on.
  for (size_t cut = 0; cut <= stream.size(); cut += (cut < 400 || cut + 400 > stream.size()) ? 1 : 97) {
    const std::vector<uint8_t> prefix(stream.begin(), stream.begin() + static_cast<ptrdiff_t>(cut));
    const Decoded decoded = DecodeGuarded(prefix);
    // A longer prefix must never give less output; together with the comparison below, each result
    // extends the one before.
    ASSERT_GE(decoded.bytes.size(), previous) << "cut " << cut;
    ASSERT_TRUE(std::equal(decoded.bytes.begin(), decoded.bytes.end(), text.begin())) << "cut " << cut;
    EXPECT_FALSE(decoded.outputFull);
    previous = decoded.bytes.size();
  }
  EXPECT_EQ(previous, text.size());
}

TEST(LzssDecode, SameStreamTwiceGivesTheSameBytes) {
  Random random(11);
  const std::vector<uint8_t> stream = RandomStream(random, 0, 3000);
  const Decoded first = DecodeGuarded(stream);
  LeaveCoderDirty();
  EXPECT_EQ(DecodeGuarded(stream).bytes, first.bytes);
}

}  // namespace
