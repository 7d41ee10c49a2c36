// The receiving end of the inter-program channel: a running program's socket, through which
// other programs of the same user deliver messages to its windows.
//
// The server never blocks the program's thread. It hands the descriptors it wants watched to the
// owner's event loop through a FdWatcher, and does its work in the callbacks: it accepts,
// buffers partial requests, calls the owner's handler once a request is complete, and closes
// connections that stay silent past their deadline (a timer descriptor of its own, watched
// like the sockets). The handler
// may run for a long time and may run the event loop itself; a request arriving on another
// connection meanwhile is served inside it, while the connection whose request is running is not
// read again until that request has been answered.
//
// Two kinds of request wait their turn instead (read and kept, the connection neither answered
// Busy nor closed as idle, and not read further): a request that opens a box for a person while
// another such request runs, or waits before it; and any message request while the handlers
// running one inside another are as many as ServerLimits::maxNesting. Each is served, in the
// order they came, as soon as its turn has come, from whichever loop runs then; a request for a
// person whose peer has gone by then is dropped instead, since its box would tell nobody.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/user/channel/frame.h"

namespace qorwin::channel {

// How the server asks the owner's event loop to watch a descriptor. `add` starts watching `fd`
// and runs `onReadable` each time the loop finds it readable or hung up; it gives an id for
// `remove`, or a negative number when it cannot. Both may be called from inside any callback.
struct FdWatcher {
  std::function<int(int fd, std::function<void()> onReadable)> add;
  std::function<void(int id)> remove;
};

// Delivers a message to the program's window of class `className` and gives the reply: Ok with
// the message's result, NoSuchWindow when the program has no window of that class, or another
// status when the message was not delivered (CannotCarry, TooLarge). `className` and `text` are
// followed by a zero byte (text.data() may be handed on as a zero-terminated text) and stay valid
// until the handler returns.
using MessageHandler = std::function<Reply(std::string_view className, uint16_t message,
                                           uint16_t wParam, std::string_view text)>;

// Whether the program has a window of class `className`.
using WindowQuery = std::function<bool(std::string_view className)>;

// Whether a request of `message` with `wParam` opens a box or a dialog that waits for a person,
// so that such requests are served one at a time.
using PersonRequestQuery = std::function<bool(uint16_t message, uint16_t wParam)>;

// How long a server waits for its peers, and how many it serves at once.
struct ServerLimits {
  // A connection that has not sent a whole request within this many milliseconds of being
  // accepted, or of its last reply, is closed; while its request runs it is not timed.
  int idleDeadlineMs = 5000;
  // A connection beyond this many at once is answered Busy (after the connections whose peers
  // have gone are let go). Only connections that have not sent a whole request count: not those
  // whose requests run or wait their turn, nor those whose bytes are still to be read.
  size_t maxConnections = 512;
  // At most this many message requests are handled at once, each inside the one before it (the
  // program's modal loops serve requests that come while they run); a further one waits.
  size_t maxNesting = 8;
  // A request that would wait while this many already wait is answered Busy: a flood.
  size_t maxWaiting = 4096;
};

class ChannelServer {
 public:
  // Without `opensBoxForAPerson`, no request counts as one that does.
  ChannelServer(FdWatcher watcher, MessageHandler onMessage, WindowQuery hasWindow,
                ServerLimits limits = {}, PersonRequestQuery opensBoxForAPerson = nullptr);
  // Stops the server (see Stop).
  ~ChannelServer();
  ChannelServer(const ChannelServer&) = delete;
  ChannelServer& operator=(const ChannelServer&) = delete;

  // Opens the channel directory, removes the sockets of programs that have gone, and creates
  // and watches this program's socket. Gives false with a message in `error` when the directory
  // is unsafe or the socket cannot be made; the server then stays stopped. True at once when
  // already running. The socket is also removed if the program ends through exit().
  // A process that the service manager started on demand serves the listening socket it was
  // handed instead (TakeHandedListener), with the same peer check, and leaves that socket's
  // file to the manager; a handed descriptor that is no listening Unix stream socket is refused
  // with false.
  bool Start(std::string* error);

  // Stops watching, closes every connection and removes the socket. A request whose handler is
  // running at that moment is still answered when the handler returns. Safe to call from inside
  // a handler, and more than once.
  void Stop();

  bool Running() const;

  // The path of the socket while running, otherwise empty.
  std::string SocketPath() const;

 private:
  struct Core;
  std::shared_ptr<Core> core_;
};

}  // namespace qorwin::channel
