// Containers damaged by byte patches of a good one: each is refused with its message, or
// restored as far as it makes sense, and never makes the restore read or write out of bounds
// (the work areas end at unreadable pages; the sanitizers watch the rest).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "codec/container_format.h"
#include "codec/lzss.h"
#include "platform/user/user.h"
#include "shell/command.h"
#include "tests/codec/operations/container_bytes.h"
#include "tests/codec/operations/message_texts.h"
#include "tests/codec/operations/operation_fixture.h"

namespace tarvolk::operations_test {
namespace {

constexpr char kContainer[] = "C:\\DAMAGED.QZ";
constexpr char kRestored[] = "C:\\RESTORED.DAT";
constexpr size_t kFirstPiece = 65520;
constexpr size_t kSecondPiece = 3000;

// Where the chunks of the good container lie: a packed first chunk and a stored second one.
struct Layout {
  size_t first = 64;
  size_t second = 0;
};

// One LZSS chunk whose stream asks for `groups` times 144 bytes: each group is a flag byte of
// eight matches of 18 bytes from ring position 0.
std::vector<uint8_t> GreedyChunk(size_t groups) {
  std::vector<uint8_t> chunk(kChunkHeaderSize);
  for (size_t g = 0; g < groups; ++g) {
    chunk.push_back(0x00);
    for (int m = 0; m < 8; ++m) {
      chunk.push_back(0x00);
      chunk.push_back(0x0F);
    }
  }
  Put16(chunk, 0, kMethodLzss);
  Put32(chunk, 2, static_cast<uint32_t>(chunk.size() - kChunkHeaderSize));
  Put32(chunk, 6, 65520);
  return chunk;
}

void ReplaceChunks(std::vector<uint8_t>& bytes, const std::vector<uint8_t>& chunk) {
  bytes.resize(kContainerHeaderSize);
  bytes.insert(bytes.end(), chunk.begin(), chunk.end());
  FixSize(bytes);
}

// What the restored file holds afterwards.
enum class Restored {
  kUntouched,  // refused: the older file under the destination's name is as it was
  kOriginal,   // restored whole
  kZeros,      // restored from a crafted stream: `zeros` zero bytes
};

struct DamageCase {
  const char* name;
  void (*damage)(std::vector<uint8_t>& bytes, const Layout& layout);
  const char* text;  // the message (UTF-8), or null for a restore without one
  Restored restored;
  size_t zeros = 0;
};

const DamageCase kDamageCases[] = {
    {"CutShortByOneByte", [](auto& b, const Layout&) { b.pop_back(); }, kNotContainerUtf8,
     Restored::kUntouched},
    {"CutInsideTheHeader", [](auto& b, const Layout&) { b.resize(63); }, kNotContainerUtf8,
     Restored::kUntouched},
    {"CutToNothing", [](auto& b, const Layout&) { b.clear(); }, kNotContainerUtf8,
     Restored::kUntouched},
    {"LengthenedByOneByte", [](auto& b, const Layout&) { b.push_back(0); }, kNotContainerUtf8,
     Restored::kUntouched},
    {"MagicQY", [](auto& b, const Layout&) { b[1] = 'Y'; }, kNotContainerUtf8,
     Restored::kUntouched},
    {"MagicLowerCase",
     [](auto& b, const Layout&) {
       b[0] = 'q';
       b[1] = 'z';
     },
     kNotContainerUtf8, Restored::kUntouched},
    {"MagicSwapped",
     [](auto& b, const Layout&) {
       b[0] = 'Z';
       b[1] = 'Q';
     },
     kNotContainerUtf8, Restored::kUntouched},
    {"ContainerSizeZero", [](auto& b, const Layout&) { Put32(b, 12, 0); }, kNotContainerUtf8,
     Restored::kUntouched},
    {"ContainerSizeNegative", [](auto& b, const Layout&) { Put32(b, 12, 0xFFFFFFFF); },
     kNotContainerUtf8, Restored::kUntouched},
    {"VersionZero", [](auto& b, const Layout&) { Put16(b, 2, 0); }, kUnsupportedUtf8,
     Restored::kUntouched},
    {"VersionOne", [](auto& b, const Layout&) { Put16(b, 2, 1); }, kUnsupportedUtf8,
     Restored::kUntouched},
    {"VersionThree", [](auto& b, const Layout&) { Put16(b, 2, 3); }, kUnsupportedUtf8,
     Restored::kUntouched},
    {"VersionHighByte", [](auto& b, const Layout&) { Put16(b, 2, 0x0102); }, kUnsupportedUtf8,
     Restored::kUntouched},
    {"MethodOneFirst", [](auto& b, const Layout& l) { Put16(b, l.first, 1); }, kUnsupportedUtf8,
     Restored::kUntouched},
    {"MethodThreeFirst", [](auto& b, const Layout& l) { Put16(b, l.first, 3); }, kUnsupportedUtf8,
     Restored::kUntouched},
    {"MethodOneAfterAGoodChunk", [](auto& b, const Layout& l) { Put16(b, l.second, 1); },
     kUnsupportedUtf8, Restored::kUntouched},
    {"MethodThreeAfterAGoodChunk", [](auto& b, const Layout& l) { Put16(b, l.second, 3); },
     kUnsupportedUtf8, Restored::kUntouched},
    {"PayloadLength65521", [](auto& b, const Layout& l) { Put32(b, l.first + 2, 65521); },
     kReadFailedText, Restored::kUntouched},
    {"PayloadLength65536", [](auto& b, const Layout& l) { Put32(b, l.first + 2, 65536); },
     kReadFailedText, Restored::kUntouched},
    {"PayloadLength1FFFF", [](auto& b, const Layout& l) { Put32(b, l.first + 2, 0x1FFFF); },
     kReadFailedText, Restored::kUntouched},
    {"PayloadLengthAllOnes", [](auto& b, const Layout& l) { Put32(b, l.first + 2, 0xFFFFFFFF); },
     kReadFailedText, Restored::kUntouched},
    {"PayloadRunsPastTheEnd",
     [](auto& b, const Layout& l) { Put32(b, l.second + 2, Get32(b, l.second + 2) + 1); },
     kReadFailedText, Restored::kUntouched},
    {"StreamAsksForMoreThanTheArea",
     [](auto& b, const Layout&) { ReplaceChunks(b, GreedyChunk(456)); }, kReadFailedText,
     Restored::kUntouched},
    // A crafted stream of another writer (no check mark) that fills the area exactly.
    {"StreamFillsTheAreaExactly",
     [](auto& b, const Layout&) {
       ReplaceChunks(b, GreedyChunk(455));
       Put32(b, 8, 65520);
       std::fill(b.begin() + 40, b.begin() + 64, 0);
     },
     nullptr, Restored::kZeros, 65520},
    // Values no writer produces make the header damaged.
    {"NonsenseDates",
     [](auto& b, const Layout&) {
       Put32(b, 32, 99999999);
       Put32(b, 36, 999999);
     },
     kNotContainerUtf8, Restored::kUntouched},
    {"LargestDates",
     [](auto& b, const Layout&) {
       Put32(b, 32, 0x7FFFFFFF);
       Put32(b, 36, 0x7FFFFFFF);
     },
     kNotContainerUtf8, Restored::kUntouched},
    {"DateZero", [](auto& b, const Layout&) { Put32(b, 32, 0); }, kNotContainerUtf8,
     Restored::kUntouched},
    {"TimeZeroIsMidnight", [](auto& b, const Layout&) { Put32(b, 36, 0); }, nullptr,
     Restored::kOriginal},
    {"NegativeSourceSize", [](auto& b, const Layout&) { Put32(b, 8, 0xFFFFFFFF); },
     kNotContainerUtf8, Restored::kUntouched},
    {"MostNegativeSourceSize", [](auto& b, const Layout&) { Put32(b, 8, 0x80000000); },
     kNotContainerUtf8, Restored::kUntouched},
    {"NegativePayloadTotal", [](auto& b, const Layout&) { Put32(b, 4, 0xFFFFFFFF); },
     kNotContainerUtf8, Restored::kUntouched},
    // Chunks that give fewer or more bytes than the header records.
    {"SecondChunkLost",
     [](auto& b, const Layout& l) {
       b.resize(l.second);
       FixSize(b);
     },
     kReadCompletelyText, Restored::kUntouched},
    {"SourceSizeOneMore",
     [](auto& b, const Layout&) { Put32(b, 8, Get32(b, 8) + 1); }, kReadCompletelyText,
     Restored::kUntouched},
    {"SourceSizeOneLess",
     [](auto& b, const Layout&) { Put32(b, 8, Get32(b, 8) - 1); }, kReadCompletelyText,
     Restored::kUntouched},
    {"StrayBytesAfterTheLastChunk",
     [](auto& b, const Layout&) {
       b.insert(b.end(), {1, 2, 3, 4, 5});
       FixSize(b);
     },
     nullptr, Restored::kOriginal},
    {"NineStrayBytesAfterTheLastChunk",
     [](auto& b, const Layout&) {
       b.insert(b.end(), 9, 0xAA);
       FixSize(b);
     },
     nullptr, Restored::kOriginal},
    {"EmptyStoredChunkAtTheEnd",
     [](auto& b, const Layout&) {
       b.insert(b.end(), kChunkHeaderSize, 0);
       FixSize(b);
     },
     nullptr, Restored::kOriginal},
    {"EmptyPackedChunkAtTheEnd",
     [](auto& b, const Layout&) {
       b.insert(b.end(), {2, 0, 0, 0, 0, 0, 0, 0, 0, 0});
       FixSize(b);
     },
     nullptr, Restored::kOriginal},
    {"NameFieldWithoutZeros",
     [](auto& b, const Layout&) { std::fill(b.begin() + 16, b.begin() + 32, 'N'); }, nullptr,
     Restored::kOriginal},
};

// A good container of two pieces, a packed one and a stored one, made by the compress operation
// from `original_`; each case damages a copy of it.
class GoodContainerTest : public OperationTest {
 protected:
  void SetUp() override {
    OperationTest::SetUp();
    original_ = TextBytes(kFirstPiece, 51);
    const std::vector<uint8_t> noise = NoiseBytes(kSecondPiece, 52);
    original_.insert(original_.end(), noise.begin(), noise.end());
    WriteHostFile(Host("C:\\GOOD.DAT"), original_);
    SetStamp(Host("C:\\GOOD.DAT"), Stamp{1994, 3, 15, 13, 45, 30});
    ASSERT_GT(Pack("C:\\GOOD.DAT", "C:\\GOOD.QZ"), 0);
    good_ = ReadHostFile(Host("C:\\GOOD.QZ"));
    layout_.second = layout_.first + kChunkHeaderSize + Get32(good_, layout_.first + 2);
    ASSERT_EQ(good_[layout_.first], kMethodLzss);
    ASSERT_EQ(good_[layout_.second], kMethodStored);
  }

  const std::vector<uint8_t> kBefore = {'k', 'e', 'e', 'p'};
  std::vector<uint8_t> original_;
  std::vector<uint8_t> good_;
  Layout layout_;
};

class DamagedContainer : public GoodContainerTest,
                         public ::testing::WithParamInterface<DamageCase> {
 protected:
  void Prepare();
  void Check(int32_t result);
};

// Writes the damaged container and an older file under the restore's destination name.
void DamagedContainer::Prepare() {
  std::vector<uint8_t> damaged = good_;
  GetParam().damage(damaged, layout_);
  WriteHostFile(Host(kContainer), damaged);
  WriteHostFile(Host(kRestored), kBefore);
  SetStamp(Host(kRestored), Stamp{1980, 1, 1, 0, 0, 0});
}

void DamagedContainer::Check(int32_t result) {
  const DamageCase& c = GetParam();
  const std::string outcome = Outcome(result);
  const std::vector<uint8_t> restored = ReadHostFile(Host(kRestored));
  if (c.text != nullptr) {
    EXPECT_EQ(outcome, FailureOutcome(c.text, kContainer));
  } else {
    EXPECT_TRUE(qorwin::testing::UserEvents().empty()) << outcome;
    EXPECT_EQ(result, static_cast<int32_t>(restored.size()));
  }
  EXPECT_TRUE(TemporaryFiles().empty());
  switch (c.restored) {
    case Restored::kUntouched:
      EXPECT_EQ(restored, kBefore);
      break;
    case Restored::kOriginal:
      EXPECT_TRUE(restored == original_) << restored.size() << " bytes";
      break;
    case Restored::kZeros:
      EXPECT_TRUE(restored == std::vector<uint8_t>(c.zeros, 0)) << restored.size() << " bytes";
      break;
  }
}

// With work areas that end at unreadable pages.
TEST_P(DamagedContainer, IsRefusedOrRestoredSoundly) {
  Prepare();
  Check(Unpack(kContainer, kRestored));
}

// With the command's own work blocks from the heap, where the sanitizer sees every byte the
// system reads into them.
TEST_P(DamagedContainer, IsRefusedOrRestoredSoundlyThroughTheCommand) {
  Prepare();
  qorwin::testing::ClearUserEvents();
  std::string text = std::string(kContainer) + " " + kRestored;
  Check(RunCommand(window_, 2002, text.c_str()));
}

// Restored by qz with the chunks decoded on three threads: the same refusal, the same message,
// the same bytes.
TEST_P(DamagedContainer, IsRefusedOrRestoredSoundlyOnThreads) {
  Prepare();
  threads_ = 3;
  Check(Unpack(kContainer, kRestored));
}

INSTANTIATE_TEST_SUITE_P(Patches, DamagedContainer, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Damage that keeps every size right, so that only the check value (and, for pieceLength, the
// check of each chunk's length) can tell it: refused in a container of this writer; in the same
// container without the mark, as another writer's, restored as it always was.
struct CheckedCase {
  const char* name;
  void (*damage)(std::vector<uint8_t>& bytes, const Layout& layout);
  // What a restore without the mark gives, from the original bytes.
  std::vector<uint8_t> (*unmarked)(const std::vector<uint8_t>& original);
};

const CheckedCase kCheckedCases[] = {
    {"FlippedPayloadBit",
     [](auto& b, const Layout& l) { b[l.second + kChunkHeaderSize + 100] ^= 0x10; },
     [](const std::vector<uint8_t>& original) {
       std::vector<uint8_t> bytes = original;
       bytes[kFirstPiece + 100] ^= 0x10;
       return bytes;
     }},
    {"ChangedPieceLength",
     [](auto& b, const Layout& l) { Put32(b, l.first + 6, kFirstPiece - 1); },
     [](const std::vector<uint8_t>& original) { return original; }},
    {"ChangedPieceLengthOfTheStoredChunk",
     [](auto& b, const Layout& l) { Put32(b, l.second + 6, kSecondPiece + 1); },
     [](const std::vector<uint8_t>& original) { return original; }},
    {"ChunksInTheOtherOrder",
     [](auto& b, const Layout& l) {
       std::vector<uint8_t> swapped(b.begin(), b.begin() + kContainerHeaderSize);
       swapped.insert(swapped.end(), b.begin() + static_cast<ptrdiff_t>(l.second), b.end());
       swapped.insert(swapped.end(), b.begin() + static_cast<ptrdiff_t>(l.first),
                      b.begin() + static_cast<ptrdiff_t>(l.second));
       b = swapped;
     },
     [](const std::vector<uint8_t>& original) {
       std::vector<uint8_t> bytes(original.begin() + kFirstPiece, original.end());
       bytes.insert(bytes.end(), original.begin(), original.begin() + kFirstPiece);
       return bytes;
     }},
};

class CheckedDamage : public GoodContainerTest, public ::testing::WithParamInterface<CheckedCase> {
 protected:
  void Write(bool withMark) {
    std::vector<uint8_t> damaged = good_;
    GetParam().damage(damaged, layout_);
    ASSERT_EQ(damaged.size(), good_.size());
    if (!withMark) std::fill(damaged.begin() + 40, damaged.begin() + 64, 0);
    WriteHostFile(Host(kContainer), damaged);
    WriteHostFile(Host(kRestored), kBefore);
    SetStamp(Host(kRestored), Stamp{1980, 1, 1, 0, 0, 0});
  }
};

TEST_P(CheckedDamage, IsRefusedWhereTheWriterRecordedItsCheckValue) {
  Write(true);
  EXPECT_EQ(Outcome(Unpack(kContainer, kRestored)), FailureOutcome(kReadFailedText, kContainer));
  EXPECT_EQ(ReadHostFile(Host(kRestored)), kBefore);
  EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_P(CheckedDamage, RestoresAsBeforeWithoutTheMark) {
  Write(false);
  const int32_t result = Unpack(kContainer, kRestored);
  EXPECT_TRUE(qorwin::testing::UserEvents().empty()) << Outcome(result);
  EXPECT_EQ(result, static_cast<int32_t>(original_.size()));
  EXPECT_TRUE(ReadHostFile(Host(kRestored)) == GetParam().unmarked(original_));
}

// The same both ways when the chunks are decoded on three threads, their check-value parts
// joined in order.
TEST_P(CheckedDamage, IsRefusedOnThreadsAndRestoredAsBeforeWithoutTheMark) {
  threads_ = 3;
  Write(true);
  EXPECT_EQ(Outcome(Unpack(kContainer, kRestored)), FailureOutcome(kReadFailedText, kContainer));
  EXPECT_EQ(ReadHostFile(Host(kRestored)), kBefore);
  EXPECT_TRUE(TemporaryFiles().empty());
  Write(false);
  const int32_t result = Unpack(kContainer, kRestored);
  EXPECT_TRUE(qorwin::testing::UserEvents().empty()) << Outcome(result);
  EXPECT_EQ(result, static_cast<int32_t>(original_.size()));
  EXPECT_TRUE(ReadHostFile(Host(kRestored)) == GetParam().unmarked(original_));
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckedDamage, ::testing::ValuesIn(kCheckedCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvolk::operations_test
