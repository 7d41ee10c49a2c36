// The fast coder against the readable reference: the same stream for every piece, whichever
// workspace encodes it and whatever ran in it before, and the same bytes decoded from every
// stream. Pieces come from the generated sample kinds at every length where the coder changes
// its way of working, from real files on this machine, and from random mixtures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "codec/lzss.h"
#include "tests/codec/coder_helpers.h"
#include "tests/codec/guarded_buffer.h"
#include "tests/codec/lzss_reference_coder.h"
#include "tests/codec/sample_data.h"

namespace {

using namespace tarvolk;
using namespace tarvolk::testing_support;

// The fast encoder's stream of `piece` in `workspace`, with an output area of exactly the piece's
// length that ends at an unreadable page; empty when refused.
std::vector<uint8_t> FastStream(LzssWorkspace& workspace, const std::vector<uint8_t>& piece) {
  GuardedBuffer input(piece);
  GuardedBuffer output(piece.size());
  const int32_t length =
      LzssEncode(workspace, input.data(), output.data(), static_cast<int32_t>(piece.size()));
  return output.Take(static_cast<size_t>(length));
}

// The piece encodes to the reference's stream in the program's workspace and in a fresh one,
// and the stream (or, when refused, the whole stream the reference makes) decodes to the piece.
void CheckSameAsReference(ReferenceEncoder& reference, const std::vector<uint8_t>& piece) {
  const std::vector<uint8_t> expected = reference.Encode(piece);
  std::vector<uint8_t> output(piece.size());
  const int32_t length = LzssEncode(piece.data(), output.data(), static_cast<int32_t>(piece.size()));
  output.resize(static_cast<size_t>(length));
  ASSERT_EQ(output, expected) << "program workspace, " << piece.size() << " bytes";
  auto fresh = std::make_unique<LzssWorkspace>();
  ASSERT_EQ(FastStream(*fresh, piece), expected) << "fresh workspace, " << piece.size() << " bytes";

  const std::vector<uint8_t> stream = expected.empty() ? reference.EncodeWhole(piece) : expected;
  const DecodedPiece decoded = DecodeGuarded(stream);
  const DecodedPiece referenceDecoded = ReferenceDecode(stream, kLzssAreaSize);
  ASSERT_EQ(decoded.bytes, referenceDecoded.bytes);
  EXPECT_EQ(decoded.outputFull, referenceDecoded.outputFull);
  ASSERT_TRUE(decoded.bytes == piece) << piece.size() << " bytes";
}

const SampleKind kKinds[] = {
    SampleKind::kText,    SampleKind::kRuns,          SampleKind::kZeros,
    SampleKind::kPattern, SampleKind::kNoise,         SampleKind::kSmallAlphabet,
    SampleKind::kSparse,  SampleKind::kCounting,      SampleKind::kFarRepeat,
    SampleKind::kTextThenNoise, SampleKind::kExecutable,
};

// The empty piece, a look-ahead not yet full, one group, the ring's size, the whole piece.
const int kEdgeSizes[] = {0, 1, 2, 3, 17, 18, 19, 4095, 4096, 4097, 65519, 65520};

class EdgeSizes : public testing::TestWithParam<std::tuple<SampleKind, int>> {};

TEST_P(EdgeSizes, EncodeAsTheReferenceDoes) {
  const auto [kind, size] = GetParam();
  auto reference = std::make_unique<ReferenceEncoder>();
  CheckSameAsReference(*reference,
                       MakeSample(kind, static_cast<size_t>(size), static_cast<uint32_t>(size) + 5));
  // Again in workspaces that hold what other pieces left there.
  LeaveCoderDirty();
  CheckSameAsReference(*reference,
                       MakeSample(kind, static_cast<size_t>(size), static_cast<uint32_t>(size) + 6));
}

INSTANTIATE_TEST_SUITE_P(Samples, EdgeSizes,
                         testing::Combine(testing::ValuesIn(kKinds), testing::ValuesIn(kEdgeSizes)),
                         [](const auto& info) {
                           return std::string(SampleKindName(std::get<0>(info.param))) + "_" +
                                  std::to_string(std::get<1>(info.param));
                         });

// Real files of one kind on this machine: regular files under `folder` whose name passes
// `wanted`, in name order, until `budget` bytes are gathered, read whole and cut into pieces.
struct RealFiles {
  const char* name;
  const char* folder;
  bool (*wanted)(const std::filesystem::path& path);
  size_t budget;
};

bool AnyFile(const std::filesystem::path&) { return true; }
bool TextFile(const std::filesystem::path& path) {
  const std::string extension = path.extension().string();
  return extension.empty() || extension == ".txt" || extension == ".html" || extension == ".py" ||
         extension == ".h" || extension == ".pl" || extension == ".md";
}
bool SharedLibrary(const std::filesystem::path& path) {
  return path.filename().string().find(".so") != std::string::npos;
}

const RealFiles kRealFiles[] = {
    {"UsrBinExecutables", "/usr/bin", AnyFile, 3u << 20},
    {"UsrShareText", "/usr/share", TextFile, 3u << 20},
    {"UsrIncludeHeaders", "/usr/include", TextFile, 2u << 20},
    {"SharedLibraries", "/usr/lib/x86_64-linux-gnu", SharedLibrary, 2u << 20},
};

std::vector<std::vector<uint8_t>> PiecesOf(const RealFiles& files) {
  std::vector<std::filesystem::path> paths;
  std::error_code error;
  auto options = std::filesystem::directory_options::skip_permission_denied;
  for (std::filesystem::recursive_directory_iterator at(files.folder, options, error), end;
       !error && at != end; at.increment(error)) {
    if (at->is_regular_file(error) && !at->is_symlink(error) && files.wanted(at->path())) {
      paths.push_back(at->path());
    }
  }
  std::sort(paths.begin(), paths.end());
  std::vector<std::vector<uint8_t>> pieces;
  size_t gathered = 0;
  // Every few files, so that the budget spreads over the whole folder.
  const size_t stride = std::max<size_t>(1, paths.size() / 64);
  for (size_t i = 0; i < paths.size() && gathered < files.budget; i += stride) {
    std::ifstream in(paths[i], std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    bytes.resize(std::min(bytes.size(), files.budget - gathered));
    gathered += bytes.size();
    for (size_t start = 0; start < bytes.size(); start += kLzssAreaSize) {
      const size_t length = std::min(bytes.size() - start, static_cast<size_t>(kLzssAreaSize));
      pieces.emplace_back(bytes.begin() + static_cast<ptrdiff_t>(start),
                          bytes.begin() + static_cast<ptrdiff_t>(start + length));
    }
  }
  return pieces;
}

class RealFilePieces : public testing::TestWithParam<RealFiles> {};

TEST_P(RealFilePieces, EncodeAsTheReferenceDoes) {
  const std::vector<std::vector<uint8_t>> pieces = PiecesOf(GetParam());
  if (pieces.empty()) GTEST_SKIP() << "no such files on this machine";
  auto reference = std::make_unique<ReferenceEncoder>();
  for (size_t i = 0; i < pieces.size(); ++i) {
    SCOPED_TRACE("piece " + std::to_string(i));
    CheckSameAsReference(*reference, pieces[i]);
  }
}

INSTANTIATE_TEST_SUITE_P(Machine, RealFilePieces, testing::ValuesIn(kRealFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// Long repeats at one distance, broken now and then by a changed byte: the encoder follows a
// repeat from one replaced node to the next, which must give the stream of a descent from the
// root at every step, also where the earlier copy is leaving the ring (distances near 4078) and
// where a repeat ends or starts again.
struct RepeatCase {
  const char* name;
  int distance;
};

const RepeatCase kRepeatCases[] = {
    {"OneByteRuns", 1},        {"TwoBytePeriod", 2},     {"ThreeBytePeriod", 3},
    {"ShorterThanAKey", 17},   {"AKeyLong", 18},         {"LongerThanAKey", 19},
    {"Far", 1000},             {"LastNodeBeforeTheWrite", 4077},
    {"NodeBeingWritten", 4078}, {"NodeJustRemoved", 4079}, {"WholeRing", 4096},
};

class RepeatsAtOneDistance : public testing::TestWithParam<RepeatCase> {};

TEST_P(RepeatsAtOneDistance, EncodeAsTheReferenceDoes) {
  const int distance = GetParam().distance;
  auto reference = std::make_unique<ReferenceEncoder>();
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    Random random(seed * 97 + static_cast<uint32_t>(distance));
    std::vector<uint8_t> piece = MakeSample(SampleKind::kNoise, kLzssAreaSize, seed);
    // From some point on each byte repeats the one `distance` before it, but for a changed byte
    // every few hundred bytes (seldom for the first seeds, often for the last).
    const size_t start = random.Below(static_cast<uint32_t>(distance) + 64);
    for (size_t i = std::max<size_t>(start, static_cast<size_t>(distance)); i < piece.size();
         ++i) {
      piece[i] = random.Below(600 / seed) == 0 ? static_cast<uint8_t>(random.Next())
                                               : piece[i - static_cast<size_t>(distance)];
    }
    SCOPED_TRACE("seed " + std::to_string(seed));
    CheckSameAsReference(*reference, piece);
    // The same repeat ending at every length near the end of a short piece.
    for (size_t size = 30; size < 60; ++size) {
      CheckSameAsReference(*reference, std::vector<uint8_t>(piece.end() - static_cast<ptrdiff_t>(size),
                                                            piece.end()));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Distances, RepeatsAtOneDistance, testing::ValuesIn(kRepeatCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LzssIdentity, RandomMixturesEncodeAsTheReferenceDoes) {
  auto reference = std::make_unique<ReferenceEncoder>();
  Random random(4242);
  for (int round = 0; round < 40; ++round) {
    const size_t size = random.Below(4) == 0 ? random.Below(40) : random.Below(kLzssAreaSize + 1);
    std::vector<uint8_t> piece;
    while (piece.size() < size) {
      const auto kind = kKinds[random.Below(sizeof kKinds / sizeof kKinds[0])];
      const std::vector<uint8_t> part = MakeSample(kind, 1 + random.Below(5000), random.Next());
      piece.insert(piece.end(), part.begin(), part.end());
    }
    piece.resize(size);
    SCOPED_TRACE("round " + std::to_string(round));
    CheckSameAsReference(*reference, piece);
  }
}

// Workspaces on several threads at once give every piece the stream it has alone.
TEST(LzssIdentity, WorkspacesOnSeveralThreadsGiveTheSameStreams) {
  std::vector<std::vector<uint8_t>> pieces;
  std::vector<std::vector<uint8_t>> expected;
  for (int i = 0; i < 12; ++i) {
    pieces.push_back(MakeSample(kKinds[i % (sizeof kKinds / sizeof kKinds[0])], kLzssAreaSize,
                                static_cast<uint32_t>(i)));
    std::vector<uint8_t> output(kLzssAreaSize);
    output.resize(static_cast<size_t>(LzssEncode(pieces.back().data(), output.data(), kLzssAreaSize)));
    expected.push_back(output);
  }
  constexpr int kThreads = 4;
  std::vector<std::vector<std::vector<uint8_t>>> streams(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      LzssWorkspace workspace;
      // Each thread takes the pieces in its own order, so that different pieces run at once.
      for (size_t k = 0; k < pieces.size(); ++k) {
        const size_t i = (k + static_cast<size_t>(t) * 3) % pieces.size();
        std::vector<uint8_t> output(kLzssAreaSize);
        output.resize(static_cast<size_t>(
            LzssEncode(workspace, pieces[i].data(), output.data(), kLzssAreaSize)));
        streams[static_cast<size_t>(t)].push_back(output);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    for (size_t k = 0; k < pieces.size(); ++k) {
      const size_t i = (k + static_cast<size_t>(t) * 3) % pieces.size();
      EXPECT_EQ(streams[static_cast<size_t>(t)][k], expected[i]) << "thread " << t << " piece " << i;
    }
  }
}

// Streams of real pieces cut anywhere near their end, where the decoder leaves its fast path for
// the checked one, and at every group boundary of their first hundred groups.
TEST(LzssIdentity, CutStreamsDecodeAsTheReferenceDoes) {
  auto reference = std::make_unique<ReferenceEncoder>();
  for (SampleKind kind : {SampleKind::kText, SampleKind::kExecutable, SampleKind::kRuns,
                          SampleKind::kFarRepeat, SampleKind::kSparse}) {
    const std::vector<uint8_t> stream =
        reference->EncodeWhole(MakeSample(kind, kLzssAreaSize, 77));
    std::vector<size_t> cuts;
    for (size_t cut = stream.size() > 80 ? stream.size() - 80 : 0; cut <= stream.size(); ++cut) {
      cuts.push_back(cut);
    }
    for (size_t cut = 0; cut < std::min<size_t>(stream.size(), 1700); cut += 17) cuts.push_back(cut);
    for (size_t cut : cuts) {
      const std::vector<uint8_t> prefix(stream.begin(), stream.begin() + static_cast<ptrdiff_t>(cut));
      const DecodedPiece decoded = DecodeGuarded(prefix);
      const DecodedPiece expected = ReferenceDecode(prefix, kLzssAreaSize);
      ASSERT_EQ(decoded.bytes, expected.bytes) << SampleKindName(kind) << " cut at " << cut;
      ASSERT_EQ(decoded.outputFull, expected.outputFull) << SampleKindName(kind) << " cut at " << cut;
    }
  }
}

}  // namespace
