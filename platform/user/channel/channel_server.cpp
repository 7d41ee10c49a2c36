#include "platform/user/channel/channel_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

#include "platform/user/channel/directory_lock.h"
#include "platform/user/channel/exit_cleanup.h"
#include "platform/user/channel/frame.h"
#include "platform/user/channel/handed_socket.h"
#include "platform/user/channel/peer_credentials.h"
#include "platform/user/channel/runtime_directory.h"
#include "platform/user/channel/socket_directory.h"
#include "platform/user/channel/unique_fd.h"

namespace qorwin::channel {
namespace {

using Clock = std::chrono::steady_clock;

// Accepted per callback, so that a flood of connections leaves the loop time for other work.
constexpr int kAcceptsPerCallback = 64;
// A frame is never longer than this; reading stops there.
constexpr size_t kMaxFrameSize = kHeaderSize + kMaxBodySize;

struct Connection {
  UniqueFd socket;
  int watchId = -1;
  std::vector<uint8_t> buffer;  // bytes received and not yet handled
  bool handling = false;        // its request's handler is running
  // Its request, first in the buffer, waits its turn; the connection is not read meanwhile.
  bool waiting = false;
  bool forAPerson = false;     // the waiting request opens a box for a person
  bool ended = false;          // the peer has stopped sending (seen while reading for it)
  Clock::time_point deadline;  // closed then unless a whole request has come (not while handling
                               // or waiting)
};

// Whether the peer of `socket` has closed its end altogether, so that no reply can reach it.
// A peer that only stopped sending (shutdown for writing) still waits for its replies.
bool PeerHasClosed(int socket) {
  pollfd watched{socket, 0, 0};
  return ::poll(&watched, 1, 0) == 1 && (watched.revents & (POLLHUP | POLLERR)) != 0;
}

// Whether `socket` holds bytes not read yet.
bool HasUnreadBytes(int socket) {
  int unread = 0;
  return ::ioctl(socket, FIONREAD, &unread) != 0 || unread > 0;
}

// Opens a descriptor kept in reserve, so that a connection can still be accepted and answered
// Busy when the process has no descriptor left; otherwise it would stay in the queue and keep
// the listener readable for ever.
UniqueFd OpenSpareDescriptor() { return UniqueFd(::open("/dev/null", O_RDONLY | O_CLOEXEC)); }

// Sends `reply` without waiting. A peer that has gone or stopped reading simply misses it.
bool SendReply(int socket, ReplyStatus status, int32_t result = 0) {
  const auto frame = EncodeReply(Reply{status, result});
  ssize_t sent;
  do {
    sent = ::send(socket, frame.data(), frame.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  } while (sent < 0 && errno == EINTR);
  return sent == static_cast<ssize_t>(frame.size());
}

}  // namespace

struct ChannelServer::Core : std::enable_shared_from_this<Core> {
  FdWatcher watcher;
  MessageHandler onMessage;
  WindowQuery hasWindow;
  PersonRequestQuery opensBoxForAPerson;
  ServerLimits limits;

  bool running = false;
  pid_t owner = 0;  // a forked child must not remove its parent's socket
  bool ownsSocketFile = false;  // false for a socket the service manager made and keeps
  std::string socketPath;
  dev_t socketDevice = 0;
  ino_t socketInode = 0;
  int exitSlot = -1;
  UniqueFd listener;
  int listenerWatch = -1;
  UniqueFd timer;  // fires at the earliest deadline of a connection
  int timerWatch = -1;
  UniqueFd spare;
  int nextConnectionId = 1;
  std::map<int, std::shared_ptr<Connection>> connections;
  // Message handlers running now, one inside another, and how many of them opened a box for a
  // person.
  size_t nesting = 0;
  size_t personRequestsRunning = 0;
  // The connections whose requests wait their turn, in the order they came.
  std::deque<int> waiting;
  UniqueFd wake;  // readable when a waiting request's turn may have come
  int wakeWatch = -1;

  bool Start(std::string* error);
  // Serves `socket`, listening at `path`; `created` is the socket file this server made and
  // removes when it stops, or null for a socket that stays its maker's. False with `error`
  // (and the file made removed) when the loop cannot watch it.
  bool Serve(UniqueFd socket, const std::string& path, const struct stat* created,
             std::string* error);
  void Stop();
  void OnListenerReadable();
  // Accepts one connection when the process has run out of descriptors, to answer it Busy.
  bool RefuseWithSpareDescriptor();
  void Admit(UniqueFd socket);
  void OnConnectionReadable(int id);
  // Serves the whole requests in the connection's buffer, one after another; the first of them
  // without asking whether it must wait when its turn has come already.
  enum class FirstTurn { kAsk, kCame };
  void ServeBuffered(int id, const std::shared_ptr<Connection>& connection, bool ended,
                     FirstTurn firstTurn = FirstTurn::kAsk);
  Reply Handle(const Request& request);
  bool OpensBoxForAPerson(const Request& request) const;
  // Whether `request` must wait its turn now; `ahead` are the waiting connections it would
  // come after.
  bool MustWait(const Request& request, size_t ahead) const;
  // Keeps the connection's request, first in its buffer, until its turn.
  void Park(int id, const std::shared_ptr<Connection>& connection, bool forAPerson, bool ended);
  // Serves the first waiting request whose turn has come, if any.
  void OnWake();
  void SignalWake();
  bool Watch(int id, Connection* connection);
  void Close(int id);
  // The connections that count against the connection limit: those that have not sent a whole
  // request. Those whose requests run or wait their turn are bounded otherwise, and one with
  // bytes not read yet is about to be read (a peer's request waits there while the program
  // serves others, inside one another, and accepts further peers at every turn).
  size_t SilentConnections() const;
  // Lets go of every connection whose peer has closed and that holds nothing unread; one whose
  // request runs keeps running, but its reply, which no one would read, is not sent.
  void DropDepartedPeers();
  void OnTimer();
  void ArmTimer();
  Clock::time_point NextDeadline() const {
    return Clock::now() + std::chrono::milliseconds(limits.idleDeadlineMs);
  }
  // Whether `connection` is still the live connection `id` of a running server.
  bool StillServing(int id, const std::shared_ptr<Connection>& connection) const;
};

// Takes away, when a start fails, the channel directory that it made, with the lock file made
// in it; a directory that others have put something into since stays.
class MadeDirectory {
 public:
  explicit MadeDirectory(std::string directory) : directory_(std::move(directory)) {}
  ~MadeDirectory() {
    if (directory_.empty()) return;
    ::unlink((directory_ + "/lock").c_str());
    ::rmdir(directory_.c_str());
  }
  MadeDirectory(const MadeDirectory&) = delete;
  MadeDirectory& operator=(const MadeDirectory&) = delete;
  // The start went well: the directory stays.
  void Keep() { directory_.clear(); }

 private:
  std::string directory_;
};

bool ChannelServer::Core::Start(std::string* error) {
  // Started on demand, the program serves the socket its session's service manager made.
  UniqueFd handed;
  std::string handedPath;
  switch (TakeHandedListener(&handed, &handedPath, error)) {
    case HandedSocket::Taken: return Serve(std::move(handed), handedPath, nullptr, error);
    case HandedSocket::Unusable: return false;
    case HandedSocket::None: break;
  }

  // A socket name that cannot fit an address is known before anything is made.
  std::string directory;
  if (!RuntimeDirectoryPath(&directory, error)) return false;
  const std::string base = directory + "/" + std::to_string(::getpid());
  {
    sockaddr_un address;
    socklen_t length;
    if (!MakeSocketAddress(base + ".sock", &address, &length, error)) return false;
  }
  bool created = false;
  if (!OpenRuntimeDirectory(&directory, error, &created)) return false;
  // Declared before the lock, so that the lock is let go before its file goes.
  MadeDirectory made(created ? directory : std::string());
  DirectoryLock lock(directory, error);
  if (!lock.Locked()) return false;
  RemoveStaleSocketsLocked(directory);

  // What is left under our process id is a live socket of another server in this process.
  std::string path = base + ".sock";
  struct stat existing;
  for (int suffix = 1; ::lstat(path.c_str(), &existing) == 0; ++suffix) {
    if (suffix > 1000) {
      *error = "no free socket name in " + directory;
      return false;
    }
    path = base + "-" + std::to_string(suffix) + ".sock";
  }
  sockaddr_un address;
  socklen_t length;
  if (!MakeSocketAddress(path, &address, &length, error)) return false;

  UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!socket.Valid()) {
    *error = std::string("cannot create the channel socket: ") + std::strerror(errno);
    return false;
  }
  // The socket file takes its mode from the umask; only its owner may connect.
  const mode_t previousMask = ::umask(0177);
  const int bound = ::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&address), length);
  const int bindError = errno;
  ::umask(previousMask);
  if (bound != 0) {
    *error = "cannot bind the channel socket " + path + ": " + std::strerror(bindError);
    return false;
  }
  struct stat socketStatus;
  if (::lstat(path.c_str(), &socketStatus) != 0 || ::listen(socket.Get(), SOMAXCONN) != 0) {
    *error = "cannot listen on the channel socket " + path + ": " + std::strerror(errno);
    ::unlink(path.c_str());
    return false;
  }
  if (!Serve(std::move(socket), path, &socketStatus, error)) return false;
  made.Keep();
  return true;
}

bool ChannelServer::Core::Serve(UniqueFd socket, const std::string& path,
                                const struct stat* created, std::string* error) {
  const auto removeMadeFile = [&] {
    if (created != nullptr) ::unlink(path.c_str());
  };
  UniqueFd deadlines(::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC));
  if (!deadlines.Valid()) {
    *error = std::string("cannot create the channel's timer: ") + std::strerror(errno);
    removeMadeFile();
    return false;
  }
  UniqueFd turns(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
  if (!turns.Valid()) {
    *error = std::string("cannot create the channel's wake-up: ") + std::strerror(errno);
    removeMadeFile();
    return false;
  }
  std::weak_ptr<Core> weak = weak_from_this();
  const int watch = watcher.add(socket.Get(), [weak] {
    if (auto core = weak.lock()) core->OnListenerReadable();
  });
  const int deadlineWatch = watch < 0 ? -1 : watcher.add(deadlines.Get(), [weak] {
    if (auto core = weak.lock()) core->OnTimer();
  });
  const int turnsWatch = deadlineWatch < 0 ? -1 : watcher.add(turns.Get(), [weak] {
    if (auto core = weak.lock()) core->OnWake();
  });
  if (turnsWatch < 0) {
    if (watch >= 0) watcher.remove(watch);
    if (deadlineWatch >= 0) watcher.remove(deadlineWatch);
    *error = "the event loop cannot watch the channel socket";
    removeMadeFile();
    return false;
  }
  listener = std::move(socket);
  listenerWatch = watch;
  timer = std::move(deadlines);
  timerWatch = deadlineWatch;
  wake = std::move(turns);
  wakeWatch = turnsWatch;
  spare = OpenSpareDescriptor();
  socketPath = path;
  owner = ::getpid();
  ownsSocketFile = created != nullptr;
  if (ownsSocketFile) {
    socketDevice = created->st_dev;
    socketInode = created->st_ino;
    exitSlot = RemoveSocketAtExit(path, created->st_dev, created->st_ino);
  }
  running = true;
  return true;
}

void ChannelServer::Core::Stop() {
  if (!running) return;
  running = false;
  watcher.remove(listenerWatch);
  listenerWatch = -1;
  listener.Reset();
  watcher.remove(timerWatch);
  timerWatch = -1;
  timer.Reset();
  watcher.remove(wakeWatch);
  wakeWatch = -1;
  wake.Reset();
  waiting.clear();
  spare.Reset();
  // Taken out first: removing a watch must not find the table half changed.
  std::map<int, std::shared_ptr<Connection>> closing;
  closing.swap(connections);
  for (auto& [id, connection] : closing) {
    if (connection->watchId >= 0) watcher.remove(connection->watchId);
    connection->watchId = -1;
    // A connection whose handler runs keeps its socket for the reply.
    if (!connection->handling) connection->socket.Reset();
  }
  ForgetSocketAtExit(exitSlot);
  exitSlot = -1;
  if (ownsSocketFile && owner == ::getpid()) {
    RemoveOwnSocket(socketPath.c_str(), socketDevice, socketInode);
  }
  socketPath.clear();
}

void ChannelServer::Core::OnListenerReadable() {
  for (int accepted = 0; running && accepted < kAcceptsPerCallback; ++accepted) {
    const int fd = ::accept4(listener.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if ((errno == EMFILE || errno == ENFILE) && RefuseWithSpareDescriptor()) continue;
      break;  // nothing more waiting: the loop will call again
    }
    Admit(UniqueFd(fd));
  }
  ArmTimer();
}

bool ChannelServer::Core::RefuseWithSpareDescriptor() {
  if (!spare.Valid()) return false;
  spare.Reset();
  UniqueFd socket(::accept4(listener.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
  if (socket.Valid()) SendReply(socket.Get(), ReplyStatus::Busy);
  socket.Reset();
  spare = OpenSpareDescriptor();
  return true;
}

void ChannelServer::Core::Admit(UniqueFd socket) {
  if (!PeerIsThisUser(socket.Get())) {
    SendReply(socket.Get(), ReplyStatus::Refused);
    return;
  }
  if (SilentConnections() >= limits.maxConnections) DropDepartedPeers();
  if (SilentConnections() >= limits.maxConnections) {
    SendReply(socket.Get(), ReplyStatus::Busy);
    return;
  }
  auto connection = std::make_shared<Connection>();
  connection->socket = std::move(socket);
  connection->deadline = NextDeadline();
  const int id = nextConnectionId++;
  if (!Watch(id, connection.get())) return;
  connections.emplace(id, std::move(connection));
}

size_t ChannelServer::Core::SilentConnections() const {
  // Counted one by one only near the limit.
  if (connections.size() - waiting.size() < limits.maxConnections) {
    return connections.size() - waiting.size();
  }
  size_t silent = 0;
  for (const auto& [id, connection] : connections) {
    if (connection->handling || connection->waiting) continue;
    if (HasUnreadBytes(connection->socket.Get())) continue;
    ++silent;
  }
  return silent;
}

void ChannelServer::Core::DropDepartedPeers() {
  std::vector<int> departed;
  for (const auto& [id, connection] : connections) {
    const int socket = connection->socket.Get();
    // A request kept for its turn is served, as one that was sent before its peer left.
    if (connection->waiting) continue;
    if (!PeerHasClosed(socket)) continue;
    // What a peer sent before it left is still served, as if it had stayed to hear the answer.
    if (!connection->handling && HasUnreadBytes(socket)) continue;
    departed.push_back(id);
  }
  for (int id : departed) Close(id);
}

void ChannelServer::Core::ArmTimer() {
  if (!timer.Valid()) return;
  bool any = false;
  Clock::time_point earliest = Clock::time_point::max();
  for (const auto& [id, connection] : connections) {
    if (connection->handling || connection->waiting) continue;
    any = true;
    if (connection->deadline < earliest) earliest = connection->deadline;
  }
  itimerspec setting{};
  if (any) {
    const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(earliest - Clock::now());
    const int64_t nanoseconds = wait.count() > 0 ? wait.count() : 1;  // zero would disarm it
    setting.it_value.tv_sec = static_cast<time_t>(nanoseconds / 1000000000);
    setting.it_value.tv_nsec = static_cast<long>(nanoseconds % 1000000000);
  }
  ::timerfd_settime(timer.Get(), 0, &setting, nullptr);
}

void ChannelServer::Core::OnTimer() {
  uint64_t expirations = 0;
  while (::read(timer.Get(), &expirations, sizeof expirations) < 0 && errno == EINTR) {
  }
  const Clock::time_point now = Clock::now();
  std::vector<int> expired;
  for (const auto& [id, connection] : connections) {
    if (!connection->handling && !connection->waiting && connection->deadline <= now) {
      expired.push_back(id);
    }
  }
  for (int id : expired) {
    // The program may have been busy past the deadline with another command while the request
    // waited unread: what has come is read, and a whole request served, before judging.
    OnConnectionReadable(id);
    if (!running) return;
    auto found = connections.find(id);
    if (found == connections.end()) continue;
    const std::shared_ptr<Connection> connection = found->second;
    if (connection->handling || connection->waiting || connection->deadline > Clock::now()) {
      continue;
    }
    if (!connection->buffer.empty()) SendReply(connection->socket.Get(), ReplyStatus::Malformed);
    Close(id);
  }
  ArmTimer();
}

bool ChannelServer::Core::Watch(int id, Connection* connection) {
  std::weak_ptr<Core> weak = weak_from_this();
  connection->watchId = watcher.add(connection->socket.Get(), [weak, id] {
    if (auto core = weak.lock()) core->OnConnectionReadable(id);
  });
  return connection->watchId >= 0;
}

void ChannelServer::Core::Close(int id) {
  auto found = connections.find(id);
  if (found == connections.end()) return;
  std::shared_ptr<Connection> connection = std::move(found->second);
  connections.erase(found);
  if (connection->waiting) std::erase(waiting, id);
  connection->waiting = false;
  if (connection->watchId >= 0) watcher.remove(connection->watchId);
  connection->watchId = -1;
  connection->socket.Reset();
}

bool ChannelServer::Core::StillServing(int id, const std::shared_ptr<Connection>& connection) const {
  if (!running) return false;
  auto found = connections.find(id);
  return found != connections.end() && found->second == connection;
}

void ChannelServer::Core::OnConnectionReadable(int id) {
  auto found = connections.find(id);
  if (found == connections.end()) return;
  std::shared_ptr<Connection> connection = found->second;
  if (connection->handling || connection->waiting) return;

  bool ended = false;
  uint8_t chunk[1024];
  while (connection->buffer.size() <= kMaxFrameSize) {
    // One byte past the longest frame is enough to tell an overlong one.
    const size_t room = kMaxFrameSize + 1 - connection->buffer.size();
    const ssize_t received =
        ::recv(connection->socket.Get(), chunk, room < sizeof chunk ? room : sizeof chunk, 0);
    if (received > 0) {
      connection->buffer.insert(connection->buffer.end(), chunk, chunk + received);
      continue;
    }
    if (received == 0) {
      ended = true;
      break;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) break;
    Close(id);  // reset by the peer, or worse
    return;
  }
  ServeBuffered(id, connection, ended);
}

void ChannelServer::Core::ServeBuffered(int id, const std::shared_ptr<Connection>& connection,
                                        bool ended, FirstTurn firstTurn) {
  for (bool first = true;; first = false) {
    Request request;
    size_t frameSize = 0;
    const DecodeResult decoded = DecodeRequest(connection->buffer, &request, &frameSize);
    if (decoded == DecodeResult::Incomplete) {
      if (!ended) {
        // Wait for the rest; the watch was dropped while a handler ran.
        if (connection->watchId < 0 && !Watch(id, connection.get())) Close(id);
        return;
      }
      // The peer stopped sending in the middle of a frame.
      if (!connection->buffer.empty()) SendReply(connection->socket.Get(), ReplyStatus::Malformed);
      Close(id);
      return;
    }
    if (decoded != DecodeResult::Complete) {
      // Framing is lost: answer, and hang up.
      SendReply(connection->socket.Get(), StatusForDecodeFailure(decoded));
      Close(id);
      return;
    }
    const bool forAPerson = OpensBoxForAPerson(request);
    const bool turnCame = first && firstTurn == FirstTurn::kCame;
    if (!turnCame && MustWait(request, waiting.size())) {
      Park(id, connection, forAPerson, ended);
      return;
    }
    connection->buffer.erase(connection->buffer.begin(),
                             connection->buffer.begin() + static_cast<ptrdiff_t>(frameSize));

    // Not read again while its handler runs; the loop may be run from inside the handler.
    if (connection->watchId >= 0) watcher.remove(connection->watchId);
    connection->watchId = -1;
    connection->handling = true;
    const bool nests = request.kind == FrameKind::SendMessage;
    if (nests) ++nesting;
    if (forAPerson) ++personRequestsRunning;
    const Reply reply = Handle(request);
    if (forAPerson) --personRequestsRunning;
    if (nests) --nesting;
    connection->handling = false;
    // A turn may have come for a request that waits.
    if (!waiting.empty()) SignalWake();

    if (!StillServing(id, connection)) {
      // Stopped, or the connection dropped, while the handler ran; the peer may still listen.
      if (connection->socket.Valid()) SendReply(connection->socket.Get(), reply.status, reply.result);
      connection->socket.Reset();
      return;
    }
    if (!SendReply(connection->socket.Get(), reply.status, reply.result)) {
      Close(id);
      return;
    }
    connection->deadline = NextDeadline();
    ArmTimer();
  }
}

bool ChannelServer::Core::OpensBoxForAPerson(const Request& request) const {
  return request.kind == FrameKind::SendMessage && opensBoxForAPerson &&
         opensBoxForAPerson(request.message, request.wParam);
}

bool ChannelServer::Core::MustWait(const Request& request, size_t ahead) const {
  // Asking for a window runs nothing of the program's: it never waits.
  if (request.kind != FrameKind::SendMessage) return false;
  if (nesting >= limits.maxNesting) return true;
  if (!OpensBoxForAPerson(request)) return false;
  if (personRequestsRunning > 0) return true;
  // One for a person that came earlier and waits goes first.
  for (size_t i = 0; i < ahead && i < waiting.size(); ++i) {
    auto found = connections.find(waiting[i]);
    if (found != connections.end() && found->second->forAPerson) return true;
  }
  return false;
}

void ChannelServer::Core::Park(int id, const std::shared_ptr<Connection>& connection,
                               bool forAPerson, bool ended) {
  if (waiting.size() >= limits.maxWaiting) {
    SendReply(connection->socket.Get(), ReplyStatus::Busy);
    Close(id);
    return;
  }
  if (connection->watchId >= 0) watcher.remove(connection->watchId);
  connection->watchId = -1;
  connection->waiting = true;
  connection->forAPerson = forAPerson;
  connection->ended = ended;
  waiting.push_back(id);
  // No longer timed: the program is the one that keeps it waiting.
  ArmTimer();
}

void ChannelServer::Core::SignalWake() {
  if (!wake.Valid()) return;
  const uint64_t one = 1;
  while (::write(wake.Get(), &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void ChannelServer::Core::OnWake() {
  uint64_t count = 0;
  while (::read(wake.Get(), &count, sizeof count) < 0 && errno == EINTR) {
  }
  for (size_t position = 0; running && position < waiting.size(); ++position) {
    const int id = waiting[position];
    auto found = connections.find(id);
    if (found == connections.end()) continue;
    const std::shared_ptr<Connection> connection = found->second;
    Request request;
    size_t frameSize = 0;
    if (DecodeRequest(connection->buffer, &request, &frameSize) != DecodeResult::Complete) {
      continue;  // cannot be: only a whole request is kept
    }
    if (MustWait(request, position)) continue;
    // A box for a person who asked and has gone would tell nobody anything: it is not opened.
    if (connection->forAPerson && PeerHasClosed(connection->socket.Get())) {
      Close(id);
      SignalWake();
      return;
    }
    waiting.erase(waiting.begin() + static_cast<ptrdiff_t>(position));
    connection->waiting = false;
    // The others are looked at again on the loop's next round: this one may run for long.
    if (!waiting.empty()) SignalWake();
    ServeBuffered(id, connection, connection->ended, FirstTurn::kCame);
    return;
  }
}

Reply ChannelServer::Core::Handle(const Request& request) {
  if (request.kind == FrameKind::FindWindow) {
    if (hasWindow && hasWindow(request.className)) return Reply{ReplyStatus::Ok, 1};
    return Reply{ReplyStatus::NoSuchWindow, 0};
  }
  if (!onMessage) return Reply{ReplyStatus::NoSuchWindow, 0};
  return onMessage(request.className, request.message, request.wParam, request.text);
}

ChannelServer::ChannelServer(FdWatcher watcher, MessageHandler onMessage, WindowQuery hasWindow,
                             ServerLimits limits, PersonRequestQuery opensBoxForAPerson)
    : core_(std::make_shared<Core>()) {
  core_->watcher = std::move(watcher);
  core_->onMessage = std::move(onMessage);
  core_->hasWindow = std::move(hasWindow);
  core_->opensBoxForAPerson = std::move(opensBoxForAPerson);
  core_->limits = limits;
}

ChannelServer::~ChannelServer() { core_->Stop(); }

bool ChannelServer::Start(std::string* error) {
  if (core_->running) return true;
  return core_->Start(error);
}

void ChannelServer::Stop() { core_->Stop(); }

bool ChannelServer::Running() const { return core_->running; }

std::string ChannelServer::SocketPath() const { return core_->socketPath; }

}  // namespace qorwin::channel
