// The file slot table against real files on a drive mapped into a temporary directory.
#include "files/slot_table.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/files/temp_drives.h"

namespace {

using qorwin::OF_CREATE;
using qorwin::OF_READ;
using qorwin::OF_READWRITE;
using qorwin::OF_WRITE;
using tarvolk::CloseAllSlots;
using tarvolk::CloseSlot;
using tarvolk::FileSlots;
using tarvolk::FindFreeSlot;
using tarvolk::kSlotTransferError;
using tarvolk::OpenSlot;
using tarvolk::ReadSlot;
using tarvolk::SeekSlot;
using tarvolk::SlotFileSize;
using tarvolk::WriteSlot;

// Bytes 0, 1, 2 ... wrapping, so that a read from the wrong place shows.
std::string Numbered(size_t size, int start = 0) {
  std::string bytes(size, '\0');
  // Values run 0 to 250 and then start again, so a byte tells its offset within a stretch of 251.
  // With start, a piece can be compared on its own: Numbered(8, 40) is 40 to 47, the same as bytes
  // 40 to 47 of Numbered(100).
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((start + i) % 251);
  return bytes;
}

// Gives each test an initialised slot table on fresh drives and checks afterwards that closing the
// slots returns the number of open file handles to what it was before the test.
class SlotTable : public tarvolk_test::TempDrives {
 protected:
  void SetUp() override {
    TempDrives::SetUp();
    // Taken before any slot is opened, so the check in TearDown compares against this count and
    // does not assume that the process starts with none.
    openHandles_ = qorwin::testing::OpenFileHandles();
    tarvolk::InitSlotTable();
  }

  void TearDown() override {
    // Closing comes first: a test may end with slots still open, and those would otherwise count
    // as leaks in the next line. The files are also closed before the base class takes the drives
    // down.
    CloseAllSlots();
    EXPECT_EQ(qorwin::testing::OpenFileHandles(), openHandles_) << "a slot leaked its file";
    TempDrives::TearDown();
  }

  int openHandles_ = 0;
};

TEST_F(SlotTable, FillsAllThirtyThenGivesMinusOneAndReusesAClosedSlot) {
  EXPECT_EQ(FindFreeSlot(), 0);
  for (int i = 0; i < tarvolk::kFileSlotCount; ++i) {
    // The host file is named in lower case and opened below in upper case, so each open also
    // relies on the drive mapping ignoring case.
    std::string name = "c/f" + std::to_string(i) + ".dat";
    WriteHostFile(name, "x");
    // The lowest free slot must come first. OpenSlot does not pick a slot itself; the caller
    // passes the number on.
    int16_t slot = FindFreeSlot();
    ASSERT_EQ(slot, i);
    ASSERT_EQ(OpenSlot(("C:\\F" + std::to_string(i) + ".DAT").c_str(), OF_READ, slot), 0);
  }
  EXPECT_EQ(FindFreeSlot(), -1);
  EXPECT_EQ(OpenSlot("C:\\F0.DAT", OF_READ, FindFreeSlot()), 1) << "-1 handed on is refused";

  EXPECT_EQ(CloseSlot(7), 0);
  EXPECT_EQ(FindFreeSlot(), 7);
  EXPECT_EQ(CloseSlot(7), 0) << "closing a free slot is harmless";
  EXPECT_EQ(FindFreeSlot(), 7);
  EXPECT_EQ(CloseAllSlots(), 0);
  EXPECT_EQ(FindFreeSlot(), 0);
  EXPECT_EQ(qorwin::testing::OpenFileHandles(), openHandles_);
}

TEST_F(SlotTable, MissingFileLeavesTheSlotFree) {
  EXPECT_EQ(OpenSlot("C:\\NONE.DAT", OF_READ, 0), 1);
  EXPECT_EQ(FindFreeSlot(), 0);
  EXPECT_EQ(FileSlots[0].handle, qorwin::HFILE_ERROR);
  EXPECT_EQ(SlotFileSize(0), 0);
  // OF_CREATE would simply make a missing file, so a missing directory is used to make it fail.
  EXPECT_EQ(OpenSlot("C:\\NODIR\\NONE.DAT", OF_CREATE, 0), 1);
  EXPECT_EQ(FindFreeSlot(), 0);
}

// What each open style allows, on an existing file of 100 bytes.
struct StyleCase {
  const char* name;
  qorwin::UINT style;
  int32_t sizeAfterOpen;  // the file's length once opened (OF_CREATE cuts it)
  // OF_WRITE starts at the end of the existing data, here 100, so its writes append; the other
  // styles start at 0.
  int32_t startPosition;
  bool reads;
  bool writes;
  bool seeks;
};

const StyleCase kStyleCases[] = {
    {"Read", OF_READ, 100, 0, true, false, true},
    {"Write", OF_WRITE, 100, 100, false, true, false},
    {"ReadWrite", OF_READWRITE, 100, 0, true, true, true},
    {"Create", OF_CREATE, 0, 0, false, true, false},
};

// Runs the body once for each row of kStyleCases, each time with a new fixture and so a new
// 100-byte file.
class SlotStyles : public SlotTable, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(SlotStyles, AllowsExactlyItsTransfers) {
  const StyleCase& style = GetParam();
  WriteHostFile("d/data.bin", Numbered(100));
  // Slot 3 is taken while 0 to 2 are free, so the next check must still give 0.
  ASSERT_EQ(OpenSlot("D:\\DATA.BIN", style.style, 3), 0);
  EXPECT_EQ(FindFreeSlot(), 0);
  EXPECT_EQ(FileSlots[3].style, style.style);
  EXPECT_EQ(SlotFileSize(3), style.sizeAfterOpen);
  EXPECT_EQ(FileSlots[3].position, style.startPosition);
  EXPECT_EQ(std::filesystem::file_size(Host("d/data.bin")), static_cast<uintmax_t>(style.sizeAfterOpen));
  EXPECT_STRCASEEQ(FileSlots[3].openInfo.szPathName, "D:\\DATA.BIN");

  char buffer[16];
  qorwin::UINT read = ReadSlot(3, buffer, 10);
  if (style.reads) {
    EXPECT_EQ(read, 10);
    EXPECT_EQ(std::string(buffer, 10), Numbered(10));
  } else {
    EXPECT_EQ(read, kSlotTransferError);
  }
  // A refused seek must leave the position alone: 100 for Write, 0 for Create. Read and ReadWrite
  // stand at 10 after the transfer above and go to 5.
  int32_t positionBeforeSeek = FileSlots[3].position;
  EXPECT_EQ(SeekSlot(3, 5), style.seeks ? 0 : 1);
  EXPECT_EQ(FileSlots[3].position, style.seeks ? 5 : positionBeforeSeek);

  // The write lands here: at 5 for ReadWrite after the seek, at 100 for Write, at 0 for Create.
  int32_t positionBeforeWrite = FileSlots[3].position;
  qorwin::UINT written = WriteSlot(3, "ABCDE", 5);
  EXPECT_EQ(written, style.writes ? 5 : kSlotTransferError);
  EXPECT_EQ(FileSlots[3].position, positionBeforeWrite + (style.writes ? 5 : 0));
  CloseSlot(3);

  // Builds the file that should result. ReadWrite replaces bytes 5 to 9 and stays at 100 bytes,
  // Write grows to 105, Create goes from empty to 5, and Read leaves the 100 bytes untouched.
  std::string expected = Numbered(static_cast<size_t>(style.sizeAfterOpen));
  if (style.writes) {
    std::string patch = "ABCDE";
    size_t at = static_cast<size_t>(positionBeforeWrite);
    if (expected.size() < at + 5) expected.resize(at + 5);
    expected.replace(at, 5, patch);
  }
  EXPECT_EQ(ReadHostFile("d/data.bin"), expected);
}

INSTANTIATE_TEST_SUITE_P(Styles, SlotStyles, ::testing::ValuesIn(kStyleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SlotTable, WriteStyleAppendsAndCannotReadOrSeek) {
  WriteHostFile("c/log.txt", Numbered(100));
  ASSERT_EQ(OpenSlot("C:\\LOG.TXT", OF_WRITE, 0), 0);
  EXPECT_EQ(FileSlots[0].position, 100);
  EXPECT_EQ(WriteSlot(0, "0123456789", 10), 10);
  EXPECT_EQ(FileSlots[0].position, 110);
  EXPECT_EQ(SeekSlot(0, 0), 1);
  char buffer[4];
  EXPECT_EQ(ReadSlot(0, buffer, 4), kSlotTransferError);
  CloseSlot(0);
  EXPECT_EQ(ReadHostFile("c/log.txt"), Numbered(100) + "0123456789");
}

// A huge write moves the position by all it wrote; a slot that refuses writing, a negative
// position or count, and nothing to write behave as for WriteSlot.
TEST_F(SlotTable, HugeWriteTakesMoreThanA16BitCount) {
  WriteHostFile("c/big.bin", Numbered(100));
  ASSERT_EQ(OpenSlot("C:\\BIG.BIN", OF_WRITE, 0), 0);
  // 300000 is beyond 65535, the largest 16-bit count; cut to 16 bits it would be 37856. As 65536
  // is no multiple of 251, a piece taken from 64K too early or too late would also differ in its
  // bytes.
  const std::string more = Numbered(300000);
  EXPECT_EQ(tarvolk::WriteSlotHuge(0, more.data(), 300000), 300000);
  EXPECT_EQ(FileSlots[0].position, 300100);
  EXPECT_EQ(tarvolk::WriteSlotHuge(0, "", 0), 0);
  // Failure is -1 here, not kSlotTransferError as with WriteSlot.
  EXPECT_EQ(tarvolk::WriteSlotHuge(0, "x", -1), -1);
  EXPECT_EQ(FileSlots[0].position, 300100);
  CloseSlot(0);
  EXPECT_EQ(ReadHostFile("c/big.bin"), Numbered(100) + more);
  ASSERT_EQ(OpenSlot("C:\\BIG.BIN", OF_READ, 0), 0);
  EXPECT_EQ(tarvolk::WriteSlotHuge(0, "x", 1), -1);
  CloseSlot(0);
  EXPECT_EQ(tarvolk::WriteSlotHuge(0, "x", 1), -1) << "a free slot";
}

TEST_F(SlotTable, CreateEmptiesAnExistingFile) {
  WriteHostFile("c/old.qz", Numbered(300));
  ASSERT_EQ(OpenSlot("C:\\OLD.QZ", OF_CREATE, 0), 0);
  EXPECT_EQ(SlotFileSize(0), 0);
  // The file is already empty on disk before the first write, so opening alone discards the old
  // contents.
  EXPECT_EQ(std::filesystem::file_size(Host("c/old.qz")), 0u);
  EXPECT_EQ(WriteSlot(0, "new", 3), 3);
  CloseSlot(0);
  EXPECT_EQ(ReadHostFile("c/old.qz"), "new");
}

TEST_F(SlotTable, ReadGivesWhatIsThereThenZero) {
  WriteHostFile("c/a.txt", Numbered(100));
  ASSERT_EQ(OpenSlot("C:\\A.TXT", OF_READ, 0), 0);
  // The filler is 127, a value that Numbered(100) never contains, so a stray byte past the data
  // would be noticed.
  std::vector<char> buffer(65520, '\x7F');
  EXPECT_EQ(ReadSlot(0, buffer.data(), 65520), 100);
  EXPECT_EQ(std::string(buffer.data(), 100), Numbered(100));
  EXPECT_EQ(buffer[100], '\x7F') << "nothing is written past the data";
  EXPECT_EQ(FileSlots[0].position, 100);
  // Reading at the end is no error: it gives 0, distinct from kSlotTransferError.
  EXPECT_EQ(ReadSlot(0, buffer.data(), 65520), 0);
  EXPECT_EQ(FileSlots[0].position, 100);
}

TEST_F(SlotTable, ReadOfNothingChangesNothing) {
  WriteHostFile("c/a.txt", Numbered(100));
  ASSERT_EQ(OpenSlot("C:\\A.TXT", OF_READ, 0), 0);
  // A position other than 0 shows whether the empty read moves or resets it.
  ASSERT_EQ(SeekSlot(0, 40), 0);
  char buffer[8];
  EXPECT_EQ(ReadSlot(0, buffer, 0), 0);
  EXPECT_EQ(FileSlots[0].position, 40);
  EXPECT_EQ(ReadSlot(0, buffer, 8), 8);
  EXPECT_EQ(std::string(buffer, 8), Numbered(8, 40));
}

TEST_F(SlotTable, FileSizeStaysAsMeasuredAtOpening) {
  WriteHostFile("c/grow.bin", Numbered(100));
  ASSERT_EQ(OpenSlot("C:\\GROW.BIN", OF_READWRITE, 0), 0);
  ASSERT_EQ(SeekSlot(0, 100), 0);
  EXPECT_EQ(WriteSlot(0, Numbered(50, 100).data(), 50), 50);
  EXPECT_EQ(std::filesystem::file_size(Host("c/grow.bin")), 150u);
  EXPECT_EQ(SlotFileSize(0), 100);
  // Offset 120 lies inside the 150 bytes now on disk but past the 100 measured at opening. The
  // seek is allowed; the read gives nothing.
  ASSERT_EQ(SeekSlot(0, 120), 0);
  char buffer[8];
  EXPECT_EQ(ReadSlot(0, buffer, 8), 0) << "reads end at the length measured at opening";
}

TEST_F(SlotTable, ReadBeforeTheMeasuredEndIsNotCutByIt) {
  // The measured length only decides whether a read starts; a read that starts before it
  // takes what the file holds now.
  WriteHostFile("c/grow.bin", Numbered(100));
  ASSERT_EQ(OpenSlot("C:\\GROW.BIN", OF_READWRITE, 0), 0);
  ASSERT_EQ(SeekSlot(0, 100), 0);
  ASSERT_EQ(WriteSlot(0, Numbered(50, 100).data(), 50), 50);
  ASSERT_EQ(SeekSlot(0, 90), 0);
  char buffer[64];
  // The read starts at 90, below the measured 100, and runs to the real end at 150: 60 of the 64
  // bytes asked for, across the join of old and appended data.
  EXPECT_EQ(ReadSlot(0, buffer, 64), 60);
  EXPECT_EQ(std::string(buffer, 60), Numbered(60, 90));
}

TEST_F(SlotTable, SeekBeforeTheStartFailsAndLeavesANegativePosition) {
  WriteHostFile("c/a.txt", Numbered(100));
  ASSERT_EQ(OpenSlot("C:\\A.TXT", OF_READWRITE, 0), 0);
  EXPECT_EQ(SeekSlot(0, -5), 1);
  // Unlike a seek refused because of the open style, this one does change the position. Only its
  // sign is checked, and a later valid seek makes the slot usable again.
  EXPECT_LT(FileSlots[0].position, 0);
  EXPECT_EQ(WriteSlot(0, "x", 1), kSlotTransferError) << "no write at a negative position";
  EXPECT_EQ(SeekSlot(0, 0), 0);
  EXPECT_EQ(WriteSlot(0, "x", 1), 1);
}

TEST_F(SlotTable, WriteOfNothingKeepsWhatFollowsThePosition) {
  WriteHostFile("c/keep.bin", Numbered(100));
  ASSERT_EQ(OpenSlot("C:\\KEEP.BIN", OF_READWRITE, 0), 0);
  // Were the empty write to cut the file at its position, only 10 bytes would remain and the last
  // comparison would fail.
  ASSERT_EQ(SeekSlot(0, 10), 0);
  EXPECT_EQ(WriteSlot(0, "", 0), 0);
  EXPECT_EQ(FileSlots[0].position, 10);
  CloseSlot(0);
  EXPECT_EQ(ReadHostFile("c/keep.bin"), Numbered(100));
}

TEST_F(SlotTable, SecondOpenOfASlotInUseIsRefusedAndTouchesNothing) {
  WriteHostFile("c/first.txt", "first file");
  WriteHostFile("c/second.txt", "second file");
  ASSERT_EQ(OpenSlot("C:\\FIRST.TXT", OF_READ, 4), 0);
  int handles = qorwin::testing::OpenFileHandles();
  // OF_CREATE is the style that would do damage, so the refusal has to come before the second file
  // is opened at all.
  EXPECT_EQ(OpenSlot("C:\\SECOND.TXT", OF_CREATE, 4), 1);
  EXPECT_EQ(qorwin::testing::OpenFileHandles(), handles);
  EXPECT_EQ(ReadHostFile("c/second.txt"), "second file") << "the refused open cut a file";
  char buffer[16] = {};
  EXPECT_EQ(ReadSlot(4, buffer, 16), 10);
  EXPECT_EQ(std::string(buffer, 10), "first file");
}

TEST_F(SlotTable, FreeSlotRefusesEveryTransfer) {
  char buffer[4];
  EXPECT_EQ(ReadSlot(2, buffer, 4), kSlotTransferError);
  EXPECT_EQ(WriteSlot(2, "abcd", 4), kSlotTransferError);
  EXPECT_EQ(SeekSlot(2, 0), 1);
  EXPECT_EQ(SlotFileSize(2), 0);
  EXPECT_EQ(CloseSlot(2), 0);
}

// Runs the body once for each number outside the table.
class BadSlotNumbers : public SlotTable, public ::testing::WithParamInterface<int16_t> {};

TEST_P(BadSlotNumbers, AreRejectedByEveryOperation) {
  int16_t slot = GetParam();
  WriteHostFile("c/victim.txt", "still here");
  int handles = qorwin::testing::OpenFileHandles();
  // The rejected number must be noticed before the create empties the file.
  EXPECT_EQ(OpenSlot("C:\\VICTIM.TXT", OF_CREATE, slot), 1);
  EXPECT_EQ(ReadHostFile("c/victim.txt"), "still here");
  EXPECT_EQ(qorwin::testing::OpenFileHandles(), handles);
  char buffer[4];
  EXPECT_EQ(ReadSlot(slot, buffer, 4), kSlotTransferError);
  EXPECT_EQ(WriteSlot(slot, "abcd", 4), kSlotTransferError);
  EXPECT_EQ(SeekSlot(slot, 0), 1);
  EXPECT_EQ(SlotFileSize(slot), 0);
  EXPECT_EQ(CloseSlot(slot), 0);
  EXPECT_EQ(FindFreeSlot(), 0);
}

// -1 is what FindFreeSlot gives when the table is full, 30 is the first number past the last slot,
// and the last two are the limits of int16_t.
INSTANTIATE_TEST_SUITE_P(Numbers, BadSlotNumbers,
                         ::testing::Values<int16_t>(-1, 30, 31, -32768, 32767),
                         [](const auto& info) {
                           // Test names may not contain a minus sign, so -1 becomes "Minus1". The
                           // negation is done in int, so -32768 turns into 32768 without overflow.
                           return (info.param < 0 ? "Minus" : "") +
                                  std::to_string(info.param < 0 ? -info.param : info.param);
                         });

// With the file size limit at 1000 bytes, a write that crosses it is cut short, and the next
// finds no room at all: both fail and leave the position where it was. Run in a child, whose
// limit cannot disturb the test program.
TEST_F(SlotTable, WriteThatDoesNotFitFailsAndKeepsThePosition) {
  std::string first = Numbered(600);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default this signal ends a process that writes past its size limit. Ignored, it lets the
    // write return a failure for WriteSlot to report.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {1000, 1000};
    // The child leaves through _exit so that it never runs the fixture's teardown or the test
    // program's exit handlers. Each check has its own code, which the parent prints.
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(10);
    if (OpenSlot("C:\\FULL.BIN", OF_CREATE, 0) != 0) _exit(11);
    if (WriteSlot(0, first.data(), 600) != 600) _exit(12);
    // The file holds 600 bytes and only 400 more fit, so this write of 600 is cut short and must
    // count as failed, with the position still 600.
    if (WriteSlot(0, first.data(), 600) != kSlotTransferError) _exit(13);
    if (FileSlots[0].position != 600) _exit(14);
    if (WriteSlot(0, first.data(), 600) != kSlotTransferError) _exit(15);
    if (FileSlots[0].position != 600) _exit(16);
    CloseSlot(0);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The exit status has meaning only if the child ended by itself, so this is asserted before it
  // is read.
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by a signal";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "failed check number " << WEXITSTATUS(status);
  // The part that did fit stays on disk: 600 + 400 bytes, although the slot's position never
  // passed 600.
  EXPECT_EQ(std::filesystem::file_size(Host("c/FULL.BIN")), 1000u);
}

}  // namespace
