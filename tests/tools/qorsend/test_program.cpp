// A stand-in for a running program of the suite, for qorsend's tests: its window of class
// QORSEND_TEST_CLASS (default "Tarvolk") answers every message with QORSEND_TEST_RESULT
// (default 0) and notes it in QORSEND_TEST_LOG; WM_SYSCOMMAND 199 is answered with 0 and ends
// the program. When QORSEND_TEST_READY_FD names a descriptor, a byte is written to it once the
// program takes messages. Its first line in the log is "pid P session S stdin I stdout O
// stderr E": its process and session ids and what its descriptors 0, 1 and 2 lead to.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/user/channel/channel_server.h"
#include "tests/platform/user/channel/poll_loop.h"

namespace {

std::string Setting(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0' ? value : fallback;
}

std::string Target(int fd) {
  char target[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
  return length > 0 ? std::string(target, static_cast<size_t>(length)) : "none";
}

void Log(const std::string& path, const std::string& line) {
  if (path.empty()) return;
  if (FILE* log = std::fopen(path.c_str(), "ab")) {
    std::fwrite(line.data(), 1, line.size(), log);
    std::fclose(log);
  }
}

}  // namespace

int main() {
  const std::string className = Setting("QORSEND_TEST_CLASS", "Tarvolk");
  const int32_t result = static_cast<int32_t>(std::stol(Setting("QORSEND_TEST_RESULT", "0")));
  const std::string logPath = Setting("QORSEND_TEST_LOG", "");
  // Where it runs: its session, and where its standard input and outputs lead.
  Log(logPath, "pid " + std::to_string(::getpid()) + " session " + std::to_string(::getsid(0)) +
                   " stdin " + Target(0) + " stdout " + Target(1) + " stderr " + Target(2) +
                   "\n");

  qorwin::channel::testing::PollLoop loop;
  bool closing = false;
  qorwin::channel::ChannelServer server(
      loop.Watcher(),
      [&](std::string_view target, uint16_t message, uint16_t wParam,
          std::string_view text) -> qorwin::channel::Reply {
        using qorwin::channel::Reply;
        using qorwin::channel::ReplyStatus;
        if (target != className) return Reply{ReplyStatus::NoSuchWindow, 0};
        Log(logPath, std::to_string(message) + " " + std::to_string(wParam) + " " +
                         std::string(target) + " " + std::string(text) + "\n");
        if (message == 0x0112 && wParam == 199) {
          closing = true;
          return Reply{ReplyStatus::Ok, 0};
        }
        return Reply{ReplyStatus::Ok, result};
      },
      [&](std::string_view target) { return target == className; });
  std::string error;
  if (!server.Start(&error)) {
    std::fprintf(stderr, "test program: %s\n", error.c_str());
    return 255;
  }
  const std::string ready = Setting("QORSEND_TEST_READY_FD", "");
  if (!ready.empty()) {
    const int fd = std::stoi(ready);
    if (::write(fd, "r", 1) != 1) return 254;
    ::close(fd);
  }
  while (!closing) loop.RunOnce(-1);
  return 0;
}
