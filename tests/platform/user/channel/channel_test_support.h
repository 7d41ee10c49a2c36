// Helpers of the channel's tests: a fresh channel directory per test, a server running its own
// loop on a thread of its own, and a raw connection that writes whatever bytes a test likes.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/user/channel/channel_server.h"
#include "platform/user/channel/frame.h"
#include "tests/platform/user/channel/poll_loop.h"

namespace qorwin::channel::testing {

using Bytes = std::vector<uint8_t>;

// A fresh directory under /tmp, short enough for socket paths, removed with its contents.
class TemporaryDirectory {
 public:
  TemporaryDirectory() {
    char pattern[] = "/tmp/qct-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    EXPECT_NE(made, nullptr) << std::strerror(errno);
    if (made != nullptr) path_ = made;
  }
  ~TemporaryDirectory() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Each test talks through a channel directory of its own, chosen by QORWIN_RUNTIME_DIR.
class ChannelTest : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("QORWIN_RUNTIME_DIR", RuntimeDirectory().c_str(), 1); }
  void TearDown() override { ::unsetenv("QORWIN_RUNTIME_DIR"); }
  std::string RuntimeDirectory() const { return temporary_.Path() + "/run"; }

  TemporaryDirectory temporary_;
};

inline Bytes RequestFrame(uint16_t message, uint16_t wParam, const std::string& text,
                          const std::string& className = "Tarvolk") {
  Bytes frame;
  EXPECT_TRUE(EncodeRequest(Request{FrameKind::SendMessage, className, message, wParam, text}, &frame));
  return frame;
}

// A program's server with its own loop, on a thread of its own. The handler runs on that thread
// and may use Loop() and Server() there.
class ServerThread {
 public:
  // Starts the server; Started() tells whether it came up. Without `hasWindow`, the program has
  // a window of class "Tarvolk" only; without `opensBox`, no request opens a box for a person.
  void Start(MessageHandler onMessage, WindowQuery hasWindow = nullptr, ServerLimits limits = {},
             PersonRequestQuery opensBox = nullptr) {
    if (!hasWindow) hasWindow = [](std::string_view name) { return name == "Tarvolk"; };
    int wake[2];
    ASSERT_EQ(::pipe2(wake, O_CLOEXEC), 0);
    wakeRead_ = wake[0];
    wakeWrite_ = wake[1];
    std::promise<void> started;
    std::future<void> ready = started.get_future();
    thread_ = std::thread([this, &started, onMessage = std::move(onMessage),
                           hasWindow = std::move(hasWindow), limits,
                           opensBox = std::move(opensBox)]() mutable {
      Run(std::move(onMessage), std::move(hasWindow), limits, std::move(opensBox), &started);
    });
    ready.wait();
  }

  ~ServerThread() {
    if (thread_.joinable()) {
      ::close(wakeWrite_);
      thread_.join();
      ::close(wakeRead_);
    }
  }

  bool Started() const { return started_; }
  const std::string& Error() const { return error_; }
  const std::string& SocketPath() const { return socketPath_; }
  PollLoop& Loop() { return loop_; }
  ChannelServer& Server() { return *server_; }

 private:
  void Run(MessageHandler onMessage, WindowQuery hasWindow, ServerLimits limits,
           PersonRequestQuery opensBox, std::promise<void>* started) {
    ChannelServer server(loop_.Watcher(), std::move(onMessage), std::move(hasWindow), limits,
                         std::move(opensBox));
    server_ = &server;
    started_ = server.Start(&error_);
    socketPath_ = server.SocketPath();
    bool stopping = !started_;
    loop_.Add(wakeRead_, [&stopping] { stopping = true; });
    started->set_value();
    while (!stopping) loop_.RunOnce(-1);
    server_ = nullptr;
  }

  PollLoop loop_;
  ChannelServer* server_ = nullptr;
  std::thread thread_;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  bool started_ = false;
  std::string error_;
  std::string socketPath_;
};

// A connection to a socket that writes whatever bytes a test gives it. Reads give up after half
// a minute, so that a server that never answers fails the test instead of hanging it.
class RawConnection {
 public:
  explicit RawConnection(const std::string& path) {
    socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    connected_ = ::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    timeval limit{30, 0};
    ::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  }
  ~RawConnection() { Close(); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool Connected() const { return connected_; }

  bool Send(const Bytes& bytes) {
    return ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(bytes.size());
  }
  void ShutdownWrite() { ::shutdown(socket_, SHUT_WR); }
  void Close() {
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
  }

  // The next reply, or nullopt when the server hung up (or the bytes are no reply).
  std::optional<Reply> ReadReply() {
    Bytes bytes;
    while (bytes.size() < kReplySize) {
      uint8_t byte;
      const ssize_t received = ::recv(socket_, &byte, 1, 0);
      if (received <= 0) return std::nullopt;
      bytes.push_back(byte);
    }
    Reply reply;
    if (DecodeReply(bytes, &reply) != DecodeResult::Complete) return std::nullopt;
    return reply;
  }

  // Whether the server has answered or hung up within `timeoutMs`, without reading anything.
  bool Readable(int timeoutMs) {
    pollfd watched{socket_, POLLIN, 0};
    return ::poll(&watched, 1, timeoutMs) == 1;
  }

  // Whether the server has hung up with nothing more to say (a reset counts: the server may
  // hang up on bytes it did not read).
  bool AtEnd() {
    uint8_t byte;
    const ssize_t received = ::recv(socket_, &byte, 1, 0);
    return received == 0 || (received < 0 && errno == ECONNRESET);
  }

 private:
  int socket_ = -1;
  bool connected_ = false;
};

}  // namespace qorwin::channel::testing
