// The restore operation on real files: the restored bytes and date, the newer-destination
// rule, and a second command handled while the restore lets messages through.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/pump_messages.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"
#include "shell/command.h"
#include "tests/codec/operations/operation_fixture.h"

namespace tarvolk::operations_test {
namespace {

constexpr Stamp kRecorded{1994, 3, 15, 13, 45, 30};

class UnpackFileTest : public OperationTest {
 protected:
  // C:\A.QZ made from C:\A.TXT, whose date is kRecorded.
  void MakeContainer(const std::vector<uint8_t>& original) {
    WriteHostFile(Host("C:\\A.TXT"), original);
    SetStamp(Host("C:\\A.TXT"), kRecorded);
    ASSERT_GT(Pack("C:\\A.TXT", "C:\\A.QZ"), 0);
  }
};

TEST_F(UnpackFileTest, RestoringTwiceGivesTheSizeBothTimes) {
  const std::vector<uint8_t> original = TextBytes(200000, 41);
  MakeContainer(original);

  EXPECT_EQ(Unpack("C:\\A.QZ", "C:\\B.TXT"), 200000);
  EXPECT_EQ(ReadHostFile(Host("C:\\B.TXT")), original);
  // Make any rewrite visible in the bytes.
  std::vector<uint8_t> marked = original;
  marked[0] ^= 0xFF;
  WriteHostFile(Host("C:\\B.TXT"), marked);
  SetStamp(Host("C:\\B.TXT"), kRecorded);

  EXPECT_EQ(Unpack("C:\\A.QZ", "C:\\B.TXT"), 200000);
  EXPECT_EQ(ReadHostFile(Host("C:\\B.TXT")), marked);
  EXPECT_TRUE(qorwin::testing::UserEvents().empty());
}

TEST_F(UnpackFileTest, RestoredFileTakesTheRecordedDateNotTheContainers) {
  MakeContainer(TextBytes(1000, 42));
  SetStamp(Host("C:\\A.QZ"), Stamp{2001, 7, 8, 9, 10, 12});

  ASSERT_EQ(Unpack("C:\\A.QZ", "C:\\RESTORED.TXT"), 1000);
  EXPECT_EQ(GetStamp(Host("C:\\RESTORED.TXT")), kRecorded);
}

TEST_F(UnpackFileTest, EmptyContainerMakesAnEmptyFile) {
  MakeContainer({});
  ASSERT_EQ(std::filesystem::file_size(Host("C:\\A.QZ")), 64u);
  EXPECT_EQ(Unpack("C:\\A.QZ", "C:\\EMPTY.TXT"), 0);
  EXPECT_TRUE(HostFileExists(Host("C:\\EMPTY.TXT")));
  EXPECT_EQ(std::filesystem::file_size(Host("C:\\EMPTY.TXT")), 0u);
}

// The destination's date against the recorded 15 March 1994 13:45:30.
struct NewerCase {
  const char* name;
  Stamp destination;
  bool restores;
};

const NewerCase kNewerCases[] = {
    {"LaterDate", {1994, 3, 16, 0, 0, 0}, false},
    {"SameDateLaterTime", {1994, 3, 15, 13, 46, 0}, false},
    {"SameDateSameTime", {1994, 3, 15, 13, 45, 30}, false},
    {"SameDateEarlierTime", {1994, 3, 15, 13, 45, 28}, true},
    {"EarlierYear", {1993, 12, 31, 23, 59, 58}, true},
};

class UnpackNewerDestination : public UnpackFileTest,
                               public ::testing::WithParamInterface<NewerCase> {};

TEST_P(UnpackNewerDestination, RestoresOnlyOverAnOlderFile) {
  const NewerCase& c = GetParam();
  const std::vector<uint8_t> original = TextBytes(70000, 43);
  MakeContainer(original);
  const std::vector<uint8_t> old = {'o', 'l', 'd'};
  WriteHostFile(Host("C:\\B.TXT"), old);
  SetStamp(Host("C:\\B.TXT"), c.destination);

  // Up to date or not, the result is the recorded size.
  EXPECT_EQ(Unpack("C:\\A.QZ", "C:\\B.TXT"), 70000);
  EXPECT_TRUE(qorwin::testing::UserEvents().empty());
  EXPECT_EQ(ReadHostFile(Host("C:\\B.TXT")), c.restores ? original : old);
  EXPECT_EQ(GetStamp(Host("C:\\B.TXT")), c.restores ? kRecorded : c.destination);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnpackNewerDestination, ::testing::ValuesIn(kNewerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Another program's command arrives while a restore runs: the restore lets it through between
// two chunks, when it holds no file, and the command runs to its end with work areas of its own.
TEST_F(UnpackFileTest, CommandArrivingDuringARestoreRunsNestedAndBothSucceed) {
  const std::vector<uint8_t> first = TextBytes(300000, 44);
  MakeContainer(first);
  const std::vector<uint8_t> second = NoiseBytes(100000, 45);
  WriteHostFile(Host("C:\\OTHER.DAT"), second);

  struct Nested {
    int calls = 0;
    int openFiles = -1;
    int liveBlocks = -1;
    qorwin::LRESULT result = 0;
  } nested;
  onCommand_ = [&](qorwin::WPARAM command, qorwin::LPARAM text) -> qorwin::LRESULT {
    if (command == 2002) {
      return RunCommand(window_, command, reinterpret_cast<const char*>(text));
    }
    ++nested.calls;
    nested.openFiles = qorwin::testing::OpenFileHandles();
    nested.liveBlocks = qorwin::testing::LiveGlobalBlocks();
    nested.result = RunCommand(window_, command, reinterpret_cast<const char*>(text));
    return nested.result;
  };
  static const char kNestedText[] = "C:\\OTHER.DAT C:\\OTHER.QZ";
  ASSERT_TRUE(qorwin::PostMessage(window_, qorwin::WM_COMMAND, 2001,
                                  reinterpret_cast<qorwin::LPARAM>(kNestedText)));
  static const char kOuterText[] = "C:\\A.QZ C:\\RESTORED.TXT";
  qorwin::testing::ClearUserEvents();
  const qorwin::LRESULT outer = qorwin::SendMessage(window_, qorwin::WM_COMMAND, 2002,
                                                    reinterpret_cast<qorwin::LPARAM>(kOuterText));

  EXPECT_EQ(outer, 300000);
  EXPECT_EQ(ReadHostFile(Host("C:\\RESTORED.TXT")), first);
  EXPECT_EQ(nested.calls, 1);
  EXPECT_EQ(nested.openFiles, 0);
  EXPECT_EQ(nested.liveBlocks, 2);  // the restore's two, before the command takes its own
  EXPECT_EQ(static_cast<uintmax_t>(nested.result),
            std::filesystem::file_size(Host("C:\\OTHER.QZ")));
  EXPECT_EQ(Unpack("C:\\OTHER.QZ", "C:\\OTHER.OUT"), 100000);
  EXPECT_EQ(ReadHostFile(Host("C:\\OTHER.OUT")), second);
  EXPECT_TRUE(qorwin::testing::UserEvents().empty());
  EXPECT_EQ(qorwin::testing::LiveGlobalBlocks(), 0);
}

TEST_F(UnpackFileTest, PumpDispatchesWhatWaitsAndKeepsAQuitForTheMainLoop) {
  int commands = 0;
  onCommand_ = [&](qorwin::WPARAM, qorwin::LPARAM) -> qorwin::LRESULT {
    ++commands;
    return 0;
  };
  qorwin::PostMessage(window_, qorwin::WM_COMMAND, 1, 0);
  qorwin::PostQuitMessage(7);
  qorwin::PostMessage(window_, qorwin::WM_COMMAND, 1, 0);

  PumpMessages();
  EXPECT_EQ(commands, 2);
  // The quit is waiting again, with its exit code, for the main loop to end on.
  qorwin::MSG message{};
  ASSERT_TRUE(qorwin::PeekMessage(&message, nullptr, 0, 0, qorwin::PM_REMOVE));
  EXPECT_EQ(message.message, qorwin::WM_QUIT);
  EXPECT_EQ(message.wParam, 7);
}

}  // namespace
}  // namespace tarvolk::operations_test
