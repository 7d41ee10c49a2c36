// The start directory, read from the DOS namespace's current drive and directory.
#include "settings/start_directory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "settings/path_text.h"
#include "tests/resources/cp932.h"
#include "tests/settings/settings_fixture.h"

namespace {

// The single-case tests get a fixture of their own, because a TEST_F has no parameter and GetParam
// on the parameterised fixture below would have nothing to return.
class StartDirectoryLimits : public tarvolk_test::SettingsFixture {};

struct StartCase {
  const char* name;
  const char* hostDirectory;  // made below the temporary directory
  // Counted from 1 for A, as _chdrive takes it: 3 is C and 4 is D.
  int drive;
  const char* dosDirectory;   // UTF-8
  const char* expected;       // UTF-8
};

const StartCase kStartCases[] = {
    {"RootOfC", "c", 3, "C:\\", "c:\\"},
    {"NestedOnD", "d/APPS/PACK", 4, "D:\\APPS\\PACK", "d:\\apps\\pack\\"},
    {"MixedCaseOnDisk", "c/Work/Src", 3, "C:\\WORK\\SRC", "c:\\work\\src\\"},
    // Double-byte names stay as they are; only A-Z are lowered.
    {"JapaneseName", "d/データ/Ab", 4, "D:\\データ\\AB", "d:\\データ\\ab\\"},
};

class StartDirectoryForms : public tarvolk_test::SettingsFixture,
                            public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartDirectoryForms, IsLowerCaseWithOneTrailingBackslash) {
  const StartCase& start = GetParam();
  // The directory has to exist on the host before _chdir can enter it.
  MakeHostDirectory(start.hostDirectory);
  ASSERT_EQ(qorwin::_chdrive(start.drive), 0);
  ASSERT_EQ(qorwin::_chdir(tarvolk_test::Cp932(start.dosDirectory).c_str()), 0);
  char text[tarvolk::kPathTextSize];
  // The filler makes a missing terminating zero show up as trailing x characters in the
  // comparison.
  std::memset(text, 'x', sizeof(text));
  tarvolk::GetStartDirectory(text);
  EXPECT_EQ(std::string(text), tarvolk_test::Cp932(start.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, StartDirectoryForms, ::testing::ValuesIn(kStartCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartDirectoryLimits, StartDirectoryTooLongForAPathTextIsTheDriveRoot) {
  std::string host = "c";
  std::string dos = "C:";
  // Ten levels of 11 characters and six of 12, after the two of "C:", make 184 characters, well
  // past the 144 that fit.
  for (int i = 0; i < 16; ++i) {
    host += "/DIRECTORY" + std::to_string(i);
    dos += "\\DIRECTORY" + std::to_string(i);
  }
  ASSERT_GT(dos.size(), 144u);
  MakeHostDirectory(host);
  ASSERT_EQ(qorwin::_chdrive(3), 0);
  ASSERT_EQ(qorwin::_chdir(dos.c_str()), 0);
  // The 16 spare bytes keep a small overrun inside this array, so that it ends in a failed
  // comparison and not in a damaged stack.
  char text[tarvolk::kPathTextSize + 16];
  std::memset(text, 'x', sizeof(text));
  tarvolk::GetStartDirectory(text);
  // A directory that is too long is given up whole: a cut path could name some other directory.
  EXPECT_STREQ(text, "c:\\");
}

TEST_F(StartDirectoryLimits, LongestDirectoryThatFitsIsKeptWhole) {
  // "C:\" and 140 more characters: with the trailing backslash, 144 characters.
  std::string name(140, 'A');
  MakeHostDirectory("c/" + name);
  ASSERT_EQ(qorwin::_chdrive(3), 0);
  ASSERT_EQ(qorwin::_chdir(("C:\\" + name).c_str()), 0);
  char text[tarvolk::kPathTextSize + 16];
  std::memset(text, 'x', sizeof(text));
  tarvolk::GetStartDirectory(text);
  EXPECT_EQ(std::string(text), "c:\\" + std::string(140, 'a') + "\\");
}

}  // namespace
