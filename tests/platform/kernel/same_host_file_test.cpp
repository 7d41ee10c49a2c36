// IsSameHostFile against real files: every way two DOS paths can reach one host file, and the
// ways they do not.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/platform/kernel/kernel_fixture.h"

namespace qorwin_test {
namespace {

struct SameFileCase {
  const char* name;
  const char* first;
  const char* second;
  bool same;
};

// Host files: c/a.txt, c/b.txt (another file with the same bytes), c/hard.txt (a hard link to
// a.txt), c/link.txt (a symbolic link to a.txt), c/dangling.txt (a link to nothing); E: maps
// the same folder as C: under a second name.
const SameFileCase kCases[] = {
    {"OnePath", "C:\\A.TXT", "C:\\A.TXT", true},
    {"OtherCase", "C:\\A.TXT", "c:\\a.txt", true},
    {"RelativeAndAbsolute", "A.TXT", "C:\\A.TXT", true},
    {"DotDot", "C:\\SUB\\..\\A.TXT", "C:\\A.TXT", true},
    {"OtherDrive", "C:\\A.TXT", "E:\\A.TXT", true},
    {"HardLink", "C:\\A.TXT", "C:\\HARD.TXT", true},
    {"SymbolicLink", "C:\\LINK.TXT", "C:\\A.TXT", true},
    {"EqualBytesOtherFile", "C:\\A.TXT", "C:\\B.TXT", false},
    {"FirstMissing", "C:\\NONE.TXT", "C:\\A.TXT", false},
    {"SecondMissing", "C:\\A.TXT", "C:\\NONE.TXT", false},
    {"BothMissingAlike", "C:\\NONE.TXT", "C:\\NONE.TXT", false},
    {"DanglingLinks", "C:\\DANGLING.TXT", "C:\\DANGLING.TXT", false},
    {"UnmappedDrive", "Q:\\A.TXT", "C:\\A.TXT", false},
};

class SameHostFile : public KernelFixture, public ::testing::WithParamInterface<SameFileCase> {};

TEST_P(SameHostFile, FollowsTheNamesToTheFile) {
  WriteHostFile("c/a.txt", "bytes");
  WriteHostFile("c/b.txt", "bytes");
  MakeHostDirectory("c/sub");
  ASSERT_EQ(link(Host("c/a.txt").c_str(), Host("c/hard.txt").c_str()), 0);
  ASSERT_EQ(symlink("a.txt", Host("c/link.txt").c_str()), 0);
  ASSERT_EQ(symlink("gone.txt", Host("c/dangling.txt").c_str()), 0);
  MapDrives(DefaultDrives() + ";e=" + Host("c").string());
  ASSERT_EQ(qorwin::_chdrive(3), 0);
  ASSERT_EQ(qorwin::_chdir("C:\\"), 0);

  const SameFileCase& c = GetParam();
  EXPECT_EQ(qorwin::IsSameHostFile(c.first, c.second), c.same);
  EXPECT_EQ(qorwin::IsSameHostFile(c.second, c.first), c.same);
}

INSTANTIATE_TEST_SUITE_P(Cases, SameHostFile, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qorwin_test
