// _llseek, _lread, _lwrite, _hwrite and _lclose results against real files, the file size limit
// included.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/platform/kernel/kernel_fixture.h"

namespace qorwin_test {
namespace {

using qorwin::HFILE;
using qorwin::HFILE_ERROR;
using qorwin::LONG;
using qorwin::OFSTRUCT;
using qorwin::UINT;

// Runs the 16-bit file calls on a fresh 100-byte file for each test and checks both their results
// and what the host file holds afterwards. Handles come from the fixture's Open, which records
// them so that TearDown can close them; a test that closes one itself empties that record. Failure
// looks different from call to call: _lread and _lwrite give the 0xFFFF named here, _llseek gives
// -1, and _hwrite and _lclose give HFILE_ERROR. The last fixture adds a lowered host file size
// limit to provoke short writes.
constexpr UINT kFailure = 0xFFFF;

class FileIoTest : public KernelFixture {
 protected:
  void SetUp() override {
    KernelFixture::SetUp();
    std::string content;
    // The byte at offset n has the value n, so a byte read back tells where it came from: 50 means
    // offset 50.
    for (int i = 0; i < 100; ++i) content.push_back(static_cast<char>(i));
    WriteHostFile("c/hundred.bin", content);
  }
  // Handles are closed before the base fixture's own teardown.
  void TearDown() override {
    for (HFILE file : open_) qorwin::_lclose(file);
    KernelFixture::TearDown();
  }
  // A failed open is reported but not recorded, and the test goes on with HFILE_ERROR. EXPECT is
  // needed because a gtest ASSERT cannot be used in a function that returns a value.
  HFILE Open(const char* name, UINT style) {
    OFSTRUCT info;
    HFILE file = qorwin::OpenFile(name, &info, style);
    EXPECT_NE(file, HFILE_ERROR) << name;
    if (file != HFILE_ERROR) open_.push_back(file);
    return file;
  }
  std::vector<HFILE> open_;
};

TEST_F(FileIoTest, ReadGivesWhatIsThereThenZero) {
  HFILE file = Open("C:\\HUNDRED.BIN", qorwin::OF_READ);
  // The 0xEE filling shows how far the read wrote: byte 99 is replaced, byte 100 must still be
  // 0xEE.
  std::vector<unsigned char> buffer(65520, 0xEE);
  EXPECT_EQ(qorwin::_lread(file, buffer.data(), 65520), 100);
  EXPECT_EQ(buffer[99], 99);
  EXPECT_EQ(buffer[100], 0xEE);
  EXPECT_EQ(qorwin::_lread(file, buffer.data(), 65520), 0);
  EXPECT_EQ(qorwin::_llseek(file, 50, 0), 50);
  EXPECT_EQ(qorwin::_lread(file, buffer.data(), 10), 10);
  EXPECT_EQ(buffer[0], 50);
  EXPECT_EQ(qorwin::_lread(file, buffer.data(), 0), 0);
  // A seek by 0 from the current position only reports it: 50 plus the 10 bytes read is 60, and
  // the empty read added nothing.
  EXPECT_EQ(qorwin::_llseek(file, 0, 1), 60);
}

TEST_F(FileIoTest, ReadOfAWriteOnlyFileFails) {
  HFILE file = Open("C:\\HUNDRED.BIN", qorwin::OF_WRITE);
  char buffer[10];
  EXPECT_EQ(qorwin::_lread(file, buffer, sizeof(buffer)), kFailure);
}

// Origin 0 counts from the start, 1 from the current position, 2 from the end. When result is -1,
// positionAfter equals first, since a refused seek must not move the position.
struct SeekCase {
  const char* name;
  LONG first;  // an _llseek from the start before the case's own
  LONG offset;
  int origin;
  LONG result;
  LONG positionAfter;
};

// With 100 bytes, -1 from the end gives 99 and -101 gives -1, which is refused, as is 40 - 41.
// Going past the end to 1000 is allowed, but 40 + 0x7FFFFFFF does not fit a LONG and is refused.
const SeekCase kSeekCases[] = {
    {"FromStart", 0, 30, 0, 30, 30},
    {"FromCurrent", 40, -10, 1, 30, 30},
    {"FromEnd", 0, -1, 2, 99, 99},
    {"PastTheEnd", 0, 1000, 0, 1000, 1000},
    {"BeforeTheStart", 40, -41, 1, -1, 40},
    {"BeforeTheStartFromEnd", 40, -101, 2, -1, 40},
    {"BeyondTheLongRange", 40, 0x7FFFFFFF, 1, -1, 40},
    {"NoSuchOrigin", 40, 0, 3, -1, 40},
};

class Llseek : public FileIoTest, public ::testing::WithParamInterface<SeekCase> {};

TEST_P(Llseek, MovesOrLeavesThePosition) {
  const SeekCase& c = GetParam();
  HFILE file = Open("C:\\HUNDRED.BIN", qorwin::OF_READWRITE);
  ASSERT_EQ(qorwin::_llseek(file, c.first, 0), c.first);
  EXPECT_EQ(qorwin::_llseek(file, c.offset, c.origin), c.result);
  EXPECT_EQ(qorwin::_llseek(file, 0, 1), c.positionAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, Llseek, ::testing::ValuesIn(kSeekCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The end that a seek from the end finds: the size the open measured, until something is
// read or written through the handle; from then on the file's size as it is now.
struct EndCase {
  const char* name;
  // Gets the handle and the host path, so a case can act through the handle or behind its back.
  void (*before)(HFILE file, const std::filesystem::path& host);
  LONG end;
};

const EndCase kEndCases[] = {
    {"RightAfterTheOpen", [](HFILE, const std::filesystem::path&) {}, 100},
    {"AfterAWriteThroughTheHandle",
     [](HFILE file, const std::filesystem::path&) {
       // Writing 10 bytes from the end at 100 moves the end to 110.
       qorwin::_llseek(file, 0, 2);
       qorwin::_lwrite(file, "0123456789", 10);
     },
     110},
    {"AfterAWriteInsideTheFile",
     [](HFILE file, const std::filesystem::path&) { qorwin::_lwrite(file, "0123456789", 10); },
     100},
    {"AfterAnEmptyWriteCutTheFile",
     [](HFILE file, const std::filesystem::path&) {
       // An empty write cuts the file at the position, here 20.
       qorwin::_llseek(file, 20, 0);
       qorwin::_lwrite(file, nullptr, 0);
     },
     20},
    {"AfterAReadWhileAnotherWriterAppended",
     [](HFILE file, const std::filesystem::path& host) {
       char byte = 0;
       // This read makes the handle give up the size measured at the open. The append comes after
       // it, so the seek must look the size up afresh: 100 + 50 = 150.
       qorwin::_lread(file, &byte, 1);
       std::ofstream(host, std::ios::binary | std::ios::app) << std::string(50, 'a');
     },
     150},
};

class SeekFromTheEnd : public FileIoTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(SeekFromTheEnd, FindsTheFilesEnd) {
  const EndCase& c = GetParam();
  HFILE file = Open("C:\\HUNDRED.BIN", qorwin::OF_READWRITE);
  c.before(file, Host("c/hundred.bin"));
  EXPECT_EQ(qorwin::_llseek(file, 0, 2), c.end);
  // The position must agree with what the seek returned.
  EXPECT_EQ(qorwin::_llseek(file, 0, 1), c.end);
}

INSTANTIATE_TEST_SUITE_P(Cases, SeekFromTheEnd, ::testing::ValuesIn(kEndCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The first handle reads to 10 and the second to 20, then writes at 20 and 21. The first must
// still go on at offset 10, whose byte is 10, and end at 11, while the second ends at 22.
TEST_F(FileIoTest, EachHandleKeepsItsOwnPosition) {
  HFILE first = Open("C:\\HUNDRED.BIN", qorwin::OF_READ);
  HFILE second = Open("C:\\HUNDRED.BIN", qorwin::OF_READWRITE);
  unsigned char buffer[20];
  EXPECT_EQ(qorwin::_lread(first, buffer, 10), 10u);
  EXPECT_EQ(qorwin::_lread(second, buffer, 20), 20u);
  EXPECT_EQ(qorwin::_lwrite(second, "xy", 2), 2u);
  EXPECT_EQ(qorwin::_lread(first, buffer, 1), 1u);
  EXPECT_EQ(buffer[0], 10);
  EXPECT_EQ(qorwin::_llseek(first, 0, 1), 11);
  EXPECT_EQ(qorwin::_llseek(second, 0, 1), 22);
  EXPECT_EQ(ReadHostFile("c/hundred.bin").substr(20, 2), "xy");
}

// Bytes 100 to 199 were never written and must read as zeros; the 3 new ones make 203.
TEST_F(FileIoTest, WritePastTheEndLeavesZerosBetween) {
  HFILE file = Open("C:\\HUNDRED.BIN", qorwin::OF_READWRITE);
  ASSERT_EQ(qorwin::_llseek(file, 200, 0), 200);
  EXPECT_EQ(qorwin::_lwrite(file, "end", 3), 3u);
  const std::string content = ReadHostFile("c/hundred.bin");
  ASSERT_EQ(content.size(), 203u);
  EXPECT_EQ(content.substr(100, 100), std::string(100, '\0'));
  EXPECT_EQ(content.substr(200), "end");
}

// A FIFO is a stream: it is read in order from the system's own pointer, and cannot seek.
TEST_F(FileIoTest, FifoIsReadInOrderAndDoesNotSeek) {
  ASSERT_EQ(mkfifo(Host("c/pipe").c_str(), 0666), 0);
  // Opened for reading and writing, so that on Linux this succeeds before there is a reader. It
  // also keeps a writer on the FIFO, so that an empty FIFO is not taken for the end of the file.
  const int writer = open(Host("c/pipe").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  HFILE file = Open("C:\\PIPE", qorwin::OF_READ);
  ASSERT_EQ(write(writer, "abcdef", 6), 6);
  // Reads take 3 of the 4 bytes; the last stays zero and ends the string.
  char buffer[4] = {};
  EXPECT_EQ(qorwin::_lread(file, buffer, 3), 3u);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(qorwin::_llseek(file, 0, 0), -1);
  EXPECT_EQ(qorwin::_llseek(file, 0, 1), -1);
  EXPECT_EQ(qorwin::_lread(file, buffer, 3), 3u);
  EXPECT_STREQ(buffer, "def");
  // Empty now, and the writer still there: the read fails at once rather than waiting.
  EXPECT_EQ(qorwin::_lread(file, buffer, 3), kFailure);
  close(writer);
}

TEST_F(FileIoTest, WriteAppendsAndCountsEveryByte) {
  HFILE file = Open("C:\\HUNDRED.BIN", qorwin::OF_WRITE);
  ASSERT_EQ(qorwin::_llseek(file, 0, 2), 100);
  std::vector<char> data(65535, 'x');
  EXPECT_EQ(qorwin::_lwrite(file, data.data(), 10), 10);
  // The handle is still open here, so the bytes must reach the host file without waiting for
  // _lclose.
  EXPECT_EQ(std::filesystem::file_size(Host("c/hundred.bin")), 110u);
  EXPECT_EQ(qorwin::_lwrite(file, data.data(), 65520), 65520);
  EXPECT_EQ(std::filesystem::file_size(Host("c/hundred.bin")), 110u + 65520u);
}

TEST_F(FileIoTest, HugeWriteTakesAMegabyteAtOnce) {
  HFILE file = Open("C:\\HUNDRED.BIN", qorwin::OF_WRITE);
  ASSERT_EQ(qorwin::_llseek(file, 0, 2), 100);
  std::vector<char> data(1 << 20);
  // The values repeat only after 256 bytes, so a piece lost or shifted by any other distance shows
  // in the comparison below.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  EXPECT_EQ(qorwin::_hwrite(file, data.data(), 1 << 20), 1 << 20);
  EXPECT_EQ(qorwin::_llseek(file, 0, 1), 100 + (1 << 20));
  EXPECT_EQ(qorwin::_hwrite(file, data.data(), -1), HFILE_ERROR);
  // Only one handle is open, so the next number is not.
  EXPECT_EQ(qorwin::_hwrite(file + 1, data.data(), 10), HFILE_ERROR);
  qorwin::_lclose(file);
  // The handle is closed already, before the file is read back; TearDown must not close it again.
  open_.clear();
  std::ifstream in(Host("c/hundred.bin"), std::ios::binary);
  std::vector<char> back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(back.size(), 100u + data.size());
  EXPECT_TRUE(std::equal(data.begin(), data.end(), back.begin() + 100));
}

// Works both ways: at position 20 it cuts the 100 bytes to 20, at position 50 it extends the file
// to 50.
TEST_F(FileIoTest, EmptyWriteSetsTheLengthToThePosition) {
  HFILE file = Open("C:\\HUNDRED.BIN", qorwin::OF_READWRITE);
  ASSERT_EQ(qorwin::_llseek(file, 20, 0), 20);
  EXPECT_EQ(qorwin::_lwrite(file, nullptr, 0), 0);
  EXPECT_EQ(std::filesystem::file_size(Host("c/hundred.bin")), 20u);
  ASSERT_EQ(qorwin::_llseek(file, 50, 0), 50);
  EXPECT_EQ(qorwin::_lwrite(file, nullptr, 0), 0);
  EXPECT_EQ(std::filesystem::file_size(Host("c/hundred.bin")), 50u);
}

TEST_F(FileIoTest, WriteOfAReadOnlyFileFails) {
  HFILE file = Open("C:\\HUNDRED.BIN", qorwin::OF_READ);
  EXPECT_EQ(qorwin::_lwrite(file, "abc", 3), kFailure);
  // The refused write must not have changed the file's length either.
  EXPECT_EQ(std::filesystem::file_size(Host("c/hundred.bin")), 100u);
}

TEST_F(FileIoTest, HandlesThatAreNotOpen) {
  HFILE file = Open("C:\\HUNDRED.BIN", qorwin::OF_READWRITE);
  char buffer[4];
  for (HFILE bad : {HFILE(-1), HFILE(0), HFILE(1), HFILE(4), HFILE(file + 1), HFILE(32000)}) {
    EXPECT_EQ(qorwin::_lread(bad, buffer, 4), kFailure) << bad;
    EXPECT_EQ(qorwin::_lwrite(bad, buffer, 4), kFailure) << bad;
    EXPECT_EQ(qorwin::_llseek(bad, 0, 0), -1) << bad;
    EXPECT_EQ(qorwin::_lclose(bad), HFILE_ERROR) << bad;
  }
  // Closing still succeeds, so the bad numbers above did not disturb the open handle. After that
  // its own number counts as not open.
  EXPECT_EQ(qorwin::_lclose(file), 0);
  EXPECT_EQ(qorwin::_lclose(file), HFILE_ERROR);
  EXPECT_EQ(qorwin::_lread(file, buffer, 4), kFailure);
  open_.clear();
}

// The file size limit of the host stands in for a full disk: with SIGXFSZ ignored, a write
// that crosses it is cut short and the next one fails.
class FileSizeLimit : public FileIoTest {
 protected:
  void SetUp() override {
    FileIoTest::SetUp();
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &savedLimit_), 0);
    // By default SIGXFSZ ends the process; ignored, it lets the write return an error instead.
    savedSignal_ = signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = savedLimit_;
    // Only the soft limit is lowered. The hard limit stays, so TearDown may raise the soft one
    // again.
    limit.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  // Limit and signal handling belong to the whole process, so they are put back before later tests
  // write files.
  void TearDown() override {
    setrlimit(RLIMIT_FSIZE, &savedLimit_);
    signal(SIGXFSZ, savedSignal_);
    FileIoTest::TearDown();
  }
  struct rlimit savedLimit_ {};
  void (*savedSignal_)(int) = SIG_DFL;
};

// The limit is 1000 bytes: 600 fit, then only 400 of the next 600, and at position 1000 nothing
// more, so the third write fails instead of returning 0.
TEST_F(FileSizeLimit, ShortWriteThenFailure) {
  HFILE file = Open("C:\\LIMITED.BIN", qorwin::OF_CREATE);
  std::vector<char> data(600, 'z');
  EXPECT_EQ(qorwin::_lwrite(file, data.data(), 600), 600);
  EXPECT_EQ(qorwin::_lwrite(file, data.data(), 600), 400);
  EXPECT_EQ(qorwin::_lwrite(file, data.data(), 10), kFailure);
  EXPECT_EQ(qorwin::_llseek(file, 0, 1), 1000);
  EXPECT_EQ(std::filesystem::file_size(Host("c/LIMITED.BIN")), 1000u);
}

// 300 bytes leave room for 700 of the 70000, a count that does not fit in 16 bits. The next write,
// starting at the limit, fails with HFILE_ERROR, and the position stays at 1000.
TEST_F(FileSizeLimit, HugeWriteFallsShortWhereTheLimitIs) {
  HFILE file = Open("C:\\LIMITED.BIN", qorwin::OF_CREATE);
  std::vector<char> data(70000, 'z');
  EXPECT_EQ(qorwin::_hwrite(file, data.data(), 300), 300);
  EXPECT_EQ(qorwin::_hwrite(file, data.data(), 70000), 700);
  EXPECT_EQ(qorwin::_hwrite(file, data.data(), 10), HFILE_ERROR);
  EXPECT_EQ(qorwin::_llseek(file, 0, 1), 1000);
  EXPECT_EQ(std::filesystem::file_size(Host("c/LIMITED.BIN")), 1000u);
}

}  // namespace
}  // namespace qorwin_test
