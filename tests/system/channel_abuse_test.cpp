// What a running program does with requests that are not what they should be: broken frames,
// and peers of another user.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/user/channel/frame.h"
#include "tests/system/program_processes.h"

namespace tarvolk::system_test {
namespace {

namespace fs = std::filesystem;
namespace channel = qorwin::channel;

int Connect(const fs::path& socketPath) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  socketPath.string().copy(address.sun_path, sizeof address.sun_path - 1);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Writes `bytes`, ends the sending side and reads the reply; false when none came.
bool Exchange(const fs::path& socketPath, const std::string& bytes, channel::Reply* reply) {
  int fd = Connect(socketPath);
  if (fd < 0) return false;
  // The program may answer and close before everything is written: no SIGPIPE for that.
  (void)!send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  shutdown(fd, SHUT_WR);
  std::vector<uint8_t> answer(channel::kReplySize);
  size_t got = 0;
  while (got < answer.size()) {
    ssize_t n = read(fd, answer.data() + got, answer.size() - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  return got == answer.size() &&
         channel::DecodeReply(std::span<const uint8_t>(answer), reply) ==
             channel::DecodeResult::Complete;
}

std::string Header(uint8_t kind, uint32_t bodyLength) {
  std::string header = "QC";
  header.push_back(static_cast<char>(channel::kProtocolVersion));
  header.push_back(static_cast<char>(kind));
  for (int shift = 0; shift < 32; shift += 8) header.push_back(static_cast<char>(bodyLength >> shift));
  return header;
}

struct BadFrame {
  const char* name;
  std::string bytes;
};

class ProgramChannel : public testing::Test {
 protected:
  World world_;
};

TEST_F(ProgramChannel, BrokenFramesGetAnErrorAndTheProgramKeepsServing) {
  const BadFrame frames[] = {
      {"Garbage", "hello, program"},
      {"TruncatedHeader", "QC\x01"},
      {"Oversized", Header(1, 1 << 20)},
      {"TruncatedBody", Header(1, 40) + std::string(6, 'x')},
      {"WrongVersion", "QC\x09\x01" + std::string(4, '\0')},
  };
  RunningProgram program(world_);
  ASSERT_TRUE(program.WaitUntilAnswering()) << program.ErrorOutput();
  ASSERT_EQ(world_.Sockets().size(), 1u);
  const fs::path socketPath = world_.Sockets().front();

  for (const BadFrame& frame : frames) {
    channel::Reply reply;
    ASSERT_TRUE(Exchange(socketPath, frame.bytes, &reply)) << frame.name;
    EXPECT_NE(reply.status, channel::ReplyStatus::Ok) << frame.name;
  }

  WriteFile(world_.driveC() / "a.txt", MixedData(5000, 3));
  ToolResult packed = program.Send({"compress", (world_.driveC() / "a.txt").string(),
                                    (world_.driveC() / "a.qz").string()});
  EXPECT_EQ(packed.exitStatus, 0) << packed.err;
  EXPECT_EQ(program.Send({"close"}).exitStatus, 0);
  EXPECT_EQ(program.WaitForExit(), 0);
}

TEST_F(ProgramChannel, APeerOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  RunningProgram program(world_);
  ASSERT_TRUE(program.WaitUntilAnswering()) << program.ErrorOutput();
  const fs::path socketPath = world_.Sockets().front();

  // Let the other user reach the socket, so that only the program's own check stands between.
  chmod(world_.root().c_str(), 0755);
  chmod(world_.runtimeDirectory().c_str(), 0755);
  chmod(socketPath.c_str(), 0666);
  WriteFile(world_.driveC() / "secret.txt", "not for others");

  channel::Request request;
  request.className = "Tarvolk";
  request.message = 0x0111;
  request.wParam = 2001;
  request.text = "z:" + (world_.driveC() / "secret.txt").string() + " z:" +
                 (world_.driveC() / "stolen.qz").string();
  std::vector<uint8_t> frame;
  ASSERT_TRUE(channel::EncodeRequest(request, &frame));

  pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
    channel::Reply reply;
    if (!Exchange(socketPath, std::string(frame.begin(), frame.end()), &reply)) _exit(101);
    _exit(static_cast<int>(reply.status));
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  const int outcome = WEXITSTATUS(status);
  // Either the program refused the peer, or it closed the connection without serving it.
  EXPECT_TRUE(outcome == static_cast<int>(channel::ReplyStatus::Refused) || outcome == 101)
      << outcome;
  EXPECT_FALSE(fs::exists(world_.driveC() / "stolen.qz"));

  chmod(world_.runtimeDirectory().c_str(), 0700);
  EXPECT_EQ(program.Send({"close"}).exitStatus, 0);
  EXPECT_EQ(program.WaitForExit(), 0);
}

}  // namespace
}  // namespace tarvolk::system_test
