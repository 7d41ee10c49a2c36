// The program as a Linux program: its help and version, a start refused for an unusable channel
// directory, the signals that end it, a start in the background whose caller gets its answer,
// and names that would steer a terminal.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/system/program_processes.h"

namespace tarvolk::system_test {
namespace {

namespace fs = std::filesystem;

// Google Test builds a new fixture for every test, so each test gets a World with its own
// directories. A RunningProgram declared in a test body is destroyed before `world_`, so the
// program is gone by the time its directories are removed.
class ProgramLifecycle : public testing::Test {
 protected:
  World world_;
};

// Checks the condition before looking at the clock, so even a timeout of 0 gives it one chance.
// The deadline is compared between checks and does not interrupt them, so a slow condition can
// overrun it.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

struct InformationCase {
  const char* name;
  const char* option;
  std::string start;  // what standard output begins with
};

const InformationCase kInformationCases[] = {
    {"Help", "--help", "Usage: tarvolk\n"},
    {"ShortHelp", "-h", "Usage: tarvolk\n"},
    // The project's version, as qz and qorsend print it, and the About box's.
    {"Version", "--version",
     std::string("tarvolk ") + TARVOLK_TEST_VERSION +
         " (Tarvolk for Linux)\nTarvolk version 2.01\n"},
};

// Joins the World fixture to the table of cases, so TEST_P bodies reach both `world_` and
// GetParam().
class InformationOption : public ProgramLifecycle,
                          public testing::WithParamInterface<InformationCase> {};

TEST_P(InformationOption, IsPrintedBeforeAnythingStarts) {
  // A channel directory that could not be made: a program that started would end with 255.
  const std::vector<std::string> environment =
      world_.Environment({{"QORWIN_RUNTIME_DIR", (world_.root() / "none" / "run").string()}});
  // The call is qualified because testing::Test has a member named Run, which unqualified lookup
  // would find first inside a test body.
  const ToolResult run = system_test::Run(BuiltExecutable("shell/tarvolk"), {GetParam().option}, environment,
                             20000);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_TRUE(run.out.starts_with(GetParam().start)) << run.out;
  EXPECT_EQ(run.err, "");
  // Not even the missing parent was created, so the option was answered without preparing the
  // channel directory.
  EXPECT_FALSE(fs::exists(world_.root() / "none"));
}

INSTANTIATE_TEST_SUITE_P(Cases, InformationOption, testing::ValuesIn(kInformationCases),
                         [](const auto& info) { return std::string(info.param.name); });

// "--helpful" begins with "--help", so a program that compared only the prefix would print its
// help here instead of starting.
TEST_F(ProgramLifecycle, AnyOtherCommandLineStartsTheProgram) {
  const std::vector<std::string> environment = world_.Environment();
  const pid_t pid = Spawn(BuiltExecutable("shell/tarvolk"), {"--helpful", "x"}, environment,
                          {}, {});
  // The socket in the channel directory is the sign that the program is up. The close request
  // below needs it to be there.
  ASSERT_TRUE(WaitUntil([&] { return world_.Sockets().size() == 1; }, 20000));
  // The close request ends the program, and WaitFor then collects the exit status and reaps the
  // child.
  EXPECT_EQ(system_test::Run(BuiltExecutable("tools/qorsend/qorsend"), {"close"}, environment).exitStatus, 0);
  EXPECT_EQ(WaitFor(pid, 20000), 0);
}

struct RuntimeDirectoryCase {
  const char* name;
  // Makes the unusable directory under `root`; gives its path as the setting names it.
  fs::path (*make)(const fs::path& root);
  const char* fault;
  bool needsRoot;
  // The directory as the message names it, when not as the setting spells it.
  const char* shown = nullptr;
};

// A private directory "target" under `root` and a link "link" to it.
void MakeLinkToAPrivateDirectory(const fs::path& root) {
  const fs::path target = root / "target";
  fs::create_directory(target);
  chmod(target.c_str(), 0700);
  fs::create_directory_symlink(target, root / "link");
}

const RuntimeDirectoryCase kRuntimeDirectoryCases[] = {
    {"MissingParent", [](const fs::path& root) { return root / "none" / "run"; },
     "No such file or directory", false},
    {"OpenToOthers",
     [](const fs::path& root) {
       const fs::path path = root / "open";
       fs::create_directory(path);
       chmod(path.c_str(), 0755);
       return path;
     },
     "(mode 0755)", false},
    {"AnotherUsersDirectory",
     [](const fs::path& root) {
       const fs::path path = root / "foreign";
       fs::create_directory(path);
       chmod(path.c_str(), 0700);
       if (chown(path.c_str(), 65534, 65534) != 0) ADD_FAILURE() << "chown";
       return path;
     },
     "belongs to uid 65534", true},
    {"SymbolicLink",
     [](const fs::path& root) {
       const fs::path target = root / "target";
       fs::create_directory(target);
       chmod(target.c_str(), 0700);
       fs::create_directory_symlink(target, root / "link");
       return root / "link";
     },
     "is a symbolic link", false},
    // Spelt so that the system would follow the link to its target.
    {"SymbolicLinkWithATrailingSlash",
     [](const fs::path& root) {
       MakeLinkToAPrivateDirectory(root);
       return fs::path(root.string() + "/link/");
     },
     "is a symbolic link", false, "/link"},
    {"SymbolicLinkWithADotAfterIt",
     [](const fs::path& root) {
       MakeLinkToAPrivateDirectory(root);
       return fs::path(root.string() + "/link/./");
     },
     "is a symbolic link", false, "/link"},
    {"DotsAndSlashesAroundTheLink",
     [](const fs::path& root) {
       MakeLinkToAPrivateDirectory(root);
       return fs::path(root.string() + "/.//link//.");
     },
     "is a symbolic link", false, "/link"},
    {"ParentComponent",
     [](const fs::path& root) {
       MakeLinkToAPrivateDirectory(root);
       return fs::path(root.string() + "/link/../target");
     },
     "component; name it without one", false},
    {"PlainFile",
     [](const fs::path& root) {
       WriteFile(root / "file", "not a directory");
       return root / "file";
     },
     "is not a directory", false},
};

class UnusableRuntimeDirectory : public ProgramLifecycle,
                                 public testing::WithParamInterface<RuntimeDirectoryCase> {};

TEST_P(UnusableRuntimeDirectory, EndsTheStartAtOnceWithAClearMessage) {
  if (GetParam().needsRoot && geteuid() != 0) GTEST_SKIP() << "needs root to give a directory away";
  const fs::path directory = GetParam().make(world_.root());
  RunningProgram program(world_, {{"QORWIN_RUNTIME_DIR", directory.string()}});
  EXPECT_EQ(program.WaitForExit(20000), 255);
  const std::string errors = program.ErrorOutput();
  EXPECT_NE(errors.find("tarvolk: not started: "), std::string::npos) << errors;
  const std::string shown = GetParam().shown != nullptr
                                ? world_.root().string() + GetParam().shown
                                : directory.string();
  // Named whole, not as the start of a longer path.
  EXPECT_TRUE(errors.find(shown + " ") != std::string::npos ||
              errors.find(shown + ":") != std::string::npos) << errors;
  EXPECT_NE(errors.find(GetParam().fault), std::string::npos) << errors;
  EXPECT_EQ(errors.find("waiting for a message"), std::string::npos) << errors;
  // Nothing of the program's in it, nor, through a link, in its target.
  for (const fs::path& place : {directory, world_.root() / "target"}) {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(place, ignored)) {
      EXPECT_NE(entry.path().extension(), ".sock") << entry.path();
      EXPECT_NE(entry.path().filename(), "lock") << entry.path();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, UnusableRuntimeDirectory,
                         testing::ValuesIn(kRuntimeDirectoryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramLifecycle, AStartThatFailsLeavesNoDirectoryOrLockBehind) {
  // The directory's name leaves no room for a socket's name in a socket address.
  const fs::path directory = world_.root() / std::string(110, 'd');
  RunningProgram program(world_, {{"QORWIN_RUNTIME_DIR", directory.string()}});
  EXPECT_EQ(program.WaitForExit(20000), 255);
  const std::string errors = program.ErrorOutput();
  EXPECT_NE(errors.find("longer than a socket address allows"), std::string::npos) << errors;
  EXPECT_FALSE(fs::exists(directory));
}

// Whether the process `pid` has ended, without collecting it.
bool Ended(pid_t pid) {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == pid;
}

// Two starts at the same moment both find no window of the class yet: one of them stays, the
// other says that the program runs already and ends, as a start after it would.
TEST_F(ProgramLifecycle, TwoStartsAtTheSameMomentLeaveOneProgram) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::unique_ptr<RunningProgram>> programs;
    programs.push_back(std::make_unique<RunningProgram>(world_));
    programs.push_back(std::make_unique<RunningProgram>(world_));
    size_t left = programs.size();
    ASSERT_TRUE(WaitUntil([&] {
      for (size_t i = 0; i < programs.size(); ++i) {
        if (Ended(programs[i]->pid())) left = i;
      }
      return left < programs.size();
    }, 20000)) << "both programs still run";
    RunningProgram& gone = *programs[left];
    RunningProgram& staying = *programs[1 - left];
    EXPECT_EQ(gone.WaitForExit(), 0);
    EXPECT_NE(gone.ErrorOutput().find("already running"), std::string::npos) << gone.ErrorOutput();
    ASSERT_TRUE(staying.WaitUntilAnswering());
    EXPECT_EQ(world_.Sockets().size(), 1u);
    EXPECT_EQ(staying.Send({"close"}).exitStatus, 0);
    EXPECT_EQ(staying.WaitForExit(), 0);
  }
}

// A program that is ending holds its class's lock a moment longer than its window lives; a
// start in that moment waits for the lock and stays, instead of leaving no program at all.
TEST_F(ProgramLifecycle, AStartWhileTheLastProgramEndsStaysOnceTheLockIsFree) {
  const fs::path lockPath = world_.runtimeDirectory() / "Tarvolk.instance";
  const int held = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  RunningProgram program(world_);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  close(held);
  ASSERT_TRUE(program.WaitUntilAnswering()) << program.ErrorOutput();
  EXPECT_EQ(program.ErrorOutput().find("already running"), std::string::npos)
      << program.ErrorOutput();
  EXPECT_EQ(program.Send({"close"}).exitStatus, 0);
  EXPECT_EQ(program.WaitForExit(), 0);
}

TEST_F(ProgramLifecycle, ASenderNeverMakesTheDirectory) {
  const fs::path directory = world_.root() / "none";
  const std::vector<std::string> environment =
      world_.Environment({{"QORWIN_RUNTIME_DIR", directory.string()}});
  const ToolResult sent =
      system_test::Run(BuiltExecutable("tools/qorsend/qorsend"), {"close"}, environment);
  EXPECT_EQ(sent.exitStatus, 2);
  EXPECT_NE(sent.err.find("no running program"), std::string::npos) << sent.err;
  EXPECT_FALSE(fs::exists(directory));
}

struct SignalCase {
  const char* name;
  int number;
};

const SignalCase kSignalCases[] = {
    {"Terminate", SIGTERM},
    {"Interrupt", SIGINT},
    {"HangUp", SIGHUP},
};

class EndingSignal : public ProgramLifecycle, public testing::WithParamInterface<SignalCase> {};

// WaitFor reports a process killed by a signal as 128 plus its number, so SIGTERM (15) would give
// 143. An exit status of 0 therefore shows that the program caught the signal and ended by itself.
TEST_P(EndingSignal, ClosesTheIdleProgramAsACloseRequestDoes) {
  RunningProgram program(world_);
  // The signal is sent after the program has answered, since one sent during the start could meet
  // the default action and simply kill it.
  ASSERT_TRUE(program.WaitUntilAnswering()) << program.ErrorOutput();
  ASSERT_EQ(kill(program.pid(), GetParam().number), 0);
  EXPECT_EQ(program.WaitForExit(), 0) << program.ErrorOutput();
  EXPECT_TRUE(world_.Sockets().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, EndingSignal, testing::ValuesIn(kSignalCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramLifecycle, TerminateDuringALongRestoreLetsItEndItsOwnWay) {
  const fs::path source = world_.driveC() / "big.dat";
  const fs::path container = world_.driveC() / "big.qz";
  const fs::path copy = world_.driveC() / "big.out";
  const std::string data = MixedData(6 << 20, 11);
  WriteFile(source, data);

  RunningProgram program(world_);
  ASSERT_TRUE(program.WaitUntilAnswering()) << program.ErrorOutput();
  ASSERT_EQ(program.Send({"compress", source.string(), container.string()}).exitStatus, 0);

  const pid_t restore = program.SendAsync({"restore", container.string(), copy.string()}, "restore");
  // Bytes in the copy show that the restore has begun writing, so the signal arrives during the
  // work and not before it.
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(copy) && fs::file_size(copy) > 0; }, 60000));
  ASSERT_EQ(kill(program.pid(), SIGTERM), 0);

  const ToolResult restored = program.CollectAsync(restore, "restore");
  // The restore may still finish after the signal or may be broken off, depending on timing. Both
  // ends are accepted, but a reported success must come with the whole copy: 6 << 20 is 6291456
  // bytes.
  if (restored.exitStatus == 0) {
    EXPECT_EQ(std::stol(restored.out), static_cast<long>(data.size()));
    EXPECT_EQ(ReadFile(copy), data);
  } else {
    // The restore ended with its own message.
    EXPECT_EQ(restored.exitStatus, 1) << restored.err;
    // The message is looked for in the program's own error output, not in that of qorsend. The
    // text is the Japanese word for "file".
    EXPECT_NE(program.ErrorOutput().find("ファイル"), std::string::npos) << program.ErrorOutput();
  }
  EXPECT_EQ(program.WaitForExit(), 0) << program.ErrorOutput();
  EXPECT_TRUE(world_.Sockets().empty());
}

// Runs `executable` with its standard output on a pipe, as `$(...)` does, and reads the pipe to
// its end: gives what was read, or nothing when the pipe was still open after `timeoutMs`.
std::optional<std::string> OutputThroughPipe(const fs::path& executable,
                                             const std::vector<std::string>& arguments,
                                             const std::vector<std::string>& environment,
                                             int timeoutMs, int* exitStatus) {
  int pipeEnds[2];
  // Close-on-exec keeps the two original descriptors out of the child. The duplicates made on 1
  // and 2 do not carry the flag, so they are the child's hold on the pipe.
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
  const pid_t pid = SpawnWithActions(executable, arguments, environment, actions);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end has to go before reading starts, or the pipe would never come to its
  // end.
  close(pipeEnds[1]);
  if (pid < 0) {
    close(pipeEnds[0]);
    return std::nullopt;
  }
  std::string output;
  bool ended = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!ended && std::chrono::steady_clock::now() < deadline) {
    pollfd watched{pipeEnds[0], POLLIN, 0};
    // Waits in slices of 100 ms so that the deadline is looked at again even when nothing is
    // written.
    if (poll(&watched, 1, 100) <= 0) continue;
    char chunk[512];
    const ssize_t got = read(pipeEnds[0], chunk, sizeof chunk);
    if (got > 0) {
      output.append(chunk, static_cast<size_t>(got));
    } else {
      // A read of 0 comes when the last write end is closed, including those inherited by
      // processes the child started. A background program that kept its caller's output would hold
      // the pipe open here.
      ended = true;
    }
  }
  // The child is collected on both paths. After a timeout the wait of 0 ms kills it almost at once
  // if it is still running.
  close(pipeEnds[0]);
  *exitStatus = WaitFor(pid, ended ? 20000 : 0);
  if (!ended) return std::nullopt;
  return output;
}

TEST_F(ProgramLifecycle, StartedInTheBackgroundItLeavesTheCallersOutputAlone) {
  const fs::path source = world_.driveC() / "a.txt";
  const fs::path container = world_.driveC() / "a.qz";
  WriteFile(source, MixedData(40000, 5));
  const std::vector<std::string> environment = world_.Environment(
      {{"QORWIN_TARVOLK", BuiltExecutable("shell/tarvolk").string()}});

  int status = -1;
  const std::optional<std::string> output =
      OutputThroughPipe(BuiltExecutable("tools/qorsend/qorsend"),
                        {"--start", "compress", source.string(), container.string()}, environment,
                        60000, &status);
  // The pipe must reach its end while the started program still runs, as command substitution in a
  // shell would otherwise hang.
  ASSERT_TRUE(output.has_value()) << "the caller's pipe stayed open";
  EXPECT_EQ(status, 0) << *output;
  // Standard error shares the pipe, so an exact match also shows that neither qorsend nor the
  // started program wrote anything else to it.
  EXPECT_EQ(*output, std::to_string(fs::file_size(container)) + "\n");
  EXPECT_TRUE(fs::exists(world_.runtimeDirectory() / "tarvolk.log"));

  // It runs on, detached, until it is closed.
  ASSERT_EQ(world_.Sockets().size(), 1u);
  EXPECT_EQ(system_test::Run(BuiltExecutable("tools/qorsend/qorsend"), {"close"}, environment).exitStatus, 0);
  // The program was started by qorsend and is not a child of this test, so waitpid cannot follow
  // it. Its end is seen by its socket going away.
  EXPECT_TRUE(WaitUntil([&] { return world_.Sockets().empty(); }, 20000));
}

TEST_F(ProgramLifecycle, StartedItHoldsNoneOfTheCallersOtherDescriptors) {
  const fs::path source = world_.driveC() / "a.txt";
  const fs::path container = world_.driveC() / "a.qz";
  WriteFile(source, MixedData(40000, 5));
  const std::vector<std::string> environment = world_.Environment(
      {{"QORWIN_TARVOLK", BuiltExecutable("shell/tarvolk").string()}});
  // The caller holds another descriptor on the same pipe, without close-on-exec, as a make
  // jobserver's pipe or `exec 9>&1` is held: `$(...)` returns only when every copy is closed.
  const std::string script = "exec 9>&1; exec \"" +
                             BuiltExecutable("tools/qorsend/qorsend").string() +
                             "\" --start compress \"" + source.string() + "\" \"" +
                             container.string() + "\"";

  int status = -1;
  const std::optional<std::string> output =
      OutputThroughPipe("/bin/bash", {"-c", script}, environment, 2000, &status);
  ASSERT_TRUE(output.has_value()) << "the caller's pipe stayed open";
  EXPECT_EQ(status, 0) << *output;
  EXPECT_EQ(*output, std::to_string(fs::file_size(container)) + "\n");

  ASSERT_EQ(world_.Sockets().size(), 1u);
  EXPECT_EQ(system_test::Run(BuiltExecutable("tools/qorsend/qorsend"), {"close"}, environment).exitStatus, 0);
  EXPECT_TRUE(WaitUntil([&] { return world_.Sockets().empty(); }, 20000));
}

TEST_F(ProgramLifecycle, ControlCharactersInANameReachTheLogEscaped) {
  RunningProgram program(world_);
  ASSERT_TRUE(program.WaitUntilAnswering()) << program.ErrorOutput();
  // No such container: the program names it in a box, which the headless display logs.
  const fs::path missing = world_.driveC() / "\x1b[2J\x07gone.qz";
  const ToolResult sent =
      program.Send({"restore", missing.string(), (world_.driveC() / "gone.txt").string()});
  EXPECT_EQ(sent.exitStatus, 1) << sent.err;
  const std::string log = program.ErrorOutput();
  // The doubled backslashes make this look for the visible text \x1B and \x07, four characters
  // each, in place of the raw bytes ruled out below.
  EXPECT_NE(log.find("\\x1B[2J\\x07gone.qz"), std::string::npos) << log;
  EXPECT_EQ(log.find('\x1b'), std::string::npos);
  EXPECT_EQ(log.find('\x07'), std::string::npos);
  EXPECT_EQ(program.Send({"close"}).exitStatus, 0);
  EXPECT_EQ(program.WaitForExit(), 0);
}

}  // namespace
}  // namespace tarvolk::system_test
