// Containers packed at every level, on one thread and on several: the same bytes for every
// number of threads, each chunk packed only where its stream is no longer than its piece, and
// restored by the program's own restore (UnpackFile) to the source, date and all.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "codec/container_format.h"
#include "tests/codec/operations/operation_fixture.h"
#include "tools/qz/worker_pool.h"

namespace tarvolk::operations_test {
namespace {

constexpr size_t kPiece = 65520;

std::vector<uint8_t> MixedSource() {
  std::vector<uint8_t> bytes = TextBytes(2 * kPiece, 301);
  const std::vector<uint8_t> noise = NoiseBytes(kPiece, 302);
  bytes.insert(bytes.end(), noise.begin(), noise.end());
  bytes.insert(bytes.end(), kPiece, 0);
  const std::vector<uint8_t> tail = TextBytes(3, 303);
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  return bytes;
}

// The chunks of a container, after its header.
std::vector<ChunkHeader> ChunksOf(const std::vector<uint8_t>& container) {
  std::vector<ChunkHeader> chunks;
  for (size_t at = kContainerHeaderSize; at + kChunkHeaderSize <= container.size();) {
    chunks.push_back(ReadChunkHeader(container.data() + at));
    at += kChunkHeaderSize + static_cast<size_t>(chunks.back().payloadLength);
  }
  return chunks;
}

class LevelsRestore : public OperationTest, public ::testing::WithParamInterface<int> {};

TEST_P(LevelsRestore, GiveOneContainerForEveryThreadCountThatTheProgramRestores) {
  const std::vector<uint8_t> source = MixedSource();
  WriteHostFile(Host("C:\\SRC.DAT"), source);
  SetStamp(Host("C:\\SRC.DAT"), Stamp{2002, 3, 4, 5, 6, 8});
  level_ = LevelNumbered(GetParam());
  threads_ = 1;
  const int32_t packed = Pack("C:\\SRC.DAT", "C:\\ONE.QZ");
  ASSERT_GT(packed, 64) << Outcome(packed);
  const std::vector<uint8_t> container = ReadHostFile(Host("C:\\ONE.QZ"));
  EXPECT_EQ(packed, static_cast<int32_t>(container.size()));
  // One more thread than there are processors (3 on a machine of two: each run its own name).
  const int counts[] = {3, qz::AvailableProcessors() + 1};
  for (size_t run = 0; run < std::size(counts); ++run) {
    const int threads = counts[run];
    threads_ = threads;
    const std::string name = "C:\\T" + std::to_string(run) + ".QZ";
    const int32_t again = Pack("C:\\SRC.DAT", name);
    EXPECT_EQ(again, packed) << Outcome(again);
    EXPECT_TRUE(ReadHostFile(Host(name)) == container) << threads << " threads";
  }

  const std::vector<ChunkHeader> chunks = ChunksOf(container);
  ASSERT_EQ(chunks.size(), 5u);
  for (const ChunkHeader& chunk : chunks) {
    if (chunk.method == kMethodStored) {
      EXPECT_EQ(chunk.payloadLength, chunk.pieceLength);
    } else {
      EXPECT_EQ(chunk.method, kMethodLzss);
      EXPECT_LE(chunk.payloadLength, chunk.pieceLength);
    }
  }
  EXPECT_EQ(chunks[0].method, kMethodLzss) << "text";
  EXPECT_EQ(chunks[2].method, kMethodStored) << "noise";
  EXPECT_EQ(chunks[3].method, kMethodLzss) << "zeros";
  EXPECT_EQ(chunks[4].method, kMethodStored) << "three bytes of text";

  threads_ = 1;
  const int32_t restored = Unpack("C:\\ONE.QZ", "C:\\OUT.DAT");
  EXPECT_EQ(restored, static_cast<int32_t>(source.size())) << Outcome(restored);
  EXPECT_TRUE(ReadHostFile(Host("C:\\OUT.DAT")) == source);
  EXPECT_EQ(GetStamp(Host("C:\\OUT.DAT")), (Stamp{2002, 3, 4, 5, 6, 8}));
  EXPECT_TRUE(TemporaryFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelsRestore, ::testing::Range(1, 10),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace tarvolk::operations_test
