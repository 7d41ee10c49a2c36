// The DOS namespace: paths in code page 932 resolved to host files in a temporary directory
// mapped as drives C: and D:, and host paths named back as DOS paths.
#include <iconv.h>
#include <sys/stat.h>

#include <cstring>
#include <optional>
#include <string>

#include "tests/platform/kernel/kernel_fixture.h"

namespace qorwin_test {
namespace {

using qorwin::DosPathToHost;
using qorwin::FullDosPath;
using qorwin::HostPathToDos;

// 表 in CP932 ends in 0x5C, the backslash; ア (0x83 0x41) ends in the letter A.
constexpr const char* kHyouCp932 = "\x95\x5c";
constexpr const char* kHyouUtf8 = "\xe8\xa1\xa8";
constexpr const char* kKatakanaACp932 = "\x83\x41";
constexpr const char* kKatakanaAUtf8 = "\xe3\x82\xa2";

// Gives the tests a small tree whose names are in mixed case, with C: as the current drive,
// C:\Work as its directory and D:\Deep as the directory of D:. The expected results in the tables
// below depend on exactly this state.
class DosNamespaceTest : public KernelFixture {
 protected:
  void SetUp() override {
    KernelFixture::SetUp();
    WriteHostFile("c/Work/Sub/file.txt", "sub");
    WriteHostFile("c/Work/readme.TXT", "readme");
    // These two files, and the directories Twin and TWIN below, differ only in case. That needs a
    // host file system that tells case apart, and it is what makes a lookup ambiguous.
    WriteHostFile("c/dup/a.txt", "lower");
    WriteHostFile("c/dup/A.TXT", "upper");
    MakeHostDirectory("c/Twin");
    MakeHostDirectory("c/TWIN");
    WriteHostFile(std::string("c/Work/") + kKatakanaAUtf8 + ".txt", "small a");
    WriteHostFile("d/data.bin", "data");
    MakeHostDirectory("d/Deep/Er");
    ASSERT_EQ(qorwin::_chdir("C:\\WORK"), 0);
    // Each drive has its own current directory. Setting the one of D: does not make D: the current
    // drive.
    ASSERT_EQ(qorwin::_chdir("D:\\DEEP"), 0);
  }
};

struct PathCase {
  const char* name;
  std::string dosPath;
  std::optional<std::string> host;  // below the temporary directory; nothing when refused
};

// Names are matched without regard to case, an exact match wins, and two inexact matches are
// refused: a.txt is found beside A.TXT, but a.Txt could be either. Only the last part of a path
// may be missing, so that new files can be named. Going up stops at the root: from C:\Work, four
// steps up and NEW.TXT give c/NEW.TXT. Trail bytes are never taken for separators or letters, and
// names that do not convert exactly are refused.
const PathCase kPathCases[] = {
    {"Absolute", "C:\\WORK\\SUB\\FILE.TXT", "c/Work/Sub/file.txt"},
    {"LowerCaseDrive", "c:\\work\\sub\\file.txt", "c/Work/Sub/file.txt"},
    {"ForwardSlashes", "c:/work/sub/file.txt", "c/Work/Sub/file.txt"},
    {"MixedSeparators", "C:\\Work/Sub\\\\file.txt", "c/Work/Sub/file.txt"},
    {"DriveRelativeCurrentDrive", "C:SUB\\FILE.TXT", "c/Work/Sub/file.txt"},
    {"DriveRelativeOtherDrive", "D:ER", "d/Deep/Er"},
    {"DriveAlone", "D:", "d/Deep"},
    {"Relative", "SUB\\FILE.TXT", "c/Work/Sub/file.txt"},
    {"RootOfCurrentDrive", "\\WORK\\README.TXT", "c/Work/readme.TXT"},
    {"DotAndDotDot", "..\\WORK\\.\\SUB\\..\\README.TXT", "c/Work/readme.TXT"},
    {"DotDotStopsAtRoot", "C:\\..\\..\\WORK", "c/Work"},
    {"RelativeDotDotStopsAtRoot", "..\\..\\..\\..\\NEW.TXT", "c/NEW.TXT"},
    {"RootAlone", "C:\\", "c"},
    {"NewFileKeepsItsCase", "C:\\WORK\\New File.Txt", "c/Work/New File.Txt"},
    {"ExactNameBeatsCaseMatchLower", "C:\\DUP\\a.txt", "c/dup/a.txt"},
    {"ExactNameBeatsCaseMatchUpper", "C:\\dup\\A.TXT", "c/dup/A.TXT"},
    {"DoubleByteNameEndingInBackslashByte", std::string("C:\\WORK\\") + kHyouCp932,
     std::string("c/Work/") + kHyouUtf8},
    // ヂ (0x83 0x61) is not ア (0x83 0x41) though their trail bytes are a and A.
    {"TrailByteLetterIsNotFolded", "C:\\WORK\\\x83\x61.TXT", "c/Work/\xe3\x83\x82.TXT"},
    {"DoubleByteNameMatchedOnItsAsciiPart", std::string("C:\\WORK\\") + kKatakanaACp932 + ".TXT",
     std::string("c/Work/") + kKatakanaAUtf8 + ".txt"},
    {"AmbiguousFile", "C:\\DUP\\a.Txt", std::nullopt},
    {"AmbiguousDirectory", "C:\\twin\\x.txt", std::nullopt},
    {"MissingDirectory", "C:\\NOPE\\FILE.TXT", std::nullopt},
    {"FileUsedAsDirectory", "C:\\WORK\\README.TXT\\X", std::nullopt},
    {"UnmappedDrive", "Q:\\FILE.TXT", std::nullopt},
    {"InvalidByte", "C:\\WORK\\\x80.TXT", std::nullopt},
    {"LeadByteAtEnd", "C:\\WORK\\A\x81", std::nullopt},
    {"NoExactRoundTrip", "C:\\WORK\\\xed\x40.TXT", std::nullopt},
    {"UnconvertibleDirectory", "C:\\\x80\\FILE.TXT", std::nullopt},
    {"Empty", "", std::nullopt},
};

// Adds the parameter through WithParamInterface because DosNamespaceTest is already a test
// fixture. TestWithParam would bring in a second base of type Test.
class DosPathResolves : public DosNamespaceTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(DosPathResolves, ToTheHostPath) {
  const PathCase& c = GetParam();
  // A recognisable value, to show that a refused path leaves the output string as it was.
  std::string host = "untouched";
  bool resolved = DosPathToHost(c.dosPath.c_str(), &host);
  if (!c.host) {
    EXPECT_FALSE(resolved) << host;
    EXPECT_EQ(host, "untouched");
  } else {
    ASSERT_TRUE(resolved);
    // The table gives paths relative to the temporary directory, whose own name differs from run
    // to run.
    EXPECT_EQ(host, Host(*c.host).string());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DosPathResolves, ::testing::ValuesIn(kPathCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Parts that exist are spelled as the host has them, whatever the case of the input, and the drive
// letter is in upper case. A name that does not exist yet keeps the spelling given, as with the
// ending .NEW. From D:\Deep, two steps up stop at the root, which is written with its backslash.
TEST_F(DosNamespaceTest, FullDosPathSpellsNamesAsOnDisk) {
  std::string full;
  ASSERT_TRUE(FullDosPath("c:sub/FILE.TXT", &full));
  EXPECT_EQ(full, "C:\\Work\\Sub\\file.txt");
  ASSERT_TRUE(FullDosPath("d:..\\..", &full));
  EXPECT_EQ(full, "D:\\");
  ASSERT_TRUE(FullDosPath((std::string("\\work\\") + kHyouCp932 + ".NEW").c_str(), &full));
  EXPECT_EQ(full, std::string("C:\\Work\\") + kHyouCp932 + ".NEW");
  EXPECT_FALSE(FullDosPath("C:\\DUP\\a.TxT", &full));
}

using CodePageFileTest = KernelFixture;

// If the second byte of the name were taken for a separator, creating the file would look for a
// directory that is not there. The host file must carry the UTF-8 name, and the second open must
// find it by a path in different case.
TEST_F(CodePageFileTest, FileWithBackslashTrailByteIsMadeAndFoundAgain) {
  MakeHostDirectory("c/work");
  qorwin::OFSTRUCT info;
  std::string created = std::string("c:\\work\\") + kHyouCp932 + ".txt";
  qorwin::HFILE file = qorwin::OpenFile(created.c_str(), &info, qorwin::OF_CREATE);
  ASSERT_NE(file, qorwin::HFILE_ERROR);
  EXPECT_EQ(qorwin::_lwrite(file, "hyou", 4), 4);
  EXPECT_EQ(qorwin::_lclose(file), 0);
  EXPECT_EQ(ReadHostFile(std::string("c/work/") + kHyouUtf8 + ".txt"), "hyou");

  std::string upper = std::string("C:\\WORK\\") + kHyouCp932 + ".TXT";
  file = qorwin::OpenFile(upper.c_str(), &info, qorwin::OF_READ);
  ASSERT_NE(file, qorwin::HFILE_ERROR);
  // Zero-filled, so that the four bytes read are followed by a terminator when they are compared
  // as a string.
  char data[8] = {};
  EXPECT_EQ(qorwin::_lread(file, data, sizeof(data)), 4);
  EXPECT_STREQ(data, "hyou");
  // The reported name has the spelling on disk, work and .txt, and not the upper case that was
  // passed in.
  EXPECT_EQ(std::string(info.szPathName), std::string("C:\\work\\") + kHyouCp932 + ".txt");
  qorwin::_lclose(file);
}

struct HostCase {
  const char* name;
  std::string host;  // below the temporary directory, or absolute when it starts with '/'
  std::optional<std::string> dos;
};

// Naming does not need the file to exist. Dots are resolved and the drive's root gets its
// backslash. A name is refused when its DOS form would mean something else or cannot be written: a
// backslash inside a host name would read as a separator, and the yen sign has no exact code in
// code page 932.
const HostCase kHostCases[] = {
    {"FileOnC", "c/Work/readme.TXT", "C:\\Work\\readme.TXT"},
    {"DriveRoot", "c", "C:\\"},
    {"DriveRootWithSlash", "d/", "D:\\"},
    {"OtherDrive", "d/data.bin", "D:\\data.bin"},
    {"MissingFileStillNamed", "d/none/new.txt", "D:\\none\\new.txt"},
    {"DotDotResolvedByName", "c/Work/../Work/./Sub", "C:\\Work\\Sub"},
    {"DoubleByteName", std::string("c/") + kHyouUtf8 + ".txt", std::string("C:\\") + kHyouCp932 + ".txt"},
    {"YenSignHasNoDosForm", "c/\xc2\xa5.txt", std::nullopt},
    {"BackslashInHostName", "c/a\\b", std::nullopt},
    {"NotOnAnyDrive", "elsewhere/file", std::nullopt},
    {"Relative", "relative/file", std::nullopt},
};

class HostPathNamed : public DosNamespaceTest, public ::testing::WithParamInterface<HostCase> {};

TEST_P(HostPathNamed, AsDosPath) {
  const HostCase& c = GetParam();
  // The relative case is recognised by its name. If it were renamed, its path would be put below
  // the temporary directory and the case would then only repeat the one that is on no drive.
  std::string host = std::string(c.name) == "Relative" ? c.host : Host(c.host).string();
  std::string dos = "untouched";
  bool named = HostPathToDos(host, &dos);
  if (!c.dos) {
    EXPECT_FALSE(named) << dos;
  } else {
    ASSERT_TRUE(named);
    EXPECT_EQ(dos, *c.dos);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostPathNamed, ::testing::ValuesIn(kHostCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The link itself is outside the directories of C: and D:, so comparing the text of the paths
// would find no drive. It gets a name only because the link is followed to c/Work first.
TEST_F(DosNamespaceTest, HostPathThroughSymbolicLinkIsNamedOnItsDrive) {
  std::filesystem::create_directory_symlink(Host("c/Work"), Host("link"));
  std::string dos;
  ASSERT_TRUE(HostPathToDos(Host("link/Sub").string(), &dos));
  EXPECT_EQ(dos, "C:\\Work\\Sub");
}

// E: is mapped to a directory inside C:, so the file lies below both roots. The longer root gives
// the shorter name, and it must win although C: comes earlier in the table.
TEST_F(DosNamespaceTest, LongestRootWins) {
  MapDrives(DefaultDrives() + ";e=" + Host("c/Work").string());
  std::string dos;
  ASSERT_TRUE(HostPathToDos(Host("c/Work/Sub/file.txt").string(), &dos));
  EXPECT_EQ(dos, "E:\\Sub\\file.txt");
}

enum class Direction { kToUtf8, kToCp932 };

// No output means the text must be refused, which is different from an empty text: that one
// converts to an empty text.
struct ConversionCase {
  const char* name;
  Direction direction;
  std::string input;
  std::optional<std::string> output;
};

// A text is accepted only if converting the result back gives the same bytes. ED 40 and FA 5C
// reach the same character, which converts back to FA 5C, so only that code passes. Look-alikes
// are refused for the same reason, since a name changed on the way could lead to another file.
const ConversionCase kConversionCases[] = {
    {"AsciiToUtf8", Direction::kToUtf8, "ABC.TXT", "ABC.TXT"},
    {"KanjiToUtf8", Direction::kToUtf8, "\x95\x5c", "\xe8\xa1\xa8"},
    {"HalfWidthKatakanaToUtf8", Direction::kToUtf8, "\xb1", "\xef\xbd\xb1"},
    {"BackslashToUtf8", Direction::kToUtf8, "\\", "\\"},
    // 0xED40 and 0xFA5C are one character; only the code that comes back is taken.
    {"DuplicateCodeRefused", Direction::kToUtf8, "\xed\x40", std::nullopt},
    {"DuplicateCodeKept", Direction::kToUtf8, "\xfa\x5c", "\xe7\xba\x8a"},
    {"InvalidByteRefused", Direction::kToUtf8, "\x80", std::nullopt},
    {"CutDoubleByteRefused", Direction::kToUtf8, "A\x95", std::nullopt},
    {"AsciiToCp932", Direction::kToCp932, "readme.txt", "readme.txt"},
    {"KanjiToCp932", Direction::kToCp932, "\xe8\xa1\xa8", "\x95\x5c"},
    {"YenSignIsNoBackslash", Direction::kToCp932, "\xc2\xa5", std::nullopt},
    {"EmDashLookAlikeRefused", Direction::kToCp932, "\xe2\x80\x94", std::nullopt},
    {"InvalidUtf8Refused", Direction::kToCp932, "\xff", std::nullopt},
    {"EmptyToCp932", Direction::kToCp932, "", ""},
};

class CodePageConverts : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(CodePageConverts, ExactlyOrNotAtAll) {
  const ConversionCase& c = GetParam();
  std::optional<std::string> output = c.direction == Direction::kToUtf8
                                           ? qorwin::Utf8FromCp932(c.input)
                                           : qorwin::Cp932FromUtf8(c.input);
  // Compares the optionals as a whole, so a refusal where a text is expected fails, and so does
  // the reverse.
  EXPECT_EQ(output, c.output);
}

INSTANTIATE_TEST_SUITE_P(Cases, CodePageConverts, ::testing::ValuesIn(kConversionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The system's own converter, for what the kernel leaves unconverted.
std::optional<std::string> ConvertWithIconv(const char* to, const char* from, std::string text) {
  iconv_t converter = iconv_open(to, from);
  // iconv_open reports failure with the value -1 and not with null.
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // Enough room for either direction: the worst growth is a one-byte half-width katakana, which
  // becomes three bytes in UTF-8.
  std::string output(text.size() * 4 + 8, '\0');
  // iconv wants a pointer to non-const text and moves it forward, which is why the text is taken
  // by value.
  char* in = text.data();
  size_t inLeft = text.size();
  char* out = output.data();
  size_t outLeft = output.size();
  const size_t status = iconv(converter, &in, &inLeft, &out, &outLeft);
  iconv_close(converter);
  // A byte that is invalid, a character cut short and a full output buffer all end here. The part
  // converted so far is dropped.
  if (status == static_cast<size_t>(-1)) return std::nullopt;
  // outLeft has counted down to the unused space, so this cuts the buffer to what was written.
  output.resize(output.size() - outLeft);
  return output;
}

// ASCII names are taken as they are in both directions, without the converter: that is right
// only because every byte below 0x80 is the same character in both code pages.
TEST(CodePageAscii, IsTheSameInBothCodePages) {
  std::string ascii;
  // Starts at 1 because a zero byte cannot be part of a name. The text holds the 127 other codes
  // below 0x80.
  for (int c = 1; c < 0x80; ++c) ascii.push_back(static_cast<char>(c));
  // The first two checks test the assumption against the system's converter, and the next two test
  // that the shortcut agrees with it.
  EXPECT_EQ(ConvertWithIconv("UTF-8", "CP932", ascii), ascii);
  EXPECT_EQ(ConvertWithIconv("CP932", "UTF-8", ascii), ascii);
  EXPECT_EQ(qorwin::Utf8FromCp932(ascii), ascii);
  EXPECT_EQ(qorwin::Cp932FromUtf8(ascii), ascii);
}

// ---------------------------------------------------------------------------------------------
// Start state, the drive table and the drive services

TEST_F(DosNamespaceTest, StartStateComesFromHostWorkingDirectory) {
  std::filesystem::current_path(Host("c/Work/Sub"));
  // The start state is worked out from the host's working directory at the reset, so the directory
  // has to be changed before this call.
  qorwin::testing::ResetDosNamespace();
  char buffer[64];
  // Drives are numbered from 1 for A:, so 3 is C: and 4 is D:. For _getdcwd, 0 means the current
  // drive.
  EXPECT_EQ(qorwin::_getdrive(), 3);
  ASSERT_NE(qorwin::_getdcwd(0, buffer, sizeof(buffer)), nullptr);
  EXPECT_STREQ(buffer, "C:\\Work\\Sub");
  // Only the drive that holds the working directory starts in a subdirectory. The other one starts
  // at its root.
  ASSERT_NE(qorwin::_getdcwd(4, buffer, sizeof(buffer)), nullptr);
  EXPECT_STREQ(buffer, "D:\\");

  std::filesystem::current_path(Host("d"));
  qorwin::testing::ResetDosNamespace();
  EXPECT_EQ(qorwin::_getdrive(), 4);
  ASSERT_NE(qorwin::_getdcwd(0, buffer, sizeof(buffer)), nullptr);
  EXPECT_STREQ(buffer, "D:\\");
}

TEST_F(DosNamespaceTest, StartOutsideEveryDriveIsTheRootOfC) {
  // The parent of both mapped directories is itself on neither drive, so there is no DOS name to
  // start from.
  std::filesystem::current_path(root_);
  qorwin::testing::ResetDosNamespace();
  char buffer[64];
  EXPECT_EQ(qorwin::_getdrive(), 3);
  ASSERT_NE(qorwin::_getdcwd(3, buffer, sizeof(buffer)), nullptr);
  EXPECT_STREQ(buffer, "C:\\");
}

// The yen sign has no DOS form, so neither that directory nor anything below it can be named. The
// start falls back to the nearest parent that can, here C:\Work, and not to the root.
TEST_F(DosNamespaceTest, StartInUnnameableDirectoryStopsAtTheLastNameableOne) {
  MakeHostDirectory("c/Work/\xc2\xa5/inner");
  std::filesystem::current_path(Host("c/Work/\xc2\xa5/inner"));
  qorwin::testing::ResetDosNamespace();
  char buffer[64];
  ASSERT_NE(qorwin::_getdcwd(0, buffer, sizeof(buffer)), nullptr);
  EXPECT_STREQ(buffer, "C:\\Work");
}

TEST_F(DosNamespaceTest, DriveTableSkipsBadEntries) {
  // Bad are an entry without an equals sign, one whose drive is not a letter, one with a relative
  // directory and an empty one. D: comes last to show that reading goes on after them, and c:
  // shows that a colon after the letter is accepted.
  MapDrives("c:=" + Host("c").string() + ";bogus;1=/x;e=relative;;d=" + Host("d").string());
  std::string host;
  EXPECT_TRUE(DosPathToHost("C:\\WORK", &host));
  EXPECT_TRUE(DosPathToHost("D:\\DATA.BIN", &host));
  EXPECT_FALSE(DosPathToHost("E:\\", &host));
  EXPECT_FALSE(DosPathToHost("Z:\\", &host));  // the table replaces the default one
}

TEST_F(DosNamespaceTest, DefaultTableMapsHostRootAndMakesDriveC) {
  // Without the variable the built-in table applies: Z: is the root of the host, and C: is a
  // directory below XDG_DATA_HOME. The reset is needed for the changed environment to take effect.
  unsetenv("QORWIN_DRIVES");
  setenv("XDG_DATA_HOME", Host("xdg").c_str(), 1);
  qorwin::testing::ResetDosNamespace();
  std::string host;
  ASSERT_TRUE(DosPathToHost("Z:\\", &host));
  EXPECT_EQ(host, "/");
  ASSERT_TRUE(DosPathToHost("c:\\windows\\system", &host));
  EXPECT_EQ(host, Host("xdg/qorwin/drive_c/windows/system").string());
  // Nothing in the test creates this directory, so it must have been made along with the drive.
  EXPECT_TRUE(std::filesystem::is_directory(host));
}

TEST_F(DosNamespaceTest, WindowsAndSystemDirectories) {
  EXPECT_TRUE(std::filesystem::is_directory(Host("c/windows/system")));
  char buffer[32];
  // On success the length is returned without the terminator: "C:\WINDOWS" has 10 characters.
  EXPECT_EQ(qorwin::GetWindowsDirectory(buffer, sizeof(buffer)), 10);
  EXPECT_STREQ(buffer, "C:\\WINDOWS");
  EXPECT_EQ(qorwin::GetSystemDirectory(buffer, sizeof(buffer)), 17);
  EXPECT_STREQ(buffer, "C:\\WINDOWS\\SYSTEM");
  // Too small: the size needed, nothing written.
  std::memset(buffer, 'x', sizeof(buffer));
  // Ten bytes would hold the characters but not the terminator. The size returned then includes
  // it, 11 instead of 10.
  EXPECT_EQ(qorwin::GetWindowsDirectory(buffer, 10), 11);
  EXPECT_EQ(buffer[0], 'x');

  // The setting is tidied before use: slashes become backslashes, the one at the end is dropped
  // and the drive letter is put in upper case. The name keeps its case for DOS, while the
  // directory on the host is made in lower case.
  setenv("QORWIN_WINDIR", "d:/Win31/", 1);
  qorwin::testing::ResetDosNamespace();
  EXPECT_EQ(qorwin::GetWindowsDirectory(buffer, sizeof(buffer)), 8);
  EXPECT_STREQ(buffer, "D:\\Win31");
  EXPECT_TRUE(std::filesystem::is_directory(Host("d/win31/system")));
}

TEST_F(DosNamespaceTest, ChangingDrives) {
  EXPECT_EQ(qorwin::_getdrive(), 3);
  EXPECT_EQ(qorwin::_chdrive(4), 0);
  EXPECT_EQ(qorwin::_getdrive(), 4);
  std::string host;
  ASSERT_TRUE(DosPathToHost("ER", &host));  // relative now means D:'s current directory
  EXPECT_EQ(host, Host("d/Deep/Er").string());
  // Numbers 1 and 17 are A: and Q:, which are not mapped, and the others are no drives at all.
  // Zero does not mean the current drive here, unlike in _getdcwd. A refused change leaves D:
  // current.
  for (int unmapped : {0, 1, 17, 27, -3}) {
    EXPECT_EQ(qorwin::_chdrive(unmapped), -1) << unmapped;
    EXPECT_EQ(qorwin::_getdrive(), 4);
  }
}

// The result is 0 for success and -1 for refusal.
struct ChdirCase {
  const char* name;
  const char* path;
  int result;
  int drive;          // the drive whose directory is read afterwards
  const char* after;  // its current directory afterwards
};

// Every case starts from C:\Work on C: and D:\Deep on D:. A refused path leaves the directory as
// it was, and an accepted one is stored as spelled on disk and without a trailing backslash. A
// file, a missing directory and a name that fits both Twin and TWIN are all refused.
const ChdirCase kChdirCases[] = {
    {"Absolute", "C:\\WORK\\SUB", 0, 3, "C:\\Work\\Sub"},
    {"TrailingBackslash", "c:\\work\\sub\\", 0, 3, "C:\\Work\\Sub"},
    {"Relative", "sub", 0, 3, "C:\\Work\\Sub"},
    {"Parent", "..", 0, 3, "C:\\"},
    {"ParentAtRoot", "\\..\\..", 0, 3, "C:\\"},
    {"OtherDriveKeepsCurrentDrive", "D:\\DEEP\\ER", 0, 4, "D:\\Deep\\Er"},
    {"OtherDriveRelative", "d:er", 0, 4, "D:\\Deep\\Er"},
    {"ToFile", "C:\\WORK\\README.TXT", -1, 3, "C:\\Work"},
    {"Missing", "C:\\NOPE", -1, 3, "C:\\Work"},
    {"Ambiguous", "C:\\twin", -1, 3, "C:\\Work"},
    {"UnmappedDrive", "Q:\\", -1, 3, "C:\\Work"},
    {"Empty", "", -1, 3, "C:\\Work"},
};

class ChdirChanges : public DosNamespaceTest, public ::testing::WithParamInterface<ChdirCase> {};

TEST_P(ChdirChanges, TheDrivesDirectory) {
  const ChdirCase& c = GetParam();
  EXPECT_EQ(qorwin::_chdir(c.path), c.result);
  // Holds for the cases on D: too: _chdir sets the directory of the drive it names and never
  // switches to it.
  EXPECT_EQ(qorwin::_getdrive(), 3);
  char buffer[64];
  ASSERT_NE(qorwin::_getdcwd(c.drive, buffer, sizeof(buffer)), nullptr);
  EXPECT_STREQ(buffer, c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChdirChanges, ::testing::ValuesIn(kChdirCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The size must include the terminator, so the 7 characters of the path need 8 bytes. A drive that
// is not mapped is refused, and so is a null buffer: no memory is allocated for the caller.
TEST_F(DosNamespaceTest, GetdcwdRefusesWhatDoesNotFit) {
  char buffer[16];
  EXPECT_EQ(qorwin::_getdcwd(0, buffer, 7), nullptr);  // "C:\Work" needs 8
  EXPECT_EQ(qorwin::_getdcwd(0, buffer, 8), buffer);
  EXPECT_STREQ(buffer, "C:\\Work");
  EXPECT_EQ(qorwin::_getdcwd(17, buffer, sizeof(buffer)), nullptr);
  EXPECT_EQ(qorwin::_getdcwd(0, nullptr, 100), nullptr);
}

TEST_F(DosNamespaceTest, EnteringADirectoryOnAnotherDrive) {
  // The settings code changes the drive first, then the directory with its drive letter.
  MakeHostDirectory("d/TEMP");
  ASSERT_EQ(qorwin::_chdrive(4), 0);
  ASSERT_EQ(qorwin::_chdir("d:\\temp"), 0);
  char buffer[64];
  // Drive 0 now reads D:, because _chdrive made it current and _chdir then changed its directory.
  // The answer has the upper case of the directory on disk, not the lower case passed in.
  ASSERT_NE(qorwin::_getdcwd(0, buffer, sizeof(buffer)), nullptr);
  EXPECT_STREQ(buffer, "D:\\TEMP");
}

}  // namespace
}  // namespace qorwin_test
