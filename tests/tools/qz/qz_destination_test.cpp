// What qz's destinations become and what they never become, over real files: the new file takes
// the permission bits of the file it is made from, both ways; a FIFO or a device is refused,
// however its date stands; --sync still replaces; and the temporary files that killed runs
// leave beside a destination are taken away by the next run there, never a user's own file; and
// so are the work directories of runs killed outright.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/tools/qz/qz_process.h"

namespace {

using qz_test::QzRun;
using qz_test::QzTest;
using qz_test::Text;

constexpr time_t kSourceTime = 1000000000;  // 2001-09-09, even seconds
constexpr time_t kOldTime = 347155200;     // 1981-01-02
constexpr time_t kNewerTime = 4102444800;  // 2100-01-01

class QzDestination : public QzTest {
 protected:
  mode_t Mode(const std::string& name) const {
    struct stat status {};
    EXPECT_EQ(stat(Path(name).c_str(), &status), 0) << name;
    return status.st_mode & 07777;
  }
  void SetMode(const std::string& name, mode_t mode) const {
    ASSERT_EQ(chmod(Path(name).c_str(), mode), 0) << name;
  }
  std::vector<std::string> WorkDirectories() const {
    std::vector<std::string> names;
    for (const std::string& name : Names()) {
      if (name.rfind(".qz-", 0) == 0) names.push_back(name);
    }
    return names;
  }
  std::vector<std::string> TemporaryNames() const {
    std::vector<std::string> names;
    for (const std::string& name : Names()) {
      if (name.rfind("~TV", 0) == 0) names.push_back(name);
    }
    return names;
  }
};

// The source's bits go to the container, the container's to the restored file; a destination
// that was there is replaced by a file of those bits, not of its own.
struct ModeCase {
  const char* name;
  mode_t source;
  mode_t container;  // set on the container before the restore
  bool replacing;    // older destinations (0644) are there
  std::vector<std::string> options;
};

const ModeCase kModeCases[] = {
    {"Private", 0600, 0600, false, {}},
    {"PrivateOverOpenFiles", 0600, 0600, true, {}},
    {"GroupReadable", 0640, 0640, false, {}},
    {"Executable", 0755, 0755, true, {}},
    {"EachFromItsOwnOrigin", 0600, 0640, true, {}},
    {"OnOneThread", 0640, 0600, true, {"-j", "1"}},
    {"ReadOnly", 0400, 0444, false, {}},
};

class QzModes : public QzDestination, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(QzModes, FollowTheFileEachIsMadeFrom) {
  const ModeCase& c = GetParam();
  const mode_t saved = umask(022);
  Write("notes.txt", Text(150000));
  SetModified("notes.txt", kSourceTime);
  SetMode("notes.txt", c.source);
  if (c.replacing) {
    for (const char* name : {"notes.qz", "-o", "copy.txt"}) {
      Write(name, "old");
      SetMode(name, 0644);
      SetModified(name, kOldTime);
    }
  }
  std::vector<std::string> pack = {"pack"};
  pack.insert(pack.end(), c.options.begin(), c.options.end());
  if (c.replacing) pack.push_back("-u");
  pack.insert(pack.end(), {"notes.txt", "-o", "notes.qz"});
  const QzRun packed = Qz(pack);
  ASSERT_EQ(packed.status, 0) << packed.err;
  EXPECT_EQ(Mode("notes.qz"), c.source);

  SetMode("notes.qz", c.container);
  std::vector<std::string> unpack = {"unpack"};
  unpack.insert(unpack.end(), c.options.begin(), c.options.end());
  if (c.replacing) unpack.push_back("-u");
  unpack.insert(unpack.end(), {"notes.qz", "-o", "copy.txt"});
  const QzRun unpacked = Qz(unpack);
  umask(saved);
  ASSERT_EQ(unpacked.status, 0) << unpacked.err;
  EXPECT_EQ(Read("copy.txt"), Text(150000));
  EXPECT_EQ(Mode("copy.txt"), c.container);
}

INSTANTIATE_TEST_SUITE_P(Cases, QzModes, ::testing::ValuesIn(kModeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// As root, as gzip and zstd do, the owner and group go over too.
TEST_F(QzDestination, AsRootTheOwnerAndGroupGoOver) {
  if (geteuid() != 0) GTEST_SKIP() << "only root gives files away";
  Write("notes.txt", Text(10000));
  SetMode("notes.txt", 0640);
  ASSERT_EQ(chown(Path("notes.txt").c_str(), 65534, 65534), 0);
  ASSERT_EQ(Qz({"pack", "notes.txt", "-o", "notes.qz"}).status, 0);
  struct stat status {};
  ASSERT_EQ(stat(Path("notes.qz").c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, 65534u);
  EXPECT_EQ(status.st_gid, 65534u);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  ASSERT_EQ(chown(Path("notes.qz").c_str(), 0, 65534), 0);
  ASSERT_EQ(Qz({"unpack", "notes.qz", "-o", "copy.txt"}).status, 0);
  ASSERT_EQ(stat(Path("copy.txt").c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, 0u);
  EXPECT_EQ(status.st_gid, 65534u);
}

// A restore from a pipe has no file it is made from: the usual bits.
TEST_F(QzDestination, ARestoreFromStandardInputGetsTheUsualBits) {
  const mode_t saved = umask(027);
  Write("notes.txt", Text(1000));
  SetMode("notes.txt", 0600);
  ASSERT_EQ(Qz({"pack", "notes.txt", "-o", "notes.qz"}).status, 0);
  qz_test::QzSetting setting;
  setting.input = Read("notes.qz");
  const QzRun restored = Qz({"unpack", "-", "-o", "copy.txt"}, setting);
  umask(saved);
  ASSERT_EQ(restored.status, 0) << restored.err;
  EXPECT_EQ(Mode("copy.txt"), 0640u);
}

// A FIFO's date says nothing of what it holds: a FIFO destination is refused whether it is
// older or newer than what would be written, and nobody waits on it.
struct FifoCase {
  const char* name;
  bool pack;
  time_t fifoTime;
};

const FifoCase kFifoCases[] = {
    {"PackIntoAnOlderFifo", true, kOldTime},
    {"PackIntoANewerFifo", true, kNewerTime},
    {"UnpackIntoAnOlderFifo", false, kOldTime},
    {"UnpackIntoANewerFifo", false, kNewerTime},
};

class QzFifoDestination : public QzDestination, public ::testing::WithParamInterface<FifoCase> {};

TEST_P(QzFifoDestination, IsRefusedWithTheCreateMessage) {
  const FifoCase& c = GetParam();
  Write("notes.txt", Text(1000));
  SetModified("notes.txt", kSourceTime);
  ASSERT_EQ(Qz({"pack", "notes.txt", "-o", "notes.qz"}).status, 0);
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
  SetModified("pipe", c.fifoTime);
  for (const char* threads : {"1", "4"}) {
    const QzRun run = c.pack ? Qz({"pack", "-j", threads, "notes.txt", "-o", "pipe"})
                             : Qz({"unpack", "-j", threads, "notes.qz", "-o", "pipe"});
    EXPECT_EQ(run.status, 1) << threads << run.err;
    EXPECT_NE(run.err.find("qz: pipe: cannot be created"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("nothing to do"), std::string::npos) << run.err;
  }
  // Forced, too: refused before anything is restored or packed.
  const QzRun forced = c.pack ? Qz({"pack", "-f", "notes.txt", "-o", "pipe"})
                              : Qz({"unpack", "-f", "notes.qz", "-o", "pipe"});
  EXPECT_EQ(forced.status, 1) << forced.err;
  EXPECT_NE(forced.err.find("qz: pipe: cannot be created"), std::string::npos) << forced.err;
  EXPECT_TRUE(std::filesystem::is_fifo(Path("pipe")));
  EXPECT_EQ(TemporaryNames(), std::vector<std::string>{});
  for (const std::string& name : Names()) EXPECT_NE(name.rfind(".qz-", 0), 0u) << name;
}

INSTANTIATE_TEST_SUITE_P(Cases, QzFifoDestination, ::testing::ValuesIn(kFifoCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QzDestination, SyncReplacesAsWithoutIt) {
  const std::string original = Text(300000);
  Write("notes.txt", original);
  SetModified("notes.txt", kSourceTime);
  Write("notes.qz", "old");
  SetModified("notes.qz", kOldTime);
  for (const char* threads : {"1", "4"}) {
    const QzRun packed = Qz({"pack", "--sync", "-f", "-j", threads, "notes.txt", "-o", "notes.qz"});
    ASSERT_EQ(packed.status, 0) << packed.err;
    const QzRun restored =
        Qz({"unpack", "--synchronous", "-f", "-j", threads, "notes.qz", "-o", "copy.txt"});
    ASSERT_EQ(restored.status, 0) << restored.err;
    EXPECT_EQ(Read("copy.txt"), original);
    EXPECT_EQ(Modified("copy.txt"), kSourceTime);
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"copy.txt", "notes.qz", "notes.txt"}));
}

// Twenty runs killed at once mid-write (SIGKILL: nothing of qz's can run) each leave their
// temporary file; the next run into that directory takes them all away, and leaves alone a
// file of the user's that only looks like one.
TEST_F(QzDestination, TheNextRunTakesAwayWhatKilledRunsLeft) {
  constexpr int kKilled = 20;
  Write("notes.txt", Text(24u << 20));
  SetModified("notes.txt", kSourceTime);
  Write("~TV00001.TMP", "the user's own");
  std::vector<pid_t> runs;
  for (int i = 0; i < kKilled; ++i) {
    runs.push_back(StartQz({"pack", "-j", "1", "notes.txt", "-o", "notes.qz"}));
    ASSERT_GT(runs.back(), 0);
  }
  // All at work at once, so that none takes another's file for one left behind.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (TemporaryNames().size() < kKilled + 1 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  for (const pid_t run : runs) kill(run, SIGKILL);
  for (const pid_t run : runs) {
    int status = 0;
    ASSERT_EQ(waitpid(run, &status, 0), run);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "a run ended first";
  }
  ASSERT_EQ(TemporaryNames().size(), kKilled + 1u);
  EXPECT_FALSE(Exists("notes.qz"));

  const QzRun next = Qz({"pack", "notes.txt", "-o", "notes.qz"});
  ASSERT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(TemporaryNames(), std::vector<std::string>{"~TV00001.TMP"});
  EXPECT_EQ(Read("~TV00001.TMP"), "the user's own");
  const QzRun restored = Qz({"unpack", "notes.qz", "-o", "copy.txt"});
  ASSERT_EQ(restored.status, 0) << restored.err;
  EXPECT_EQ(Read("copy.txt"), Text(24u << 20));
}

// A forced run (its fresh file made in a work directory beside the destination) and a pack to
// standard output (its container made in one in $TMPDIR, here the same directory), each killed
// outright mid-write, leave their work directories; the next run that makes one there takes
// them away, and leaves a user's own directory of such a name, and one a live process holds.
TEST_F(QzDestination, TheNextRunTakesAwayTheWorkDirectoriesKilledRunsLeft) {
  Write("notes.txt", Text(24u << 20));
  SetModified("notes.txt", kSourceTime);
  ASSERT_EQ(Qz({"pack", "-j", "1", "notes.txt", "-o", "notes.qz"}).status, 0);
  for (const char* name : {".qz-user01", ".qz-held01"}) {
    ASSERT_EQ(mkdir(Path(name).c_str(), 0700), 0) << name;
  }
  Write(".qz-user01/notes", "the user's own");
  Write(".qz-held01/FORCED", "a live run's");
  const int held = open(Path(".qz-held01").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);

  const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(nowhere, 0);
  const std::vector<pid_t> runs = {
      StartQz({"pack", "-f", "-j", "1", "notes.txt", "-o", "notes.qz"}),
      StartQz({"-c", "-j", "1", "notes.txt"}, nowhere)};
  close(nowhere);
  // Both at work, each with its temporary file in its work directory.
  const auto busy = [&] {
    int working = 0;
    for (const std::string& name : WorkDirectories()) {
      if (name == ".qz-user01" || name == ".qz-held01") continue;
      std::error_code error;
      if (!std::filesystem::is_empty(Path(name), error) && !error) ++working;
    }
    return working;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (busy() < 2 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  for (const pid_t run : runs) {
    ASSERT_GT(run, 0);
    kill(run, SIGKILL);
  }
  for (const pid_t run : runs) {
    int status = 0;
    ASSERT_EQ(waitpid(run, &status, 0), run);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "a run ended first";
  }
  ASSERT_EQ(WorkDirectories().size(), 4u);

  const QzRun next = Qz({"pack", "-f", "notes.txt", "-o", "notes.qz"});
  ASSERT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(WorkDirectories(), (std::vector<std::string>{".qz-held01", ".qz-user01"}));
  EXPECT_EQ(Read(".qz-user01/notes"), "the user's own");
  EXPECT_EQ(Read(".qz-held01/FORCED"), "a live run's");
  close(held);
}

}  // namespace
