// The reading of a container in stages over bytes in memory: which fault each check finds, in
// which order the checks come when a header holds several faults, what a pipe (a size not known
// beforehand) adds, read errors at every stage, and the words each fault is told in.
#include "codec/container_reading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "codec/check_value.h"
#include "codec/container_faults.h"
#include "codec/container_format.h"
#include "codec/lzss.h"
#include "codec/operation_steps.h"

namespace {

using namespace tarvolk;
using F = ContainerFault;

// Bytes in memory as a container's input; a read that reaches `failAt` fails.
struct MemoryInput {
  std::vector<uint8_t> bytes;
  // The next byte to hand out; only a successful read moves it.
  size_t at = 0;
  // At SIZE_MAX no read in these tests gets far enough to fail.
  size_t failAt = SIZE_MAX;

  static int32_t Read(void* source, uint8_t* data, int32_t count) {
    MemoryInput& input = *static_cast<MemoryInput*>(source);
    const size_t wanted = static_cast<size_t>(count);
    // The whole request fails if it would end past the limit, even when its first bytes lie before
    // it: with failAt 10, a read of 64 bytes from 0 gives -1 and copies nothing. A request ending
    // exactly at failAt still succeeds.
    if (input.at + wanted > input.failAt) return -1;
    // Near the end of the bytes the count comes back short, and at the end it is 0, so a container
    // cut short looks different from a read error, which is -1.
    const size_t got = std::min(wanted, input.bytes.size() - input.at);
    std::memcpy(data, input.bytes.data() + input.at, got);
    input.at += got;
    return static_cast<int32_t>(got);
  }
};

// Stores the low byte first, whatever the byte order of the machine. The bytes must already be
// there, since nothing here grows the vector.
void Put16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A marked container of two stored chunks of the given pieces.
std::vector<uint8_t> StoredContainer(const std::vector<std::vector<uint8_t>>& pieces) {
  ContainerHeader header = NewContainerHeader();
  header.sourceDate = 19940315;
  header.sourceTime = 134530;
  std::vector<uint8_t> chunks;
  uint32_t checkValue = kEmptyCheckValue;
  for (const std::vector<uint8_t>& piece : pieces) {
    const auto length = static_cast<int32_t>(piece.size());
    uint8_t chunkBytes[kChunkHeaderSize];
    WriteChunkHeader({kMethodStored, length, length}, chunkBytes);
    chunks.insert(chunks.end(), chunkBytes, chunkBytes + kChunkHeaderSize);
    chunks.insert(chunks.end(), piece.begin(), piece.end());
    header.sourceSize += length;
    header.payloadTotal += length;
    // The check value runs over the pieces alone, in order, without the chunk headers. A changed
    // length field therefore does not alter it, but a changed payload byte does.
    checkValue = ExtendCheckValue(checkValue, piece.data(), piece.size());
  }
  // Known only once all chunks are gathered: for pieces of 100 and 50 bytes it is 64 + (10 + 100)
  // + (10 + 50) = 234.
  header.containerSize = kContainerHeaderSize + static_cast<int32_t>(chunks.size());
  // The mark has to be in the header before the header is written out as bytes below.
  SetCheckMark(header, checkValue);
  std::vector<uint8_t> bytes(kContainerHeaderSize);
  WriteContainerHeader(header, bytes.data());
  bytes.insert(bytes.end(), chunks.begin(), chunks.end());
  return bytes;
}

// The sound container the damage cases start from: header at bytes 0 to 63, first chunk at 64 to
// 173, second chunk header at 174 to 183 and its payload at 184 to 233. The offsets expected below
// depend on these piece lengths.
std::vector<uint8_t> TwoPieceContainer() {
  return StoredContainer({std::vector<uint8_t>(100, 'a'), std::vector<uint8_t>(50, 'b')});
}

// Reads `bytes` through every stage, as a file of known size or as a pipe, and gives the first
// fault; `restored` is set to the bytes the pieces came to.
struct Read {
  ReadFault fault;
  // Filled in after a fault too, with what had been taken up to then.
  int64_t restored = 0;
  int32_t chunks = 0;
};

Read ReadAll(const std::vector<uint8_t>& bytes, bool sizeKnown = true, size_t failAt = SIZE_MAX) {
  MemoryInput input{bytes, 0, failAt};
  ContainerReading reading;
  // The reading keeps a pointer to the local input, so it must not outlive this call.
  reading.input = {MemoryInput::Read, &input};
  reading.sizeKnown = sizeKnown;
  reading.fileSize = static_cast<int64_t>(bytes.size());
  // ReadNextChunk gets this area as a bare pointer without a size, so the area must hold the
  // longest payload that the reading lets through.
  std::vector<uint8_t> payload(kLzssAreaSize);
  std::vector<uint8_t> output(kLzssAreaSize);
  Read result;
  result.fault = ReadHeader(reading);
  // Each round reads a chunk, decodes it, checks the piece and only then takes it. A fault at any
  // step ends the loop, so the first one met is the one returned.
  while (!result.fault.IsFault()) {
    ContainerChunk chunk;
    result.fault = ReadNextChunk(reading, &chunk, payload.data());
    if (result.fault.IsFault()) break;
    // No chunk and no fault means the chunks have ended. What concerns the whole can be judged
    // only now: a source size of 151 against 150 restored bytes is found here, while 149 is
    // already exceeded by the second piece.
    if (!chunk.present) {
      result.fault = FinishReading(reading);
      break;
    }
    const ContainerPiece piece = DecodeChunk(chunk, payload.data(), output.data());
    result.fault = CheckPiece(reading, chunk, piece);
    // A piece that failed its check is never taken.
    if (!result.fault.IsFault()) TakePiece(reading, piece);
  }
  result.restored = reading.restored;
  result.chunks = reading.chunks;
  return result;
}

TEST(ContainerReading, ReadsASoundContainerToTheEnd) {
  const Read read = ReadAll(TwoPieceContainer());
  EXPECT_FALSE(read.fault.IsFault()) << FaultName(read.fault.fault);
  EXPECT_EQ(read.restored, 150);
  EXPECT_EQ(read.chunks, 2);
  // The same bytes must also pass when their total is not known beforehand.
  const Read piped = ReadAll(TwoPieceContainer(), false);
  EXPECT_FALSE(piped.fault.IsFault()) << FaultName(piped.fault.fault);
}

// Each case damages the good container; the fault named is the first the stages meet, with
// where it lies.
struct StageCase {
  // Becomes part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  void (*damage)(std::vector<uint8_t>& bytes);
  ContainerFault fault;
  // Counted from 0; -1 when the fault belongs to no single chunk.
  int32_t chunk;
  // For a fault in a chunk this is where the chunk's header starts, not the damaged field: a bad
  // payload length at byte 176 is reported at 174.
  int64_t offset;
  bool sizeKnown = true;
};

// The second chunk's header lies at 64 + 10 + 100.
constexpr size_t kSecond = 174;

// Offsets patched in the header: magic 0, version 2, payload total 4, source size 8, container
// size 12, date 32, time 36, mark 40 to 59, check value 60. Within a chunk header the method is at
// 0, the payload length at 2 and the piece length at 6. Cases with two damages fix the order of
// the checks, so moving a check changes the fault they expect.
const StageCase kStageCases[] = {
    {"HeaderCutShort", [](auto& b) { b.resize(63); }, F::kHeaderCutShort, -1, 0},
    {"MagicBeforeSize",
     [](auto& b) {
       b[0] = 'X';
       b.pop_back();
     },
     F::kMagicMissing, -1, 0},
    {"SizeBeforeVersion",
     [](auto& b) {
       // The file is now 233 bytes while its header still says 234.
       b.pop_back();
       Put16(b, 2, 3);
     },
     F::kSizeNotTheFiles, -1, 12},
    {"VersionBeforeValues",
     [](auto& b) {
       Put16(b, 2, 1);
       Put32(b, 32, 0);
     },
     F::kVersionUnsupported, -1, 2},
    {"NegativePayloadTotalFirst",
     [](auto& b) {
       // All bits set reads as -1 in both sizes; the one at the lower offset is reported.
       Put32(b, 4, 0xFFFFFFFF);
       Put32(b, 8, 0xFFFFFFFF);
     },
     F::kSizeNegative, -1, 4},
    {"DateBeforeTime",
     [](auto& b) {
       // 30 February 1994, a day no calendar has.
       Put32(b, 32, 19940230);
       Put32(b, 36, 999999);
     },
     F::kDateNotACalendarDate, -1, 32},
    {"TimeBeforeMark",
     [](auto& b) {
       // Times are written as hours, minutes and seconds in decimal digits, so 126000 is 12:60:00,
       // one minute too many.
       Put32(b, 36, 126000);
       b[45] ^= 0x01;
     },
     F::kTimeNotATimeOfDay, -1, 36},
    {"MarkBeforeAnyChunk",
     [](auto& b) {
       // One flipped bit makes the mark damaged, not absent. The unknown method in the first chunk
       // goes unreported because the mark is checked with the header.
       b[50] ^= 0x02;
       Put16(b, 64, 7);
     },
     F::kMarkDamaged, -1, 40},
    {"MethodBeforePayloadLength",
     [](auto& b) {
       Put16(b, kSecond, 1);
       Put32(b, kSecond + 2, 70000);
     },
     F::kMethodUnknown, 1, kSecond},
    {"PayloadTooLong", [](auto& b) { Put32(b, kSecond + 2, 65521); }, F::kPayloadTooLong, 1,
     kSecond},
    {"PayloadLengthNegative", [](auto& b) { Put32(b, kSecond + 2, 0x80000000); },
     F::kPayloadTooLong, 1, kSecond},
    {"PayloadCutShort", [](auto& b) { Put32(b, kSecond + 2, 51); }, F::kPayloadCutShort, 1,
     kSecond},
    {"PieceLengthDiffers", [](auto& b) { Put32(b, kSecond + 6, 49); }, F::kPieceLengthDiffers, 1,
     kSecond},
    {"PiecesPastSourceSize", [](auto& b) { Put32(b, 8, 149); }, F::kPiecesPastSourceSize, 1,
     kSecond},
    {"PiecesShortOfSourceSize", [](auto& b) { Put32(b, 8, 151); }, F::kPiecesShortOfSourceSize,
     -1, 234},
    {"CheckValueDiffers", [](auto& b) { b[kSecond + 10] ^= 0x20; }, F::kCheckValueDiffers, -1,
     60},
    // Read as a pipe, the container's size is checked against the bytes as they come.
    {"PipeGivesMoreThanTheHeaderSays",
     [](auto& b) {
       // Ten bytes are a whole chunk header, so a third chunk, number 2, begins at 234, just where
       // the header says the container ends.
       b.insert(b.end(), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
     },
     F::kPayloadPastContainerSize, 2, 234, false},
    {"PipeGivesLessThanTheHeaderSays",
     [](auto& b) {
       // The cut falls exactly between two chunks, so no chunk is broken; only the 174 bytes read
       // against the 234 promised show the loss.
       b.resize(kSecond);
     },
     F::kSizeNotTheBytesRead, -1, kSecond, false},
    {"PipeOfAnUnfinishedContainer", [](auto& b) { Put32(b, 12, 0); }, F::kPayloadPastContainerSize,
     0, 64, false},
};

class ContainerStages : public testing::TestWithParam<StageCase> {};

TEST_P(ContainerStages, FindTheFirstFaultWhereItLies) {
  const StageCase& c = GetParam();
  std::vector<uint8_t> bytes = TwoPieceContainer();
  c.damage(bytes);
  const Read read = ReadAll(bytes, c.sizeKnown);
  // Comparing names makes a failure print words instead of enum numbers; the std::string makes it
  // compare the characters, not two pointers.
  EXPECT_EQ(FaultName(read.fault.fault), std::string(FaultName(c.fault)));
  EXPECT_EQ(read.fault.chunk, c.chunk);
  EXPECT_EQ(read.fault.offset, c.offset);
}

INSTANTIATE_TEST_SUITE_P(Cases, ContainerStages, testing::ValuesIn(kStageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A read that fails is a failure at every stage, never the end of the chunks.
struct ReadErrorCase {
  const char* name;
  size_t failAt;
  ContainerFault fault;
};

// Each limit lies inside what its stage reads: 10 in the header, 179 in the second chunk header
// (174 to 183), 194 in that chunk's payload (184 to 233).
const ReadErrorCase kReadErrorCases[] = {
    {"InTheHeader", 10, F::kHeaderUnreadable},
    {"InAChunkHeader", kSecond + 5, F::kChunkHeaderUnreadable},
    {"InAPayload", kSecond + 20, F::kPayloadUnreadable},
};

class ContainerReadErrors : public testing::TestWithParam<ReadErrorCase> {};

TEST_P(ContainerReadErrors, AreFaults) {
  const Read read = ReadAll(TwoPieceContainer(), true, GetParam().failAt);
  EXPECT_EQ(FaultName(read.fault.fault), std::string(FaultName(GetParam().fault)));
}

INSTANTIATE_TEST_SUITE_P(Cases, ContainerReadErrors, testing::ValuesIn(kReadErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Without the mark the piece lengths and the check value are not read, as before.
TEST(ContainerReading, AnUnmarkedContainerIsReadAsItAlwaysWas) {
  std::vector<uint8_t> bytes = TwoPieceContainer();
  // Clears the mark and the check value together, bytes 40 to 63. A mark of zeros counts as
  // absent, unlike one with a flipped bit.
  std::fill(bytes.begin() + 40, bytes.begin() + 64, 0);
  // In a marked container this length and the changed byte below would each be a fault.
  Put32(bytes, kSecond + 6, 49);
  bytes[kSecond + 10] ^= 0x20;
  const Read read = ReadAll(bytes);
  EXPECT_FALSE(read.fault.IsFault()) << FaultName(read.fault.fault);
  // The count comes from the bytes decoded, not from the 49 written in the chunk header.
  EXPECT_EQ(read.restored, 150);
}

TEST(ContainerFaults, EveryFaultHasANameAMessageAndADescription) {
  // The loop relies on kCheckValueDiffers being the last fault and on the values having no gaps; a
  // fault added after it would not be visited.
  for (int value = 1; value <= static_cast<int>(F::kCheckValueDiffers); ++value) {
    const auto fault = static_cast<ContainerFault>(value);
    SCOPED_TRACE(FaultName(fault));
    EXPECT_STRNE(FaultName(fault), "None");
    const FaultMessage message = MessageOf(fault);
    EXPECT_NE(message.subject, FaultSubject::kNone);
    // A message has either a number or a text of its own: number 0 goes with one of the two texts,
    // any other number with a null text.
    if (message.number == 0) {
      EXPECT_TRUE(message.text == kNotContainerText || message.text == kUnsupportedVersionText);
    } else {
      EXPECT_EQ(message.text, nullptr);
    }
    EXPECT_NE(StageOf(fault), FaultStage::kNone);
    // The longest numbers a fault can carry still fit.
    ReadFault read;
    read.fault = fault;
    read.chunk = INT32_MAX;
    // With its sign INT64_MIN takes 20 characters, the most a signed 64-bit number can need in
    // decimal.
    read.offset = INT64_MIN;
    read.found = INT64_MIN;
    read.expected = INT64_MIN;
    char text[kFaultDescriptionSize];
    DescribeReadFault(read, text, sizeof(text));
    EXPECT_GT(std::strlen(text), 20u);
    // A description that was cut fills the buffer to sizeof(text) - 1, so even that length counts
    // as too long.
    EXPECT_LT(std::strlen(text), sizeof(text) - 1) << text;
  }
  EXPECT_EQ(MessageOf(F::kNone).subject, FaultSubject::kNone);
}

TEST(ContainerFaults, CarryTheProgramsMessages) {
  EXPECT_EQ(MessageOf(F::kContainerNotOpened).number, kMessageNotFound);
  EXPECT_EQ(MessageOf(F::kMarkDamaged).text, kNotContainerText);
  EXPECT_EQ(MessageOf(F::kMethodUnknown).text, kUnsupportedVersionText);
  EXPECT_EQ(MessageOf(F::kPayloadCutShort).number, kMessageReadFailed);
  EXPECT_EQ(MessageOf(F::kPiecesShortOfSourceSize).number, kMessageReadCompletely);
  EXPECT_EQ(MessageOf(F::kDestinationNotReopened).subject, FaultSubject::kDestination);
  EXPECT_EQ(MessageOf(F::kContainerNotPositioned).number, kMessageSeekFailed);
  EXPECT_EQ(MessageOf(F::kPackedPieceNotWritten).subject, FaultSubject::kPackedPiece);
}

// What a person reads of a fault, and where.
struct DescriptionCase {
  const char* name;
  ReadFault fault;
  const char* text;
};

// The last two numbers are what was found and what it was held against. In the first case 70000
// bytes from 131104 on would pass 131200; in the last, the restored bytes' value comes first and
// the recorded one second.
const DescriptionCase kDescriptionCases[] = {
    {"PayloadCutShort", {F::kPayloadCutShort, 3, 131104, 70000, 131200},
     "chunk 3 at byte 131104: payload of 70000 bytes runs past the end of the file (131200 bytes)"},
    {"SizeNotTheFilesUnfinished", {F::kSizeNotTheFiles, -1, 12, 0, 4000},
     "not a QZ container: the header's container size 0 is not the file's size 4000 (the "
     "container was never finished)"},
    {"MarkDamaged", {F::kMarkDamaged, -1, 40, 3, 0},
     "the check mark at bytes 40 to 59 is damaged: 3 of its bits differ from \"Tarvolk QZ check "
     "v1\", so its check value cannot be trusted"},
    {"SizeNegative", {F::kSizeNegative, -1, 8, -1, 0},
     "not a QZ container: the header's source size (byte 8) is -1, below 0"},
    {"CheckValueDiffers", {F::kCheckValueDiffers, -1, 60, 0xE3069283, 0x1234ABCD},
     "check value mismatch: recorded 0x1234ABCD, the restored bytes give 0xE3069283"},
};

class FaultDescriptions : public testing::TestWithParam<DescriptionCase> {};

TEST_P(FaultDescriptions, SayWhatAndWhere) {
  char text[kFaultDescriptionSize];
  DescribeReadFault(GetParam().fault, text, sizeof(text));
  EXPECT_STREQ(text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, FaultDescriptions, testing::ValuesIn(kDescriptionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ContainerFaults, ADescriptionIsCutToItsBuffer) {
  char text[16];
  DescribeReadFault({F::kPayloadCutShort, 3, 131104, 70000, 131200}, text, sizeof(text));
  // Fifteen characters and the closing zero fill the 16 bytes exactly.
  EXPECT_STREQ(text, "chunk 3 at byte");
}

}  // namespace
