// Nothing lost, as other programs and a person at a terminal meet the real programs: tarvolk
// killed in the middle of a command, the file size limit, FIFOs handed to qz.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/system/program_processes.h"

namespace tarvolk::system_test {
namespace {

namespace fs = std::filesystem;

// 2 January 1981: older than anything the tests compress.
constexpr time_t kOldTime = 347155200;
const std::string kOldBytes = "the older file, which must survive whatever happens";

void WriteOld(const fs::path& path) {
  WriteFile(path, kOldBytes);
  struct timespec times[2] = {{kOldTime, 0}, {kOldTime, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

time_t ModificationTime(const fs::path& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return -1;
  return info.st_mtim.tv_sec;
}

enum class Command { kCompress, kRestore };

class KilledMidCommand : public testing::TestWithParam<Command> {
 protected:
  // The test's command as qorsend sends it: compress `source`, or restore `container`, into
  // `destination`.
  std::vector<std::string> CommandLine(const fs::path& source, const fs::path& container,
                                       const fs::path& destination) const {
    return {compress_ ? "compress" : "restore", (compress_ ? source : container).string(),
            destination.string()};
  }

  // Has `program` start the test's command from `source_` (or `container_`) over an older
  // `destination_`, the container made first for a restore, and waits until the command's
  // temporary file holds data (a minute at most: the caller asserts what it needs). `sender`
  // gets the qorsend that sent it, whose output goes under `tag`.
  void StartOverAnOlderDestination(RunningProgram& program, const std::string& tag,
                                   pid_t* sender) {
    ASSERT_TRUE(program.WaitUntilAnswering()) << program.ErrorOutput();
    if (!compress_) {
      ASSERT_EQ(program.Send({"compress", source_.string(), container_.string()}).exitStatus, 0);
    }
    ASSERT_NO_FATAL_FAILURE(WriteOld(destination_));
    *sender = program.SendAsync(CommandLine(source_, container_, destination_), tag);
    WaitAMinuteAtMostFor([&] { return HasWrittenTemporaryFile(world_.driveC()); });
  }

  // Waits, looking every 2 ms, until `done` holds or a minute has passed.
  static void WaitAMinuteAtMostFor(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  World world_;
  const bool compress_ = GetParam() == Command::kCompress;
  // The command's files in drive C: the destination it writes is the container, or the
  // restored copy.
  const fs::path source_ = world_.driveC() / "big.dat";
  const fs::path container_ = world_.driveC() / "big.qz";
  const fs::path destination_ = compress_ ? container_ : world_.driveC() / "big.out";
};

// SIGKILL while the command writes: the older destination is byte for byte what it was, and
// only a temporary file can be left; a new program then does the command in full.
TEST_P(KilledMidCommand, LeavesTheOlderDestinationWhole) {
  const std::string data = MixedData(16 << 20, 11);
  WriteFile(source_, data);
  {
    RunningProgram program(world_);
    pid_t sender = -1;
    ASSERT_NO_FATAL_FAILURE(StartOverAnOlderDestination(program, "killed", &sender));
    ASSERT_TRUE(HasWrittenTemporaryFile(world_.driveC())) << program.ErrorOutput();
    ASSERT_EQ(kill(program.pid(), SIGKILL), 0);
    EXPECT_EQ(program.WaitForExit(), 128 + SIGKILL);
    // The sender learns that no answer will come.
    EXPECT_NE(program.CollectAsync(sender, "killed").exitStatus, 0);
  }
  EXPECT_EQ(ReadFile(destination_), kOldBytes);
  EXPECT_EQ(ModificationTime(destination_), kOldTime);
  EXPECT_EQ(TemporaryFiles(world_.driveC()).size(), 1u);

  RunningProgram again(world_);
  ASSERT_TRUE(again.WaitUntilAnswering()) << again.ErrorOutput();
  ToolResult done = again.Send(CommandLine(source_, container_, destination_));
  ASSERT_EQ(done.exitStatus, 0) << done.err << again.ErrorOutput();
  if (compress_) {
    EXPECT_EQ(std::stol(done.out), static_cast<long>(fs::file_size(container_)));
  } else {
    EXPECT_EQ(std::stol(done.out), static_cast<long>(data.size()));
    EXPECT_EQ(ReadFile(destination_), data);
  }
  // The temporary file the killed program left went with the next command in its directory.
  EXPECT_TRUE(TemporaryFiles(world_.driveC()).empty());
  EXPECT_EQ(again.Send({"close"}).exitStatus, 0);
  EXPECT_EQ(again.WaitForExit(), 0);
}

// Twenty programs killed at once, each in the middle of a compress into one directory, leave
// twenty temporary files; the next command there (a compress, or a restore), by another
// program, takes them all away and leaves alone a user's own file that only looks like one.
TEST_P(KilledMidCommand, LeftTemporaryFilesGoWithTheNextCommandThere) {
  constexpr int kKilled = 20;
  const fs::path shared = world_.driveC() / "shared";
  fs::create_directory(shared);
  const fs::path source = shared / "big.dat";
  const fs::path container = shared / "big.qz";
  const std::string data = MixedData(12 << 20, 17);
  WriteFile(source, data);
  WriteFile(shared / "~TV00001.TMP", "the user's own");
  const auto temporaryFiles = [&] { return TemporaryFiles(shared).size(); };
  {
    std::vector<std::unique_ptr<World>> worlds;
    std::vector<std::unique_ptr<RunningProgram>> programs;
    for (int i = 0; i < kKilled; ++i) {
      worlds.push_back(std::make_unique<World>());
      programs.push_back(std::make_unique<RunningProgram>(*worlds.back()));
    }
    for (auto& program : programs) ASSERT_TRUE(program->WaitUntilAnswering());
    if (!compress_) {
      ASSERT_EQ(programs[0]->Send({"compress", source.string(), container.string()}).exitStatus,
                0);
    }
    std::vector<pid_t> senders;
    for (int i = 0; i < kKilled; ++i) {
      const fs::path destination = shared / ("out" + std::to_string(i) + ".qz");
      senders.push_back(programs[static_cast<size_t>(i)]->SendAsync(
          {"compress", source.string(), destination.string()}, "killed"));
    }
    // All at work at once, so that none takes another's file for one left behind.
    WaitAMinuteAtMostFor([&] { return temporaryFiles() >= kKilled + 1; });
    for (auto& program : programs) kill(program->pid(), SIGKILL);
    for (int i = 0; i < kKilled; ++i) {
      EXPECT_EQ(programs[static_cast<size_t>(i)]->WaitForExit(), 128 + SIGKILL);
      programs[static_cast<size_t>(i)]->CollectAsync(senders[static_cast<size_t>(i)], "killed");
    }
  }
  ASSERT_EQ(temporaryFiles(), kKilled + 1u);

  RunningProgram next(world_);
  ASSERT_TRUE(next.WaitUntilAnswering()) << next.ErrorOutput();
  const ToolResult done = next.Send(CommandLine(source, container, shared / "last"));
  ASSERT_EQ(done.exitStatus, 0) << done.err << next.ErrorOutput();
  EXPECT_EQ(TemporaryFiles(shared), std::vector<fs::path>{shared / "~TV00001.TMP"});
  EXPECT_EQ(ReadFile(shared / "~TV00001.TMP"), "the user's own");
  if (!compress_) {
    EXPECT_EQ(ReadFile(shared / "last"), data);
  }
  EXPECT_EQ(next.Send({"close"}).exitStatus, 0);
  EXPECT_EQ(next.WaitForExit(), 0);
}

// SIGTERM while a command is at work: the program ends its own way (the command finishes, or
// fails with its message), and its temporary file is either in the destination's place or
// gone.
TEST_P(KilledMidCommand, TerminatedTheCommandLeavesNoTemporaryFile) {
  const std::string data = MixedData(8 << 20, 19);
  WriteFile(source_, data);
  RunningProgram program(world_);
  pid_t sender = -1;
  ASSERT_NO_FATAL_FAILURE(StartOverAnOlderDestination(program, "terminated", &sender));
  ASSERT_EQ(kill(program.pid(), SIGTERM), 0);
  const ToolResult answered = program.CollectAsync(sender, "terminated");
  EXPECT_EQ(program.WaitForExit(), 0) << program.ErrorOutput();
  EXPECT_TRUE(TemporaryFiles(world_.driveC()).empty());
  const std::string now = ReadFile(destination_);
  if (answered.exitStatus == 0) {
    EXPECT_EQ(now.size(), compress_ ? fs::file_size(container_) : data.size());
    if (!compress_) {
      EXPECT_EQ(now, data);
    }
  } else {
    EXPECT_EQ(now, kOldBytes);
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, KilledMidCommand,
                         testing::Values(Command::kCompress, Command::kRestore),
                         [](const auto& info) {
                           return std::string(info.param == Command::kCompress ? "Compress"
                                                                              : "Restore");
                         });

class NothingLost : public testing::Test {
 protected:
  ToolResult Qz(const std::vector<std::string>& arguments, int timeoutMs = 60000) {
    return system_test::Run(BuiltExecutable("tools/qz/qz"), arguments, world_.Environment(), timeoutMs);
  }
  World world_;
};

// A file size limit makes the write fall short: message 78, not death by SIGXFSZ.
TEST_F(NothingLost, QzPastTheFileSizeLimitSaysSoAndKeepsTheOlderFile) {
  const fs::path source = world_.driveC() / "big.dat";
  const fs::path container = world_.driveC() / "big.qz";
  WriteFile(source, MixedData(1 << 20, 12));
  WriteOld(container);
  // 64 blocks of 512 bytes.
  ToolResult packed = system_test::Run("/bin/sh",
                          {"-c", "ulimit -f 64 && exec \"$0\" pack -f \"$1\" -o \"$2\"",
                           BuiltExecutable("tools/qz/qz").string(), source.string(),
                           container.string()},
                          world_.Environment());
  EXPECT_EQ(packed.exitStatus, 1) << packed.err;
  EXPECT_NE(packed.err.find("big.qz: write error; the old file is as it was"), std::string::npos)
      << packed.err;
  EXPECT_NE(packed.err.find("(ulimit -f)"), std::string::npos) << packed.err;
  EXPECT_EQ(ReadFile(container), kOldBytes);
  EXPECT_TRUE(TemporaryFiles(world_.driveC()).empty());
}

TEST_F(NothingLost, TarvolkPastTheFileSizeLimitSaysSoAndGoesOn) {
  const fs::path source = world_.driveC() / "big.dat";
  const fs::path container = world_.driveC() / "big.qz";
  WriteFile(source, MixedData(1 << 20, 13));
  WriteOld(container);
  // The program inherits the limit it starts with; this process takes its own back at once.
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit limited = saved;
  limited.rlim_cur = 32768;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  RunningProgram program(world_);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  ASSERT_TRUE(program.WaitUntilAnswering()) << program.ErrorOutput();

  ToolResult packed = program.Send({"compress", source.string(), container.string()});
  EXPECT_EQ(packed.exitStatus, 1) << packed.err;
  EXPECT_EQ(packed.out, "-1\n");
  EXPECT_NE(program.ErrorOutput().find("の書込みに失敗しちゃった"), std::string::npos)
      << program.ErrorOutput();
  EXPECT_EQ(ReadFile(container), kOldBytes);
  EXPECT_TRUE(TemporaryFiles(world_.driveC()).empty());
  EXPECT_EQ(program.Send({"close"}).exitStatus, 0);
  EXPECT_EQ(program.WaitForExit(), 0);
}

// A FIFO as the file to compress or as the container: refused at once (message 76), no wait.
TEST_F(NothingLost, QzRefusesFifosWithoutWaiting) {
  const fs::path fifo = world_.driveC() / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  for (const char* command : {"pack", "unpack"}) {
    ToolResult result =
        Qz({command, fifo.string(), "-o", (world_.driveC() / "out").string()}, 20000);
    EXPECT_EQ(result.exitStatus, 1) << command << result.err;
    EXPECT_NE(result.err.find("pipe: cannot be read (no permission, or not a regular file)"),
              std::string::npos)
        << command << result.err;
  }
  EXPECT_FALSE(fs::exists(world_.driveC() / "out"));
}

}  // namespace
}  // namespace tarvolk::system_test
