// The program's destinations as other programs meet them through qorsend: a new file takes the
// permission bits of the file it is made from (a private file stays private both ways), a FIFO
// is refused whatever its date says, and QORWIN_SYNC=1 still replaces as before.
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/system/program_processes.h"

namespace tarvolk::system_test {
namespace {

namespace fs = std::filesystem;

// The tests here run the built program in a World of their own and drive it by compress and
// restore commands, checking what is printed and what lies on disk afterwards. Contents, modes and
// dates are set before the command that depends on them, since those are its inputs. The container
// written by a compress is then the source of the restore. Each test finally sends close and
// expects a normal exit.
constexpr time_t kSourceTime = 981173106;  // 3 February 2001, 04:05:06 UTC
constexpr time_t kOldTime = 347155200;     // 2 January 1981
// Beyond 2147483647, so it needs a time_t wider than 32 bits. It is later than both the fixed
// source date and the current date that a freshly written container gets.
constexpr time_t kNewerTime = 4102444800;  // 1 January 2100

// The assertion needs a void function, and on failure it leaves only this helper: the calling test
// is marked failed but runs on.
void SetModificationTime(const fs::path& path, time_t when) {
  struct timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// A file that can't be examined gives 0, which no case expects, so a missing destination fails the
// comparison.
mode_t Mode(const fs::path& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return 0;
  // Drops the file type and keeps the permission and special bits: 0100640 becomes 0640.
  return status.st_mode & 07777;
}

class ProgramDestinations : public testing::Test {
 protected:
  // Being a fixture member, it is made anew for each test and outlives the RunningProgram local to
  // the test body.
  World world_;
};

struct ModeCase {
  const char* name;
  mode_t source;
  mode_t container;  // given to the container before the restore
  bool replacing;    // older destinations (0644) are there
};

// The last case tells the origins apart: the container must become 0640 like the source, is then
// changed to 0600, and the copy must be 0600, neither the source's 0640 nor the 0644 it had
// before.
const ModeCase kModeCases[] = {
    {"Private", 0600, 0600, false},
    {"PrivateOverOpenFiles", 0600, 0600, true},
    {"GroupReadable", 0640, 0640, true},
    {"Executable", 0755, 0755, false},
    {"EachFromItsOwnOrigin", 0640, 0600, true},
};

class ProgramModes : public ProgramDestinations,
                     public testing::WithParamInterface<ModeCase> {};

TEST_P(ProgramModes, FollowTheFileEachIsMadeFrom) {
  const ModeCase& c = GetParam();
  const fs::path source = world_.driveC() / "note.txt";
  const fs::path container = world_.driveC() / "note.qz";
  const fs::path copy = world_.driveC() / "copy.txt";
  const std::string data = MixedData(200000, 3);
  WriteFile(source, data);
  SetModificationTime(source, kSourceTime);
  // Set explicitly because the mode of a newly created file depends on the umask, which chmod
  // ignores.
  ASSERT_EQ(chmod(source.c_str(), c.source), 0);
  if (c.replacing) {
    for (const fs::path& old : {container, copy}) {
      WriteFile(old, "old");
      ASSERT_EQ(chmod(old.c_str(), 0644), 0);
      // Must follow the write, which would set the current date and make the destination newer
      // than the source.
      SetModificationTime(old, kOldTime);
    }
  }
  RunningProgram program(world_);
  ASSERT_TRUE(program.WaitUntilAnswering()) << program.ErrorOutput();
  const ToolResult packed = program.Send({"compress", source.string(), container.string()});
  ASSERT_EQ(packed.exitStatus, 0) << packed.err << program.ErrorOutput();
  EXPECT_EQ(Mode(container), c.source);
  ASSERT_EQ(chmod(container.c_str(), c.container), 0);
  const ToolResult restored = program.Send({"restore", container.string(), copy.string()});
  ASSERT_EQ(restored.exitStatus, 0) << restored.err << program.ErrorOutput();
  EXPECT_EQ(ReadFile(copy), data);
  EXPECT_EQ(Mode(copy), c.container);
  EXPECT_EQ(program.Send({"close"}).exitStatus, 0);
  EXPECT_EQ(program.WaitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramModes, testing::ValuesIn(kModeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Before, a FIFO newer than the source was answered as up to date: 0 for a compress, the full
// size for a restore, with nothing written. Now older or newer, it is refused with message 66.
TEST_F(ProgramDestinations, AFifoIsRefusedWhateverItsDate) {
  const fs::path source = world_.driveC() / "note.txt";
  const fs::path container = world_.driveC() / "note.qz";
  const fs::path fifo = world_.driveC() / "pipe";
  WriteFile(source, MixedData(100000, 4));
  SetModificationTime(source, kSourceTime);
  // Nothing opens the other end, so an ordinary blocking open in the program would hang instead of
  // failing.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  RunningProgram program(world_);
  ASSERT_TRUE(program.WaitUntilAnswering()) << program.ErrorOutput();
  ASSERT_EQ(program.Send({"compress", source.string(), container.string()}).exitStatus, 0);
  for (const time_t when : {kOldTime, kNewerTime}) {
    SetModificationTime(fifo, when);
    for (const char* command : {"compress", "restore"}) {
      // Converted to std::string because == on two char pointers compares addresses, not text.
      const std::string from = std::string(command) == "compress" ? source.string()
                                                                  : container.string();
      const ToolResult sent = program.Send({command, from, fifo.string()});
      EXPECT_EQ(sent.out, "-1\n") << command << " at " << when;
      EXPECT_EQ(sent.exitStatus, 1) << command << " at " << when;
    }
  }
  const std::string boxes = program.ErrorOutput();
  size_t refusals = 0;
  for (size_t at = boxes.find("の作成に失敗しちゃった"); at != std::string::npos;
       at = boxes.find("の作成に失敗しちゃった", at + 1)) {
    ++refusals;
  }
  // Two dates times two commands; the earlier compress into a regular file succeeds and adds none.
  EXPECT_EQ(refusals, 4u) << boxes;
  // A replacement by renaming would have left a regular file under this name.
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(TemporaryFiles(world_.driveC()).empty());
  EXPECT_EQ(program.Send({"close"}).exitStatus, 0);
  EXPECT_EQ(program.WaitForExit(), 0);
}

// QORWIN_SYNC=1 flushes every replacement; what the commands give is the same.
TEST_F(ProgramDestinations, TheSyncSettingReplacesAsBefore) {
  const fs::path source = world_.driveC() / "note.txt";
  const fs::path container = world_.driveC() / "note.qz";
  const fs::path copy = world_.driveC() / "copy.txt";
  const std::string data = MixedData(300000, 5);
  WriteFile(source, data);
  SetModificationTime(source, kSourceTime);
  for (const fs::path& old : {container, copy}) {
    WriteFile(old, "old");
    SetModificationTime(old, kOldTime);
  }
  RunningProgram program(world_, {{"QORWIN_SYNC", "1"}});
  ASSERT_TRUE(program.WaitUntilAnswering()) << program.ErrorOutput();
  const ToolResult packed = program.Send({"compress", source.string(), container.string()});
  ASSERT_EQ(packed.exitStatus, 0) << packed.err << program.ErrorOutput();
  // The printed number is the container's size in bytes; stol stops at the newline, and would
  // throw if there were no digits.
  EXPECT_EQ(std::stol(packed.out), static_cast<long>(fs::file_size(container)));
  const ToolResult restored = program.Send({"restore", container.string(), copy.string()});
  ASSERT_EQ(restored.exitStatus, 0) << restored.err << program.ErrorOutput();
  EXPECT_EQ(ReadFile(copy), data);
  EXPECT_TRUE(TemporaryFiles(world_.driveC()).empty());
  EXPECT_EQ(program.Send({"close"}).exitStatus, 0);
  EXPECT_EQ(program.WaitForExit(), 0);
}

}  // namespace
}  // namespace tarvolk::system_test
