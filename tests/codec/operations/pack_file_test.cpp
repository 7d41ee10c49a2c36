// The compress operation on real files: the container it writes, byte for byte and piece by
// piece, the newer-destination rule, and what it refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "codec/container_format.h"
#include "codec/container_writing.h"
#include "codec/lzss.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"
#include "tests/codec/operations/container_bytes.h"
#include "tests/codec/operations/message_texts.h"
#include "tests/codec/operations/operation_fixture.h"

namespace tarvolk::operations_test {
namespace {

// Runs Pack on sources written to host files under DOS names and checks its result against the
// bytes, date, messages and open handles it leaves. Pack returns the container's size when it
// writes one, 0 when there is nothing to do and -1 when it refuses with a message. Where dates
// matter, a file is stamped after its bytes are written, because writing gives it a new date. The
// parameterized suites each run one body over a table of rows, and the piece suite takes the
// container apart with Chunks and then restores it with Unpack.
constexpr Stamp kExampleStamp{1994, 3, 15, 13, 45, 30};

struct Chunk {
  uint16_t method;
  uint32_t payloadLength;
  uint32_t pieceLength;
};

// The chunks of a container, read as the format lays them out; stops at anything odd.
std::vector<Chunk> Chunks(const std::vector<uint8_t>& container) {
  std::vector<Chunk> chunks;
  size_t at = kContainerHeaderSize;
  // Payload bytes are skipped, not read. A payload length that runs past the end ends the loop
  // with `at` beyond the size, and a tail shorter than a chunk header ends it with `at` below the
  // size, so the check after the loop catches both.
  while (at + kChunkHeaderSize <= container.size()) {
    // A chunk header is the method in two bytes, low byte first, then the payload length at offset
    // 2 and the piece length at offset 6. The cast is needed because the shifted bytes have been
    // promoted to int, which braces will not narrow.
    Chunk chunk{static_cast<uint16_t>(container[at] | container[at + 1] << 8),
                Get32(container, at + 2), Get32(container, at + 6)};
    chunks.push_back(chunk);
    at += kChunkHeaderSize + chunk.payloadLength;
  }
  // An EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value.
  EXPECT_EQ(at, container.size()) << "the chunks do not end at the end of the file";
  return chunks;
}

using PackFileTest = OperationTest;

TEST_F(PackFileTest, WritesTheExampleContainerByteForByte) {
  const std::string source = Host("C:\\WORK\\NOTE.TXT");
  WriteHostFile(source, {'A', 'B', 'A', 'B', 'A', 'B', 'A', 'B', 'A', 'B'});
  SetStamp(source, kExampleStamp);

  // 79 is the 64-byte header, one 10-byte chunk header and a payload of 5 bytes for the 10-byte
  // source.
  ASSERT_EQ(Pack("C:\\WORK\\NOTE.TXT", "C:\\NOTE.QZ"), 79);

  // The numbers in the header are stored low byte first: payload total 5 at offset 4, source size
  // 10 at offset 8, container size 0x4F = 79 at offset 12. The name field is the 16 bytes from
  // offset 16: eight characters, a zero, six spaces and a closing zero.
  std::vector<uint8_t> expected = {'Q',  'Z',  0x02, 0x00, 0x05, 0x00, 0x00, 0x00, 0x0A, 0x00,
                                   0x00, 0x00, 0x4F, 0x00, 0x00, 0x00, 'N',  'O',  'T',  'E',
                                   '.',  'T',  'X',  'T',  0x00, ' ',  ' ',  ' ',  ' ',  ' ',
                                   ' ',  0x00, 0xDB, 0x43, 0x30, 0x01, 0x82, 0x0D, 0x02, 0x00};
  // The check mark, then the CRC-32C of ABABABABAB, 0xC401A4F8.
  expected.insert(expected.end(), kCheckMark, kCheckMark + kCheckMarkSize);
  expected.insert(expected.end(), {0xF8, 0xA4, 0x01, 0xC4});
  const std::vector<uint8_t> chunk = {0x02, 0x00, 0x05, 0x00, 0x00, 0x00, 0x0A, 0x00,
                                      0x00, 0x00, 0x03, 0x41, 0x42, 0xEE, 0xF5};
  expected.insert(expected.end(), chunk.begin(), chunk.end());
  ASSERT_EQ(expected.size(), 79u);
  EXPECT_EQ(ReadHostFile(Host("C:\\NOTE.QZ")), expected);
  // The container takes its source's date, not the time of the compress; the up-to-date rule
  // depends on this.
  EXPECT_EQ(GetStamp(Host("C:\\NOTE.QZ")), kExampleStamp);
  EXPECT_TRUE(qorwin::testing::UserEvents().empty());
  EXPECT_EQ(qorwin::testing::OpenFileHandles(), 0);
}

TEST_F(PackFileTest, SecondCompressFindsTheContainerUpToDate) {
  const std::string source = Host("C:\\A.TXT");
  WriteHostFile(source, TextBytes(100000, 7));
  SetStamp(source, kExampleStamp);

  const int32_t size = Pack("C:\\A.TXT", "C:\\A.QZ");
  ASSERT_GT(size, 64);
  EXPECT_EQ(static_cast<uintmax_t>(size), std::filesystem::file_size(Host("C:\\A.QZ")));
  const std::vector<uint8_t> first = ReadHostFile(Host("C:\\A.QZ"));
  // Make any rewrite visible in the bytes.
  std::vector<uint8_t> marked = first;
  // A second compress of the same source could write the same bytes again, so one byte is flipped.
  // The length stays the same, and only comparing the contents shows whether the file was left
  // alone.
  marked.back() ^= 0xFF;
  WriteHostFile(Host("C:\\A.QZ"), marked);
  // Rewriting the file moved its date, so it is set back to equal the source's. This tests the
  // tie, not a newer destination.
  SetStamp(Host("C:\\A.QZ"), kExampleStamp);

  EXPECT_EQ(Pack("C:\\A.TXT", "C:\\A.QZ"), 0);
  EXPECT_EQ(ReadHostFile(Host("C:\\A.QZ")), marked);
  EXPECT_TRUE(qorwin::testing::UserEvents().empty());
}

struct PieceCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table capture nothing and the bytes are made
  // only when the case runs.
  std::vector<uint8_t> (*make)();
  std::vector<uint16_t> methods;  // of the chunks, in order
  std::vector<uint32_t> pieceLengths;
};

// A piece holds at most 65520 bytes and the last takes the remainder: 150000 = 65520 + 65520 +
// 18960. The method, 0 for stored and 2 for packed, is chosen for each piece by itself, so text
// followed by noise gives 2, 0, 0. Length alone does not decide it: three zeros are packed, three
// different letters are stored.
const PieceCase kPieceCases[] = {
    {"Empty", [] { return std::vector<uint8_t>(); }, {}, {}},
    {"OneByte", [] { return std::vector<uint8_t>{'x'}; }, {0}, {1}},
    {"TwoBytes",
     [] {
       return std::vector<uint8_t>{'x', 'y'};
     },
     {0},
     {2}},
    {"ThreeZeros", [] { return std::vector<uint8_t>(3, 0); }, {2}, {3}},
    {"ThreeLetters",
     [] {
       return std::vector<uint8_t>{'a', 'b', 'c'};
     },
     {0},
     {3}},
    {"OneWholePiece", [] { return TextBytes(65520, 11); }, {2}, {65520}},
    {"OneByteMoreThanAPiece", [] { return TextBytes(65521, 12); }, {2, 0}, {65520, 1}},
    {"NoiseOfThreePieces", [] { return NoiseBytes(150000, 13); }, {0, 0, 0}, {65520, 65520, 18960}},
    {"TextThenNoise",
     [] {
       std::vector<uint8_t> bytes = TextBytes(65520, 14);
       std::vector<uint8_t> noise = NoiseBytes(70000, 15);
       bytes.insert(bytes.end(), noise.begin(), noise.end());
       return bytes;
     },
     {2, 0, 0},
     {65520, 65520, 4480}},
};

class PackPieces : public OperationTest, public ::testing::WithParamInterface<PieceCase> {};

TEST_P(PackPieces, CutsTheSourceIntoChunksThatRestoreIt) {
  const PieceCase& c = GetParam();
  const std::vector<uint8_t> original = c.make();
  WriteHostFile(Host("C:\\IN.DAT"), original);
  SetStamp(Host("C:\\IN.DAT"), kExampleStamp);

  const int32_t size = Pack("C:\\IN.DAT", "C:\\IN.QZ");
  const std::vector<uint8_t> container = ReadHostFile(Host("C:\\IN.QZ"));
  // A result of -1 turns into a huge size_t here, so a failed compress stops the test before its
  // header is read.
  ASSERT_EQ(static_cast<size_t>(size), container.size());
  EXPECT_TRUE(qorwin::testing::UserEvents().empty());
  // The window is disabled only while a piece is coded, and then no file is open.
  if (!original.empty()) {
    EXPECT_EQ(openFilesAtLastDisable_, 0);
  }

  const ContainerHeader header = ReadContainerHeader(container.data());
  EXPECT_EQ(header.containerSize, size);
  EXPECT_EQ(static_cast<size_t>(header.sourceSize), original.size());
  std::vector<uint16_t> methods;
  std::vector<uint32_t> pieceLengths;
  int64_t payloadTotal = 0;
  for (const Chunk& chunk : Chunks(container)) {
    methods.push_back(chunk.method);
    pieceLengths.push_back(chunk.pieceLength);
    payloadTotal += chunk.payloadLength;
    if (chunk.method == kMethodStored) {
      EXPECT_EQ(chunk.payloadLength, chunk.pieceLength);
    }
    if (chunk.method == kMethodLzss) {
      // Equality is allowed: a packed payload may be as long as its piece, but not longer.
      EXPECT_LE(chunk.payloadLength, chunk.pieceLength);
    }
  }
  EXPECT_EQ(methods, c.methods);
  EXPECT_EQ(pieceLengths, c.pieceLengths);
  // The total leaves out the chunk headers. For the noise of 150000 bytes it is 150000, while the
  // container is 64 + 3 * 10 + 150000 = 150094 bytes.
  EXPECT_EQ(header.payloadTotal, payloadTotal);
  if (original.empty()) {
    // An empty source gives a header and no chunks at all.
    EXPECT_EQ(size, 64);
  }

  // Cleared so that the 0 left by the compress cannot pass for the restore's own value.
  openFilesAtLastDisable_ = -1;
  EXPECT_EQ(Unpack("C:\\IN.QZ", "C:\\OUT.DAT"), static_cast<int32_t>(original.size()));
  EXPECT_EQ(ReadHostFile(Host("C:\\OUT.DAT")), original);
  if (!original.empty()) {
    EXPECT_EQ(openFilesAtLastDisable_, 0);
  }
  EXPECT_TRUE(qorwin::testing::UserEvents().empty());
  EXPECT_EQ(qorwin::testing::OpenFileHandles(), 0);
}

// gtest builds the test names from these, so the names in a table must be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, PackPieces, ::testing::ValuesIn(kPieceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PackFileTest, StoresTheNameAsTheCommandGaveIt) {
  WriteHostFile(Host("C:\\NOTE.TXT"), {'a'});
  // C:NOTE.TXT has no backslash after the colon, so it is relative to the current directory of
  // drive C, which must be the root for the file to be found.
  ASSERT_EQ(qorwin::_chdir("C:\\"), 0);
  ASSERT_GT(Pack("C:NOTE.TXT", "C:\\NOTE.QZ"), 0);
  const std::vector<uint8_t> container = ReadHostFile(Host("C:\\NOTE.QZ"));
  ASSERT_GE(container.size(), 32u);
  // Both strings are built with a length of 16 because the field holds zeros inside it: ten
  // characters of name, a zero, four spaces and a zero.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&container[16]), 16),
            std::string("C:NOTE.TXT\0    \0", 16));
}

// The destination's date against the source's 15 March 1994 13:45:30.
struct NewerCase {
  const char* name;
  Stamp destination;
  bool packs;
};

// The date is compared first and the time only on equal dates: 23:59:58 on the day before is still
// older. An equal stamp counts as up to date. DOS file times step by two seconds, so 28 and 32 are
// the nearest neighbours of 30.
const NewerCase kNewerCases[] = {
    {"LaterDate", {1994, 3, 16, 0, 0, 0}, false},
    {"LaterYearEarlierTime", {1995, 1, 1, 0, 0, 0}, false},
    {"SameDateLaterTime", {1994, 3, 15, 13, 45, 32}, false},
    {"SameDateSameTime", {1994, 3, 15, 13, 45, 30}, false},
    {"SameDateEarlierTime", {1994, 3, 15, 13, 45, 28}, true},
    {"EarlierDateLaterTime", {1994, 3, 14, 23, 59, 58}, true},
};

class PackNewerDestination : public OperationTest,
                             public ::testing::WithParamInterface<NewerCase> {};

TEST_P(PackNewerDestination, PacksOnlyAnOlderDestination) {
  const NewerCase& c = GetParam();
  WriteHostFile(Host("C:\\A.TXT"), TextBytes(5000, 21));
  SetStamp(Host("C:\\A.TXT"), kExampleStamp);
  // These bytes are no container, so the outcome turns on the dates and not on what the
  // destination holds.
  const std::vector<uint8_t> old = {'o', 'l', 'd'};
  WriteHostFile(Host("C:\\A.QZ"), old);
  SetStamp(Host("C:\\A.QZ"), c.destination);

  const int32_t result = Pack("C:\\A.TXT", "C:\\A.QZ");
  EXPECT_TRUE(qorwin::testing::UserEvents().empty());
  if (c.packs) {
    EXPECT_EQ(static_cast<uintmax_t>(result), std::filesystem::file_size(Host("C:\\A.QZ")));
    EXPECT_EQ(GetStamp(Host("C:\\A.QZ")), kExampleStamp);
  } else {
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadHostFile(Host("C:\\A.QZ")), old);
    EXPECT_EQ(GetStamp(Host("C:\\A.QZ")), c.destination);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PackNewerDestination, ::testing::ValuesIn(kNewerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PackFileTest, MissingSourceLeavesNothingToDoWithoutAWord) {
  EXPECT_EQ(Pack("C:\\NONE.TXT", "C:\\NONE.QZ"), 0);
  EXPECT_FALSE(HostFileExists(Host("C:\\NONE.QZ")));

  const std::vector<uint8_t> old = {'o', 'l', 'd'};
  WriteHostFile(Host("C:\\OLD.QZ"), old);
  // The earliest date DOS can record, so the old file is not being kept for being newer than
  // something.
  SetStamp(Host("C:\\OLD.QZ"), Stamp{1980, 1, 1, 0, 0, 0});
  EXPECT_EQ(Pack("C:\\NONE.TXT", "C:\\OLD.QZ"), 0);
  EXPECT_EQ(ReadHostFile(Host("C:\\OLD.QZ")), old);
  EXPECT_TRUE(qorwin::testing::UserEvents().empty());
}

// A source of 2^31 bytes or more cannot be described by the header, nor can a container that
// could outgrow 2^31 - 1 bytes (a source one byte over kLargestSource): refused before the
// destination exists.
class PackTooLarge : public OperationTest, public ::testing::WithParamInterface<uint64_t> {};

TEST_P(PackTooLarge, RefusesBeforeCreatingAnything) {
  WriteHostFile(Host("C:\\BIG.DAT"), {});
  // Sets the length without writing the data, which keeps gigabyte sources cheap where the host's
  // file system supports sparse files.
  std::filesystem::resize_file(Host("C:\\BIG.DAT"), GetParam());
  EXPECT_EQ(Pack("C:\\BIG.DAT", "C:\\BIG.QZ"), -1);
  EXPECT_EQ(Outcome(-1), FailureOutcome(kTooLargeText, "C:\\BIG.DAT"));
  EXPECT_FALSE(HostFileExists(Host("C:\\BIG.QZ")));
}

// 2^31 - 1 still fits a signed 32-bit size, but the 64-byte header alone takes its container past
// the limit. 5 * 2^30 is 2^32 + 2^30, whose low 32 bits read as an ordinary 1073741824, so the
// check has to see the full 64-bit length.
INSTANTIATE_TEST_SUITE_P(Sizes, PackTooLarge,
                         ::testing::Values(uint64_t{1} << 31, (uint64_t{1} << 31) - 1,
                                           uint64_t{5} << 30,
                                           uint64_t{tarvolk::kLargestSource} + 1));

// One file named two ways: creating the destination would empty the file being read.
struct SameFileCase {
  const char* name;
  const char* destination;
  // Called once C:\A.TXT exists and before the operation runs; it sets up whatever makes the
  // second name lead to that file.
  void (*prepare)(OperationTest& test);
};

const SameFileCase kSameFileCases[] = {
    {"OtherCase", "c:\\a.txt", [](OperationTest&) {}},
    {"DotDot", "C:\\SUB\\..\\A.TXT",
     [](OperationTest& t) { std::filesystem::create_directory(t.Host("C:\\SUB")); }},
    {"OtherDrive", "D:\\A.TXT",
     [](OperationTest& t) {
       // Both drive letters are mapped to one host directory, so D:\A.TXT and C:\A.TXT are the
       // same file.
       setenv("QORWIN_DRIVES", ("c=" + t.root_ + ";d=" + t.root_).c_str(), 1);
       qorwin::testing::ResetDosNamespace();
     }},
    {"SymbolicLink", "C:\\LINK.QZ",
     [](OperationTest& t) {
       // Nothing in the two names shows that they are one file; only following the link does.
       std::filesystem::create_symlink(t.Host("C:\\A.TXT"), t.Host("C:\\LINK.QZ"));
     }},
};

class PackOntoItsSource : public OperationTest,
                          public ::testing::WithParamInterface<SameFileCase> {};

TEST_P(PackOntoItsSource, HasNothingToDoAndLeavesTheSourceWhole) {
  // The destination is the source, so it carries the source's date: up to date.
  const std::vector<uint8_t> original = TextBytes(3000, 31);
  WriteHostFile(Host("C:\\A.TXT"), original);
  SetStamp(Host("C:\\A.TXT"), kExampleStamp);
  GetParam().prepare(*this);

  // The result is 0 without a message, from the date rule, unlike the restore below, which fails
  // with a message.
  EXPECT_EQ(Pack("C:\\A.TXT", GetParam().destination), 0);
  EXPECT_TRUE(qorwin::testing::UserEvents().empty());
  EXPECT_EQ(ReadHostFile(Host("C:\\A.TXT")), original);
}

TEST_P(PackOntoItsSource, RestoreOntoItsContainerIsRefusedAlike) {
  // The container is written as C:\A.TXT because the names in the table all lead there, which lets
  // the same rows serve for the restore.
  WriteHostFile(Host("C:\\SRC.TXT"), TextBytes(3000, 32));
  ASSERT_GT(Pack("C:\\SRC.TXT", "C:\\A.TXT"), 0);  // the container is now C:\A.TXT
  const std::vector<uint8_t> container = ReadHostFile(Host("C:\\A.TXT"));
  // A container file older than its recorded date, so that only the refusal keeps it whole.
  SetStamp(Host("C:\\A.TXT"), Stamp{1981, 1, 1, 0, 0, 0});
  GetParam().prepare(*this);

  EXPECT_EQ(Unpack("C:\\A.TXT", GetParam().destination), -1);
  // The message shows the destination as the command spelled it, such as c:\a.txt, not the name of
  // the file it resolves to.
  EXPECT_EQ(Outcome(-1), FailureOutcome(kAlreadyExistsText, GetParam().destination));
  EXPECT_EQ(ReadHostFile(Host("C:\\A.TXT")), container);
}

INSTANTIATE_TEST_SUITE_P(Cases, PackOntoItsSource, ::testing::ValuesIn(kSameFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvolk::operations_test
