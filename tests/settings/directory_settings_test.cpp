// Entering the default directory, over drives C: and D: in a temporary directory (drive Q: is
// not mapped). The program starts in D:\APPS\PACK; C:\TEMP exists.
#include "settings/directory_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/settings/settings_fixture.h"

namespace {

class DirectoryEntry : public tarvolk_test::SettingsFixture {};

constexpr int kDriveC = 3;
constexpr int kDriveD = 4;

struct EnterCase {
  const char* name;
  const char* path;
  int16_t result;
  int drive;                 // the current drive afterwards
  const char* directoryOfC;  // C:'s current directory afterwards
};

const EnterCase kEnterCases[] = {
    {"WithTrailingBackslash", "C:\\TEMP\\", 0, kDriveC, "C:\\TEMP"},
    {"WithoutTrailingBackslash", "c:\\temp", 0, kDriveC, "C:\\TEMP"},
    {"AnyCase", "C:\\Temp", 0, kDriveC, "C:\\TEMP"},
    {"Root", "c:\\", 0, kDriveC, "C:\\"},
    {"DriveOnly", "C:", 0, kDriveC, "C:\\"},
    // The drive does not exist: nothing changes.
    {"UnmappedDrive", "Q:\\TEMP", 1, kDriveD, "C:\\"},
    // The directory does not exist: its drive stays selected.
    {"MissingDirectory", "C:\\MISSING", 1, kDriveC, "C:\\"},
    // The first character is always the drive letter.
    {"NoDriveLetterBackslash", "\\TEMP", 1, kDriveD, "C:\\"},
    {"NoDriveLetterName", "apps", 1, kDriveD, "C:\\"},
    {"NameStartingWithADriveLetter", "ctemp", 1, kDriveC, "C:\\"},
    {"DoubleByteFirst", "\x83\x66\x81\x5C", 1, kDriveD, "C:\\"},
};

class EnterDirectoryCases : public tarvolk_test::SettingsFixture,
                            public ::testing::WithParamInterface<EnterCase> {};

TEST_P(EnterDirectoryCases, ChangesDriveAndDirectoryByTheRules) {
  const EnterCase& enter = GetParam();
  EXPECT_EQ(tarvolk::EnterDirectory(enter.path), enter.result);
  EXPECT_EQ(CurrentDrive(), enter.drive);
  EXPECT_EQ(CurrentDirectory(kDriveC), enter.directoryOfC);
  EXPECT_EQ(CurrentDirectory(kDriveD), "D:\\APPS\\PACK") << "D:'s directory is never touched";
}

INSTANTIATE_TEST_SUITE_P(Cases, EnterDirectoryCases, ::testing::ValuesIn(kEnterCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DirectoryEntry, EnterDirectoryRefusesAPathLongerThanAPathText) {
  std::string path = "C:\\" + std::string(142, 'A');
  MakeHostDirectory("c/" + std::string(142, 'A'));
  ASSERT_EQ(path.size(), 145u);
  EXPECT_EQ(tarvolk::EnterDirectory(path.c_str()), 1);
  EXPECT_EQ(CurrentDrive(), kDriveD);
  EXPECT_EQ(CurrentDirectory(kDriveC), "C:\\");
  path.pop_back();
  MakeHostDirectory("c/" + std::string(141, 'A'));
  EXPECT_EQ(tarvolk::EnterDirectory(path.c_str()), 0) << "144 characters fit";
  EXPECT_EQ(CurrentDirectory(kDriveC), path);
}

struct DefaultDirectoryCase {
  const char* name;
  const char* commandLine;
  const char* settings;  // text of D:\APPS\PACK\QorWin.ini, null for no file
  int drive;
  const char* directory;  // the current drive's directory afterwards
};

const DefaultDirectoryCase kDefaultDirectoryCases[] = {
    {"Applied", "", "[Qor CurDir]\nDEFDIR=C:\\TEMP\\\n", kDriveC, "C:\\TEMP"},
    {"KeyInAnyCase", "", "[qor curdir]\ndefdir=c:\\temp\n", kDriveC, "C:\\TEMP"},
    {"InDoubleQuotes", "", "[Qor CurDir]\nDEFDIR=\"C:\\TEMP\"\n", kDriveC, "C:\\TEMP"},
    {"InDoubleQuotesWithBlanksAround", "", "[Qor CurDir]\nDEFDIR = \"c:\\temp\\\" \n", kDriveC,
     "C:\\TEMP"},
    {"CommandLineKeepsTheStartDirectory", "C:\\A.TXT C:\\A.QZ",
     "[Qor CurDir]\nDEFDIR=C:\\TEMP\\\n", kDriveD, "D:\\APPS\\PACK"},
    {"NoFile", "", nullptr, kDriveD, "D:\\APPS\\PACK"},
    {"NoKey", "", "[Qor CurDir]\nOTHER=C:\\TEMP\n", kDriveD, "D:\\APPS\\PACK"},
    {"EmptyValue", "", "[Qor CurDir]\nDEFDIR=\n", kDriveD, "D:\\APPS\\PACK"},
    {"UnmappedDriveGoesBack", "", "[Qor CurDir]\nDEFDIR=Q:\\TEMP\n", kDriveD, "D:\\APPS\\PACK"},
    {"MissingDirectoryGoesBack", "", "[Qor CurDir]\nDEFDIR=C:\\MISSING\\\n", kDriveD,
     "D:\\APPS\\PACK"},
};

class DefaultDirectory : public tarvolk_test::SettingsFixture,
                         public ::testing::WithParamInterface<DefaultDirectoryCase> {};

TEST_P(DefaultDirectory, IsEnteredOnlyWithoutCommandLine) {
  const DefaultDirectoryCase& setting = GetParam();
  if (setting.settings != nullptr) WriteHostFile("d/APPS/PACK/QorWin.ini", setting.settings);
  qorwin::lstrcpy(tarvolk::CommandLineCopy, setting.commandLine);
  tarvolk::ReadDirectorySettings("D:\\APPS\\PACK\\QorWin.ini");
  EXPECT_EQ(CurrentDrive(), setting.drive);
  EXPECT_EQ(CurrentDirectory(0), setting.directory);
}

INSTANTIATE_TEST_SUITE_P(Cases, DefaultDirectory, ::testing::ValuesIn(kDefaultDirectoryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DirectoryEntry, FailedDefaultDirectoryRestoresAMovedStartDirectory) {
  // The start directory is recorded, then the program moves on D:; a DEFDIR that cannot be
  // entered takes it back to where it started.
  WriteHostFile("d/APPS/PACK/QorWin.ini", "[Qor CurDir]\nDEFDIR=C:\\MISSING\n");
  MakeHostDirectory("d/ELSEWHERE");
  ASSERT_EQ(qorwin::_chdir("D:\\ELSEWHERE"), 0);
  tarvolk::ReadDirectorySettings("D:\\APPS\\PACK\\QorWin.ini");
  EXPECT_EQ(CurrentDrive(), kDriveD);
  EXPECT_EQ(CurrentDirectory(kDriveD), "D:\\APPS\\PACK");
  EXPECT_EQ(CurrentDirectory(kDriveC), "C:\\");
}

}  // namespace
