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
#include "tests/codec/sample_data.h"

namespace {

using namespace tarvolk;
using namespace tarvolk::testing_support;

struct EncodeCase {
  const char* name;
  std::vector<uint8_t> input;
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
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) LeaveCoderDirty();
    GuardedBuffer input(c.input);
    GuardedBuffer output(c.input.size());
    const int32_t length =
        LzssEncode(input.data(), output.data(), static_cast<int32_t>(c.input.size()));
    ASSERT_EQ(length, static_cast<int32_t>(c.stream.size())) << "pass " << pass;
    EXPECT_EQ(output.Take(static_cast<size_t>(length)), c.stream) << "pass " << pass;
  }
}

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
  ASSERT_EQ(LzssEncode(zeros.data(), output.data(), kLzssAreaSize), 7735);
  // 3640 matches of 18 bytes in 455 groups of a flag byte and eight matches.
  const uint8_t* stream = output.data();
  for (int group = 0; group < 455; ++group) {
    const uint8_t* at = stream + group * 17;
    ASSERT_EQ(at[0], 0x00) << "group " << group;
    for (int item = 0; item < 8; ++item) {
      ASSERT_EQ(at[2 + 2 * item] & 0x0F, 0x0F) << "group " << group << " item " << item;
    }
  }
}

TEST(LzssEncode, FullPieceOfNoiseIsRefused) {
  std::vector<uint8_t> noise = MakeSample(SampleKind::kNoise, kLzssAreaSize, 1);
  GuardedBuffer output(noise.size());
  EXPECT_EQ(LzssEncode(noise.data(), output.data(), kLzssAreaSize), 0);
}

// The encoding as the format defines it, step by step: byte-by-byte key compares over a ring
// with its mirrored tail, and link tables of their own.
class StepByStepEncoder {
 public:
  std::vector<uint8_t> Encode(const std::vector<uint8_t>& input) {
    const int n = static_cast<int>(input.size());
    std::vector<uint8_t> out;
    if (n == 0) return out;
    for (int i = 4097; i <= 4352; ++i) right_[i] = kNil;
    for (int i = 0; i < 4096; ++i) parent_[i] = kNil;
    std::fill(std::begin(ring_), std::end(ring_), 0);
    uint8_t group[17] = {0};
    int groupLength = 1;
    unsigned mask = 1;
    int s = 0;
    int r = 4078;
    int in = 0;
    int len = 0;
    while (in < n && len < 18) ring_[r + len++] = input[in++];
    for (int i = 1; i <= 18; ++i) Insert(r - i);
    Insert(r);
    auto emit = [&]() {
      for (int i = 0; i < groupLength; ++i) {
        if (static_cast<int>(out.size()) >= n) return false;
        out.push_back(group[i]);
      }
      return true;
    };
    while (len > 0) {
      if (matchLength_ > len) matchLength_ = len;
      if (matchLength_ < 3) {
        matchLength_ = 1;
        group[0] = static_cast<uint8_t>(group[0] | mask);
        group[groupLength++] = ring_[r];
      } else {
        group[groupLength++] = static_cast<uint8_t>(matchPosition_);
        group[groupLength++] =
            static_cast<uint8_t>(((matchPosition_ >> 4) & 0xF0) | (matchLength_ - 3));
      }
      mask = (mask << 1) & 0xFF;
      if (mask == 0) {
        if (!emit()) return {};
        group[0] = 0;
        groupLength = 1;
        mask = 1;
      }
      const int last = matchLength_;
      int i = 0;
      for (; i < last && in < n; ++i) {
        const uint8_t c = input[in++];
        Remove(s);
        ring_[s] = c;
        if (s < 17) ring_[s + 4096] = c;
        s = (s + 1) % 4096;
        r = (r + 1) % 4096;
        Insert(r);
      }
      while (i++ < last) {
        Remove(s);
        s = (s + 1) % 4096;
        r = (r + 1) % 4096;
        if (--len > 0) Insert(r);
      }
    }
    if (groupLength > 1 && !emit()) return {};
    return out;
  }

 private:
  static constexpr int kNil = 4096;

  void Insert(int r) {
    int cmp = 1;
    int p = 4097 + ring_[r];
    right_[r] = left_[r] = kNil;
    matchLength_ = 0;
    for (;;) {
      int* child = cmp >= 0 ? &right_[p] : &left_[p];
      if (*child == kNil) {
        *child = r;
        parent_[r] = p;
        return;
      }
      p = *child;
      int i = 1;
      for (; i < 18; ++i) {
        cmp = ring_[r + i] - ring_[p + i];
        if (cmp != 0) break;
      }
      if (i > matchLength_) {
        matchPosition_ = p;
        matchLength_ = i;
        if (i >= 18) break;
      }
    }
    parent_[r] = parent_[p];
    left_[r] = left_[p];
    right_[r] = right_[p];
    parent_[left_[p]] = r;
    parent_[right_[p]] = r;
    if (right_[parent_[p]] == p) {
      right_[parent_[p]] = r;
    } else {
      left_[parent_[p]] = r;
    }
    parent_[p] = kNil;
  }

  void Remove(int p) {
    if (parent_[p] == kNil) return;
    int q;
    if (right_[p] == kNil) {
      q = left_[p];
    } else if (left_[p] == kNil) {
      q = right_[p];
    } else {
      q = left_[p];
      if (right_[q] != kNil) {
        while (right_[q] != kNil) q = right_[q];
        right_[parent_[q]] = left_[q];
        parent_[left_[q]] = parent_[q];
        left_[q] = left_[p];
        parent_[left_[p]] = q;
      }
      right_[q] = right_[p];
      parent_[right_[p]] = q;
    }
    parent_[q] = parent_[p];
    if (right_[parent_[p]] == p) {
      right_[parent_[p]] = q;
    } else {
      left_[parent_[p]] = q;
    }
    parent_[p] = kNil;
  }

  uint8_t ring_[4113] = {};
  int right_[4353] = {};
  int left_[4097] = {};
  int parent_[4097] = {};
  int matchLength_ = 0;
  int matchPosition_ = 0;
};

// The encoder's fast key compares and table layout must choose the very same matches, ties
// included, as the plain step-by-step form.
TEST(LzssEncode, ChoosesTheSameMatchesAsTheStepByStepEncoding) {
  auto reference = std::make_unique<StepByStepEncoder>();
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
      output.resize(static_cast<size_t>(length));
      ASSERT_EQ(output, expected) << SampleKindName(kind) << " of " << size << " bytes";
    }
  }
}

}  // namespace
