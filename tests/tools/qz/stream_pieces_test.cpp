// A stream cut into pieces as its bytes come through a real pipe: whole pieces however the
// writer hands them over, and the limit found by the piece that passes it.
#include "tools/qz/stream_pieces.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "codec/lzss.h"

namespace {

using qz::StreamPieces;

constexpr size_t kPiece = tarvolk::kLzssAreaSize;

// The lengths of the pieces of a stream of `size` bytes written `step` bytes at a time, read
// with `largest` as the limit, and how they stopped.
struct Cut {
  std::vector<int32_t> lengths;  // the last one is what ended them: 0 or -1
  StreamPieces::Stop stop = StreamPieces::Stop::kNone;
  int64_t total = 0;
};

Cut CutStream(size_t size, size_t step, int64_t largest) {
  int ends[2];
  EXPECT_EQ(pipe(ends), 0);
  // The reader may stop before the writer has written everything.
  signal(SIGPIPE, SIG_IGN);
  std::thread writer([&] {
    const std::string bytes(step, 'b');
    for (size_t written = 0; written < size;) {
      const size_t count = std::min(step, size - written);
      if (write(ends[1], bytes.data(), count) != static_cast<ssize_t>(count)) break;
      written += count;
    }
    close(ends[1]);
  });
  StreamPieces pieces(ends[0], largest);
  std::vector<uint8_t> input(kPiece);
  Cut cut;
  for (;;) {
    const int32_t length = pieces.Read(input.data());
    cut.lengths.push_back(length);
    if (length <= 0) break;
  }
  close(ends[0]);
  writer.join();
  cut.stop = pieces.stop();
  cut.total = pieces.total();
  return cut;
}

constexpr int32_t kWhole = static_cast<int32_t>(kPiece);

TEST(StreamPieces, AreWholeHoweverTheWriterHandsTheBytesOver) {
  const Cut dribbled = CutStream(2 * kPiece + 5, 1000, 1 << 30);
  EXPECT_EQ(dribbled.lengths, (std::vector<int32_t>{kWhole, kWhole, 5, 0}));
  EXPECT_EQ(dribbled.stop, StreamPieces::Stop::kNone);
  EXPECT_EQ(dribbled.total, static_cast<int64_t>(2 * kPiece + 5));
  const Cut large = CutStream(kPiece, 1 << 20, 1 << 30);
  EXPECT_EQ(large.lengths, (std::vector<int32_t>{kWhole, 0}));
  const Cut empty = CutStream(0, 1, 1 << 30);
  EXPECT_EQ(empty.lengths, (std::vector<int32_t>{0}));
}

TEST(StreamPieces, StopAtThePieceThatPassesTheLimit) {
  const int64_t limit = 100000;
  const Cut atTheLimit = CutStream(100000, 4096, limit);
  EXPECT_EQ(atTheLimit.lengths, (std::vector<int32_t>{kWhole, 100000 - kWhole, 0}));
  EXPECT_EQ(atTheLimit.stop, StreamPieces::Stop::kNone);
  const Cut oneMore = CutStream(100001, 4096, limit);
  EXPECT_EQ(oneMore.lengths, (std::vector<int32_t>{kWhole, -1}));
  EXPECT_EQ(oneMore.stop, StreamPieces::Stop::kTooLarge);
  // A limit at a piece's end: the piece that would begin after it is refused.
  const Cut pastAPiece = CutStream(kPiece + 1, 4096, static_cast<int64_t>(kPiece));
  EXPECT_EQ(pastAPiece.lengths, (std::vector<int32_t>{kWhole, -1}));
  EXPECT_EQ(pastAPiece.stop, StreamPieces::Stop::kTooLarge);
}

TEST(StreamPieces, AReadErrorStopsThemWithItsError) {
  StreamPieces pieces(-1, 1 << 30);
  std::vector<uint8_t> input(kPiece);
  EXPECT_EQ(pieces.Read(input.data()), -1);
  EXPECT_EQ(pieces.stop(), StreamPieces::Stop::kReadError);
  EXPECT_EQ(pieces.error(), EBADF);
}

}  // namespace
