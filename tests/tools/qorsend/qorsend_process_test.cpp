// qorsend as a user runs it: the real executable against a real program in another process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/kernel/kernel.h"
#include "platform/user/channel/channel_client.h"

namespace qorsend {
namespace {

namespace channel = qorwin::channel;

// The -1 stands until WaitForExit has given the real status.
struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// A file that cannot be opened reads as an empty string. Messages() and LoggedPids() rely on this
// when no program has written a log yet.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Blocks until the child ends. Death by a signal is moved above 1000, out of the range of exit
// statuses: SIGKILL, signal 9, gives 1009. -1 means that there was no such child to wait for.
int WaitForExit(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

// Each test has its own directory, channel directory and program log; the stand-in program
// answers with QORSEND_TEST_RESULT.
class QorsendTest : public testing::Test {
 protected:
  // The variables are set in the test's own process, since both its children and its own
  // SendToWindow calls must find the same channel directory. The directory "run" is only named
  // here, not made; tests that need it beforehand create it themselves.
  void SetUp() override {
    // A writable array, because mkdtemp puts the chosen name in place of the X's.
    char pattern[] = "/tmp/qsp-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    directory_ = pattern;
    ::setenv("QORWIN_RUNTIME_DIR", (directory_ + "/run").c_str(), 1);
    ::setenv("QORSEND_TEST_LOG", LogPath().c_str(), 1);
    ::setenv("QORSEND_TEST_RESULT", "0", 1);
    ::unsetenv("QORWIN_TARVOLK");
  }

  // The order matters: the closing message needs QORWIN_RUNTIME_DIR, and the pids are read from a
  // log inside the directory, so the variables and the directory go last.
  void TearDown() override {
    // A program still running is asked to close, and made to if it will not.
    int32_t result = 0;
    // 0x0112 with 199 is the message that "qorsend close" sends, noted in the log as "274 199".
    const channel::ChannelStatus closed =
        channel::SendToWindow("Tarvolk", 0x0112, 199, "", &result, 10000);
    // Only a program forked by StartProgram is a child of the test and can be waited for. One that
    // qorsend launched is known by its pid in the log alone.
    if (program_ > 0) {
      if (closed != channel::ChannelStatus::Ok) ::kill(program_, SIGKILL);
      WaitForExit(program_);
    } else if (closed == channel::ChannelStatus::ChannelFailure) {
      for (pid_t pid : LoggedPids()) ::kill(pid, SIGKILL);
    }
    ::unsetenv("QORWIN_RUNTIME_DIR");
    ::unsetenv("QORSEND_TEST_LOG");
    ::unsetenv("QORSEND_TEST_RESULT");
    ::unsetenv("QORWIN_TARVOLK");
    std::filesystem::remove_all(directory_);
  }

  std::string LogPath() const { return directory_ + "/program.log"; }

  // The messages the program noted, one line each, without its start lines.
  std::vector<std::string> Messages() const {
    std::vector<std::string> lines;
    std::istringstream log(ReadFile(LogPath()));
    for (std::string line; std::getline(log, line);) {
      // Message lines begin with the message number, so the "pid " prefix is enough to tell the
      // start lines apart.
      if (!line.starts_with("pid ")) lines.push_back(line);
    }
    return lines;
  }

  std::vector<pid_t> LoggedPids() const {
    std::vector<pid_t> pids;
    std::istringstream log(ReadFile(LogPath()));
    for (std::string line; std::getline(log, line);) {
      // stol stops at the first character that is no digit: "pid 4711 session 4711" gives 4711.
      if (line.starts_with("pid ")) pids.push_back(static_cast<pid_t>(std::stol(line.substr(4))));
    }
    return pids;
  }

  // Starts the stand-in program and waits until it takes messages.
  void StartProgram(const char* result) {
    ::setenv("QORSEND_TEST_RESULT", result, 1);
    int ready[2];
    // Both ends close on exec by default; the child lifts that for the write end alone, whose
    // number it passes on in QORSEND_TEST_READY_FD.
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
    ::setenv("QORSEND_TEST_READY_FD", std::to_string(ready[1]).c_str(), 1);
    // The program gets its environment at this moment. Its result, and its class where a test
    // changes it, must be set before, and later setenv calls do not reach it.
    program_ = ::fork();
    if (program_ == 0) {
      ::fcntl(ready[1], F_SETFD, 0);
      ::execl(QORSEND_TEST_PROGRAM_PATH, QORSEND_TEST_PROGRAM_PATH, nullptr);
      ::_exit(127);
    }
    ::unsetenv("QORSEND_TEST_READY_FD");
    ::close(ready[1]);
    char byte = 0;
    // The parent's copy of the write end is closed by now, so a program that dies early makes read
    // return 0 at once instead of leaving the test hanging.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the test program did not start";
    ::close(ready[0]);
  }

  // Runs qorsend with `arguments` in the test's directory. Its outputs go to files, since a
  // tarvolk it starts keeps them open.
  Outcome Run(const std::vector<std::string>& arguments) {
    const std::string out = directory_ + "/out";
    const std::string err = directory_ + "/err";
    // The child leaves with 126 when it cannot enter the directory and 127 when qorsend cannot be
    // executed. No test expects either, so both show up as failures.
    const pid_t pid = ::fork();
    if (pid == 0) {
      // Relative names such as "a.txt" thereby mean files below directory_, which is what the
      // expected DOS paths are built from.
      if (::chdir(directory_.c_str()) != 0) ::_exit(126);
      const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(outFd, 1);
      ::dup2(errFd, 2);
      // execv wants pointers that are not const and a null pointer at the end; the strings belong
      // to `arguments`, which outlives the call.
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(QORSEND_PATH));
      for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      ::execv(QORSEND_PATH, argv.data());
      ::_exit(127);
    }
    Outcome outcome;
    // Waits for qorsend only. A tarvolk it started may still be running when the outputs are read.
    outcome.exitCode = WaitForExit(pid);
    outcome.out = ReadFile(out);
    outcome.err = ReadFile(err);
    return outcome;
  }

  // Uses the platform's own conversion, so the tests need not spell out a drive letter.
  std::string Dos(const std::string& hostPath) {
    std::string dos;
    EXPECT_TRUE(qorwin::HostPathToDos(hostPath, &dos)) << hostPath;
    return dos;
  }

  std::string directory_;
  // Positive only while a child is still to be reaped; a test that waits for the program itself
  // sets it back to -1.
  pid_t program_ = -1;
};

// `result` serves twice: as the answer the program is told to give and as the text qorsend must
// print.
struct ResultCase {
  const char* name;
  const char* result;
  int exitCode;
};

// The sign decides: zero and positive answers exit with 0, negative ones with 1. The extreme rows
// are the ends of a 32-bit signed integer.
const ResultCase kResultCases[] = {
    {"Zero", "0", 0},
    {"SizeWritten", "65520", 0},
    {"Largest", "2147483647", 0},
    {"Failure", "-1", 1},
    {"OtherNegative", "-2147483648", 1},
};

// QorsendTest already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second testing::Test.
class ResultOfTheCommand : public QorsendTest, public testing::WithParamInterface<ResultCase> {};

TEST_P(ResultOfTheCommand, IsPrintedAndDecidesTheExitStatus) {
  StartProgram(GetParam().result);
  const Outcome outcome = Run({"compress", "a.txt", "a.qz"});
  EXPECT_EQ(outcome.exitCode, GetParam().exitCode) << outcome.err;
  EXPECT_EQ(outcome.out, std::string(GetParam().result) + "\n");
  EXPECT_EQ(outcome.err, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, ResultOfTheCommand, testing::ValuesIn(kResultCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QorsendTest, CompressAndRestoreSendTheirCommandsWithDosPaths) {
  StartProgram("0");
  // No directory "sub" is made, yet the program must receive the path of a.qz directly below
  // directory_.
  EXPECT_EQ(Run({"compress", "my file.txt", "sub/../a.qz"}).exitCode, 0);
  EXPECT_EQ(Run({"restore", directory_ + "/a.qz", "a,1.txt"}).exitCode, 0);
  // 273 is 0x0111. A name with a blank or a comma arrives in double quotes, a plain one without.
  const std::vector<std::string> expected = {
      "273 2001 Tarvolk \"" + Dos(directory_ + "/my file.txt") + "\" " + Dos(directory_ + "/a.qz"),
      "273 2002 Tarvolk " + Dos(directory_ + "/a.qz") + " \"" + Dos(directory_ + "/a,1.txt") +
          "\"",
  };
  EXPECT_EQ(Messages(), expected);
}

TEST_F(QorsendTest, CloseEndsTheProgram) {
  // The 5 must not appear below: closing is answered with 0, whatever result is set for other
  // messages.
  StartProgram("5");
  const Outcome outcome = Run({"close"});
  EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "0\n");
  // Waiting here proves that the program ended by itself with status 0, without TearDown's help.
  EXPECT_EQ(WaitForExit(program_), 0);
  program_ = -1;
  // The blank at the end is the separator before an empty text.
  EXPECT_EQ(Messages(), std::vector<std::string>{"274 199 Tarvolk "});
}

TEST_F(QorsendTest, SendCarriesAnyMessageAndItsTextInShiftJis) {
  ::setenv("QORSEND_TEST_CLASS", "Other", 1);
  StartProgram("17");
  ::unsetenv("QORSEND_TEST_CLASS");
  const Outcome outcome = Run({"send", "--class", "Other", "--msg", "0x0400", "--wparam", "65535",
                               "--text", "\xE6\x97\xA5\xE6\x9C\xAC A"});  // two kanji in UTF-8
  EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "17\n");
  // 0x0400 is logged as 1024, and the six UTF-8 bytes of the two kanji have become four in Shift
  // JIS.
  EXPECT_EQ(Messages(), std::vector<std::string>{"1024 65535 Other \x93\xFA\x96\x7B A"});

  // Tarvolk itself is not running.
  EXPECT_EQ(Run({"close"}).exitCode, 2);
  int32_t result = 0;
  // TearDown addresses only the class Tarvolk, so the program running as Other is asked to close
  // here.
  channel::SendToWindow("Other", 0x0112, 199, "", &result, 10000);
}

TEST_F(QorsendTest, NoProgramAnsweringGivesTwo) {
  const Outcome outcome = Run({"compress", "a.txt", "a.qz"});
  EXPECT_EQ(outcome.exitCode, 2);
  EXPECT_EQ(outcome.out, "");
  EXPECT_NE(outcome.err.find("no running program has a window of class Tarvolk"),
            std::string::npos) << outcome.err;
}

TEST_F(QorsendTest, UnsafeChannelDirectoryGivesTwo) {
  ASSERT_EQ(::mkdir((directory_ + "/run").c_str(), 0700), 0);
  // A separate chmod, because mkdir's mode is reduced by the umask: 0777 under 022 would end as
  // 0755.
  ASSERT_EQ(::chmod((directory_ + "/run").c_str(), 0777), 0);
  const Outcome outcome = Run({"close"});
  EXPECT_EQ(outcome.exitCode, 2);
  EXPECT_NE(outcome.err.find("mode 0777"), std::string::npos) << outcome.err;
}

// Carries no expected text, since all rows share the same checks. The struct of the same name in
// arguments_test.cpp does not clash, as both are in unnamed namespaces.
struct UsageCase {
  const char* name;
  std::vector<std::string> arguments;
};

// The first rows fail on the form of the command line, the later ones on what the names, the class
// or the text contain. The long text comes to 4082 bytes.
const UsageCase kUsageCases[] = {
    {"NoArguments", {}},
    {"UnknownCommand", {"pack", "a", "b"}},
    {"MissingDestination", {"compress", "a.txt"}},
    {"MessageOutOfRange", {"send", "--class", "Tarvolk", "--msg", "70000", "--wparam", "1"}},
    {"WParamNotANumber", {"send", "--class", "Tarvolk", "--msg", "1", "--wparam", "two"}},
    {"UnknownOption", {"--quiet", "close"}},
    {"NameWithDoubleQuote", {"compress", "a\"b.txt", "a.qz"}},
    {"EmptyName", {"compress", "", "a.qz"}},
    {"NameTooLongForTheProgram", {"compress", std::string(150, 'n'), "a.qz"}},
    {"TextTooLong", {"send", "--class", "Tarvolk", "--msg", "1", "--wparam", "1", "--text",
                     std::string(4096 - 8 - 7 + 1, 't')}},
    {"ClassNameTooLong", {"send", "--class", std::string(256, 'C'), "--msg", "1", "--wparam", "1"}},
    {"TextWithoutShiftJisForm", {"send", "--class", "Tarvolk", "--msg", "1", "--wparam", "1",
                                 "--text", "\xF0\x9F\x98\x80"}},  // an emoji
};

class UsageError : public QorsendTest, public testing::WithParamInterface<UsageCase> {};

TEST_P(UsageError, ExitsWith64AndSendsNothing) {
  // A program is listening although nothing should be sent; without it, the empty log checked at
  // the end would prove nothing.
  StartProgram("0");
  const Outcome outcome = Run(GetParam().arguments);
  EXPECT_EQ(outcome.exitCode, 64);
  EXPECT_EQ(outcome.out, "");
  EXPECT_TRUE(outcome.err.starts_with("qorsend: ")) << outcome.err;
  EXPECT_NE(outcome.err.find("--help"), std::string::npos) << outcome.err;
  EXPECT_TRUE(Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, UsageError, testing::ValuesIn(kUsageCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct NameLengthCase {
  const char* name;
  size_t dosLength;  // of the whole DOS path of the name
  bool sent;
};

// The program opens files by DOS paths of at most 127 bytes; its command names go to 145.
const NameLengthCase kNameLengthCases[] = {
    {"LongestThatOpens", 127, true},
    {"OneByteTooLong", 128, false},
    {"LongestCommandName", 145, false},
};

class NameLength : public QorsendTest, public testing::WithParamInterface<NameLengthCase> {};

// The temporary directory's path has its own length, so the name is filled up to reach the wanted
// total. With a prefix of 20 bytes, 107 letters make 127.
TEST_P(NameLength, OnlyNamesTheProgramCanOpenAreSent) {
  StartProgram("0");
  const std::string prefix = Dos(directory_) + "\\";
  // Guards the subtraction below, which is unsigned and would wrap to a huge length.
  ASSERT_LT(prefix.size(), GetParam().dosLength);
  const std::string name(GetParam().dosLength - prefix.size(), 'n');
  ASSERT_EQ(Dos(directory_ + "/" + name).size(), GetParam().dosLength);

  const Outcome outcome = Run({"compress", name, "a.qz"});
  if (GetParam().sent) {
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(Messages().size(), 1u);
  } else {
    EXPECT_EQ(outcome.exitCode, 64);
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find(std::to_string(GetParam().dosLength) + " bytes long as a DOS path"),
              std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("at most 127"), std::string::npos) << outcome.err;
    EXPECT_TRUE(Messages().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, NameLength, testing::ValuesIn(kNameLengthCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QorsendTest, ControlCharactersInARefusedNameAreEscaped) {
  StartProgram("0");
  // The 200 letters get the name refused, so that the error has to quote it, escape character
  // included.
  const Outcome outcome = Run({"compress", "\x1b[2J" + std::string(200, 'n'), "a.qz"});
  EXPECT_EQ(outcome.exitCode, 64);
  EXPECT_NE(outcome.err.find("\\x1B[2J"), std::string::npos) << outcome.err;
  // The raw byte must not reach the terminal, where it would start a control sequence.
  EXPECT_EQ(outcome.err.find('\x1b'), std::string::npos);
}

TEST_F(QorsendTest, HelpIsPrintedAndSucceeds) {
  const Outcome outcome = Run({"--help"});
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_TRUE(outcome.out.starts_with("Usage: qorsend")) << outcome.out;
}

// The project's one version, as qz and tarvolk print it.
TEST_F(QorsendTest, VersionIsTheProjectsAndSucceeds) {
  const Outcome outcome = Run({"--version"});
  EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
  // Only the start is compared; what follows the opening parenthesis is left free.
  EXPECT_TRUE(outcome.out.starts_with(std::string("qorsend ") + TARVOLK_TEST_VERSION + " ("))
      << outcome.out;
}

TEST_F(QorsendTest, StartLaunchesTarvolkWhenNoneAnswers) {
  ::setenv("QORWIN_TARVOLK", QORSEND_TEST_PROGRAM_PATH, 1);
  ::setenv("QORSEND_TEST_RESULT", "33", 1);
  // The launched program inherits its settings through qorsend, so the 33 set above comes back as
  // the answer.
  const Outcome outcome = Run({"--start", "compress", "a.txt", "a.qz"});
  EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "33\n");
  // Each start of the program writes one "pid" line, so the number of pids is the number of
  // starts.
  EXPECT_EQ(LoggedPids().size(), 1u);

  // Running now, it is not started again.
  EXPECT_EQ(Run({"--start", "close"}).exitCode, 0);
  EXPECT_EQ(LoggedPids().size(), 1u);
  // The compress and the close, both taken by the same process.
  EXPECT_EQ(Messages().size(), 2u);
}

TEST_F(QorsendTest, StartedTarvolkRunsDetachedFromTheCallersTerminalAndOutputs) {
  ::setenv("QORWIN_TARVOLK", QORSEND_TEST_PROGRAM_PATH, 1);
  // The channel directory a program that ran before has made.
  ASSERT_EQ(::mkdir((directory_ + "/run").c_str(), 0700), 0);
  EXPECT_EQ(Run({"--start", "close"}).exitCode, 0);
  std::istringstream log(ReadFile(LogPath()));
  std::string first;
  std::getline(log, first);
  const pid_t pid = LoggedPids().at(0);
  const std::string logFile = directory_ + "/run/tarvolk.log";
  // A session number equal to the pid shows that the program leads a session of its own, away from
  // the caller's terminal.
  EXPECT_EQ(first, "pid " + std::to_string(pid) + " session " + std::to_string(pid) +
                       " stdin /dev/null stdout " + logFile + " stderr " + logFile);
}

TEST_F(QorsendTest, WithoutAChannelDirectoryYetTheStartedProgramWritesNowhere) {
  ::setenv("QORWIN_TARVOLK", QORSEND_TEST_PROGRAM_PATH, 1);
  // qorsend makes no channel directory to put the log in; the program makes its own.
  EXPECT_EQ(Run({"--start", "close"}).exitCode, 0);
  std::istringstream log(ReadFile(LogPath()));
  std::string first;
  std::getline(log, first);
  const pid_t pid = LoggedPids().at(0);
  // The same line as in the test before, but with /dev/null for both outputs, as there was no
  // directory to hold tarvolk.log.
  EXPECT_EQ(first, "pid " + std::to_string(pid) + " session " + std::to_string(pid) +
                       " stdin /dev/null stdout /dev/null stderr /dev/null");
}

struct StartFailureCase {
  const char* name;
  const char* program;
  const char* message;
};

// /bin/false starts properly and exits with 1, so its row checks that qorsend notices the early
// end and reports the status.
const StartFailureCase kStartFailureCases[] = {
    {"Missing", "/nonexistent/tarvolk", "cannot start /nonexistent/tarvolk"},
    {"EndsAtOnce", "/bin/false", "/bin/false ended with exit status 1 before its window answered"},
};

class StartFailure : public QorsendTest, public testing::WithParamInterface<StartFailureCase> {};

TEST_P(StartFailure, GivesTwoAndSaysWhy) {
  ::setenv("QORWIN_TARVOLK", GetParam().program, 1);
  const Outcome outcome = Run({"--start", "close"});
  EXPECT_EQ(outcome.exitCode, 2);
  EXPECT_NE(outcome.err.find(GetParam().message), std::string::npos) << outcome.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, StartFailure, testing::ValuesIn(kStartFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QorsendTest, StartLeavesARunningTarvolkAlone) {
  // The path set next does not exist, so any attempt to start it would fail. Getting 8 shows that
  // the running program answered.
  StartProgram("8");
  ::setenv("QORWIN_TARVOLK", "/nonexistent/tarvolk", 1);
  const Outcome outcome = Run({"--start", "restore", "a.qz", "a.txt"});
  EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "8\n");
}

}  // namespace
}  // namespace qorsend
