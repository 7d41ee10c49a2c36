// OpenFile's styles, errors and search path against real files.
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/platform/kernel/kernel_fixture.h"

namespace qorwin_test {
namespace {

using qorwin::HFILE;
using qorwin::HFILE_ERROR;
using qorwin::OFSTRUCT;
using qorwin::UINT;

// What _lread returns on failure. Reading at the end of a file returns 0, which differs from this,
// so a read from an emptied file still counts as one that works.
constexpr UINT kFailure = 0xFFFF;

// The names on disk are in mixed case while many tests ask for them in capitals or small letters,
// so those opens succeed just when case is ignored.
class OpenFileTest : public KernelFixture {
 protected:
  void SetUp() override {
    // The base class goes first, because it makes the temporary directory and the drives that the
    // files below are put into.
    KernelFixture::SetUp();
    // The 100 bytes let a test tell a file that was kept from one that OF_CREATE emptied.
    WriteHostFile("c/Data/hundred.bin", std::string(100, 'h'));
    MakeHostDirectory("c/Data/Folder");
  }
};

struct StyleCase {
  const char* name;
  const char* path;
  UINT style;
  qorwin::WORD error;  // 0 when the open succeeds
  bool reads;          // a 1-byte _lread succeeds
  bool writes;         // a 1-byte _lwrite succeeds
  // Compared just for opens that succeed; the test returns before this when an error is expected.
  long sizeAfterOpen;  // -1: the file does not exist
};

// A missing last name gives file not found, while a missing directory or an unmapped drive gives
// path not found. A directory is refused with access denied under each style tried here, OF_EXIST
// and OF_CREATE included. A name that cannot be converted is file not found even for OF_CREATE.
// Rows do not affect one another, since each runs in a fresh directory: NEW.BIN is missing at the
// start of both rows that create it.
const StyleCase kStyleCases[] = {
    {"ReadExisting", "C:\\DATA\\HUNDRED.BIN", qorwin::OF_READ, 0, true, false, 100},
    {"WriteExisting", "C:\\DATA\\HUNDRED.BIN", qorwin::OF_WRITE, 0, false, true, 100},
    {"ReadWriteExisting", "C:\\DATA\\HUNDRED.BIN", qorwin::OF_READWRITE, 0, true, true, 100},
    // OF_CREATE alone opens for reading and writing.
    {"CreateEmptiesExisting", "C:\\DATA\\HUNDRED.BIN", qorwin::OF_CREATE, 0, true, true, 0},
    {"CreateNew", "C:\\DATA\\NEW.BIN", qorwin::OF_CREATE, 0, true, true, 0},
    {"CreateWriteOnly", "C:\\DATA\\NEW.BIN", qorwin::OF_CREATE | qorwin::OF_WRITE, 0, false, true, 0},
    {"ShareBitsIgnored", "C:\\DATA\\HUNDRED.BIN", qorwin::OF_READ | 0x0020, 0, true, false, 100},
    {"ReadMissing", "C:\\DATA\\NONE.BIN", qorwin::OF_READ, qorwin::kDosErrorFileNotFound, false, false, -1},
    {"WriteMissing", "C:\\DATA\\NONE.BIN", qorwin::OF_WRITE, qorwin::kDosErrorFileNotFound, false, false, -1},
    {"MissingDirectory", "C:\\NONE\\HUNDRED.BIN", qorwin::OF_READ, qorwin::kDosErrorPathNotFound, false, false, -1},
    {"CreateInMissingDirectory", "C:\\NONE\\NEW.BIN", qorwin::OF_CREATE, qorwin::kDosErrorPathNotFound, false, false, -1},
    {"UnmappedDrive", "Q:\\HUNDRED.BIN", qorwin::OF_READ, qorwin::kDosErrorPathNotFound, false, false, -1},
    {"UnconvertibleName", "C:\\DATA\\\x80.BIN", qorwin::OF_CREATE, qorwin::kDosErrorFileNotFound, false, false, -1},
    {"DirectoryRead", "C:\\DATA\\FOLDER", qorwin::OF_READ, qorwin::kDosErrorAccessDenied, false, false, -1},
    {"DirectoryReadWrite", "C:\\DATA\\FOLDER", qorwin::OF_READWRITE, qorwin::kDosErrorAccessDenied, false, false, -1},
    {"DirectoryCreate", "C:\\DATA\\FOLDER", qorwin::OF_CREATE, qorwin::kDosErrorAccessDenied, false, false, -1},
    {"DirectoryExist", "C:\\DATA\\FOLDER", qorwin::OF_EXIST, qorwin::kDosErrorAccessDenied, false, false, -1},
    {"DriveRoot", "C:\\", qorwin::OF_READ, qorwin::kDosErrorAccessDenied, false, false, -1},
    {"NoSuchAccessMode", "C:\\DATA\\HUNDRED.BIN", 3, qorwin::kDosErrorInvalidFunction, false, false, -1},
};

// OpenFileTest is already a GoogleTest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class OpenFileStyle : public OpenFileTest, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(OpenFileStyle, OpensAsTheStyleSays) {
  const StyleCase& c = GetParam();
  OFSTRUCT info;
  // The filler makes sure that the fields checked below were written by OpenFile. Without it, an
  // error code of 0 could be left over from the memory.
  std::memset(&info, 0x55, sizeof(info));
  HFILE file = qorwin::OpenFile(c.path, &info, c.style);
  EXPECT_EQ(info.cBytes, sizeof(OFSTRUCT));
  EXPECT_EQ(info.nErrCode, c.error);
  if (c.error != 0) {
    EXPECT_EQ(file, HFILE_ERROR);
    // A failed open must not leave a handle in use.
    EXPECT_EQ(qorwin::testing::OpenFileHandles(), 0);
    return;
  }
  ASSERT_NE(file, HFILE_ERROR);
  EXPECT_GT(file, 0);
  // Origin 2 is the end of the file, so the position returned is the size. The seek to origin 0
  // then puts the read at the first byte.
  EXPECT_EQ(qorwin::_llseek(file, 0, 2), c.sizeAfterOpen);
  EXPECT_EQ(qorwin::_llseek(file, 0, 0), 0);
  char byte = 'w';
  // For the rows with size 0 the read returns 0 bytes, which is not kFailure, so reads is true
  // there. The write must report exactly its one byte.
  EXPECT_EQ(qorwin::_lread(file, &byte, 1) != kFailure, c.reads);
  EXPECT_EQ(qorwin::_lwrite(file, &byte, 1) == 1, c.writes);
  EXPECT_EQ(qorwin::_lclose(file), 0);
  EXPECT_EQ(qorwin::testing::OpenFileHandles(), 0);
}

// The name field becomes part of the test's name, so it has to be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, OpenFileStyle, ::testing::ValuesIn(kStyleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Parts of the path that exist are reported as the disk spells them: "hundred.BIN" under C:\DATA
// comes back as C:\Data\hundred.bin. A new file keeps the spelling it was asked for. "d:New.Txt"
// has a drive but no directory, so it lands in the current directory of D:, which is its root
// here.
TEST_F(OpenFileTest, ReportsTheFullPathSpeltAsOnDisk) {
  ASSERT_EQ(qorwin::_chdir("C:\\DATA"), 0);
  OFSTRUCT info;
  HFILE file = qorwin::OpenFile("hundred.BIN", &info, qorwin::OF_READ);
  ASSERT_NE(file, HFILE_ERROR);
  EXPECT_STREQ(info.szPathName, "C:\\Data\\hundred.bin");
  EXPECT_EQ(info.nErrCode, 0);
  qorwin::_lclose(file);
  file = qorwin::OpenFile("d:New.Txt", &info, qorwin::OF_CREATE);
  ASSERT_NE(file, HFILE_ERROR);
  EXPECT_STREQ(info.szPathName, "D:\\New.Txt");
  qorwin::_lclose(file);
  EXPECT_TRUE(std::filesystem::exists(Host("d/New.Txt")));
}

TEST_F(OpenFileTest, ExistOpensAndClosesAgain) {
  OFSTRUCT info;
  HFILE file = qorwin::OpenFile("c:/data/hundred.bin", &info, qorwin::OF_EXIST);
  EXPECT_NE(file, HFILE_ERROR);
  EXPECT_STREQ(info.szPathName, "C:\\Data\\hundred.bin");
  EXPECT_EQ(qorwin::testing::OpenFileHandles(), 0);
  // The value OF_EXIST returned tells that the file was found, but it is no open handle: closing
  // it fails.
  EXPECT_EQ(qorwin::_lclose(file), HFILE_ERROR);
  EXPECT_EQ(ReadHostFile("c/Data/hundred.bin"), std::string(100, 'h'));
}

TEST_F(OpenFileTest, ParseAndDelete) {
  OFSTRUCT info;
  // OF_PARSE returns 1 and fills in the path without touching the disk. The directory that exists
  // takes its spelling from the disk, and the missing file keeps the caller's.
  EXPECT_EQ(qorwin::OpenFile("c:\\data\\later.txt", &info, qorwin::OF_PARSE), 1);
  EXPECT_STREQ(info.szPathName, "C:\\Data\\later.txt");
  EXPECT_FALSE(std::filesystem::exists(Host("c/Data/later.txt")));

  EXPECT_EQ(qorwin::OpenFile("c:\\data\\HUNDRED.BIN", &info, qorwin::OF_DELETE), 1);
  EXPECT_FALSE(std::filesystem::exists(Host("c/Data/hundred.bin")));
  EXPECT_EQ(qorwin::OpenFile("c:\\data\\HUNDRED.BIN", &info, qorwin::OF_DELETE), HFILE_ERROR);
  EXPECT_EQ(info.nErrCode, qorwin::kDosErrorFileNotFound);
  // OF_DELETE removes files and not directories: the folder is refused and must still be there
  // afterwards.
  EXPECT_EQ(qorwin::OpenFile("c:\\data\\folder", &info, qorwin::OF_DELETE), HFILE_ERROR);
  EXPECT_EQ(info.nErrCode, qorwin::kDosErrorAccessDenied);
  EXPECT_TRUE(std::filesystem::is_directory(Host("c/Data/Folder")));
}

TEST_F(OpenFileTest, PathThatDoesNotFitTheRecordIsRefused) {
  std::string directory = "c/" + std::string(60, 'a') + "/" + std::string(60, 'b');
  MakeHostDirectory(directory);
  std::string dos = "C:\\" + std::string(60, 'a') + "\\" + std::string(60, 'b') + "\\";
  OFSTRUCT info;
  // 3 for the drive, 60, a separator, 60 and a separator make 125. Two more letters give 127,
  // which fits with its zero; three give 128 and are refused, and no file may be left behind.
  ASSERT_EQ(dos.size(), 125u);
  HFILE fits = qorwin::OpenFile((dos + "xy").c_str(), &info, qorwin::OF_CREATE);  // 127 and the zero
  EXPECT_NE(fits, HFILE_ERROR);
  qorwin::_lclose(fits);
  EXPECT_EQ(qorwin::OpenFile((dos + "xyz").c_str(), &info, qorwin::OF_CREATE), HFILE_ERROR);
  EXPECT_EQ(info.nErrCode, qorwin::kDosErrorPathNotFound);
  EXPECT_FALSE(std::filesystem::exists(Host(directory + "/xyz")));
}

TEST_F(OpenFileTest, HandlesRunOut) {
  std::vector<HFILE> files;
  OFSTRUCT info;
  for (;;) {
    HFILE file = qorwin::OpenFile("C:\\DATA\\HUNDRED.BIN", &info, qorwin::OF_READ);
    if (file == HFILE_ERROR) break;
    files.push_back(file);
    // The loop ends when an open fails, so this stops the test if handles never run out.
    ASSERT_LT(files.size(), 1000u);
  }
  EXPECT_EQ(info.nErrCode, qorwin::kDosErrorTooManyOpenFiles);
  EXPECT_GE(files.size(), 20u);
  // Handles are reused lowest first once free again.
  HFILE freed = files[7];
  EXPECT_EQ(qorwin::_lclose(freed), 0);
  // The table was full and one handle was closed, so that handle is the one free to be given out.
  // It is still listed in files, so the loop below closes the reopened file too.
  EXPECT_EQ(qorwin::OpenFile("C:\\DATA\\HUNDRED.BIN", &info, qorwin::OF_READ), freed);
  for (HFILE file : files) qorwin::_lclose(file);
  EXPECT_EQ(qorwin::testing::OpenFileHandles(), 0);
}

// A bare name with OF_EXIST is looked for in the current directory, the Windows directory,
// the system directory, the program's directory and the PATH, in this order.
class OpenFileSearch : public OpenFileTest {
 protected:
  void SetUp() override {
    OpenFileTest::SetUp();
    std::filesystem::path program = std::filesystem::canonical("/proc/self/exe").parent_path();
    // The program's directory is shared by all runs of this binary, so the process id keeps runs
    // at the same time from using one another's file.
    programFile_ = program / ("qorwin-search-" + std::to_string(getpid()) + ".ini");
    // Drive P: holds the program's directory; the PATH has a relative entry, a directory on
    // no drive, and D:\BIN.
    MapDrives(DefaultDrives() + ";p=" + program.string());
    MakeHostDirectory("d/bin");
    MakeHostDirectory("elsewhere");
    // The old PATH comes back after the test because KernelFixture saved it first.
    setenv("PATH", ("relative:" + Host("elsewhere").string() + ":" + Host("d/bin").string()).c_str(), 1);
    // The host's working directory may lie on P:, which would make it the current drive.
    ASSERT_EQ(qorwin::_chdrive(3), 0);
    ASSERT_EQ(qorwin::_chdir("C:\\DATA"), 0);
  }
  // The file lies outside the temporary directory, so it has to be removed here, also when a test
  // stopped halfway. The error code keeps a file that is already gone from throwing.
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove(programFile_, ignored);
    OpenFileTest::TearDown();
  }
  std::filesystem::path programFile_;
};

// The file is put in all five places at once. Each search must report the first place that still
// has it, and that copy is then removed, so the next place comes up. At the end just the copies
// under elsewhere and relative are left, and the search must fail.
TEST_F(OpenFileSearch, FindsEachPlaceInOrder) {
  std::string name = programFile_.filename().string();
  std::vector<std::pair<std::filesystem::path, std::string>> places = {
      {Host("c/Data") / name, "C:\\Data\\" + name},
      {Host("c/windows") / name, "C:\\windows\\" + name},
      {Host("c/windows/system") / name, "C:\\windows\\system\\" + name},
      {programFile_, "P:\\" + name},
      {Host("d/bin") / name, "D:\\bin\\" + name},
  };
  WriteHostFile("elsewhere/" + name, "not on a drive");
  WriteHostFile("relative/" + name, "relative PATH entry");
  for (const auto& [host, dos] : places) std::ofstream(host) << dos;
  for (const auto& [host, dos] : places) {
    OFSTRUCT info;
    EXPECT_NE(qorwin::OpenFile(name.c_str(), &info, qorwin::OF_EXIST), HFILE_ERROR) << dos;
    EXPECT_EQ(std::string(info.szPathName), dos);
    std::filesystem::remove(host);
  }
  OFSTRUCT info;
  EXPECT_EQ(qorwin::OpenFile(name.c_str(), &info, qorwin::OF_EXIST), HFILE_ERROR);
  EXPECT_EQ(info.nErrCode, qorwin::kDosErrorFileNotFound);
}

// The current directory is searched first and has a directory of this name. Opened directly it
// would be access denied; the search passes over it and goes on to the system directory.
TEST_F(OpenFileSearch, SkipsDirectoriesOfTheName) {
  MakeHostDirectory("c/Data/Tarvolk.ini");
  WriteHostFile("c/windows/system/TARVOLK.INI", "");
  OFSTRUCT info;
  EXPECT_NE(qorwin::OpenFile("Tarvolk.ini", &info, qorwin::OF_EXIST), HFILE_ERROR);
  EXPECT_STREQ(info.szPathName, "C:\\windows\\system\\TARVOLK.INI");
}

TEST_F(OpenFileSearch, OnlyExistSearches) {
  WriteHostFile("c/windows/Tarvolk.ini", "");
  OFSTRUCT info;
  EXPECT_EQ(qorwin::OpenFile("Tarvolk.ini", &info, qorwin::OF_READ), HFILE_ERROR);
  EXPECT_EQ(info.nErrCode, qorwin::kDosErrorFileNotFound);
  // A name with a directory is not searched for either.
  EXPECT_EQ(qorwin::OpenFile(".\\Tarvolk.ini", &info, qorwin::OF_EXIST), HFILE_ERROR);
  // The same bare name is found with OF_EXIST, so the failures above come from the style and the
  // ".\" and not from a missing file.
  EXPECT_NE(qorwin::OpenFile("Tarvolk.ini", &info, qorwin::OF_EXIST), HFILE_ERROR);
  EXPECT_STREQ(info.szPathName, "C:\\windows\\Tarvolk.ini");
}

}  // namespace
}  // namespace qorwin_test
