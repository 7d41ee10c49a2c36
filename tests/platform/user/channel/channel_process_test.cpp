// The channel between real processes: programs that end through exit() or die, and peers that
// belong to another user.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <vector>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <filesystem>
#include <string>

#include "platform/user/channel/channel_client.h"
#include "platform/user/channel/channel_server.h"
#include "tests/platform/user/channel/channel_test_support.h"
#include "tests/platform/user/channel/child_processes.h"

namespace qorwin::channel {
namespace {

using testing::Bytes;
using testing::PollLoop;
using testing::RequestFrame;
using testing::ServerThread;
using testing::WaitForExit;

constexpr uint16_t kCommand = 0x0111;
constexpr uint16_t kSystemCommand = 0x0112;
constexpr uid_t kOtherUser = 65534;
constexpr int32_t kChildResult = 7;
// Sent to a child program: from then on it may open only wParam descriptors more.
constexpr uint16_t kLimitDescriptors = 0x0402;

// The limit before LimitDescriptors, put back when the child closes: the sanitizers' own checks
// at exit need descriptors too.
rlimit g_descriptorsBefore{};

// Lets the process open only `more` descriptors besides those it has. The gaps below its highest
// open descriptor are filled first (with /dev/null), so that they do not count as room.
bool LimitDescriptors(int more) {
  if (::getrlimit(RLIMIT_NOFILE, &g_descriptorsBefore) != 0) return false;
  int highest = -1;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    highest = std::max(highest, std::stoi(entry.path().filename().string()));
  }
  for (;;) {
    const int filler = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (filler < 0) return false;
    if (filler > highest) {
      ::close(filler);
      break;
    }
  }
  const rlim_t limit = static_cast<rlim_t>(highest + 1 + more);
  // Only the soft limit: the old one must come back.
  const rlimit descriptors{limit, g_descriptorsBefore.rlim_max};
  return ::setrlimit(RLIMIT_NOFILE, &descriptors) == 0;
}

bool Exists(const std::string& path) {
  return std::filesystem::exists(std::filesystem::symlink_status(path));
}

enum class Ending {
  Exit,  // serves until a system command arrives, then calls exit(code) with the server running
  Die,   // ends at once without any clean-up, as a crashed program does
};

struct ChildProgram {
  pid_t pid = -1;
  std::string socketPath;  // empty when the child's server did not start
};

// Starts a program in a child process whose "Tarvolk" window answers every message with
// kChildResult, a system command with 0 and kLimitDescriptors with 1 once LimitDescriptors has
// been applied. With `runAs`, the child first becomes that user and
// uses `runtimeDirectory` as its channel directory. Must be called while the test has no other
// threads.
ChildProgram StartChildProgram(Ending ending, int exitCode, std::optional<uid_t> runAs = {},
                               const std::string& runtimeDirectory = "") {
  ChildProgram child;
  child.pid = testing::ForkWithReport(
      [&](int report) {
        if (runAs) {
          if (::setgid(*runAs) != 0 || ::setuid(*runAs) != 0) ::_exit(120);
          ::setenv("QORWIN_RUNTIME_DIR", runtimeDirectory.c_str(), 1);
        }
        PollLoop loop;
        bool closing = false;
        ChannelServer server(
            loop.Watcher(),
            [&](std::string_view className, uint16_t message, uint16_t wParam,
                std::string_view) -> Reply {
              if (className != "Tarvolk") return Reply{ReplyStatus::NoSuchWindow, 0};
              if (message == kLimitDescriptors) {
                return Reply{ReplyStatus::Ok, LimitDescriptors(wParam)};
              }
              if (message != kSystemCommand) return Reply{ReplyStatus::Ok, kChildResult};
              if (g_descriptorsBefore.rlim_cur != 0) {
                ::setrlimit(RLIMIT_NOFILE, &g_descriptorsBefore);
              }
              closing = true;
              return Reply{ReplyStatus::Ok, 0};
            },
            [](std::string_view className) { return className == "Tarvolk"; });
        std::string error;
        testing::ReportLine(report, server.Start(&error) ? server.SocketPath() : "");
        if (ending == Ending::Die) ::_exit(exitCode);
        while (!closing) loop.RunOnce(-1);
        std::exit(exitCode);
      },
      &child.socketPath);
  return child;
}

class ChannelProcessTest : public testing::ChannelTest {};

class ProgramEndingThroughExit : public testing::ChannelTest,
                                 public ::testing::WithParamInterface<int> {};

TEST_P(ProgramEndingThroughExit, AnswersThenItsSocketIsGone) {
  const ChildProgram child = StartChildProgram(Ending::Exit, GetParam());
  ASSERT_FALSE(child.socketPath.empty());
  EXPECT_TRUE(Exists(child.socketPath));

  int32_t result = 0;
  std::string failure;
  EXPECT_EQ(SendToWindow("Tarvolk", kCommand, 2001, "A B", &result, kNoTimeout, &failure),
            ChannelStatus::Ok) << failure;
  EXPECT_EQ(result, kChildResult);
  EXPECT_EQ(SendToWindow("Tarvolk", kSystemCommand, 199, "", &result, kNoTimeout, &failure),
            ChannelStatus::Ok) << failure;
  EXPECT_EQ(result, 0);

  EXPECT_EQ(WaitForExit(child.pid), GetParam() & 0xFF);
  EXPECT_FALSE(Exists(child.socketPath));
}

INSTANTIATE_TEST_SUITE_P(ExitCodes, ProgramEndingThroughExit, ::testing::Values(0, 9999));

TEST_F(ChannelProcessTest, SocketOfAProgramThatDiedIsRemovedBySenders) {
  const ChildProgram child = StartChildProgram(Ending::Die, 3);
  ASSERT_FALSE(child.socketPath.empty());
  EXPECT_EQ(WaitForExit(child.pid), 3);
  ASSERT_TRUE(Exists(child.socketPath));

  std::string found;
  std::string failure;
  EXPECT_EQ(FindProgramWithWindow("Tarvolk", &found, kNoTimeout, &failure),
            ChannelStatus::NoProgram) << failure;
  EXPECT_FALSE(Exists(child.socketPath));
}

TEST_F(ChannelProcessTest, SocketOfAProgramThatDiedIsRemovedByTheNextProgram) {
  const ChildProgram child = StartChildProgram(Ending::Die, 0);
  ASSERT_FALSE(child.socketPath.empty());
  EXPECT_EQ(WaitForExit(child.pid), 0);
  ASSERT_TRUE(Exists(child.socketPath));

  ServerThread server;
  server.Start([](std::string_view, uint16_t, uint16_t, std::string_view) {
    return Reply{ReplyStatus::Ok, 5};
  });
  ASSERT_TRUE(server.Started()) << server.Error();
  EXPECT_FALSE(Exists(child.socketPath));
  int32_t result = 0;
  EXPECT_EQ(SendToWindow("Tarvolk", kCommand, 1, "", &result), ChannelStatus::Ok);
  EXPECT_EQ(result, 5);
}

TEST_F(ChannelProcessTest, SenderOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a process as another user";
  int calls = 0;
  ServerThread server;
  server.Start([&](std::string_view, uint16_t, uint16_t, std::string_view) {
    ++calls;
    return Reply{ReplyStatus::Ok, 1};
  });
  ASSERT_TRUE(server.Started()) << server.Error();

  // Open the way past the private directory and the socket's mode, so that only the server's
  // own check of its peer stands between the other user and the program.
  ASSERT_EQ(::chmod(temporary_.Path().c_str(), 0711), 0);
  const std::string open = temporary_.Path() + "/open";
  ASSERT_EQ(::mkdir(open.c_str(), 0755), 0);
  const std::string reachable = open + "/program.sock";
  ASSERT_EQ(::link(server.SocketPath().c_str(), reachable.c_str()), 0);
  ASSERT_EQ(::chmod(reachable.c_str(), 0666), 0);

  // The peer's child makes plain system calls only: the test has another thread running.
  EXPECT_EQ(testing::ReplyStatusAsUser(kOtherUser, reachable, RequestFrame(kCommand, 2001, "A B")),
            static_cast<int>(ReplyStatus::Refused));

  int32_t result = 0;
  EXPECT_EQ(SendToWindow("Tarvolk", kCommand, 1, "", &result), ChannelStatus::Ok);
  EXPECT_EQ(calls, 1);
}

TEST_F(ChannelProcessTest, ProgramOfAnotherUserIsNotSentTo) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a process as another user";
  ASSERT_EQ(::chmod(temporary_.Path().c_str(), 0711), 0);
  const std::string foreign = temporary_.Path() + "/foreign";
  ASSERT_EQ(::mkdir(foreign.c_str(), 0700), 0);
  ASSERT_EQ(::chown(foreign.c_str(), kOtherUser, kOtherUser), 0);
  const ChildProgram child = StartChildProgram(Ending::Exit, 0, kOtherUser, foreign);
  ASSERT_FALSE(child.socketPath.empty());

  Reply reply;
  std::string failure;
  EXPECT_EQ(ExchangeWithProgram(child.socketPath,
                                Request{FrameKind::SendMessage, "Tarvolk", kCommand, 2001, "A B"},
                                &reply, kNoTimeout, &failure),
            ChannelStatus::ChannelFailure);
  EXPECT_NE(failure.find("belongs to uid 65534"), std::string::npos) << failure;

  // Planted among this user's own programs, it is still not sent to.
  ASSERT_EQ(::mkdir(RuntimeDirectory().c_str(), 0700), 0);
  ASSERT_EQ(::link(child.socketPath.c_str(), (RuntimeDirectory() + "/1.sock").c_str()), 0);
  int32_t result = 0;
  EXPECT_EQ(SendToWindow("Tarvolk", kCommand, 2001, "A B", &result, kNoTimeout, &failure),
            ChannelStatus::ChannelFailure);
  EXPECT_NE(failure.find("belongs to uid 65534"), std::string::npos) << failure;

  ::kill(child.pid, SIGKILL);
  WaitForExit(child.pid);
}

TEST_F(ChannelProcessTest, AProgramOutOfDescriptorsAnswersBusyAndServesWhenSomeAreFree) {
  constexpr int kRoom = 2;
  const ChildProgram child = StartChildProgram(Ending::Exit, 0);
  ASSERT_FALSE(child.socketPath.empty());

  // The connection that sets the limit, and the next ones, take up every descriptor the program
  // has left; each one after them is answered Busy at once instead of waiting in the queue.
  std::vector<std::unique_ptr<testing::RawConnection>> holding;
  for (int i = 0; i < kRoom; ++i) {
    holding.push_back(std::make_unique<testing::RawConnection>(child.socketPath));
    const Bytes request = i == 0 ? RequestFrame(kLimitDescriptors, kRoom - 1, "")
                                 : RequestFrame(kCommand, 1, "");
    ASSERT_TRUE(holding.back()->Send(request));
    const std::optional<Reply> reply = holding.back()->ReadReply();
    ASSERT_TRUE(reply.has_value()) << i;
    EXPECT_EQ(reply->status, ReplyStatus::Ok) << i;
    EXPECT_EQ(reply->result, i == 0 ? 1 : kChildResult) << i;
  }
  for (int i = 0; i < 3; ++i) {
    testing::RawConnection refused(child.socketPath);
    ASSERT_TRUE(refused.Connected());
    const std::optional<Reply> reply = refused.ReadReply();
    ASSERT_TRUE(reply.has_value()) << i;
    EXPECT_EQ(reply->status, ReplyStatus::Busy) << i;
  }

  holding.clear();
  int32_t result = 0;
  std::string failure;
  EXPECT_EQ(SendToWindow("Tarvolk", kCommand, 1, "", &result, 30000, &failure),
            ChannelStatus::Ok) << failure;
  EXPECT_EQ(result, kChildResult);
  EXPECT_EQ(SendToWindow("Tarvolk", kSystemCommand, 199, "", &result, 30000, &failure),
            ChannelStatus::Ok) << failure;
  EXPECT_EQ(WaitForExit(child.pid), 0);
}

}  // namespace
}  // namespace qorwin::channel
