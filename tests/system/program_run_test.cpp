// The program as other programs meet it: started headless, commanded with qorsend, closed.
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/system/program_processes.h"

namespace tarvolk::system_test {
namespace {

namespace fs = std::filesystem;

// 3 February 2001, 04:05:06 UTC: even seconds, as DOS dates keep them.
constexpr time_t kSourceTime = 981173106;

// Both the access and the modification time become `when` with zero nanoseconds, so comparing
// whole seconds later loses nothing. A failed ASSERT here returns from this helper only; the
// calling test carries on with the failure recorded.
void SetModificationTime(const fs::path& path, time_t when) {
  struct timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Gives whole seconds and drops the nanoseconds. A file that cannot be looked up gives -1, which
// then fails the date comparison instead of passing for a date.
time_t ModificationTime(const fs::path& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return -1;
  return info.st_mtim.tv_sec;
}

// std::stol skips leading blanks and stops at the first byte after the digits, so a line end does
// no harm. Output that does not begin with a number makes it throw.
long Result(const ToolResult& sent) { return std::stol(sent.out); }

// The search goes on one byte after the start of a hit, so overlapping hits count too: "aa" is
// found twice in "aaa".
size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class ProgramRun : public testing::Test {
 protected:
  // A new world for each test. The tests keep their RunningProgram as a local variable, so the
  // program is stopped before this directory is removed.
  World world_;
};

TEST_F(ProgramRun, CompressRestoreAndCloseKeepBytesAndDates) {
  const fs::path source = world_.driveC() / "note.txt";
  const fs::path container = world_.driveC() / "note.qz";
  const fs::path copy = world_.driveC() / "copy of note.txt";
  const std::string data = MixedData(300000, 1);
  WriteFile(source, data);
  // Has to follow the writing, which would otherwise stamp the file with the current time.
  SetModificationTime(source, kSourceTime);

  RunningProgram program(world_);
  ASSERT_TRUE(program.WaitUntilAnswering()) << program.ErrorOutput();

  ToolResult packed = program.Send({"compress", source.string(), container.string()});
  ASSERT_EQ(packed.exitStatus, 0) << packed.err << program.ErrorOutput();
  // A compress answers with the container's size in bytes, a restore with the size of the restored
  // data, here 300000.
  EXPECT_EQ(Result(packed), static_cast<long>(fs::file_size(container)));
  EXPECT_LT(fs::file_size(container), data.size());
  EXPECT_EQ(ModificationTime(container), kSourceTime);

  ToolResult restored = program.Send({"restore", container.string(), copy.string()});
  ASSERT_EQ(restored.exitStatus, 0) << restored.err << program.ErrorOutput();
  EXPECT_EQ(Result(restored), static_cast<long>(data.size()));
  EXPECT_EQ(ReadFile(copy), data);
  EXPECT_EQ(ModificationTime(copy), kSourceTime);

  // Both are up to date now: compress has nothing to do, restore gives the recorded size.
  EXPECT_EQ(Result(program.Send({"compress", source.string(), container.string()})), 0);
  // The repeated restore answers 300000 like the first, whereas the repeated compress answers 0;
  // the two commands report "nothing to do" differently.
  EXPECT_EQ(Result(program.Send({"restore", container.string(), copy.string()})),
            static_cast<long>(data.size()));

  ToolResult closed = program.Send({"close"});
  EXPECT_EQ(closed.exitStatus, 0);
  EXPECT_EQ(Result(closed), 0);
  // The answer to close and the end of the process are two events, so the end is waited for before
  // the socket is looked for.
  EXPECT_EQ(program.WaitForExit(), 0);
  EXPECT_TRUE(world_.Sockets().empty());
  // Nothing went wrong, so the program said nothing.
  EXPECT_EQ(program.ErrorOutput().find("ファイル"), std::string::npos) << program.ErrorOutput();
}

TEST_F(ProgramRun, RefusesToOpenAndIgnoresOtherCommandNumbers) {
  RunningProgram program(world_);
  ASSERT_TRUE(program.WaitUntilAnswering()) << program.ErrorOutput();

  // WM_SYSCOMMAND with SC_RESTORE, then SC_MAXIMIZE: the icon stays closed after message 7.
  for (const char* command : {"61728", "61488"}) {
    // 274 is 0x0112; 61728 is 0xF120 and 61488 is 0xF030.
    ToolResult opened = program.Send({"send", "--class", "Tarvolk", "--msg", "274", "--wparam", command});
    EXPECT_EQ(opened.exitStatus, 0) << opened.err;
    EXPECT_EQ(Result(opened), 0);
  }
  // The error output is cumulative, so one message for each of the two commands makes two.
  EXPECT_EQ(Count(program.ErrorOutput(), "見ちゃいや！"), 2u) << program.ErrorOutput();

  // WM_COMMAND 1 is no command of this program.
  ToolResult other = program.Send({"send", "--class", "Tarvolk", "--msg", "273", "--wparam", "1",
                                   "--text", "a.txt b.qz"});
  EXPECT_EQ(other.exitStatus, 0);
  EXPECT_EQ(Result(other), 0);
  // A result of 0 is also what an up-to-date compress gives, so the file system is asked as well.
  EXPECT_FALSE(fs::exists(world_.driveC() / "b.qz"));

  EXPECT_EQ(program.Send({"close"}).exitStatus, 0);
  EXPECT_EQ(program.WaitForExit(), 0);
}

TEST_F(ProgramRun, StandardModeRefusesToStart) {
  RunningProgram program(world_, {{"QORWIN_MODE", "standard"}});
  // There is no wait for an answer, since this program ends by itself. A time-out would give -1,
  // so 255 cannot come from a program that hung.
  EXPECT_EQ(program.WaitForExit(), 255);
  EXPECT_NE(program.ErrorOutput().find("セコイモード"), std::string::npos) << program.ErrorOutput();
  EXPECT_TRUE(world_.Sockets().empty());
}

TEST_F(ProgramRun, FiftyClientsAtOnceEachGetTheirOwnResult) {
  constexpr int kClients = 50;
  std::vector<std::string> contents;
  for (int i = 0; i < kClients; ++i) {
    // Sizes run from 20000 to 107073 bytes in steps of 1777 and the seeds differ, so a result or
    // file handed to the wrong client shows.
    contents.push_back(MixedData(20000 + 1777 * i, 100 + i));
    WriteFile(world_.driveC() / ("file" + std::to_string(i) + ".txt"), contents.back());
  }
  RunningProgram program(world_);
  ASSERT_TRUE(program.WaitUntilAnswering()) << program.ErrorOutput();

  auto path = [&](int i, const char* suffix) {
    return (world_.driveC() / ("file" + std::to_string(i) + suffix)).string();
  };
  std::vector<pid_t> senders;
  // All senders are started before the first is collected; collecting inside this loop would run
  // them one after another.
  for (int i = 0; i < kClients; ++i) {
    senders.push_back(program.SendAsync({"compress", path(i, ".txt"), path(i, ".qz")},
                                        "pack" + std::to_string(i)));
  }
  for (int i = 0; i < kClients; ++i) {
    // The tag must be the one given to SendAsync, because the output files are named after it.
    ToolResult packed = program.CollectAsync(senders[i], "pack" + std::to_string(i));
    ASSERT_EQ(packed.exitStatus, 0) << i << packed.err;
    EXPECT_EQ(Result(packed), static_cast<long>(fs::file_size(path(i, ".qz")))) << i;
  }
  senders.clear();
  // Starts after the last compress was collected, as each restore reads a container from that
  // round.
  for (int i = 0; i < kClients; ++i) {
    senders.push_back(program.SendAsync({"restore", path(i, ".qz"), path(i, ".out")},
                                        "unpack" + std::to_string(i)));
  }
  for (int i = 0; i < kClients; ++i) {
    ToolResult restored = program.CollectAsync(senders[i], "unpack" + std::to_string(i));
    ASSERT_EQ(restored.exitStatus, 0) << i << restored.err;
    EXPECT_EQ(Result(restored), static_cast<long>(contents[i].size())) << i;
    EXPECT_EQ(ReadFile(path(i, ".out")), contents[i]) << i;
  }
  EXPECT_EQ(program.Send({"close"}).exitStatus, 0);
  EXPECT_EQ(program.WaitForExit(), 0);
}

TEST_F(ProgramRun, CloseDuringALongRestoreEndsTheProgramCleanly) {
  const fs::path source = world_.driveC() / "big.dat";
  const fs::path container = world_.driveC() / "big.qz";
  const fs::path copy = world_.driveC() / "big.out";
  // 24 << 20 is 25165824 bytes, enough work for close to have a chance of arriving while the
  // restore is running.
  const std::string data = MixedData(24 << 20, 7);
  WriteFile(source, data);

  RunningProgram program(world_);
  ASSERT_TRUE(program.WaitUntilAnswering()) << program.ErrorOutput();
  ASSERT_EQ(program.Send({"compress", source.string(), container.string()}).exitStatus, 0);

  pid_t restore = program.SendAsync({"restore", container.string(), copy.string()}, "restore");
  // The restore writes a temporary file beside the copy until it is complete.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // The copy is checked too: a restore that finishes between two looks leaves no temporary file to
  // find, and the loop would otherwise run the full 60 seconds.
  while (!HasWrittenTemporaryFile(world_.driveC()) && !fs::exists(copy) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ToolResult closed = program.Send({"close"});
  EXPECT_EQ(closed.exitStatus, 0) << closed.err;

  ToolResult restored = program.CollectAsync(restore, "restore");
  // Either side may win the race. A restore that reports success must have delivered the whole
  // copy; one that was cut short must have said so.
  if (restored.exitStatus == 0) {
    EXPECT_EQ(Result(restored), static_cast<long>(data.size()));
    EXPECT_EQ(ReadFile(copy), data);
  } else {
    // The restore ended with its own message.
    EXPECT_EQ(restored.exitStatus, 1) << restored.err;
    // The same word must be absent from the error output in the run where nothing goes wrong.
    EXPECT_NE(program.ErrorOutput().find("ファイル"), std::string::npos);
  }
  EXPECT_EQ(program.WaitForExit(), 0) << program.ErrorOutput();
  EXPECT_TRUE(world_.Sockets().empty());
}

}  // namespace
}  // namespace tarvolk::system_test
