#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "codec/lzss.h"
#include "codec/lzss_ring.h"
#include "tests/codec/guarded_buffer.h"
#include "tests/codec/sample_data.h"

namespace {

using namespace tarvolk;
using namespace tarvolk::testing_support;

// The whole stream of `input`, however long: the encoder with room for far more than any stream.
std::vector<uint8_t> UnboundedStream(const std::vector<uint8_t>& input) {
  std::vector<uint8_t> stream(input.size() * 2 + 64);
  const int32_t length = lzss_detail::EncodeWithCapacity(
      lzss_detail::StorageOf(lzss_detail::ProgramWorkspace()), input.data(), stream.data(), static_cast<int32_t>(input.size()),
      static_cast<int32_t>(stream.size()));
  stream.resize(static_cast<size_t>(length));
  return stream;
}

// Encodes `input` into an area of exactly its length, decodes the whole stream back, and checks
// that the encoder refused exactly the inputs whose stream is longer than they are.
void CheckRoundTrip(const std::vector<uint8_t>& input) {
  const auto length = static_cast<int32_t>(input.size());
  const std::vector<uint8_t> whole = UnboundedStream(input);
  if (input.empty()) {
    EXPECT_TRUE(whole.empty());
  } else {
    // A flag byte for every eight items, an item per input byte at most.
    EXPECT_LE(whole.size(), input.size() + (input.size() + 7) / 8);
  }

  GuardedBuffer source(input);
  GuardedBuffer output(input.size());
  const int32_t result = LzssEncode(source.data(), output.data(), length);
  if (static_cast<int32_t>(whole.size()) <= length) {
    ASSERT_EQ(result, static_cast<int32_t>(whole.size()));
    EXPECT_EQ(output.Take(static_cast<size_t>(result)), whole);
  } else {
    EXPECT_EQ(result, 0) << "a stream of " << whole.size() << " bytes for " << length;
  }

  GuardedBuffer stream(whole);
  GuardedBuffer decoded(kLzssAreaSize);
  bool full = true;
  const int32_t decodedLength =
      LzssDecode(stream.data(), decoded.data(), static_cast<int32_t>(whole.size()), &full);
  EXPECT_FALSE(full);
  ASSERT_EQ(decodedLength, length);
  EXPECT_TRUE(decoded.Take(static_cast<size_t>(decodedLength)) == input);
}

const SampleKind kKinds[] = {
    SampleKind::kText,    SampleKind::kRuns,          SampleKind::kZeros,
    SampleKind::kPattern, SampleKind::kNoise,         SampleKind::kSmallAlphabet,
    SampleKind::kSparse,  SampleKind::kCounting,      SampleKind::kFarRepeat,
    SampleKind::kTextThenNoise, SampleKind::kExecutable,
};

// Around the look-ahead, the group, the zero-filled part and the ring, and the whole piece.
const int kSizes[] = {0,    1,    2,    3,    4,    8,    9,    17,    18,    19,    20,   35,
                      36,   100,  1000, 4077, 4078, 4095, 4096, 4097,  4113,  4114,  8191, 20000,
                      65519, 65520};

class RoundTrips : public testing::TestWithParam<std::tuple<SampleKind, int>> {};

TEST_P(RoundTrips, GiveTheInputBack) {
  const auto [kind, size] = GetParam();
  CheckRoundTrip(MakeSample(kind, static_cast<size_t>(size), static_cast<uint32_t>(size) + 17));
}

INSTANTIATE_TEST_SUITE_P(Samples, RoundTrips,
                         testing::Combine(testing::ValuesIn(kKinds), testing::ValuesIn(kSizes)),
                         [](const auto& info) {
                           return std::string(SampleKindName(std::get<0>(info.param))) + "_" +
                                  std::to_string(std::get<1>(info.param));
                         });

TEST(RoundTrip, RandomSizesAndMixtures) {
  Random random(2024);
  for (int round = 0; round < 60; ++round) {
    const size_t size = random.Below(3) == 0 ? random.Below(64) : random.Below(kLzssAreaSize + 1);
    std::vector<uint8_t> input;
    // Pieces of different kinds back to back.
    while (input.size() < size) {
      const auto kind = kKinds[random.Below(sizeof kKinds / sizeof kKinds[0])];
      const std::vector<uint8_t> part = MakeSample(kind, 1 + random.Below(3000), random.Next());
      input.insert(input.end(), part.begin(), part.end());
    }
    input.resize(size);
    SCOPED_TRACE("round " + std::to_string(round));
    CheckRoundTrip(input);
  }
}

// Streams whose length lands right at the input's length: the bound must take a stream of
// exactly that length and refuse one byte more.
TEST(RoundTrip, StreamsAtTheBoundAreTakenAndOneByteMoreIsRefused) {
  Random random(5);
  int equal = 0;
  int oneMore = 0;
  for (int round = 0; round < 4000 && (equal < 20 || oneMore < 20); ++round) {
    std::vector<uint8_t> input(3 + random.Below(60));
    for (auto& byte : input) byte = static_cast<uint8_t>(random.Below(3) == 0 ? random.Next() : 'a');
    const size_t whole = UnboundedStream(input).size();
    if (whole == input.size()) ++equal;
    if (whole == input.size() + 1) ++oneMore;
    CheckRoundTrip(input);
  }
  EXPECT_GE(equal, 20);
  EXPECT_GE(oneMore, 20);
}

TEST(RoundTrip, SystemTextFile) {
  std::ifstream in("/usr/share/common-licenses/GPL-3", std::ios::binary);
  if (!in) GTEST_SKIP() << "no license text on this system";
  std::vector<uint8_t> text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (size_t start = 0; start < text.size(); start += kLzssAreaSize) {
    const size_t length = std::min(text.size() - start, static_cast<size_t>(kLzssAreaSize));
    CheckRoundTrip({text.begin() + static_cast<ptrdiff_t>(start),
                    text.begin() + static_cast<ptrdiff_t>(start + length)});
  }
}

}  // namespace
