/*
 * Each Peer holds one connection to a program's Unix socket, writes encoded requests to it whole
 * and reads back replies of fixed size. Sending and receiving are separate calls, so a test can
 * leave requests pending on many peers and collect the answers later. A failed connection leaves
 * the descriptor at -1, which the other calls check before they use it.
 */
#include "tests/system/channel_peers.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <vector>

namespace tarvolk::system_test {

namespace channel = qorwin::channel;

Peer::Peer(const std::filesystem::path& socketPath) {
  fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  socketPath.string().copy(address.sun_path, sizeof address.sun_path - 1);
  if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

Peer::~Peer() {
  if (fd_ >= 0) ::close(fd_);
}

// The moved-from peer gives up the descriptor, or both destructors would close it.
Peer::Peer(Peer&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

bool Peer::Send(const channel::Request& request) {
  std::vector<uint8_t> frame;
  if (fd_ < 0 || !channel::EncodeRequest(request, &frame)) return false;
  size_t sent = 0;
  while (sent < frame.size()) {
    // With MSG_NOSIGNAL a program that hung up gives an error here, not a SIGPIPE that ends the
    // test.
    const ssize_t n = ::send(fd_, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

std::optional<channel::Reply> Peer::Receive(int timeoutMs) {
  if (fd_ < 0) return std::nullopt;
  // Fixed once for the whole reply, so bytes that trickle in cannot stretch the wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  uint8_t bytes[channel::kReplySize];
  size_t got = 0;
  while (got < sizeof bytes) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) return std::nullopt;
    pollfd watched{fd_, POLLIN, 0};
    if (::poll(&watched, 1, static_cast<int>(left)) <= 0) continue;
    const ssize_t n = ::read(fd_, bytes + got, sizeof bytes - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    got += static_cast<size_t>(n);
  }
  channel::Reply reply;
  if (channel::DecodeReply(std::span<const uint8_t>(bytes, sizeof bytes), &reply) !=
      channel::DecodeResult::Complete) {
    return std::nullopt;
  }
  return reply;
}

bool Peer::Answered() const {
  if (fd_ < 0) return true;
  pollfd watched{fd_, POLLIN, 0};
  // A hang-up makes poll report the descriptor too, and nothing is read, so Receive still finds
  // the reply.
  return ::poll(&watched, 1, 0) == 1;
}

channel::Request MessageRequest(uint16_t message, uint16_t wParam, const std::string& text) {
  channel::Request request;
  request.className = "Tarvolk";
  request.message = message;
  request.wParam = wParam;
  request.text = text;
  return request;
}

}  // namespace tarvolk::system_test
