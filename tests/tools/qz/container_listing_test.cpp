// qz's description of a container: the fields as a person reads them, and every fault the
// restore would refuse the container for.
#include "tools/qz/container_listing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "codec/check_value.h"
#include "codec/container_format.h"

namespace {

// The 79-byte container of the ten bytes ABABABABAB of NOTE.TXT, 15 March 1994 13:45:30.
std::vector<uint8_t> ExampleContainer() {
  std::vector<uint8_t> bytes = {'Q', 'Z', 2,    0,    5,    0,    0,    0,    10,   0,
                                0,   0,   79,   0,    0,    0,    'N',  'O',  'T',  'E',
                                '.', 'T', 'X',  'T',  0,    ' ',  ' ',  ' ',  ' ',  ' ',
                                ' ', 0,   0xDB, 0x43, 0x30, 0x01, 0x82, 0x0D, 0x02, 0x00};
  // Forty bytes are listed above; zeros fill the header up to its 64 bytes, so the chunk begins at
  // offset 64.
  bytes.resize(64, 0);
  // Ten bytes of chunk header and five of payload, which brings the container to 64 + 15 = 79
  // bytes. The fault cases below change these bytes by their offset, so a change of layout here
  // must be carried over to them.
  const std::vector<uint8_t> chunk = {2, 0, 5, 0, 0, 0, 10, 0, 0, 0, 0x03, 0x41, 0x42, 0xEE, 0xF5};
  bytes.insert(bytes.end(), chunk.begin(), chunk.end());
  return bytes;
}

// What DescribeContainer returned, together with all that it wrote.
struct Described {
  bool sound;
  std::string text;
};

// Building the string from a range keeps the zero bytes, which a C string would end at. The size
// is passed separately from the stream, as the real length of the file.
Described Describe(const std::vector<uint8_t>& bytes) {
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  std::ostringstream out;
  const bool sound = qz::DescribeContainer(in, bytes.size(), out);
  return {sound, out.str()};
}

TEST(ContainerListing, DescribesTheExampleContainer) {
  const Described described = Describe(ExampleContainer());
  // True here means that no fault was found. The verdict below is still "not verified", and the
  // JSON form of this same container says "sound":false.
  EXPECT_TRUE(described.sound);
  // Compared in full, column widths included. The ratio is container to source, 79 / 10 = 790.0%,
  // so a tiny file can come out far above 100%.
  EXPECT_EQ(described.text,
            "version:        2\n"
            "source name:    NOTE.TXT\n"
            "source size:    10 bytes\n"
            "source date:    1994-03-15 13:45:30 (19940315 134530)\n"
            "payload total:  5 bytes\n"
            "container size: 79 bytes\n"
            "check value:    none recorded\n"
            "chunks:\n"
            "      #      offset  method      payload       piece\n"
            "      0          64  lzss              5          10\n"
            "chunk count:    1\n"
            "ratio:          790.0% of the source (79 / 10)\n"
            "verdict:        not verified (every piece decodes, but the container records no "
            "check value, so its content cannot be verified)\n");
}

// The container marked with the check value of its ten bytes: sound. The same with another
// value: damaged.
TEST(ContainerListing, ShowsTheCheckValueWhenRecorded) {
  std::vector<uint8_t> bytes = ExampleContainer();
  // The header is read into a struct, marked and written back over the same bytes; the chunk
  // behind it is left as it was.
  tarvolk::ContainerHeader header = tarvolk::ReadContainerHeader(bytes.data());
  const uint8_t original[] = {'A', 'B', 'A', 'B', 'A', 'B', 'A', 'B', 'A', 'B'};
  // Taken over the ten unpacked bytes, not over the payload, starting from the value for no bytes
  // at all.
  const uint32_t checkValue =
      tarvolk::ExtendCheckValue(tarvolk::kEmptyCheckValue, original, sizeof(original));
  tarvolk::SetCheckMark(header, checkValue);
  tarvolk::WriteContainerHeader(header, bytes.data());
  const Described described = Describe(bytes);
  EXPECT_TRUE(described.sound);
  char line[80];
  std::snprintf(line, sizeof(line), "check value:    0x%08X (CRC-32C of the original bytes)\n",
                checkValue);
  EXPECT_NE(described.text.find(line), std::string::npos) << described.text;
  // The text is cut off before the closing parenthesis, so words that follow "verified" do not
  // matter here.
  EXPECT_NE(described.text.find("verdict:        sound (every piece decoded and verified"),
            std::string::npos)
      << described.text;

  // Flipping the lowest bit makes the value certainly wrong, while every piece still decodes; the
  // mismatch is thus the only fault there can be.
  tarvolk::SetCheckMark(header, checkValue ^ 1);
  tarvolk::WriteContainerHeader(header, bytes.data());
  const Described wrong = Describe(bytes);
  EXPECT_FALSE(wrong.sound);
  EXPECT_NE(wrong.text.find("fault: check value mismatch"), std::string::npos) << wrong.text;
  EXPECT_NE(wrong.text.find("verdict:        damaged\n"), std::string::npos) << wrong.text;
}

// The file name has quotes in it to show that they are escaped. What the container does not record
// comes out as null, not as a missing key, and lists with nothing in them stay as [].
TEST(ContainerListing, DescribesTheExampleContainerInJson) {
  const std::vector<uint8_t> bytes = ExampleContainer();
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  const qz::ContainerSummary summary = qz::SummarizeContainer(in, bytes.size());
  EXPECT_EQ(qz::DescribeContainerAsJson(summary, "dir/\"x\".qz"),
            "{\"file\":\"dir/\\\"x\\\".qz\",\"fileIsUtf8\":true,\"verdict\":\"not verified\","
            "\"sound\":false,"
            "\"fileSize\":79,\"fault\":null,\"faults\":[],"
            "\"version\":2,\"sourceName\":\"NOTE.TXT\",\"sourceSize\":10,"
            "\"sourceDate\":19940315,\"sourceTime\":134530,\"payloadTotal\":5,"
            "\"containerSize\":79,\"checkValue\":null,"
            "\"chunks\":[{\"offset\":64,\"method\":\"lzss\",\"payloadLength\":5,"
            "\"pieceLength\":10}],\"notes\":[],\"strayBytes\":0}");
}

struct FaultCase {
  const char* name;
  // A plain function pointer; the lambdas in the table convert to it because they capture nothing.
  void (*damage)(std::vector<uint8_t>& bytes);
  const char* fault;  // a part of the fault line
};

// Each row breaks one thing in the sound example. Byte 12 is the low byte of the recorded
// container size: 0 there reads as never finished, while an added byte makes the file 80 long
// against the recorded 79. Payload length 6 ends at 64 + 10 + 6 = 80, one byte past the end.
const FaultCase kFaultCases[] = {
    {"Short", [](auto& b) { b.resize(63); }, "shorter than the 64-byte header"},
    {"Magic", [](auto& b) { b[0] = 'X'; }, "does not begin with \"QZ\""},
    {"Unfinished", [](auto& b) { b[12] = 0; }, "(the container was never finished)"},
    {"Lengthened", [](auto& b) { b.push_back(0); }, "is not the file's size 80"},
    {"Version", [](auto& b) { b[2] = 3; }, "version 3 is not supported"},
    {"Method", [](auto& b) { b[64] = 1; }, "unknown method 1"},
    {"PayloadAboveAPiece",
     [](auto& b) {
       // The length is stored low byte first: FF FF 01 is 0x1FFFF = 131071. It would run past the
       // end of the file as well, but the limit for a piece is the fault that must be named.
       b[66] = 0xFF;
       b[67] = 0xFF;
       b[68] = 1;
     },
     "chunk 0 at byte 64: payload of 131071 bytes, more than a piece of 65520 bytes can need"},
    {"PayloadPastTheEnd", [](auto& b) { b[66] = 6; },
     "chunk 0 at byte 64: payload of 6 bytes runs past the end of the file (79 bytes)"},
};

class ContainerListingFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ContainerListingFaults, NamesTheFault) {
  // A new copy for each row, since the damage is done in place.
  std::vector<uint8_t> bytes = ExampleContainer();
  GetParam().damage(bytes);
  const Described described = Describe(bytes);
  EXPECT_FALSE(described.sound);
  EXPECT_NE(described.text.find("fault: "), std::string::npos) << described.text;
  EXPECT_NE(described.text.find(GetParam().fault), std::string::npos) << described.text;
}

INSTANTIATE_TEST_SUITE_P(Cases, ContainerListingFaults, ::testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ContainerListing, NotesStrayBytesWithoutFaultingThem) {
  std::vector<uint8_t> bytes = ExampleContainer();
  bytes.insert(bytes.end(), {1, 2, 3});
  // The recorded size is raised to 79 + 3 = 82 to match the file; otherwise the size fault of the
  // "Lengthened" row would come up instead of the note.
  bytes[12] = 82;
  const Described described = Describe(bytes);
  EXPECT_TRUE(described.sound) << described.text;
  EXPECT_NE(described.text.find("note: 3 bytes after the last chunk are ignored"),
            std::string::npos);
}

}  // namespace
