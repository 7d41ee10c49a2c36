// A file's identity as the kernel reads it from an open handle: the same for every handle of one
// unchanged file, different for another file under the same name and for the file once it has
// been written to, resized or had its attributes changed.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/platform/kernel/kernel_fixture.h"
#include "tests/support/change_clock.h"

namespace qorwin_test {
namespace {

namespace fs = std::filesystem;
using qorwin::FileIdentity;
using qorwin::HFILE;
using qorwin::HFILE_ERROR;
using test_support::WaitForTheChangeClockToPass;

class FileIdentityTest : public KernelFixture {
 protected:
  void SetUp() override {
    KernelFixture::SetUp();
    std::ofstream(Host("c/a.dat"), std::ios::binary) << "the first file";
    // Without the wait, a change made right after this write could carry the same time stamp, and
    // a rewrite of equal size would then look unchanged.
    WaitForTheChangeClockToPass(Host("c/a.dat"));
  }

  FileIdentity IdentityOfAnOpening() {
    qorwin::OFSTRUCT info{};
    const HFILE file = qorwin::OpenFile("C:\\A.DAT", &info, qorwin::OF_READ);
    EXPECT_NE(file, HFILE_ERROR);
    FileIdentity identity;
    EXPECT_EQ(qorwin::GetFileIdentity(file, &identity), 0);
    qorwin::_lclose(file);
    return identity;
  }
};

TEST_F(FileIdentityTest, IsTheSameForEveryOpeningOfTheUnchangedFile) {
  const FileIdentity first = IdentityOfAnOpening();
  // "the first file" is 14 characters long.
  EXPECT_EQ(first.size, 14);
  // Reading it changes nothing that counts.
  qorwin::OFSTRUCT info{};
  const HFILE file = qorwin::OpenFile("C:\\A.DAT", &info, qorwin::OF_READ);
  char buffer[32];
  // 32 bytes are asked for and 14 are there, so the read covers the whole file.
  EXPECT_EQ(qorwin::_lread(file, buffer, sizeof buffer), 14u);
  qorwin::_lclose(file);
  EXPECT_EQ(IdentityOfAnOpening(), first);
}

// The change works on the host path while no kernel handle is open.
struct ChangeCase {
  const char* name;
  void (*change)(const std::string& hostPath);
};

const ChangeCase kChangeCases[] = {
    {"AnotherFileRenamedOverIt",
     [](const std::string& hostPath) {
       // The new text is 14 bytes long too, so size alone cannot tell the two files apart.
       std::ofstream(hostPath + ".new", std::ios::binary) << "the other file";
       fs::rename(hostPath + ".new", hostPath);
     }},
    {"WrittenAtTheSameSize",
     [](const std::string& hostPath) {
       // Opening for input as well as output keeps the old contents: the file becomes "THE first
       // file", still 14 bytes. The temporary stream closes at the end of the statement, so the
       // bytes are written before the next opening.
       std::fstream(hostPath, std::ios::binary | std::ios::in | std::ios::out) << "THE";
     }},
    {"Grown",
     [](const std::string& hostPath) { std::ofstream(hostPath, std::ios::app) << "!"; }},
    {"PermissionsChanged",
     [](const std::string& hostPath) { fs::permissions(hostPath, fs::perms::owner_read); }},
};

class FileIdentityChange : public FileIdentityTest,
                           public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(FileIdentityChange, GivesAnotherIdentity) {
  const FileIdentity before = IdentityOfAnOpening();
  GetParam().change(Host("c/a.dat"));
  EXPECT_NE(IdentityOfAnOpening(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileIdentityChange, ::testing::ValuesIn(kChangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The test opens nothing, so 99 is no open handle.
TEST_F(FileIdentityTest, AHandleThatIsNotOpenHasNone) {
  FileIdentity identity;
  EXPECT_EQ(qorwin::GetFileIdentity(99, &identity), qorwin::kDosErrorInvalidHandle);
  EXPECT_EQ(qorwin::GetFileIdentity(HFILE_ERROR, &identity), qorwin::kDosErrorInvalidHandle);
}

}  // namespace
}  // namespace qorwin_test
