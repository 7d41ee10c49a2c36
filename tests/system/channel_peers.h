// Peers of a running program that speak the channel's frames over sockets of their own, as many
// at once as a test likes, without a process for each.
#pragma once

#include <filesystem>
#include <optional>

#include "platform/user/channel/frame.h"

namespace tarvolk::system_test {

// One connection to a program's socket.
class Peer {
 public:
  explicit Peer(const std::filesystem::path& socketPath);
  ~Peer();
  Peer(Peer&& other) noexcept;
  Peer& operator=(Peer&&) = delete;
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  bool Connected() const { return fd_ >= 0; }
  // Sends `request` whole (waiting while the socket is full); false when it could not.
  bool Send(const qorwin::channel::Request& request);
  // The next reply, waiting at most `timeoutMs`; nothing when none came in time, or the program
  // hung up.
  std::optional<qorwin::channel::Reply> Receive(int timeoutMs);
  // Whether the program has answered or hung up, without waiting.
  bool Answered() const;

 private:
  int fd_ = -1;
};

// The message request of `message` with `wParam` and `text` for the window of class Tarvolk.
qorwin::channel::Request MessageRequest(uint16_t message, uint16_t wParam,
                                        const std::string& text = "");

}  // namespace tarvolk::system_test
