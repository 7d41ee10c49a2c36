/*
 * Checks where FindTarvolk looks for the program and in what order: the setting, the caller's own
 * directory, the shell directory of the build tree, and last the bare name for a search of the
 * PATH. Each case builds a small tree of files and compares the returned string exactly, so
 * "../.." stays in it unresolved.
 */
#include "tools/qorsend/launcher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qorsend {
namespace {

struct FindCase {
  const char* name;
  const char* setting;
  // Files made in a build tree under the test's directory, "tools/qorsend/qorsend" being the
  // caller; "+x" at the end makes one executable.
  std::vector<std::string> files;
  const char* expected;  // "{T}" stands for the test's directory
};

// "/opt/tarvolk" is expected back although no case creates it. In DirectoryIsSkipped the file "x"
// makes "tarvolk" a directory, which has execute permission too, so testing that permission alone
// would wrongly pick it.
const FindCase kFindCases[] = {
    {"SettingWins", "/opt/tarvolk", {"tools/qorsend/tarvolk+x", "shell/tarvolk+x"},
     "/opt/tarvolk"},
    {"BesideTheSender", nullptr, {"tools/qorsend/tarvolk+x", "shell/tarvolk+x"},
     "{T}/tools/qorsend/tarvolk"},
    {"EmptySettingIsIgnored", "", {"tools/qorsend/tarvolk+x"}, "{T}/tools/qorsend/tarvolk"},
    {"InTheBuildTree", nullptr, {"shell/tarvolk+x"}, "{T}/tools/qorsend/../../shell/tarvolk"},
    {"NotExecutableBesideIsSkipped", nullptr, {"tools/qorsend/tarvolk", "shell/tarvolk+x"},
     "{T}/tools/qorsend/../../shell/tarvolk"},
    {"DirectoryIsSkipped", nullptr, {"tools/qorsend/tarvolk/x"}, "tarvolk"},
    {"OnThePath", nullptr, {}, "tarvolk"},
};

class FindsTarvolk : public testing::TestWithParam<FindCase> {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qsl-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    directory_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  std::string directory_;
};

TEST_P(FindsTarvolk, InTheOrderOfPreference) {
  const std::string self = directory_ + "/tools/qorsend/qorsend";
  // Made even for a case without files, since "../../shell" can only be followed through an
  // existing directory.
  std::filesystem::create_directories(directory_ + "/tools/qorsend");
  // A copy, because the "+x" mark is cut off below.
  for (std::string file : GetParam().files) {
    const bool executable = file.ends_with("+x");
    if (executable) file.resize(file.size() - 2);
    const std::string path = directory_ + "/" + file;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "#!/bin/sh\n";
    // Sets the mode outright, so the result does not depend on the umask.
    ASSERT_EQ(::chmod(path.c_str(), executable ? 0755 : 0644), 0);
  }
  std::string expected = GetParam().expected;
  if (expected.starts_with("{T}")) expected = directory_ + expected.substr(3);
  EXPECT_EQ(FindTarvolk(GetParam().setting, self), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FindsTarvolk, testing::ValuesIn(kFindCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qorsend
