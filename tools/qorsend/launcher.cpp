#include "tools/qorsend/launcher.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/user/channel/channel_client.h"
#include "platform/user/channel/runtime_directory.h"

namespace qorsend {
namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

// Why `pid` ended, once it has; empty while it runs.
std::string Ended(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, WNOHANG) != pid) return "";
  if (WIFEXITED(status)) return "ended with exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "was killed by signal " + std::to_string(WTERMSIG(status));
  return "ended";
}

constexpr char kLogName[] = "tarvolk.log";

// In the child before its exec: closes every descriptor above standard error but `keep`, so
// that nothing the caller holds open (a pipe that `$(...)` reads to its end, a make jobserver's)
// stays open in a program that runs on after qorsend. close_range where the system has it;
// else one by one, up to the highest descriptor the process may have.
void CloseInheritedDescriptors(int keep) {
  const unsigned first = STDERR_FILENO + 1;
  const unsigned kept = static_cast<unsigned>(keep);
  bool closed = kept < first ? ::close_range(first, ~0U, 0) == 0
                             : (kept == first || ::close_range(first, kept - 1, 0) == 0) &&
                                   ::close_range(kept + 1, ~0U, 0) == 0;
  if (closed) return;
  const long highest = ::sysconf(_SC_OPEN_MAX);
  for (long fd = first; fd < (highest > 0 ? highest : 65536); ++fd) {
    if (fd != keep) ::close(static_cast<int>(fd));
  }
}

// Where a started program writes: the log in the channel directory, appended to, or /dev/null
// when there is none yet (the program makes it; qorsend never does). Never a terminal or a pipe
// of the caller's, which it would hold open.
int OpenProgramLog() {
  std::string directory;
  std::string ignored;
  if (qorwin::channel::FindRuntimeDirectory(&directory, &ignored) ==
      qorwin::channel::RuntimeDirectoryState::kReady) {
    const std::string path = directory + "/" + kLogName;
    const int log = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC,
                           0600);
    if (log >= 0) return log;
  }
  return ::open("/dev/null", O_WRONLY | O_CLOEXEC);
}

// Runs `program` in a child process of its own session, detached from the caller's terminal
// and outputs; the child's pid, or -1 with `error`.
pid_t Launch(const std::string& program, std::string* error) {
  // The child reports a failed exec through this pipe; a successful exec closes it empty.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    *error = std::string("cannot start ") + program + ": " + std::strerror(errno);
    return -1;
  }
  const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int output = OpenProgramLog();
  const pid_t pid = ::fork();
  if (pid < 0) {
    *error = std::string("cannot start ") + program + ": " + std::strerror(errno);
    ::close(report[0]);
    ::close(report[1]);
    if (input >= 0) ::close(input);
    if (output >= 0) ::close(output);
    return -1;
  }
  if (pid == 0) {
    ::close(report[0]);
    // Its own session, so that the terminal's signals to qorsend leave it running.
    ::setsid();
    // Nothing of the caller's stays open in it: `$(qorsend --start ...)` ends with qorsend.
    if (input >= 0) ::dup2(input, STDIN_FILENO);
    if (output >= 0) {
      ::dup2(output, STDOUT_FILENO);
      ::dup2(output, STDERR_FILENO);
    }
    // The report pipe closes itself at the exec.
    CloseInheritedDescriptors(report[1]);
    char* const arguments[] = {const_cast<char*>(program.c_str()), nullptr};
    if (program.find('/') == std::string::npos) {
      ::execvp(program.c_str(), arguments);
    } else {
      ::execv(program.c_str(), arguments);
    }
    const int failure = errno;
    if (::write(report[1], &failure, sizeof failure) < 0) {
      // Nothing more can be said.
    }
    ::_exit(127);
  }
  ::close(report[1]);
  if (input >= 0) ::close(input);
  if (output >= 0) ::close(output);
  int failure = 0;
  ssize_t got;
  do {
    got = ::read(report[0], &failure, sizeof failure);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  if (got == static_cast<ssize_t>(sizeof failure)) {
    ::waitpid(pid, nullptr, 0);
    *error = "cannot start " + program + ": " + std::strerror(failure);
    return -1;
  }
  return pid;
}

}  // namespace

std::string FindTarvolk(const char* setting, const std::string& selfPath) {
  if (setting != nullptr && setting[0] != '\0') return setting;
  const size_t slash = selfPath.rfind('/');
  if (slash != std::string::npos) {
    const std::string directory = selfPath.substr(0, slash);
    for (const char* relative : {"/tarvolk", "/../../shell/tarvolk"}) {
      const std::string candidate = directory + relative;
      if (IsExecutableFile(candidate)) return candidate;
    }
  }
  return "tarvolk";
}

std::string OwnExecutable() {
  char path[4096];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "";
  return std::string(path, static_cast<size_t>(length));
}

bool StartTarvolk(const std::string& program, int waitMs, std::string* error) {
  const pid_t pid = Launch(program, error);
  if (pid < 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  std::string lastFailure;
  for (;;) {
    std::string socketPath;
    std::string failure;
    const auto status =
        qorwin::channel::FindProgramWithWindow("Tarvolk", &socketPath, 1000, &failure);
    if (status == qorwin::channel::ChannelStatus::Ok) return true;
    if (status == qorwin::channel::ChannelStatus::ChannelFailure) lastFailure = failure;
    const std::string ended = Ended(pid);
    if (!ended.empty()) {
      *error = program + " " + ended + " before its window answered";
      return false;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      *error = program + " was started, but no Tarvolk window answered within " +
               std::to_string(waitMs / 1000) + " seconds" +
               (lastFailure.empty() ? "" : " (" + lastFailure + ")");
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

}  // namespace qorsend
