// Whatever a peer writes to a running program's socket: the server answers only with well-formed
// replies, never more than one per request, hangs up once the peer stops sending, and keeps no
// connection behind.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/user/channel/channel_server.h"
#include "platform/user/channel/frame.h"
#include "tests/platform/user/channel/poll_loop.h"

using namespace qorwin::channel;

namespace {

std::string g_directory;

void RemoveDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(g_directory, ignored);
}

struct Program {
  testing::PollLoop loop;
  ChannelServer server{loop.Watcher(),
                       [](std::string_view className, uint16_t, uint16_t,
                          std::string_view text) -> Reply {
                         if (className != "Tarvolk") return Reply{ReplyStatus::NoSuchWindow, 0};
                         return Reply{ReplyStatus::Ok, static_cast<int32_t>(text.size())};
                       },
                       [](std::string_view className) { return className == "Tarvolk"; }};
};

Program& TheProgram() {
  static Program* program = [] {
    char pattern[] = "/tmp/qcf-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    g_directory = pattern;
    std::atexit(RemoveDirectory);
    ::setenv("QORWIN_RUNTIME_DIR", (g_directory + "/run").c_str(), 1);
    auto* made = new Program;
    std::string error;
    if (!made->server.Start(&error)) std::abort();
    return made;
  }();
  return *program;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Program& program = TheProgram();
  const int peer = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = program.server.SocketPath();
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  if (::connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) std::abort();
  if (size > 0 && ::send(peer, data, size, MSG_NOSIGNAL) != static_cast<ssize_t>(size)) {
    std::abort();
  }
  ::shutdown(peer, SHUT_WR);

  std::vector<uint8_t> replies;
  for (bool ended = false; !ended;) {
    program.loop.RunOnce(50);
    for (;;) {
      uint8_t chunk[256];
      const ssize_t received = ::recv(peer, chunk, sizeof chunk, MSG_DONTWAIT);
      if (received > 0) {
        replies.insert(replies.end(), chunk, chunk + received);
        continue;
      }
      ended = received == 0 || errno == ECONNRESET;
      break;
    }
  }
  ::close(peer);

  // Every reply is whole and well-formed; at most one per request the input holds.
  const size_t mostRequests = size / (kHeaderSize + kRequestFieldsSize + 1) + 1;
  if (replies.size() % kReplySize != 0) std::abort();
  if (replies.size() / kReplySize > mostRequests) std::abort();
  for (size_t at = 0; at < replies.size(); at += kReplySize) {
    Reply reply;
    if (DecodeReply(std::span(replies).subspan(at, kReplySize), &reply) != DecodeResult::Complete) {
      std::abort();
    }
  }
  // Only the listening socket, the deadline timer and the wake-up of waiting requests are still
  // watched.
  program.loop.RunOnce(0);
  if (program.loop.SourceCount() != 3) std::abort();
  return 0;
}
