// What a running program does with requests that are not what they should be: broken frames,
// messages whose parameters cannot cross between programs, idle and departed peers, and peers
// of another user.
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/user/channel/channel_client.h"
#include "platform/user/channel/frame.h"
#include "tests/system/program_processes.h"

namespace tarvolk::system_test {
namespace {

namespace fs = std::filesystem;
namespace channel = qorwin::channel;

// Returns a connected stream socket, which the caller closes, or -1 with nothing left open.
// SOCK_CLOEXEC keeps the connection out of the programs the tests start, so closing it here really
// ends it.
int Connect(const fs::path& socketPath) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The copy stops one byte short of the zeroed array, so the path stays null-terminated whatever
  // its length.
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
  // Only the sending side ends here, and the reply can still be read. Without it, a frame that
  // announces more bytes than it has would look like one still on its way.
  shutdown(fd, SHUT_WR);
  std::vector<uint8_t> answer(channel::kReplySize);
  size_t got = 0;
  // A stream may hand over the reply in pieces. A hang-up or an error ends the loop early and
  // leaves `got` short.
  while (got < answer.size()) {
    ssize_t n = read(fd, answer.data() + got, answer.size() - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  // The length is checked before decoding because `answer` has its full size from the start: bytes
  // that never came would be decoded as zeros.
  return got == answer.size() &&
         channel::DecodeReply(std::span<const uint8_t>(answer), reply) ==
             channel::DecodeResult::Complete;
}

// Builds the eight bytes in front of a body: "QC", the version, the kind and the announced length,
// lowest byte first. A length of 40 becomes 28 00 00 00 in hexadecimal, and 1 << 20 becomes 00 00
// 10 00. Nothing ties the length to what the caller appends, so a frame can lie about it.
std::string Header(uint8_t kind, uint32_t bodyLength) {
  std::string header = "QC";
  header.push_back(static_cast<char>(channel::kProtocolVersion));
  header.push_back(static_cast<char>(kind));
  for (int shift = 0; shift < 32; shift += 8) header.push_back(static_cast<char>(bodyLength >> shift));
  return header;
}

// A frame sent exactly as it stands, past the encoder, which would only make well-formed ones;
// `name` tells in a failure which one it was.
struct BadFrame {
  const char* name;
  std::string bytes;
};

// Gives each test a World of its own. The tests start their RunningProgram as a local variable, so
// it is destroyed before the World it runs in.
class ProgramChannel : public testing::Test {
 protected:
  // Compresses a small file with qorsend: the program is alive and serving.
  void ExpectCompressWorks(const RunningProgram& program, int timeoutMs = 120000) {
    WriteFile(world_.driveC() / "alive.txt", MixedData(5000, 3));
    // The tool gets `timeoutMs` for its own waiting and the run as a whole 30 seconds more, so
    // that a tool that gives up can still say why: 20000 allows the run 50000.
    ToolResult packed =
        program.Send({"--timeout", std::to_string(timeoutMs), "compress",
                      (world_.driveC() / "alive.txt").string(), (world_.driveC() / "alive.qz").string()},
                     timeoutMs + 30000);
    EXPECT_EQ(packed.exitStatus, 0) << packed.err << program.ErrorOutput();
    EXPECT_TRUE(fs::exists(world_.driveC() / "alive.qz"));
  }

  // Closes the program and checks that it ended as it should, the sanitizers silent.
  void ExpectCleanClose(RunningProgram& program) {
    EXPECT_EQ(program.Send({"close"}).exitStatus, 0);
    EXPECT_EQ(program.WaitForExit(), 0);
    // Read only after the exit, so that reports the sanitizers write while the program ends are
    // included.
    const std::string errors = program.ErrorOutput();
    EXPECT_EQ(errors.find("AddressSanitizer"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
    // A program that ended in order leaves no socket behind for a later sender to find.
    EXPECT_TRUE(world_.Sockets().empty());
  }

  World world_;
};

constexpr uint16_t kWmCommand = 0x0111;
// Lies outside the results the table expects (-1, 0, 1 and 7), so it cannot be mistaken for one of
// them.
constexpr int32_t kAnyResult = INT32_MIN;

// One message and what must come back. `status` is the channel's verdict and `result` the window's
// own answer, so a command that was delivered but failed is Ok with -1.
struct MessageCase {
  const char* name;
  uint16_t message;
  uint16_t wParam;
  std::string text;
  channel::ReplyStatus status;
  int32_t result;  // kAnyResult: whatever the window answers
};

// Every row runs against a fresh program, so no row sees what another did and their order is free.
// Refused rows are checked for a result of 0 as well. The 7 of GetTextLength is the length of the
// first caption, "Tarvolk".
const MessageCase kMessageCases[] = {
    // Texts the window reads.
    {"SetText", 0x000C, 0, "hello", channel::ReplyStatus::Ok, 1},
    {"SetTextWithoutText", 0x000C, 0, "", channel::ReplyStatus::Ok, 1},
    {"SetTextLongestCarried", 0x000C, 0, std::string(1023, 't'), channel::ReplyStatus::Ok, 1},
    {"SetTextTooLong", 0x000C, 0, std::string(3000, 't'), channel::ReplyStatus::TooLarge, 0},
    {"WinIniChange", 0x001A, 0, "Qor Font", channel::ReplyStatus::Ok, 0},
    {"CompressWithoutText", kWmCommand, 2001, "", channel::ReplyStatus::Ok, -1},
    {"RestoreOfOneName", kWmCommand, 2002, "C:\\ONLY.QZ", channel::ReplyStatus::Ok, -1},
    {"CompressTextTooLong", kWmCommand, 2001, std::string(2000, 'n'),
     channel::ReplyStatus::TooLarge, 0},
    // Numbers only: a text sent along is not handed on.
    {"OtherCommandWithText", kWmCommand, 1, "a.txt b.qz", channel::ReplyStatus::Ok, 0},
    {"UserMessageWithText", 0x0400, 0xFFFF, "a text", channel::ReplyStatus::Ok, 0},
    {"UnknownMessage", 0x7FFF, 0x1234, "", channel::ReplyStatus::Ok, 0},
    {"Null", 0x0000, 0, "", channel::ReplyStatus::Ok, 0},
    {"GetTextLength", 0x000E, 0, "", channel::ReplyStatus::Ok, 7},
    {"Move", 0x0003, 0, "", channel::ReplyStatus::Ok, 0},
    {"Size", 0x0005, 0, "", channel::ReplyStatus::Ok, 0},
    {"Paint", 0x000F, 0, "", channel::ReplyStatus::Ok, 0},
    {"NonClientHitTest", 0x0084, 0, "xy", channel::ReplyStatus::Ok, kAnyResult},
    {"SystemCommandMinimize", 0x0112, 0xF020, "", channel::ReplyStatus::Ok, 0},
    {"QueryOpen", 0x0013, 0, "", channel::ReplyStatus::Ok, 0},
    // Pointers into the sender's memory, or handles of the sender's: refused, nothing done.
    {"GetText", 0x000D, 0xFFFF, "", channel::ReplyStatus::CannotCarry, 0},
    {"GetTextWithText", 0x000D, 0xFFFF, "x", channel::ReplyStatus::CannotCarry, 0},
    {"GetMinMaxInfo", 0x0024, 0, "", channel::ReplyStatus::CannotCarry, 0},
    {"GetMinMaxInfoWithText", 0x0024, 0, "m", channel::ReplyStatus::CannotCarry, 0},
    {"NonClientCreate", 0x0081, 0, "", channel::ReplyStatus::CannotCarry, 0},
    {"Create", 0x0001, 0, "c", channel::ReplyStatus::CannotCarry, 0},
    {"WindowPosChanging", 0x0046, 0, "", channel::ReplyStatus::CannotCarry, 0},
    {"WindowPosChanged", 0x0047, 0, "", channel::ReplyStatus::CannotCarry, 0},
    {"NonClientCalcSize", 0x0083, 1, "", channel::ReplyStatus::CannotCarry, 0},
    {"DrawItem", 0x002B, 0, "", channel::ReplyStatus::CannotCarry, 0},
    {"InitDialog", 0x0110, 0, "", channel::ReplyStatus::CannotCarry, 0},
    {"EraseBackground", 0x0014, 0x0123, "", channel::ReplyStatus::CannotCarry, 0},
    {"ControlColor", 0x0019, 0x0123, "", channel::ReplyStatus::CannotCarry, 0},
    {"SetFont", 0x0030, 0x0123, "", channel::ReplyStatus::CannotCarry, 0},
    {"Destroy", 0x0002, 0, "", channel::ReplyStatus::CannotCarry, 0},
    {"NonClientDestroy", 0x0082, 0, "", channel::ReplyStatus::CannotCarry, 0},
};

// ProgramChannel is already a testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class MessageFromAnotherProgram : public ProgramChannel,
                                  public testing::WithParamInterface<MessageCase> {};

// Sends one row's message through the client code itself rather than through qorsend, so that
// status and result can be compared separately. Then it checks the caption, a real compress and
// the exit, because harm done by a message may show only later.
TEST_P(MessageFromAnotherProgram, IsCarriedOrRefusedAndTheProgramGoesOn) {
  const MessageCase& test = GetParam();
  RunningProgram program(world_);
  ASSERT_TRUE(program.WaitUntilAnswering()) << program.ErrorOutput();
  const fs::path socketPath = world_.Sockets().front();

  channel::Request request;
  request.className = "Tarvolk";
  request.message = test.message;
  request.wParam = test.wParam;
  request.text = test.text;
  channel::Reply reply;
  std::string failure;
  // Ok here means only that a reply arrived. A refusal such as CannotCarry is also a reply, and is
  // judged by `reply.status` below.
  ASSERT_EQ(channel::ExchangeWithProgram(socketPath, request, &reply, 60000, &failure),
            channel::ChannelStatus::Ok) << failure;
  EXPECT_EQ(reply.status, test.status) << channel::ReplyStatusName(reply.status);
  if (test.result != kAnyResult) {
    EXPECT_EQ(reply.result, test.result);
  }

  // Whatever it was sent, the caption reads as the program set it unless a text replaced it.
  channel::Request length{channel::FrameKind::SendMessage, "Tarvolk", 0x000E, 0, ""};
  ASSERT_EQ(channel::ExchangeWithProgram(socketPath, length, &reply, 60000, &failure),
            channel::ChannelStatus::Ok) << failure;
  // SetText with "hello" makes the expected length 5 and SetTextWithoutText makes it 0.
  // SetTextTooLong is refused as a whole, not cut, so the length stays 7.
  const bool setText = test.message == 0x000C && test.status == channel::ReplyStatus::Ok;
  EXPECT_EQ(reply.result, static_cast<int32_t>(setText ? test.text.size() : 7));  // "Tarvolk"

  ExpectCompressWorks(program);
  ExpectCleanClose(program);
}

// The row's name becomes part of the test's name, so googletest needs it unique and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Cases, MessageFromAnotherProgram, testing::ValuesIn(kMessageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Messages 12 and 13 are the table's 0x000C and 0x000D, SetText and GetText, and 65535 is its
// 0xFFFF. The 1000 characters are fewer than the 1023 that the table shows being carried, so the
// caption really is in place when the copy is asked for.
TEST_F(ProgramChannel, TextLeftInTheWindowCannotBeCopiedOverTheSendersRequest) {
  RunningProgram program(world_);
  ASSERT_TRUE(program.WaitUntilAnswering()) << program.ErrorOutput();
  // A long caption, then a request to copy it out into "a buffer" of the sender's.
  ToolResult set = program.Send({"send", "--class", "Tarvolk", "--msg", "12", "--wparam", "0",
                                 "--text", std::string(1000, 'A')});
  EXPECT_EQ(set.exitStatus, 0) << set.err;
  ToolResult get = program.Send({"send", "--class", "Tarvolk", "--msg", "13", "--wparam", "65535"});
  EXPECT_EQ(get.exitStatus, 2);
  EXPECT_NE(get.err.find("cannot be carried"), std::string::npos) << get.err;
  ExpectCompressWorks(program);
  ExpectCleanClose(program);
}

// Connections that are opened and then say nothing, as many as would once shut everyone out.
std::vector<int> OpenIdleConnections(const fs::path& socketPath, int count) {
  // Stops at the first connection that fails, so the caller must compare the size with `count`.
  // The descriptors are the caller's to close.
  std::vector<int> idle;
  for (int i = 0; i < count; ++i) {
    const int fd = Connect(socketPath);
    if (fd < 0) break;
    idle.push_back(fd);
  }
  return idle;
}

// Whether the program hung up on `fd` within `timeoutMs`.
bool HungUpWithin(int fd, int timeoutMs) {
  pollfd watched{fd, POLLIN, 0};
  if (poll(&watched, 1, timeoutMs) != 1) return false;
  char byte;
  // poll wakes for data as well as for a hang-up, and the read tells them apart: 0 or an error
  // means the program is gone, while a byte means it answered, which counts as false.
  return read(fd, &byte, 1) <= 0;
}

TEST_F(ProgramChannel, IdleConnectionsDoNotShutOutACompressAndAreClosedAfterAWhile) {
  RunningProgram program(world_);
  ASSERT_TRUE(program.WaitUntilAnswering()) << program.ErrorOutput();
  const std::vector<int> idle = OpenIdleConnections(world_.Sockets().front(), 256);
  ASSERT_EQ(idle.size(), 256u);

  // All 256 connections are still open during this compress, and the short timeout makes it fail
  // if it has to wait too long behind them.
  ExpectCompressWorks(program, 20000);
  // Each idle one is let go after the program's few seconds of patience.
  for (int fd : idle) {
    EXPECT_TRUE(HungUpWithin(fd, 30000));
    close(fd);
  }
  ExpectCleanClose(program);
}

TEST_F(ProgramChannel, BeyondItsLimitASenderWaitsUntilIdleConnectionsAreClosed) {
  RunningProgram program(world_);
  ASSERT_TRUE(program.WaitUntilAnswering()) << program.ErrorOutput();
  // More than the program serves at once: the last ones are answered Busy at first.
  const std::vector<int> idle = OpenIdleConnections(world_.Sockets().front(), 700);
  ASSERT_EQ(idle.size(), 700u);

  // Gets longer than the 20 seconds of the test above, since this sender may have to wait until
  // idle connections have been let go.
  ExpectCompressWorks(program, 60000);
  // The hang-up is not checked here: a connection answered Busy has bytes to read, which
  // HungUpWithin would report as false.
  for (int fd : idle) close(fd);
  ExpectCleanClose(program);
}

TEST_F(ProgramChannel, BrokenFramesGetAnErrorAndTheProgramKeepsServing) {
  // In turn: no header at all, three of its eight bytes, 1048576 bytes announced and none sent, 40
  // announced and 6 sent, and a whole header with version 9. The zeros of the last are appended as
  // a std::string because a literal would end at the first of them.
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

  // One program gets all the frames one after another, so a frame that brought it down would show
  // at the next Exchange.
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
  // Only root can take on another user's id in the child.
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
  // Both names are absolute host paths behind z:, the file to compress first and the container
  // second.
  request.text = "z:" + (world_.driveC() / "secret.txt").string() + " z:" +
                 (world_.driveC() / "stolen.qz").string();
  std::vector<uint8_t> frame;
  ASSERT_TRUE(channel::EncodeRequest(request, &frame));

  pid_t child = fork();
  if (child == 0) {
    // The group goes first, because after setuid the process may no longer change it. The exit
    // status carries the outcome to the parent: 100 when the user could not be changed, 101 when
    // no whole reply came, otherwise the reply's status. _exit keeps the child from running on
    // into the rest of the test with its copies of `program` and the fixture.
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
  // Checked apart from the outcome, since a refusal would mean little if the file had been made
  // all the same.
  EXPECT_FALSE(fs::exists(world_.driveC() / "stolen.qz"));

  chmod(world_.runtimeDirectory().c_str(), 0700);
  EXPECT_EQ(program.Send({"close"}).exitStatus, 0);
  EXPECT_EQ(program.WaitForExit(), 0);
}

}  // namespace
}  // namespace tarvolk::system_test
