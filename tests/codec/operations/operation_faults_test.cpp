// The operations when the system lets them down: a full disk, files the user may not read,
// memory that cannot be had.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/kernel/kernel.h"
#include "platform/user/user.h"
#include "shell/command.h"
#include "tests/codec/operations/message_texts.h"
#include "tests/codec/operations/operation_fixture.h"

namespace tarvolk::operations_test {
namespace {

using OperationFaults = OperationTest;

TEST_F(OperationFaults, DiskFullWhilePackingLeavesNoContainerBehind) {
  WriteHostFile(Host("C:\\BIG.DAT"), NoiseBytes(300000, 61));
  const std::string outcome = InChild([&] {
    LimitFileSize(100000);
    return Outcome(Pack("C:\\BIG.DAT", "C:\\BIG.QZ"));
  });
  EXPECT_EQ(outcome, FailureOutcome(kWriteFailedText, "C:\\BIG.QZ"));
  EXPECT_FALSE(HostFileExists(Host("C:\\BIG.QZ")));
  EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(OperationFaults, UnreadableContainerCannotBeRead) {
  WriteHostFile(Host("C:\\A.TXT"), TextBytes(2000, 62));
  ASSERT_GT(Pack("C:\\A.TXT", "C:\\A.QZ"), 0);
  ASSERT_EQ(chmod(Host("C:\\A.QZ").c_str(), 0), 0);
  ASSERT_EQ(chmod(root_.c_str(), 0777), 0);
  const std::string outcome = InChild([&] {
    if (!BecomeUnprivileged()) return std::string("no setuid");
    return Outcome(Unpack("C:\\A.QZ", "C:\\A.OUT"));
  });
  EXPECT_EQ(outcome, FailureOutcome(kCannotReadText, "C:\\A.QZ"));
  EXPECT_FALSE(HostFileExists(Host("C:\\A.OUT")));
}

// An existing source that cannot be read is a failure the user hears of, not "nothing to do".
TEST_F(OperationFaults, UnreadableSourceOfACompressCannotBeRead) {
  WriteHostFile(Host("C:\\A.TXT"), TextBytes(2000, 63));
  ASSERT_EQ(chmod(Host("C:\\A.TXT").c_str(), 0), 0);
  ASSERT_EQ(chmod(root_.c_str(), 0777), 0);
  const std::string outcome = InChild([&] {
    if (!BecomeUnprivileged()) return std::string("no setuid");
    return Outcome(Pack("C:\\A.TXT", "C:\\A.QZ"));
  });
  EXPECT_EQ(outcome, FailureOutcome(kCannotReadText, "C:\\A.TXT"));
  EXPECT_FALSE(HostFileExists(Host("C:\\A.QZ")));
}

// A directory on the source's way that may not be searched: the system cannot tell whether
// the source exists, which is no "missing source" either.
TEST_F(OperationFaults, SourceBehindAClosedDirectoryCannotBeRead) {
  WriteHostFile(Host("C:\\LOCKED\\A.TXT"), TextBytes(2000, 65));
  ASSERT_EQ(chmod(Host("C:\\LOCKED").c_str(), 0700), 0);
  ASSERT_EQ(chmod(root_.c_str(), 0777), 0);
  const std::string outcome = InChild([&] {
    if (!BecomeUnprivileged()) return std::string("no setuid");
    return Outcome(Pack("C:\\LOCKED\\A.TXT", "C:\\A.QZ"));
  });
  EXPECT_EQ(outcome, FailureOutcome(kCannotReadText, "C:\\LOCKED\\A.TXT"));
  EXPECT_FALSE(HostFileExists(Host("C:\\A.QZ")));
}

TEST_F(OperationFaults, MemoryRefusedThenCancelledEndsTheCommandAfterOneBox) {
  WriteHostFile(Host("C:\\A.TXT"), TextBytes(2000, 64));
  qorwin::testing::ScriptBoxAnswers({qorwin::IDCANCEL});
  qorwin::testing::RefuseNextGlobalAllocs(1);
  qorwin::testing::ClearUserEvents();

  EXPECT_EQ(RunCommand(window_, 2001, "C:\\A.TXT C:\\A.QZ"), -1);

  const auto& events = qorwin::testing::UserEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, qorwin::testing::UserEventKind::Beep);
  EXPECT_EQ(events[0].style, 0);
  EXPECT_EQ(events[1].kind, qorwin::testing::UserEventKind::Box);
  EXPECT_EQ(events[1].style, qorwin::MB_ICONQUESTION | qorwin::MB_RETRYCANCEL);
  EXPECT_EQ(Utf8(events[1].text), "いやーん、メモリが確保できないわ...");
  EXPECT_EQ(events[1].answer, qorwin::IDCANCEL);
  EXPECT_FALSE(HostFileExists(Host("C:\\A.QZ")));
  EXPECT_EQ(qorwin::testing::LiveGlobalBlocks(), 0);
}

}  // namespace
}  // namespace tarvolk::operations_test
