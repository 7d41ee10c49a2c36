// qz ended by a signal at random moments of its work, as a person's Ctrl-C, a kill, a closed
// terminal or a reader that went away end it: nothing of qz's is left (no temporary file beside
// the destination, no scratch directory), the destination is as it was, and qz ends by that
// very signal, as gzip does (a shell sees 130, 143, 129, 141). A closed pipe on standard output
// ends it the same way, quietly.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "codec/check_value.h"
#include "codec/container_format.h"
#include "tests/tools/qz/qz_process.h"

namespace {

using qz_test::QzRun;
using qz_test::QzSetting;
using qz_test::QzTest;

constexpr time_t kOldTime = 347155200;     // 1981-01-02: older than every source here
constexpr time_t kNewerTime = 4102444800;  // 2100-01-01: newer than every source here
constexpr time_t kSourceTime = 1000000000;
const std::string kOldBytes = "the older file, which must survive whatever happens";

// 64 MB of text take qz a second or more to pack on every processor (three on one); 160 MB of
// stored chunks take it a good fraction of a second to restore. Each signal comes at a random
// moment well inside that time.
constexpr size_t kPackSize = 64u << 20;
constexpr size_t kUnpackSize = 160u << 20;
constexpr int kRunsPerCase = 3;

using qz_test::StoredContainer;

// What the shell shows for a child's end: its exit status, or 128 + the signal that ended it.
int ShellStatus(int waitStatus) {
  if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
  if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
  return -1;
}

enum class Work { kPack, kUnpack, kTest, kInfo };
// The destination before the command: older than the source (the command writes it), or
// newer (only -f writes it, through a work directory beside it).
enum class Before { kOlder, kNewer };

struct SignalCase {
  const char* name;
  Work work;
  std::vector<std::string> options;
  Before before;
  int signal;
};

const SignalCase kSignalCases[] = {
    {"PackInterrupted", Work::kPack, {}, Before::kOlder, SIGINT},
    {"PackTerminated", Work::kPack, {}, Before::kOlder, SIGTERM},
    {"PackHungUp", Work::kPack, {}, Before::kOlder, SIGHUP},
    {"PackBrokenPipeSignal", Work::kPack, {}, Before::kOlder, SIGPIPE},
    {"PackOnOneThreadInterrupted", Work::kPack, {"-j", "1"}, Before::kOlder, SIGINT},
    {"ForcedPackTerminated", Work::kPack, {"-f"}, Before::kNewer, SIGTERM},
    // The container is made whole in a scratch directory before it goes to standard output.
    {"PackToStandardOutputInterrupted", Work::kPack, {"-c"}, Before::kOlder, SIGINT},
    {"UnpackInterrupted", Work::kUnpack, {}, Before::kOlder, SIGINT},
    {"UnpackTerminated", Work::kUnpack, {}, Before::kOlder, SIGTERM},
    {"UnpackHungUp", Work::kUnpack, {}, Before::kOlder, SIGHUP},
    {"UnpackOnOneThreadTerminated", Work::kUnpack, {"-j", "1"}, Before::kOlder, SIGTERM},
    {"ForcedUnpackHungUp", Work::kUnpack, {"-f"}, Before::kNewer, SIGHUP},
};

class QzSignals : public QzTest {
 protected:
  // Whether anything of qz's own lies in the directory (it is $TMPDIR too).
  std::vector<std::string> LeftOvers() const {
    std::vector<std::string> left;
    for (const std::string& name : Names()) {
      if (name.rfind("~TV", 0) == 0 || name.rfind(".qz-", 0) == 0) left.push_back(name);
    }
    return left;
  }
  bool HasTemporaryFile() const {
    for (const std::string& name : Names()) {
      if (name.rfind("~TV", 0) == 0) return true;
    }
    // The forced command's work directory holds the fresh file's.
    for (const std::string& name : Names()) {
      if (name.rfind(".qz-", 0) == 0) return true;
    }
    return false;
  }
  // Waits until qz has begun to write (at most 60 s), then `delay` more.
  bool WaitUntilWriting(pid_t child, std::chrono::milliseconds delay) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!HasTemporaryFile()) {
      int status = 0;
      if (waitpid(child, &status, WNOHANG) == child) return false;  // ended first
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    std::this_thread::sleep_for(delay);
    return true;
  }
};

class QzEndingSignals : public QzSignals, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(QzEndingSignals, LeaveNothingBehindAndTheDestinationAsItWas) {
  const SignalCase& c = GetParam();
  const bool pack = c.work == Work::kPack;
  const std::string source = pack ? "text.txt" : "noise.qz";
  const std::string destination = pack ? "text.txt.qz" : "noise.bin";
  if (pack) {
    Write(source, qz_test::Text(kPackSize));
  } else {
    Write(source, StoredContainer(kUnpackSize));
  }
  SetModified(source, kSourceTime);
  std::vector<std::string> arguments = {pack ? "pack" : "unpack"};
  arguments.insert(arguments.end(), c.options.begin(), c.options.end());
  arguments.push_back(source);
  const bool toStandardOutput = c.options.size() == 1 && c.options[0] == "-c";
  const bool forced = std::find(c.options.begin(), c.options.end(), "-f") != c.options.end();
  if (!toStandardOutput) {
    // The older destination that is there is to be replaced, as the program's rule does.
    if (!forced) arguments.push_back("-u");
    arguments.insert(arguments.end(), {"-o", destination});
  }

  // A fixed seed: the same moments in every run of the test.
  std::mt19937 moments(static_cast<unsigned>(c.signal * 31 + (pack ? 1 : 2)));
  std::uniform_int_distribution<int> delay(0, pack ? 300 : 60);
  for (int run = 0; run < kRunsPerCase; ++run) {
    Write(destination, kOldBytes);
    SetModified(destination, c.before == Before::kOlder ? kOldTime : kNewerTime);
    const std::chrono::milliseconds moment(delay(moments));
    const pid_t child = StartQz(arguments);
    ASSERT_GT(child, 0);
    ASSERT_TRUE(WaitUntilWriting(child, moment)) << "qz ended before it wrote";
    ASSERT_EQ(kill(child, c.signal), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(ShellStatus(status), 128 + c.signal) << "run " << run << ", " << moment.count()
                                                    << " ms in";
    EXPECT_EQ(LeftOvers(), std::vector<std::string>{}) << "run " << run;
    EXPECT_EQ(Read(destination), kOldBytes) << "run " << run;
    EXPECT_EQ(Modified(destination),
              c.before == Before::kOlder ? kOldTime : kNewerTime) << "run " << run;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, QzEndingSignals, ::testing::ValuesIn(kSignalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A reader that goes away (`qz -c big | head -c 100`): qz ends at its next write, by SIGPIPE,
// without a word, its scratch container gone.
struct PipeCase {
  const char* name;
  Work work;
  bool pipeSignalIgnored;  // as some parents leave it: the same end, by exit status
};

const PipeCase kPipeCases[] = {
    {"PackToStandardOutput", Work::kPack, false},
    {"UnpackToStandardOutput", Work::kUnpack, false},
    {"PackWithThePipeSignalIgnored", Work::kPack, true},
    {"TestOfManyContainers", Work::kTest, false},
    {"InfoOfManyContainers", Work::kInfo, false},
};

// The command line of a pipe case: one source to standard output, or the same container named
// many times (far more lines than a pipe holds).
std::vector<std::string> PipeArguments(Work work, const std::string& source) {
  switch (work) {
    case Work::kPack:
      return {"pack", "-c", source};
    case Work::kUnpack:
      return {"unpack", "-c", source};
    case Work::kTest:
    case Work::kInfo: {
      std::vector<std::string> arguments = {work == Work::kTest ? "test" : "info"};
      arguments.insert(arguments.end(), 3000, source);
      return arguments;
    }
  }
  return {};
}

class QzClosedPipe : public QzSignals, public ::testing::WithParamInterface<PipeCase> {};

TEST_P(QzClosedPipe, EndsQuietlyWithStatus141AndNoScratchLeft) {
  const PipeCase& c = GetParam();
  const bool pack = c.work == Work::kPack;
  const std::string source = pack ? "text.txt" : "noise.qz";
  Write(source, pack                      ? qz_test::Text(kPackSize / 4)
                : c.work == Work::kUnpack ? StoredContainer(kUnpackSize / 4)
                                          : StoredContainer(100000));
  int output[2];
  int errors[2];
  ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(errors, O_CLOEXEC), 0);
  if (c.pipeSignalIgnored) signal(SIGPIPE, SIG_IGN);
  const pid_t child = [&] {
    if (!c.pipeSignalIgnored) return StartQz(PipeArguments(c.work, source), output[1], errors[1]);
    // StartQz lets SIGPIPE through; this child keeps it ignored.
    std::vector<std::string> arguments = {"/bin/sh", "-c", "trap '' PIPE; exec \"$0\" \"$@\"",
                                          qz_};
    for (const std::string& argument : PipeArguments(c.work, source)) {
      arguments.push_back(argument);
    }
    const pid_t shell = fork();
    if (shell == 0) {
      dup2(output[1], 1);
      dup2(errors[1], 2);
      if (chdir(root_.c_str()) != 0) _exit(126);
      setenv("QORWIN_DRIVES", ("c=" + root_).c_str(), 1);
      setenv("XDG_DATA_HOME", root_.c_str(), 1);
      setenv("TMPDIR", root_.c_str(), 1);
      std::vector<char*> argv;
      for (std::string& argument : arguments) argv.push_back(argument.data());
      argv.push_back(nullptr);
      execv("/bin/sh", argv.data());
      _exit(127);
    }
    return shell;
  }();
  ASSERT_GT(child, 0);
  close(output[1]);
  close(errors[1]);
  // head -c 100
  std::string head;
  while (head.size() < 100) {
    char buffer[100];
    const ssize_t got = read(output[0], buffer, 100 - head.size());
    if (got <= 0) break;
    head.append(buffer, static_cast<size_t>(got));
  }
  close(output[0]);
  EXPECT_EQ(head.size(), 100u);
  if (pack) {
    EXPECT_EQ(head.substr(0, 2), "QZ");
  }
  std::string said;
  char buffer[4096];
  for (ssize_t got; (got = read(errors[0], buffer, sizeof buffer)) > 0;) {
    said.append(buffer, static_cast<size_t>(got));
  }
  close(errors[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(ShellStatus(status), 141);
  if (!c.pipeSignalIgnored) {
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE);
  }
  EXPECT_EQ(said, "");
  EXPECT_EQ(LeftOvers(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, QzClosedPipe, ::testing::ValuesIn(kPipeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The same for a stream: the bytes come through a pipe from this test, and the signal comes
// at a random moment while they do (once a random part of them has gone in, and a random
// delay after that). A pack to a pipe keeps its chunks in a scratch file without a name, which
// nothing can leave behind; into a file it has the temporary file beside it, which the ending
// removes; so has a restore into a file.
enum class StreamOutput { kPipe, kFile };

struct StreamSignalCase {
  const char* name;
  Work work;  // kPack or kUnpack
  StreamOutput output;
  int signal;
};

const StreamSignalCase kStreamSignalCases[] = {
    {"PackToAPipeInterrupted", Work::kPack, StreamOutput::kPipe, SIGINT},
    {"PackToAPipeTerminated", Work::kPack, StreamOutput::kPipe, SIGTERM},
    {"PackToAPipeHungUp", Work::kPack, StreamOutput::kPipe, SIGHUP},
    {"PackIntoAFileInterrupted", Work::kPack, StreamOutput::kFile, SIGINT},
    {"PackIntoAFileTerminated", Work::kPack, StreamOutput::kFile, SIGTERM},
    {"PackIntoAFileHungUp", Work::kPack, StreamOutput::kFile, SIGHUP},
    {"RestoreIntoAFileInterrupted", Work::kUnpack, StreamOutput::kFile, SIGINT},
    {"RestoreIntoAFileTerminated", Work::kUnpack, StreamOutput::kFile, SIGTERM},
    {"RestoreIntoAFileHungUp", Work::kUnpack, StreamOutput::kFile, SIGHUP},
    {"RestoreToAPipeInterrupted", Work::kUnpack, StreamOutput::kPipe, SIGINT},
    {"PackToAPipeBrokenPipeSignal", Work::kPack, StreamOutput::kPipe, SIGPIPE},
    {"RestoreIntoAFileBrokenPipeSignal", Work::kUnpack, StreamOutput::kFile, SIGPIPE},
};

// Writes `bytes` into `fd` until they are all in or the reader has gone, then closes it.
class Feeder {
 public:
  Feeder(int fd, const std::string& bytes)
      : thread_([this, fd, &bytes] {
          for (size_t at = 0; at < bytes.size();) {
            const ssize_t written =
                write(fd, bytes.data() + at, std::min<size_t>(bytes.size() - at, 1 << 16));
            if (written <= 0) break;
            at += static_cast<size_t>(written);
            fed_ = at;
          }
          close(fd);
        }) {}
  ~Feeder() { thread_.join(); }
  size_t fed() const { return fed_; }

 private:
  std::atomic<size_t> fed_{0};
  std::thread thread_;
};

class QzStreamSignals : public QzSignals, public ::testing::WithParamInterface<StreamSignalCase> {
};

TEST_P(QzStreamSignals, LeaveNothingBehindAndTheDestinationAsItWas) {
  const StreamSignalCase& c = GetParam();
  const bool pack = c.work == Work::kPack;
  const std::string input = pack ? qz_test::Text(kPackSize) : StoredContainer(kUnpackSize);
  const std::string destination = pack ? "stream.qz" : "stream.bin";
  std::vector<std::string> arguments = {pack ? "pack" : "unpack"};
  if (c.output == StreamOutput::kFile) arguments.insert(arguments.end(), {"-f", "-o", destination});
  // The writes into a pipe whose reader was ended fail rather than end this test.
  signal(SIGPIPE, SIG_IGN);

  std::mt19937 moments(static_cast<unsigned>(c.signal * 37 + (pack ? 3 : 4) +
                                             (c.output == StreamOutput::kFile ? 10 : 0)));
  std::uniform_int_distribution<size_t> part(1u << 20, input.size() * 3 / 5);
  std::uniform_int_distribution<int> delay(0, 20);
  for (int run = 0; run < kRunsPerCase; ++run) {
    Write(destination, kOldBytes);
    SetModified(destination, kOldTime);
    const size_t threshold = part(moments);
    const std::chrono::milliseconds moment(delay(moments));
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    const pid_t child = StartQz(arguments, -1, -1, ends[0]);
    ASSERT_GT(child, 0);
    close(ends[0]);
    int status = 0;
    {
      Feeder feeder(ends[1], input);
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      bool endedFirst = false;
      while (feeder.fed() < threshold && std::chrono::steady_clock::now() < deadline) {
        if (waitpid(child, &status, WNOHANG) == child) {
          endedFirst = true;
          break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      ASSERT_FALSE(endedFirst) << "qz ended before the signal: " << ShellStatus(status);
      std::this_thread::sleep_for(moment);
      // Into a file, the signal comes while the temporary file beside it is written.
      if (c.output == StreamOutput::kFile) {
        EXPECT_TRUE(HasTemporaryFile()) << "run " << run;
      }
      ASSERT_EQ(kill(child, c.signal), 0);
      ASSERT_EQ(waitpid(child, &status, 0), child);
    }
    EXPECT_EQ(ShellStatus(status), 128 + c.signal)
        << "run " << run << ", " << threshold << " bytes and " << moment.count() << " ms in";
    EXPECT_EQ(LeftOvers(), std::vector<std::string>{}) << "run " << run;
    EXPECT_EQ(Names(), std::vector<std::string>{destination}) << "run " << run;
    EXPECT_EQ(Read(destination), kOldBytes) << "run " << run;
    EXPECT_EQ(Modified(destination), kOldTime) << "run " << run;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, QzStreamSignals, ::testing::ValuesIn(kStreamSignalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// `cat big | qz | head -c 100`: a pack to a pipe writes its container once the stream has
// ended; the reader gone by then, qz ends at that write by SIGPIPE, quietly, and its scratch
// file is gone with it.
TEST_F(QzSignals, AStreamPackToAClosedPipeEndsQuietlyWithStatus141) {
  Write("text.txt", qz_test::Text(kPackSize / 4));
  QzSetting setting;
  setting.errorToFile = true;
  const QzRun run =
      Shell("cat text.txt | { \"$QZ\"; echo $? > status; } | head -c 100 > head; "
            "exit $(cat status)",
            setting);
  EXPECT_EQ(run.status, 141) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Read("head").substr(0, 2), "QZ");
  EXPECT_EQ(Read("head").size(), 100u);
  EXPECT_EQ(LeftOvers(), std::vector<std::string>{});
}

// `nohup qz …`: a signal that qz's parent left ignored stays ignored, and the work is done.
TEST_F(QzSignals, AnIgnoredHangUpIsLeftIgnored) {
  Write("text.txt", qz_test::Text(kPackSize / 4));
  const std::vector<std::string> arguments = {
      "/bin/sh", "-c", "trap '' HUP; exec \"$0\" pack text.txt", qz_};
  const pid_t child = fork();
  if (child == 0) {
    const int nothing = open("/dev/null", O_RDWR);
    for (int fd = 0; fd < 3; ++fd) dup2(nothing, fd);
    if (chdir(root_.c_str()) != 0) _exit(126);
    setenv("QORWIN_DRIVES", ("c=" + root_).c_str(), 1);
    setenv("XDG_DATA_HOME", root_.c_str(), 1);
    setenv("TMPDIR", root_.c_str(), 1);
    std::vector<std::string> copy = arguments;
    std::vector<char*> argv;
    for (std::string& argument : copy) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv("/bin/sh", argv.data());
    _exit(127);
  }
  ASSERT_GT(child, 0);
  ASSERT_TRUE(WaitUntilWriting(child, std::chrono::milliseconds(20)));
  ASSERT_EQ(kill(child, SIGHUP), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(ShellStatus(status), 0);
  EXPECT_TRUE(Exists("text.txt.qz"));
  EXPECT_EQ(LeftOvers(), std::vector<std::string>{});
}

}  // namespace
