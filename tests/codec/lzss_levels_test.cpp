// The numbered levels: every stream decodes by the strict decoder (which fills the ring
// positions not yet written with garbage) to exactly its piece, within the piece's length or
// refused exactly when longer, the same in a fresh and a used workspace and decoded alike by the
// program's decoder; level 9's stream is as short as the shortest stream a search of every ring
// position finds; and the levels lie in order of size.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "codec/lzss.h"
#include "codec/lzss_levels.h"
#include "tests/codec/guarded_buffer.h"
#include "tests/codec/sample_data.h"
#include "tests/codec/strict_decoder.h"

namespace {

using namespace tarvolk;
using namespace tarvolk::testing_support;

// The whole stream of `piece` at the workspace's level, however long it grows.
std::vector<uint8_t> WholeStream(LzssWorkspace& workspace, const std::vector<uint8_t>& piece) {
  std::vector<uint8_t> stream(piece.size() * 2 + 64);
  const int32_t length = lzss_detail::EncodeLevelWithCapacity(
      workspace, piece.data(), stream.data(), static_cast<int32_t>(piece.size()),
      static_cast<int32_t>(stream.size()));
  stream.resize(static_cast<size_t>(length));
  return stream;
}

// The stream that LzssEncode gives in an output area of exactly the piece's length, ending at an
// unreadable page; empty when it refuses the piece.
std::vector<uint8_t> BoundedStream(LzssWorkspace& workspace, const std::vector<uint8_t>& piece) {
  GuardedBuffer input(piece);
  GuardedBuffer output(piece.size());
  const int32_t length =
      LzssEncode(workspace, input.data(), output.data(), static_cast<int32_t>(piece.size()));
  EXPECT_GE(length, 0);
  EXPECT_LE(length, static_cast<int32_t>(piece.size()));
  return output.Take(static_cast<size_t>(length));
}

std::vector<uint8_t> ProgramDecode(const std::vector<uint8_t>& stream) {
  GuardedBuffer input(stream);
  std::vector<uint8_t> output(kLzssAreaSize);
  const int32_t length =
      LzssDecode(input.data(), output.data(), static_cast<int32_t>(stream.size()));
  output.resize(static_cast<size_t>(length));
  return output;
}

// The fewest bytes of any stream that the strict decoder accepts for `piece`, by a search that
// knows nothing of the encoders: at every index every ring position is tried as the ring stands
// there (a valid stream has written exactly the piece's bytes before it), every length it copies
// rightly is a step, and the groups' flag bytes are counted as they fall.
size_t FewestBytes(const std::vector<uint8_t>& piece) {
  const size_t n = piece.size();
  uint8_t ring[4096];
  bool written[4096];
  for (int p = 0; p < 4096; ++p) {
    ring[p] = 0;
    written[p] = p < 4078;
  }
  // The longest copy from any position at each index.
  std::vector<int> longest(n, 0);
  for (size_t i = 0; i < n; ++i) {
    const int r = static_cast<int>((4078 + i) & 4095);
    for (int position = 0; position < 4096; ++position) {
      int k = 0;
      for (; k < 18 && i + static_cast<size_t>(k) < n; ++k) {
        const int from = (position + k) & 4095;
        // A position this copy has written already holds the byte it wrote.
        const int back = (from - r) & 4095;
        uint8_t c;
        if (back < k) {
          c = piece[i + static_cast<size_t>(back)];
        } else {
          if (!written[from]) break;
          c = ring[from];
        }
        if (c != piece[i + static_cast<size_t>(k)]) break;
      }
      longest[i] = std::max(longest[i], k);
    }
    ring[r] = piece[i];
    written[r] = true;
  }
  // fewest[i][k]: the bytes of the rest from index i with k items of the group already written.
  const size_t kNone = static_cast<size_t>(-1) / 2;
  std::vector<std::array<size_t, 8>> fewest(n + 1);
  fewest[n].fill(0);
  for (size_t i = n; i-- > 0;) {
    for (int k = 0; k < 8; ++k) {
      const size_t flag = k == 0 ? 1 : 0;
      size_t best = flag + 1 + fewest[i + 1][(k + 1) % 8];
      for (int length = 3; length <= longest[i]; ++length) {
        const size_t bytes = flag + 2 + fewest[i + static_cast<size_t>(length)][(k + 1) % 8];
        best = std::min(best, bytes);
      }
      fewest[i][k] = best < kNone ? best : kNone;
    }
  }
  return fewest[0][0];
}

constexpr LzssLevel kLevels[] = {
    LzssLevel::kLevel1, LzssLevel::kLevel2, LzssLevel::kLevel3,
    LzssLevel::kLevel4, LzssLevel::kLevel5, LzssLevel::kLevel6,
    LzssLevel::kLevel7, LzssLevel::kLevel8, LzssLevel::kLevel9,
};

std::string LevelName(LzssLevel level) {
  return "Level" + std::to_string(static_cast<int>(level));
}

const SampleKind kKinds[] = {
    SampleKind::kText,    SampleKind::kRuns,          SampleKind::kZeros,
    SampleKind::kPattern, SampleKind::kNoise,         SampleKind::kSmallAlphabet,
    SampleKind::kSparse,  SampleKind::kCounting,      SampleKind::kFarRepeat,
    SampleKind::kTextThenNoise, SampleKind::kExecutable,
};

// Around the lengths where the ring's zero fill and its unwritten positions meet the piece.
const size_t kSizes[] = {1, 2, 3, 4, 17, 18, 19, 20, 100, 4077, 4078, 4079, 4095, 4096,
                         4097, 4114, 9000, 65519, 65520};

class LevelStreams : public ::testing::TestWithParam<LzssLevel> {};

TEST_P(LevelStreams, DecodeStrictlyToThePieceWithinItsLength) {
  LzssWorkspace workspace(GetParam());
  LzssWorkspace used(GetParam());
  for (const SampleKind kind : kKinds) {
    for (const size_t size : kSizes) {
      SCOPED_TRACE(std::string(SampleKindName(kind)) + ", " + std::to_string(size) + " bytes");
      const std::vector<uint8_t> piece = MakeSample(kind, size, static_cast<uint32_t>(size));
      const std::vector<uint8_t> whole = WholeStream(workspace, piece);
      EXPECT_EQ(StrictDecodeFault(whole, piece), "");
      EXPECT_TRUE(ProgramDecode(whole) == piece);

      // The bound: a stream as long as the piece is accepted, a longer one refused.
      (void)WholeStream(used, MakeSample(SampleKind::kNoise, 30000, 7));
      const std::vector<uint8_t> bounded = BoundedStream(used, piece);
      if (whole.size() <= piece.size()) {
        EXPECT_TRUE(bounded == whole) << "the same stream in a used workspace";
      } else {
        EXPECT_TRUE(bounded.empty()) << whole.size() << " bytes for " << piece.size();
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelStreams, ::testing::ValuesIn(kLevels),
                         [](const auto& info) { return LevelName(info.param); });

// A piece read into a workspace's input area is coded where it lies into the stream it gives
// elsewhere, and is still there afterwards (for the chunk that stores it and the check value).
TEST_P(LevelStreams, CodeAPieceInTheirInputAreaAsAnywhereElse) {
  LzssWorkspace workspace(GetParam());
  uint8_t* area = LzssInputArea(workspace);
  ASSERT_NE(area, nullptr);
  for (const SampleKind kind : {SampleKind::kText, SampleKind::kNoise, SampleKind::kZeros}) {
    for (const size_t size : {size_t{1}, size_t{4097}, size_t{kLzssAreaSize}}) {
      SCOPED_TRACE(std::string(SampleKindName(kind)) + ", " + std::to_string(size) + " bytes");
      const std::vector<uint8_t> piece = MakeSample(kind, size, 5);
      const std::vector<uint8_t> expected = BoundedStream(workspace, piece);
      std::copy(piece.begin(), piece.end(), area);
      std::vector<uint8_t> stream(size);
      const int32_t length =
          LzssEncode(workspace, area, stream.data(), static_cast<int32_t>(size));
      stream.resize(static_cast<size_t>(length));
      EXPECT_TRUE(stream == expected);
      EXPECT_TRUE(std::equal(piece.begin(), piece.end(), area));
    }
  }
}

TEST(ExactLevel, HasNoInputArea) {
  LzssWorkspace exact;
  EXPECT_EQ(LzssInputArea(exact), nullptr);
}

// The fastest level keeps the table of earlier pieces and starts it afresh only every 32767
// pieces: a piece coded after any number of others, across that turn too, gives the stream of a
// new workspace. The piece is noise that repeats 600 bytes from 4000 back, where a new
// workspace's encoder, skipping ever further through the noise, looks at too few positions to
// find the repeat; the first piece before it holds the same bytes behind zeros, so that its
// encoder looks at most positions of the first copy, whose entries, were one taken, would find it.
TEST(FastestLevel, GivesANewWorkspacesStreamAfterAnyNumberOfPieces) {
  std::vector<uint8_t> piece = MakeSample(SampleKind::kNoise, 9000, 2);
  std::copy(piece.begin() + 1000, piece.begin() + 1600, piece.begin() + 5000);
  LzssWorkspace fresh(kFastestLevel);
  const std::vector<uint8_t> expected = WholeStream(fresh, piece);
  ASSERT_EQ(StrictDecodeFault(expected, piece), "");

  std::vector<uint8_t> first = piece;
  std::fill(first.begin(), first.begin() + 1000, 0);
  const std::vector<uint8_t> small = MakeSample(SampleKind::kText, 40, 4);
  for (const int number : {2, 3, 32767, 32768, 32769, 65535, 65536}) {
    SCOPED_TRACE("as piece " + std::to_string(number));
    LzssWorkspace used(kFastestLevel);
    (void)WholeStream(used, first);
    for (int coded = 1; coded < number - 1; ++coded) (void)WholeStream(used, small);
    EXPECT_TRUE(WholeStream(used, piece) == expected);
  }
}

// The smallest level against the search of every ring position: small pieces over a few byte
// values (so that matches of every length and overlapping copies abound), pieces that reach the
// ring's unwritten positions and the zero fill from far, and matches exactly 4096 bytes back.
TEST(SmallestLevel, IsTheShortestStreamOfEverySmallPiece) {
  LzssWorkspace workspace(kSmallestLevel);
  Random random(2024);
  for (int round = 0; round < 400; ++round) {
    const size_t size = 1 + random.Below(48);
    const uint32_t values = 1 + random.Below(3);
    std::vector<uint8_t> piece(size);
    for (uint8_t& byte : piece) byte = static_cast<uint8_t>(random.Below(values) * 0x41 % 256);
    SCOPED_TRACE("round " + std::to_string(round));
    const std::vector<uint8_t> stream = WholeStream(workspace, piece);
    EXPECT_EQ(StrictDecodeFault(stream, piece), "");
    EXPECT_EQ(stream.size(), FewestBytes(piece));
  }
}

std::vector<uint8_t> FarRepeats() {
  std::vector<uint8_t> piece = MakeSample(SampleKind::kNoise, 4300, 11);
  // The same 40 bytes 4096 back, and 4095, and a run of zeros where only the piece's own can be
  // reached.
  std::copy(piece.begin() + 10, piece.begin() + 50, piece.begin() + 4106);
  std::copy(piece.begin() + 60, piece.begin() + 100, piece.begin() + 4155);
  std::fill(piece.begin() + 4200, piece.begin() + 4230, 0);
  return piece;
}

TEST(SmallestLevel, IsTheShortestStreamOfPiecesThatReachFarBack) {
  LzssWorkspace workspace(kSmallestLevel);
  std::vector<uint8_t> zerosAtTheEdge(4100, 0x55);
  std::fill(zerosAtTheEdge.begin() + 4070, zerosAtTheEdge.end(), 0);
  const std::vector<std::vector<uint8_t>> pieces = {
      FarRepeats(), zerosAtTheEdge, MakeSample(SampleKind::kFarRepeat, 4500, 3),
      MakeSample(SampleKind::kText, 4400, 5)};
  for (const std::vector<uint8_t>& piece : pieces) {
    const std::vector<uint8_t> stream = WholeStream(workspace, piece);
    EXPECT_EQ(StrictDecodeFault(stream, piece), "");
    EXPECT_EQ(stream.size(), FewestBytes(piece));
  }
}

// Whole pieces of every kind: level 9's stream is no longer than any level's or the exact
// coder's, and the lazy levels' deepest chains give no longer a stream than their shallowest.
TEST(Levels, LieInOrderOfSize) {
  for (const SampleKind kind : kKinds) {
    SCOPED_TRACE(SampleKindName(kind));
    const std::vector<uint8_t> piece = MakeSample(kind, kLzssAreaSize, 99);
    std::vector<size_t> sizes;
    for (const LzssLevel level : kLevels) {
      LzssWorkspace workspace(level);
      sizes.push_back(WholeStream(workspace, piece).size());
    }
    LzssWorkspace exact;
    const size_t exactSize = WholeStream(exact, piece).size();
    EXPECT_LE(sizes.back(), exactSize);
    for (size_t i = 0; i < sizes.size(); ++i) EXPECT_LE(sizes.back(), sizes[i]) << "level " << i + 1;
    // The lazy levels' deepest chains against their shallowest.
    EXPECT_LE(sizes[7], sizes[2]);
  }
}

}  // namespace
