// One damaged container, read by every restore there is: the program's UnpackFile, qz unpack on
// one thread (the program's restore again, in a process of its own) and on four, qz unpack -c,
// qz test and qz info --json. All of them read through the same stages, so each gives the same
// verdict: refused with the program's message (qz's line, in English, telling the same fault in
// the same words as test and info, and in a Japanese locale the program's text), or restored
// whole, sound where the container carries the check value and "not
// verified" where it carries none. qz runs as a child process over the test's drive C:.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "codec/container_faults.h"
#include "codec/container_format.h"
#include "platform/user/user.h"
#include "tests/codec/operations/container_bytes.h"
#include "tests/codec/operations/message_texts.h"
#include "tests/codec/operations/operation_fixture.h"
#include "tests/tools/qz/qz_process.h"
#include "tools/qz/english_lines.h"

namespace tarvolk::operations_test {
namespace {

using F = ContainerFault;

constexpr char kContainer[] = "C:\\BAD.QZ";
constexpr char kTypedContainer[] = "BAD.QZ";  // as qz is given it, in drive C:'s root
constexpr char kRestored[] = "C:\\OUT.DAT";
constexpr char kTypedRestored[] = "OUT.DAT";

// Flips bit `bit` (0 to 7) of byte `at`.
void Flip(std::vector<uint8_t>& bytes, size_t at, int bit) {
  bytes[at] = static_cast<uint8_t>(bytes[at] ^ (1u << bit));
}

// Where the chunks of the good container lie: a packed piece of text, a stored piece of noise,
// and a short packed last piece.
struct Layout {
  size_t chunks[3] = {64, 0, 0};
};

// What every reader is to say of a case.
enum class Verdict {
  kRefused,      // the restore refuses it: `fault`, with its message
  kSound,        // restored whole and verified against the check value
  kNotVerified,  // restored whole; no check value is recorded
};

struct VerdictCase {
  const char* name;  // after the fault
  void (*damage)(std::vector<uint8_t>& bytes, const Layout& layout);
  Verdict verdict;
  ContainerFault fault;  // for kRefused
  const char* text;      // the program's message (UTF-8, its %s the container), for kRefused
};

const VerdictCase kVerdictCases[] = {
    // The header, in the order of its checks.
    {"HeaderCutShort", [](auto& b, const Layout&) { b.resize(40); }, Verdict::kRefused,
     F::kHeaderCutShort, kNotContainerUtf8},
    {"MagicMissing", [](auto& b, const Layout&) { b[1] = 'Y'; }, Verdict::kRefused,
     F::kMagicMissing, kNotContainerUtf8},
    {"SizeNotTheFilesCutByOneByte", [](auto& b, const Layout&) { b.pop_back(); },
     Verdict::kRefused, F::kSizeNotTheFiles, kNotContainerUtf8},
    {"SizeNotTheFilesLengthened", [](auto& b, const Layout&) { b.push_back(0); },
     Verdict::kRefused, F::kSizeNotTheFiles, kNotContainerUtf8},
    {"SizeNotTheFilesNeverFinished", [](auto& b, const Layout&) { Put32(b, 12, 0); },
     Verdict::kRefused, F::kSizeNotTheFiles, kNotContainerUtf8},
    {"VersionUnsupported", [](auto& b, const Layout&) { Put16(b, 2, 3); }, Verdict::kRefused,
     F::kVersionUnsupported, kUnsupportedUtf8},
    {"SizeNegative", [](auto& b, const Layout&) { Put32(b, 8, 0xFFFFFFFF); }, Verdict::kRefused,
     F::kSizeNegative, kNotContainerUtf8},
    // printf '\0\0\0\0' | dd of=bad.qz bs=1 seek=32 conv=notrunc
    {"DateNotACalendarDateZeroed", [](auto& b, const Layout&) { Put32(b, 32, 0); },
     Verdict::kRefused, F::kDateNotACalendarDate, kNotContainerUtf8},
    {"TimeNotATimeOfDay", [](auto& b, const Layout&) { Put32(b, 36, 240000); }, Verdict::kRefused,
     F::kTimeNotATimeOfDay, kNotContainerUtf8},
    // The check mark, bytes 40 to 59 (its zero included), with a few bits flipped.
    {"MarkDamagedOneBit", [](auto& b, const Layout&) { Flip(b, 40, 0); }, Verdict::kRefused,
     F::kMarkDamaged, kNotContainerUtf8},
    {"MarkDamagedOneBitOfItsZero", [](auto& b, const Layout&) { Flip(b, 59, 5); },
     Verdict::kRefused, F::kMarkDamaged, kNotContainerUtf8},
    {"MarkDamagedTwoBits",
     [](auto& b, const Layout&) {
       Flip(b, 45, 6);
       Flip(b, 52, 1);
     },
     Verdict::kRefused, F::kMarkDamaged, kNotContainerUtf8},
    {"MarkDamagedThreeBits",
     [](auto& b, const Layout&) {
       Flip(b, 41, 7);
       Flip(b, 50, 3);
       Flip(b, 58, 0);  // "v1" becomes "v0"
     },
     Verdict::kRefused, F::kMarkDamaged, kNotContainerUtf8},
    // Another writer's field: restored as it always was, unverified.
    {"UnmarkedBytes40To63Zeroed",
     [](auto& b, const Layout&) { std::fill(b.begin() + 40, b.begin() + 64, 0); },
     Verdict::kNotVerified, F::kNone, nullptr},
    {"UnmarkedOlderSignature",
     [](auto& b, const Layout&) {
       const char text[24] = "Tarvolk QZ container v2";
       std::copy(text, text + 24, b.begin() + 40);
     },
     Verdict::kNotVerified, F::kNone, nullptr},
    // The chunk headers.
    {"MethodUnknown", [](auto& b, const Layout& l) { Put16(b, l.chunks[1], 1); },
     Verdict::kRefused, F::kMethodUnknown, kUnsupportedUtf8},
    {"PayloadTooLong", [](auto& b, const Layout& l) { Put32(b, l.chunks[0] + 2, 65521); },
     Verdict::kRefused, F::kPayloadTooLong, kReadFailedText},
    {"PayloadCutShort",
     [](auto& b, const Layout& l) { Put32(b, l.chunks[2] + 2, Get32(b, l.chunks[2] + 2) + 1); },
     Verdict::kRefused, F::kPayloadCutShort, kReadFailedText},
    {"PieceLengthDiffers", [](auto& b, const Layout& l) { Put32(b, l.chunks[0] + 6, 65519); },
     Verdict::kRefused, F::kPieceLengthDiffers, kReadFailedText},
    {"PiecesPastSourceSize", [](auto& b, const Layout&) { Put32(b, 8, Get32(b, 8) - 1); },
     Verdict::kRefused, F::kPiecesPastSourceSize, kReadCompletelyText},
    {"PiecesShortOfSourceSize", [](auto& b, const Layout&) { Put32(b, 8, Get32(b, 8) + 1); },
     Verdict::kRefused, F::kPiecesShortOfSourceSize, kReadCompletelyText},
    {"PiecesShortOfSourceSizeLastChunkLost",
     [](auto& b, const Layout& l) {
       b.resize(l.chunks[2]);
       FixSize(b);
     },
     Verdict::kRefused, F::kPiecesShortOfSourceSize, kReadCompletelyText},
    // The payloads.
    {"CheckValueDiffersStoredPayloadFlip",
     [](auto& b, const Layout& l) { Flip(b, l.chunks[1] + 10 + 1000, 4); }, Verdict::kRefused,
     F::kCheckValueDiffers, kReadFailedText},
    {"CheckValueDiffersPackedLiteralFlip",
     [](auto& b, const Layout& l) { Flip(b, l.chunks[0] + 10 + 1, 0); }, Verdict::kRefused,
     F::kCheckValueDiffers, kReadFailedText},
    {"CheckValueDiffersRecordedValueZeroed",
     [](auto& b, const Layout&) { std::fill(b.begin() + 60, b.begin() + 64, 0); },
     Verdict::kRefused, F::kCheckValueDiffers, kReadFailedText},
    {"StreamTooLong",
     [](auto& b, const Layout& l) {
       // The last chunk becomes a stream of groups of eight longest matches: 456 of them ask for
       // 65664 bytes.
       b.resize(l.chunks[2]);
       std::vector<uint8_t> chunk(10);
       for (int group = 0; group < 456; ++group) {
         chunk.push_back(0x00);
         for (int m = 0; m < 8; ++m) chunk.insert(chunk.end(), {0x00, 0x0F});
       }
       Put16(chunk, 0, kMethodLzss);
       Put32(chunk, 2, static_cast<uint32_t>(chunk.size() - 10));
       Put32(chunk, 6, 3000);
       b.insert(b.end(), chunk.begin(), chunk.end());
       FixSize(b);
     },
     Verdict::kRefused, F::kStreamTooLong, kReadFailedText},
    // Sound containers.
    {"Sound", [](auto&, const Layout&) {}, Verdict::kSound, F::kNone, nullptr},
    {"SoundWithStrayBytesAfterTheLastChunk",
     [](auto& b, const Layout&) {
       b.insert(b.end(), {1, 2, 3});
       FixSize(b);
     },
     Verdict::kSound, F::kNone, nullptr},
};

// The one line qz prints on standard error for a box of the catalogue text `textUtf8`.
std::string QzLine(const char* textUtf8) {
  std::string text = textUtf8;
  text.replace(text.find("%s"), 2, kTypedContainer);
  std::replace(text.begin(), text.end(), '\r', ' ');
  return "qz: " + text + "\n";
}

// The first string of the JSON array `name` in `json`, its escapes undone.
std::string FirstJsonString(const std::string& json, const std::string& name) {
  const std::string start = "\"" + name + "\":[\"";
  size_t at = json.find(start);
  if (at == std::string::npos) return "";
  std::string text;
  for (at += start.size(); at < json.size() && json[at] != '"'; ++at) {
    if (json[at] == '\\' && at + 1 < json.size()) ++at;
    text.push_back(json[at]);
  }
  return text;
}

class ContainerVerdict : public OperationTest, public ::testing::WithParamInterface<VerdictCase> {
 protected:
  void SetUp() override {
    OperationTest::SetUp();
    qz_ = qz_test::QzExecutable();
    original_ = TextBytes(65520, 71);
    const std::vector<uint8_t> noise = NoiseBytes(65520, 72);
    const std::vector<uint8_t> tail = TextBytes(3000, 73);
    original_.insert(original_.end(), noise.begin(), noise.end());
    original_.insert(original_.end(), tail.begin(), tail.end());
    WriteHostFile(Host("C:\\GOOD.DAT"), original_);
    SetStamp(Host("C:\\GOOD.DAT"), Stamp{1994, 3, 15, 13, 45, 30});
    ASSERT_GT(Pack("C:\\GOOD.DAT", "C:\\GOOD.QZ"), 0);
    std::vector<uint8_t> container = ReadHostFile(Host("C:\\GOOD.QZ"));
    for (int i = 1; i < 3; ++i) {
      layout_.chunks[i] = layout_.chunks[i - 1] + 10 + Get32(container, layout_.chunks[i - 1] + 2);
    }
    ASSERT_EQ(container[layout_.chunks[0]], kMethodLzss);
    ASSERT_EQ(container[layout_.chunks[1]], kMethodStored);
    ASSERT_EQ(container[layout_.chunks[2]], kMethodLzss);
    GetParam().damage(container, layout_);
    WriteHostFile(Host(kContainer), container);
  }

  qz_test::QzRun Qz(const std::vector<std::string>& arguments,
                    const qz_test::QzSetting& setting = {}) const {
    return qz_test::RunQz(qz_, root_, arguments, setting);
  }

  // Removes what a restore left under the destination's name.
  void RemoveRestored() const { std::filesystem::remove(Host(kRestored)); }

  std::string qz_;
  std::vector<uint8_t> original_;
  Layout layout_;
};

TEST_P(ContainerVerdict, IsTheSameFromEveryReader) {
  const VerdictCase& c = GetParam();
  const bool refused = c.verdict == Verdict::kRefused;

  // The program's restore.
  const int32_t result = Unpack(kContainer, kRestored);
  if (refused) {
    EXPECT_EQ(Outcome(result), FailureOutcome(c.text, kContainer));
    EXPECT_FALSE(HostFileExists(Host(kRestored)));
  } else {
    EXPECT_TRUE(qorwin::testing::UserEvents().empty()) << Outcome(result);
    EXPECT_EQ(result, static_cast<int32_t>(original_.size()));
    EXPECT_TRUE(ReadHostFile(Host(kRestored)) == original_);
  }
  EXPECT_TRUE(TemporaryFiles().empty());

  // qz's line for a refused container: the fault as test and info describe it, with what to do.
  const qz_test::QzRun info = Qz({"info", "--json", kTypedContainer});
  const std::string englishLine = std::string("qz: ") + kTypedContainer + ": " +
                                  FirstJsonString(info.out, "faults") + " \u2014 " +
                                  qz::AdviceFor(c.fault) + "\n";

  // qz unpack on one thread and on four: the same message, or the same file.
  for (const char* threads : {"1", "4"}) {
    SCOPED_TRACE(std::string("-j ") + threads);
    RemoveRestored();
    const qz_test::QzRun unpack =
        Qz({"unpack", "-j", threads, kTypedContainer, "-o", kTypedRestored});
    if (refused) {
      EXPECT_EQ(unpack.status, 1);
      EXPECT_EQ(unpack.err, englishLine);
      EXPECT_FALSE(HostFileExists(Host(kRestored)));
    } else {
      EXPECT_EQ(unpack.status, 0) << unpack.err;
      EXPECT_TRUE(ReadHostFile(Host(kRestored)) == original_);
    }
    EXPECT_TRUE(TemporaryFiles().empty());
  }

  // qz unpack -c: the same message, after the bytes that passed their checks (none for a damaged
  // header, perhaps all of them when only the checks at the end can tell), or every byte.
  const qz_test::QzRun toOutput = Qz({"unpack", "-c", kTypedContainer});
  if (refused) {
    EXPECT_EQ(toOutput.status, 1);
    EXPECT_EQ(toOutput.err, englishLine);
    if (StageOf(c.fault) == FaultStage::kHeader) {
      EXPECT_EQ(toOutput.out, "");
    }
    if (StageOf(c.fault) == FaultStage::kChunk) {
      EXPECT_LT(toOutput.out.size(), original_.size());
    }
  } else {
    EXPECT_EQ(toOutput.status, 0) << toOutput.err;
    EXPECT_TRUE(toOutput.out == std::string(original_.begin(), original_.end()));
  }

  // In a Japanese locale, the program's own message.
  if (refused && qz_test::HasJapaneseLocale()) {
    RemoveRestored();
    qz_test::QzSetting japanese;
    japanese.environment = {{"LANG", qz_test::kJapaneseLocale}};
    EXPECT_EQ(Qz({"unpack", "-j", "1", kTypedContainer, "-o", kTypedRestored}, japanese).err,
              QzLine(c.text));
    EXPECT_EQ(Qz({"unpack", "-c", kTypedContainer}, japanese).err, QzLine(c.text));
  }

  // qz test and qz info --json: the same verdict, the same fault in the same words.
  const qz_test::QzRun test = Qz({"test", kTypedContainer});
  const std::string shown = std::string(kTypedContainer) + ": ";
  switch (c.verdict) {
    case Verdict::kRefused: {
      EXPECT_EQ(test.status, 1);
      EXPECT_EQ(info.status, 1);
      EXPECT_EQ(test.out.rfind(shown + "damaged: ", 0), 0u) << test.out;
      EXPECT_NE(info.out.find("\"verdict\":\"damaged\",\"sound\":false,"), std::string::npos)
          << info.out;
      EXPECT_NE(info.out.find(std::string("\"fault\":\"") + FaultName(c.fault) + "\""),
                std::string::npos)
          << info.out;
      const std::string description = FirstJsonString(info.out, "faults");
      EXPECT_FALSE(description.empty()) << info.out;
      EXPECT_EQ(test.out, shown + "damaged: " + description + "\n");
      break;
    }
    case Verdict::kSound:
      EXPECT_EQ(test.status, 0);
      EXPECT_EQ(test.out.rfind(shown + "OK (" + std::to_string(original_.size()) +
                                   " bytes, check value 0x",
                               0),
                0u)
          << test.out;
      EXPECT_EQ(info.status, 0);
      EXPECT_NE(info.out.find("\"verdict\":\"sound\",\"sound\":true,"), std::string::npos)
          << info.out;
      EXPECT_NE(info.out.find("\"fault\":null,\"faults\":[]"), std::string::npos) << info.out;
      break;
    case Verdict::kNotVerified:
      EXPECT_EQ(test.status, 0);
      EXPECT_EQ(test.out, shown +
                              "not verified: it records no check value, so its content cannot "
                              "be verified (" +
                              std::to_string(original_.size()) + " bytes decoded)\n");
      EXPECT_EQ(Qz({"test", "--strict", kTypedContainer}).status, 1);
      EXPECT_EQ(info.status, 0);
      EXPECT_NE(info.out.find("\"verdict\":\"not verified\",\"sound\":false,"), std::string::npos)
          << info.out;
      EXPECT_NE(info.out.find("\"checkValue\":null"), std::string::npos) << info.out;
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Damage, ContainerVerdict, ::testing::ValuesIn(kVerdictCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvolk::operations_test
