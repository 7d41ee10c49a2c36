/*
 * Checks how OpenableDosPath turns a host path into a DOS path that OpenFile can take. The drives
 * are real temporary directories, with root_/c standing for C:. A true result comes with the DOS
 * path, a false one with a message in the error string.
 */
#include "platform/kernel/host_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_drives.h"

namespace qorwin {
namespace {

class OpenableDosPathTest : public test_support::TempDrivesFixture {};

TEST_F(OpenableDosPathTest, RelativeNamesAreTakenFromTheCurrentDirectory) {
  std::filesystem::create_directories(root_ / "c" / "work");
  std::filesystem::current_path(root_ / "c" / "work");
  std::string dos;
  std::string error;
  // Neither sub nor a.txt exists, so the ".." is resolved by the names alone.
  ASSERT_TRUE(OpenableDosPath("sub/../a.txt", &dos, &error)) << error;
  EXPECT_EQ(dos, "C:\\work\\a.txt");
}

TEST_F(OpenableDosPathTest, TheLongestPathThatOpenFileTakesAndOneByteMore) {
  const std::string prefix = "C:\\";
  // The prefix takes 3 bytes, so 124 letters make 127. The DOS path is what counts here, not the
  // longer host path.
  const std::string fits(127 - prefix.size(), 'n');
  std::string dos;
  std::string error;
  ASSERT_TRUE(OpenableDosPath((root_ / "c" / fits).string(), &dos, &error)) << error;
  EXPECT_EQ(dos.size(), 127u);

  std::string untouched = "untouched";
  EXPECT_FALSE(OpenableDosPath((root_ / "c" / (fits + "n")).string(), &untouched, &error));
  EXPECT_EQ(untouched, "untouched");
  EXPECT_NE(error.find("is 128 bytes long as a DOS path"), std::string::npos) << error;
}

TEST_F(OpenableDosPathTest, PathOnNoDriveOrEmptyIsRefusedWithItsName) {
  std::string dos;
  std::string error;
  EXPECT_FALSE(OpenableDosPath("/nowhere/\x1b[2Ja.txt", &dos, &error));
  EXPECT_NE(error.find("/nowhere/\\x1B[2Ja.txt has no DOS path"), std::string::npos) << error;
  EXPECT_FALSE(OpenableDosPath("", &dos, &error));
  EXPECT_NE(error.find("empty"), std::string::npos) << error;
}

}  // namespace
}  // namespace qorwin
