// Temporary files held by the kernel layer, against real files: the lock and the mark while the
// maker holds one, neither once it is committed, what counts as left behind, the flushes of a
// durable commit, and the removal of them all when a process ends on a signal.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/platform/kernel/kernel_fixture.h"

namespace qorwin_test {
namespace {

namespace fs = std::filesystem;
using qorwin::HFILE_ERROR;
using qorwin::WORD;

constexpr char kMark[] = "user.qorwin.temporary";

bool EveryName(std::string_view) { return true; }

std::string MarkOf(const fs::path& path) {
  char value[256];
  const ssize_t n = getxattr(path.c_str(), kMark, value, sizeof value);
  return n < 0 ? std::string() : std::string(value, static_cast<size_t>(n));
}

// Whether another open file description can take a read lock on the file now.
bool CanBeLocked(const fs::path& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  const bool locked = fcntl(fd, F_OFD_SETLK, &lock) == 0;
  close(fd);
  return locked;
}

class TemporaryFiles : public KernelFixture {
 protected:
  void TearDown() override {
    qorwin::SetDurableReplacement(false);
    KernelFixture::TearDown();
  }
};

TEST_F(TemporaryFiles, AreLockedAndMarkedWhileHeldAndNeitherOnceCommitted) {
  WORD error = 1;
  const int file = qorwin::CreateTemporaryFile("C:\\T1.TMP", &error);
  ASSERT_GE(file, 0);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(qorwin::testing::HeldTemporaryFiles(), 1);
  struct stat status {};
  ASSERT_EQ(stat(Host("c/T1.TMP").c_str(), &status), 0);
  EXPECT_EQ(MarkOf(Host("c/T1.TMP")), "T1.TMP " + std::to_string(status.st_ino));
  EXPECT_FALSE(CanBeLocked(Host("c/T1.TMP")));
  // The maker's own openings and closings leave the lock where it is.
  qorwin::OFSTRUCT info{};
  const qorwin::HFILE handle = qorwin::OpenFile("C:\\T1.TMP", &info, qorwin::OF_CREATE);
  ASSERT_NE(handle, HFILE_ERROR);
  ASSERT_EQ(qorwin::_lwrite(handle, "data", 4), 4u);
  qorwin::_lclose(handle);
  EXPECT_FALSE(CanBeLocked(Host("c/T1.TMP")));

  ASSERT_EQ(qorwin::CommitTemporaryFile(file, "C:\\DONE.TXT", nullptr), 0);
  EXPECT_EQ(ReadHostFile("c/DONE.TXT"), "data");
  EXPECT_FALSE(fs::exists(Host("c/T1.TMP")));
  EXPECT_EQ(MarkOf(Host("c/DONE.TXT")), "");
  EXPECT_TRUE(CanBeLocked(Host("c/DONE.TXT")));
  EXPECT_EQ(qorwin::testing::HeldTemporaryFiles(), 0);
  EXPECT_EQ(qorwin::CommitTemporaryFile(file, "C:\\DONE.TXT", nullptr),
            qorwin::kDosErrorInvalidHandle);
}

TEST_F(TemporaryFiles, ANameThatIsTakenInAnySpellingIsRefused) {
  WriteHostFile("c/TAKEN.TMP", "mine");
  WORD error = 0;
  EXPECT_EQ(qorwin::CreateTemporaryFile("C:\\taken.tmp", &error), -1);
  EXPECT_EQ(error, qorwin::kDosErrorFileExists);
  EXPECT_EQ(qorwin::CreateTemporaryFile("C:\\NONE\\A.TMP", &error), -1);
  EXPECT_EQ(error, qorwin::kDosErrorPathNotFound);
  EXPECT_EQ(ReadHostFile("c/TAKEN.TMP"), "mine");
  EXPECT_EQ(qorwin::testing::HeldTemporaryFiles(), 0);
}

TEST_F(TemporaryFiles, RemovedOnesGoAndTheirNumberIsFree) {
  const int file = qorwin::CreateTemporaryFile("C:\\T1.TMP", nullptr);
  ASSERT_GE(file, 0);
  qorwin::RemoveTemporaryFile(file);
  qorwin::RemoveTemporaryFile(file);  // harmless
  EXPECT_FALSE(fs::exists(Host("c/T1.TMP")));
  EXPECT_EQ(qorwin::testing::HeldTemporaryFiles(), 0);
}

TEST_F(TemporaryFiles, ACommitGivesTheAccessAsked) {
  const int file = qorwin::CreateTemporaryFile("C:\\T1.TMP", nullptr);
  ASSERT_GE(file, 0);
  qorwin::FileAccess access{};
  access.mode = 0640;
  access.owner = geteuid();
  access.group = getegid();
  ASSERT_EQ(qorwin::CommitTemporaryFile(file, "C:\\DONE.TXT", &access), 0);
  EXPECT_EQ(fs::status(Host("c/DONE.TXT")).permissions(), fs::perms(0640));
}

// Only a file that carries its own mark and that nobody holds counts as left behind.
TEST_F(TemporaryFiles, OnlyMarkedFilesThatNobodyHoldsAreStale) {
  // Left behind: made by a child that ended without a word.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    qorwin::CreateTemporaryFile("C:\\LEFT.TMP", nullptr);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(fs::exists(Host("c/LEFT.TMP")));
  // Held by this process, through a description of its own.
  ASSERT_GE(qorwin::CreateTemporaryFile("C:\\HELD.TMP", nullptr), 0);
  // Unmarked, and marked for another file (a copy).
  WriteHostFile("c/PLAIN.TMP", "a user's own");
  WriteHostFile("c/COPY.TMP", "a copy");
  const std::string leftMark = MarkOf(Host("c/LEFT.TMP"));
  ASSERT_FALSE(leftMark.empty());
  ASSERT_EQ(setxattr(Host("c/COPY.TMP").c_str(), kMark, leftMark.data(), leftMark.size(), 0), 0);
  // The left file under another name: its mark names the first.
  fs::copy_file(Host("c/LEFT.TMP"), Host("c/SPARE.TMP"));
  ASSERT_EQ(link(Host("c/LEFT.TMP").c_str(), Host("c/RENAMED.TMP").c_str()), 0);

  EXPECT_EQ(qorwin::RemoveStaleTemporaryFiles("C:\\", EveryName), 1);
  EXPECT_FALSE(fs::exists(Host("c/LEFT.TMP")));
  for (const char* kept : {"HELD.TMP", "PLAIN.TMP", "COPY.TMP", "SPARE.TMP", "RENAMED.TMP"}) {
    EXPECT_TRUE(fs::exists(Host(std::string("c/") + kept))) << kept;
  }
}

TEST_F(TemporaryFiles, ADurableCommitFlushesTheFileAndTheDirectory) {
  const int plain = qorwin::CreateTemporaryFile("C:\\T1.TMP", nullptr);
  ASSERT_GE(plain, 0);
  int before = qorwin::testing::SyncCalls();
  ASSERT_EQ(qorwin::CommitTemporaryFile(plain, "C:\\A.TXT", nullptr), 0);
  EXPECT_EQ(qorwin::testing::SyncCalls(), before);

  qorwin::SetDurableReplacement(true);
  EXPECT_TRUE(qorwin::DurableReplacement());
  const int durable = qorwin::CreateTemporaryFile("C:\\T2.TMP", nullptr);
  ASSERT_GE(durable, 0);
  before = qorwin::testing::SyncCalls();
  ASSERT_EQ(qorwin::CommitTemporaryFile(durable, "C:\\A.TXT", nullptr), 0);
  EXPECT_EQ(qorwin::testing::SyncCalls(), before + 2);
  EXPECT_TRUE(fs::exists(Host("c/A.TXT")));
}

TEST_F(TemporaryFiles, TheSettingTurnsDurableCommitsOn) {
  for (const char* setting : {"1", "0", ""}) {
    const int status = [&] {
      std::fflush(nullptr);
      const pid_t child = fork();
      if (child == 0) {
        // Read at its first use, as a new program reads it.
        setenv("QORWIN_SYNC", setting, 1);
        _exit(qorwin::DurableReplacement() ? 1 : 0);
      }
      int waited = 0;
      waitpid(child, &waited, 0);
      return WIFEXITED(waited) ? WEXITSTATUS(waited) : -1;
    }();
    EXPECT_EQ(status, std::string(setting) == "1" ? 1 : 0) << setting;
  }
}

// A process ending on a signal: its temporary files go, and no thread makes or opens a file
// after that.
TEST_F(TemporaryFiles, EndingRemovesThemAllAndStopsEveryLaterOpening) {
  WriteHostFile("c/OTHER.TXT", "other");
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    if (qorwin::CreateTemporaryFile("C:\\T1.TMP", nullptr) < 0) _exit(2);
    if (qorwin::CreateTemporaryFile("C:\\T2.TMP", nullptr) < 0) _exit(2);
    qorwin::EndFileCreation();
    std::atomic<bool> opened{false};
    std::thread late([&] {
      qorwin::OFSTRUCT info{};
      qorwin::OpenFile("C:\\OTHER.TXT", &info, qorwin::OF_READ);
      opened = true;
    });
    late.detach();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    _exit(opened ? 3 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(fs::exists(Host("c/T1.TMP")));
  EXPECT_FALSE(fs::exists(Host("c/T2.TMP")));
  EXPECT_EQ(ReadHostFile("c/OTHER.TXT"), "other");
}

}  // namespace
}  // namespace qorwin_test
