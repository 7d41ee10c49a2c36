// A socket handed over by a service manager that starts the program on demand: what is taken
// and what is refused, and a server that serves the handed socket with its peer check and
// leaves its file to the manager. Each case runs in a child process, whose descriptor 3 and
// environment it may change freely.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/user/channel/channel_client.h"
#include "platform/user/channel/channel_server.h"
#include "platform/user/channel/handed_socket.h"
#include "tests/platform/user/channel/channel_test_support.h"
#include "tests/platform/user/channel/child_processes.h"

namespace qorwin::channel {
namespace {

using testing::Bytes;
using testing::PollLoop;
using testing::RequestFrame;
using testing::WaitForExit;

constexpr uint16_t kCommand = 0x0111;
constexpr uint16_t kSystemCommand = 0x0112;
constexpr uid_t kOtherUser = 65534;
constexpr int32_t kChildResult = 7;

// Runs `body` in a forked child and gives the text it returned (or how the child ended).
std::string InChild(const std::function<std::string()>& body) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    const std::string text = body();
    if (::write(pipeFds[1], text.data(), text.size()) < 0) ::_exit(2);
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string text;
  char buffer[256];
  ssize_t got;
  while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) text.append(buffer, got);
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child ended badly";
  return text;
}

// A Unix stream socket bound at `path`, listening when `listening`.
int BoundUnixSocket(const std::string& path, int type, bool listening) {
  const int fd = ::socket(AF_UNIX, type | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
  if (listening && ::listen(fd, 16) != 0) return -1;
  return fd;
}

// What descriptor 3 is when the case runs.
enum class Handed { Nothing, Listener, Datagram, Unlistening, Inet, File, Closed };

struct HandedCase {
  const char* name;
  Handed handed;
  const char* pid;    // LISTEN_PID: "self" for the child's own, nullptr for none
  const char* count;  // LISTEN_FDS, nullptr for none
  const char* outcome;
  const char* error;  // a part of the error, for Unusable
};

const HandedCase kHandedCases[] = {
    {"NothingHanded", Handed::Nothing, nullptr, nullptr, "none", ""},
    {"OneListener", Handed::Listener, "self", "1", "taken", ""},
    {"MeantForAnotherProcess", Handed::Listener, "1", "1", "none", ""},
    {"PidNotANumber", Handed::Listener, "12ab", "1", "none", ""},
    {"CountMissing", Handed::Listener, "self", nullptr, "none", ""},
    {"NoSocketsHanded", Handed::Listener, "self", "0", "none", ""},
    {"TwoSocketsHanded", Handed::Listener, "self", "2", "unusable", "2 sockets"},
    {"DatagramSocket", Handed::Datagram, "self", "1", "unusable", "no stream socket"},
    {"SocketThatDoesNotListen", Handed::Unlistening, "self", "1", "unusable", "does not listen"},
    {"InternetSocket", Handed::Inet, "self", "1", "unusable", "no Unix socket"},
    {"PlainFile", Handed::File, "self", "1", "unusable", "is no socket"},
    {"DescriptorClosed", Handed::Closed, "self", "1", "unusable", "not open"},
};

class HandedListener : public testing::ChannelTest,
                       public ::testing::WithParamInterface<HandedCase> {};

TEST_P(HandedListener, IsTakenOnlyWhenItIsOneListeningUnixStreamSocket) {
  const HandedCase& c = GetParam();
  const std::string path = temporary_.Path() + "/handed.sock";
  const std::string result = InChild([&]() -> std::string {
    int fd = -1;
    switch (c.handed) {
      case Handed::Nothing:
      case Handed::Closed: break;
      case Handed::Listener: fd = BoundUnixSocket(path, SOCK_STREAM, true); break;
      case Handed::Datagram: fd = BoundUnixSocket(path, SOCK_DGRAM, false); break;
      case Handed::Unlistening: fd = BoundUnixSocket(path, SOCK_STREAM, false); break;
      case Handed::Inet: {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd, 1) != 0) {
          return "no inet socket";
        }
        break;
      }
      case Handed::File: fd = ::open("/dev/null", O_RDONLY); break;
    }
    if (c.handed != Handed::Nothing && c.handed != Handed::Closed && fd < 0) return "no setup";
    if (fd >= 0 && fd != kFirstHandedDescriptor) {
      ::dup2(fd, kFirstHandedDescriptor);
      ::close(fd);
    }
    if (c.handed == Handed::Closed || c.handed == Handed::Nothing) {
      ::close(kFirstHandedDescriptor);
    }
    if (c.pid != nullptr) {
      const std::string pid =
          std::strcmp(c.pid, "self") == 0 ? std::to_string(::getpid()) : c.pid;
      ::setenv("LISTEN_PID", pid.c_str(), 1);
    }
    if (c.count != nullptr) ::setenv("LISTEN_FDS", c.count, 1);
    ::setenv("LISTEN_FDNAMES", "tarvolk.socket", 1);

    UniqueFd socket;
    std::string boundPath;
    std::string error;
    const HandedSocket outcome = TakeHandedListener(&socket, &boundPath, &error);
    std::string text = outcome == HandedSocket::Taken      ? "taken"
                       : outcome == HandedSocket::None     ? "none"
                                                           : "unusable";
    text += "|" + error + "|";
    if (outcome == HandedSocket::Taken) {
      if (socket.Get() != kFirstHandedDescriptor) text += "other descriptor ";
      if ((::fcntl(socket.Get(), F_GETFL) & O_NONBLOCK) == 0) text += "blocking ";
      if ((::fcntl(socket.Get(), F_GETFD) & FD_CLOEXEC) == 0) text += "inherited ";
      if (boundPath != path) text += "path " + boundPath + " ";
    }
    // The variables are gone in every case in which some were set.
    for (const char* name : {"LISTEN_PID", "LISTEN_FDS"}) {
      if (std::getenv(name) != nullptr) text += std::string(name) + " left ";
    }
    if (c.pid != nullptr || c.count != nullptr) {
      if (std::getenv("LISTEN_FDNAMES") != nullptr) text += "LISTEN_FDNAMES left ";
    }
    return text;
  });

  const size_t first = result.find('|');
  const size_t second = result.find('|', first + 1);
  ASSERT_NE(second, std::string::npos) << result;
  EXPECT_EQ(result.substr(0, first), c.outcome) << result;
  const std::string error = result.substr(first + 1, second - first - 1);
  if (std::strlen(c.error) > 0) {
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  } else {
    EXPECT_EQ(error, "");
  }
  EXPECT_EQ(result.substr(second + 1), "") << "what was wrong with the socket taken";
}

INSTANTIATE_TEST_SUITE_P(Cases, HandedListener, ::testing::ValuesIn(kHandedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A child process that a manager started on demand with `listener` as its descriptor 3: its
// server answers every message to "Tarvolk" with kChildResult and ends at a system command.
// Gives the child's pid; `startedWith` gets what Start said ("started" or its error). Must be
// called while the test has no other threads.
pid_t StartOnDemand(int listener, std::string* startedWith) {
  return testing::ForkWithReport(
      [&](int report) {
        ::dup2(listener, kFirstHandedDescriptor);
        ::setenv("LISTEN_PID", std::to_string(::getpid()).c_str(), 1);
        ::setenv("LISTEN_FDS", "1", 1);
        PollLoop loop;
        bool closing = false;
        ChannelServer server(
            loop.Watcher(),
            [&](std::string_view className, uint16_t message, uint16_t,
                std::string_view) -> Reply {
              if (className != "Tarvolk") return Reply{ReplyStatus::NoSuchWindow, 0};
              if (message == kSystemCommand) closing = true;
              return Reply{ReplyStatus::Ok, message == kSystemCommand ? 0 : kChildResult};
            },
            [](std::string_view className) { return className == "Tarvolk"; });
        std::string error;
        testing::ReportLine(report, server.Start(&error) ? "started" : error);
        while (!closing && server.Running()) loop.RunOnce(-1);
        server.Stop();
      },
      startedWith);
}

class StartedOnDemand : public testing::ChannelTest {};

TEST_F(StartedOnDemand, ServesTheHandedSocketAndLeavesItsFileToTheManager) {
  // The manager made the channel directory and the socket in it, and keeps listening on it.
  ASSERT_EQ(::mkdir(RuntimeDirectory().c_str(), 0700), 0);
  const std::string path = RuntimeDirectory() + "/tarvolk.sock";
  const int listener = BoundUnixSocket(path, SOCK_STREAM, true);
  ASSERT_GE(listener, 0) << std::strerror(errno);

  std::string started;
  const pid_t child = StartOnDemand(listener, &started);
  ASSERT_EQ(started, "started");

  int32_t result = 0;
  std::string failure;
  std::string found;
  EXPECT_EQ(FindProgramWithWindow("Tarvolk", &found, kNoTimeout, &failure), ChannelStatus::Ok)
      << failure;
  EXPECT_EQ(found, path);
  EXPECT_EQ(SendToWindow("Tarvolk", kCommand, 2001, "A B", &result, kNoTimeout, &failure),
            ChannelStatus::Ok) << failure;
  EXPECT_EQ(result, kChildResult);
  // It made no socket of its own beside the manager's.
  size_t sockets = 0;
  for (const auto& entry : std::filesystem::directory_iterator(RuntimeDirectory())) {
    if (entry.is_socket()) ++sockets;
  }
  EXPECT_EQ(sockets, 1u);

  EXPECT_EQ(SendToWindow("Tarvolk", kSystemCommand, 199, "", &result, kNoTimeout, &failure),
            ChannelStatus::Ok) << failure;
  EXPECT_EQ(WaitForExit(child), 0);
  // The file stays, and the manager's socket still takes connections for the next start.
  EXPECT_TRUE(std::filesystem::is_socket(path));
  testing::RawConnection next(path);
  EXPECT_TRUE(next.Connected());
  ::close(listener);
}

TEST_F(StartedOnDemand, RefusesPeersOfAnotherUserOnTheHandedSocket) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a process as another user";
  // A socket any user may reach: only the server's own check of its peer stands in the way.
  ASSERT_EQ(::chmod(temporary_.Path().c_str(), 0755), 0);
  const std::string path = temporary_.Path() + "/open.sock";
  const int listener = BoundUnixSocket(path, SOCK_STREAM, true);
  ASSERT_GE(listener, 0) << std::strerror(errno);
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  std::string started;
  const pid_t child = StartOnDemand(listener, &started);
  ASSERT_EQ(started, "started");

  const auto statusAs = [&](uid_t user, uint16_t message) {
    return testing::ReplyStatusAsUser(user, path, RequestFrame(message, 2001, "A B"));
  };
  EXPECT_EQ(statusAs(kOtherUser, kCommand), static_cast<int>(ReplyStatus::Refused));
  EXPECT_EQ(statusAs(0, kCommand), static_cast<int>(ReplyStatus::Ok));
  EXPECT_EQ(statusAs(0, kSystemCommand), static_cast<int>(ReplyStatus::Ok));
  EXPECT_EQ(WaitForExit(child), 0);
  ::close(listener);
}

TEST_F(StartedOnDemand, AHandedDescriptorThatIsNoListenerStopsTheStart) {
  const int file = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(file, 0);
  std::string started;
  const pid_t child = StartOnDemand(file, &started);
  EXPECT_NE(started.find("is no socket"), std::string::npos) << started;
  EXPECT_EQ(WaitForExit(child), 0);
  // Nor did it make a socket of its own instead.
  EXPECT_FALSE(std::filesystem::exists(RuntimeDirectory()));
  ::close(file);
}

}  // namespace
}  // namespace qorwin::channel
