/*
 * Delivers one encoded request over a Unix stream socket to programs of the same user and waits
 * for the answer. The public calls build a Request; the two that name a window class go through
 * AskPrograms, which encodes it once, finds the channel directory and runs rounds of
 * AskEachProgramOnce, while ExchangeWithProgram goes straight to ExchangeFrame for one known
 * socket. ExchangeFrame connects, checks the listener's user, sends, and reads the reply, in that
 * order. Nothing is kept between calls: a start time and a limit in milliseconds are handed down,
 * and the helpers work out from them what is left.
 */
#include "platform/user/channel/channel_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/user/channel/peer_credentials.h"
#include "platform/user/channel/runtime_directory.h"
#include "platform/user/channel/socket_directory.h"
#include "platform/user/channel/unique_fd.h"

namespace qorwin::channel {
namespace {

using Clock = std::chrono::steady_clock;

// How long a busy program is waited for when the caller set no time limit, and the longest
// pause between two tries.
constexpr int kBusyPatienceMs = 60000;
constexpr int kLongestBusyPauseMs = 200;

void SetFailure(std::string* failure, const std::string& text) {
  if (failure != nullptr) *failure = text;
}

std::string ErrnoText(const std::string& what, int error) {
  return what + ": " + std::strerror(error);
}

// What is left of a wait that started at `start`, in milliseconds; -1 for no limit.
int RemainingMs(int timeoutMs, Clock::time_point start) {
  // A negative limit must stay negative all the way down, since poll takes -1 as "wait without
  // end".
  if (timeoutMs < 0) return -1;
  const auto spent =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  // Never below 0, because a negative result would be read as no limit. With a limit of 250 and
  // 100 ms spent this gives 150; with 300 spent it gives 0.
  return spent >= timeoutMs ? 0 : static_cast<int>(timeoutMs - spent);
}

// Bounds the blocking connect and send on `socket` by `timeoutMs`.
void SetSendTimeout(int socket, int timeoutMs) {
  // Without a limit the socket keeps its default, under which connect and send block for as long
  // as they need.
  if (timeoutMs < 0) return;
  timeval limit{};
  limit.tv_sec = timeoutMs / 1000;
  // The rest below a whole second goes in as microseconds: 2500 ms becomes 2 s and 500000 us.
  limit.tv_usec = (timeoutMs % 1000) * 1000;
  if (limit.tv_sec == 0 && limit.tv_usec == 0) limit.tv_usec = 1;  // zero would mean forever
  ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

// Loops because a stream socket may take only part of the frame at a time. On false, errno still
// tells why, and a send that ran into the socket's time limit ends here too, as EAGAIN.
bool SendAll(int socket, const std::vector<uint8_t>& frame) {
  size_t sent = 0;
  while (sent < frame.size()) {
    // MSG_NOSIGNAL turns a peer that hung up into an EPIPE error; without it SIGPIPE would by
    // default end this process.
    const ssize_t written = ::send(socket, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    sent += static_cast<size_t>(written);
  }
  return true;
}

// Reads one reply frame, waiting at most what is left of `timeoutMs`.
ChannelStatus ReceiveReply(int socket, const std::string& socketPath, int timeoutMs,
                           Clock::time_point start, Reply* reply, std::string* failure) {
  std::vector<uint8_t> bytes;
  for (;;) {
    // Decoding comes before waiting, so a reply is returned as soon as its last byte is in,
    // without another poll that might block.
    const DecodeResult decoded = DecodeReply(bytes, reply);
    if (decoded == DecodeResult::Complete) return ChannelStatus::Ok;
    // Only Incomplete can be mended by more bytes; any other result ends the wait at once.
    if (decoded != DecodeResult::Incomplete) {
      SetFailure(failure, "the program at " + socketPath + " gave an unreadable reply");
      return ChannelStatus::ChannelFailure;
    }
    pollfd watched{socket, POLLIN, 0};
    // The time left is worked out anew on each turn, so neither signals nor a reply that trickles
    // in can stretch the wait: with a limit of 500 and 200 ms spent, poll gets 300.
    const int ready = ::poll(&watched, 1, RemainingMs(timeoutMs, start));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) {
      SetFailure(failure, ErrnoText("cannot wait for the reply of " + socketPath, errno));
      return ChannelStatus::ChannelFailure;
    }
    if (ready == 0) {
      SetFailure(failure, "the program at " + socketPath + " did not answer in time");
      return ChannelStatus::ChannelFailure;
    }
    uint8_t chunk[kReplySize];
    // Asks only for what is missing of kReplySize, so `bytes` never grows beyond one reply and
    // `chunk` is large enough.
    const ssize_t received = ::recv(socket, chunk, kReplySize - bytes.size(), 0);
    if (received < 0 && errno == EINTR) continue;
    if (received < 0) {
      SetFailure(failure, ErrnoText("cannot read the reply of " + socketPath, errno));
      return ChannelStatus::ChannelFailure;
    }
    if (received == 0) {
      SetFailure(failure, "the program at " + socketPath + " hung up without answering");
      return ChannelStatus::ChannelFailure;
    }
    bytes.insert(bytes.end(), chunk, chunk + received);
  }
}

// ExchangeWithProgram with the request already encoded. `queueFull` (may be null) is set when
// the program's queue of waiting connections is full.
ChannelStatus ExchangeFrame(const std::string& socketPath, const std::vector<uint8_t>& frame,
                            Reply* reply, int timeoutMs, std::string* failure,
                            bool* queueFull = nullptr) {
  const Clock::time_point start = Clock::now();
  sockaddr_un address;
  socklen_t length;
  std::string error;
  if (!MakeSocketAddress(socketPath, &address, &length, &error)) {
    SetFailure(failure, error);
    return ChannelStatus::ChannelFailure;
  }
  UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket.Valid()) {
    SetFailure(failure, ErrnoText("cannot create a socket", errno));
    return ChannelStatus::ChannelFailure;
  }
  SetSendTimeout(socket.Get(), timeoutMs);
  int connected;
  do {
    connected = ::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), length);
  } while (connected != 0 && errno == EINTR);
  if (connected != 0) {
    // Kept at once, because the calls below may change errno before it is looked at.
    const int connectError = errno;
    if (connectError == ECONNREFUSED) {
      // Its program has gone without removing it.
      const size_t slash = socketPath.rfind('/');
      // The directory is what stands before the last slash: "/a/b/12.sock" gives "/a/b". A path
      // without a slash names no directory, and nothing is removed for it.
      if (slash != std::string::npos) RemoveIfStale(socketPath.substr(0, slash), socketPath);
      return ChannelStatus::NoProgram;
    }
    // The socket file can vanish between the listing of the directory and this connect, when its
    // program ends; that counts as no program, not as a failure.
    if (connectError == ENOENT) return ChannelStatus::NoProgram;
    // When the listener's queue stays full, a connect bounded by SO_SNDTIMEO gives up with EAGAIN.
    // It is reported apart from other failures so that AskPrograms knows a later try may succeed.
    if (connectError == EAGAIN || connectError == EINPROGRESS) {
      if (queueFull != nullptr) *queueFull = true;
      SetFailure(failure, "the program at " + socketPath + " is not taking connections");
      return ChannelStatus::ChannelFailure;
    }
    SetFailure(failure, ErrnoText("cannot connect to " + socketPath, connectError));
    return ChannelStatus::ChannelFailure;
  }
  uid_t serverUid;
  // This check has to come before SendAll, so that the request's text does not reach a process of
  // another user.
  if (!PeerUserId(socket.Get(), &serverUid)) {
    SetFailure(failure, ErrnoText("cannot tell who listens at " + socketPath, errno));
    return ChannelStatus::ChannelFailure;
  }
  if (serverUid != ::geteuid()) {
    SetFailure(failure, "the program at " + socketPath + " belongs to uid " +
                            std::to_string(serverUid) + ", not to this user; not sent");
    return ChannelStatus::ChannelFailure;
  }
  if (!SendAll(socket.Get(), frame)) {
    // Saved because ReceiveReply makes system calls of its own. That call gets a limit of 0 and a
    // null `failure`: it takes only an answer that has already arrived, and otherwise the send
    // error is the one reported.
    const int sendError = errno;
    // A program that answers at once (busy, refused) may hang up before the whole request is
    // written; its answer is still there to read.
    if (ReceiveReply(socket.Get(), socketPath, 0, Clock::now(), reply, nullptr) ==
        ChannelStatus::Ok) {
      return ChannelStatus::Ok;
    }
    SetFailure(failure, ErrnoText("cannot send to " + socketPath, sendError));
    return ChannelStatus::ChannelFailure;
  }
  // Counts from `start`, so time spent connecting and sending is taken off the wait: of 1000 ms
  // with 300 used, 700 remain for the reply.
  return ReceiveReply(socket.Get(), socketPath, timeoutMs, start, reply, failure);
}

// One round of AskPrograms: every running program asked once.
struct Round {
  // Stays NoProgram when there were no sockets, or when those asked had gone or answered
  // NoSuchWindow.
  ChannelStatus status = ChannelStatus::NoProgram;
  std::string failure;  // the first failure met
  bool busy = false;    // some program could not take the request now
};

// Goes through the sockets in the order ListSockets gives them and stops at the first Ok, so that
// order decides which program gets the request when several have the class. A failure at one
// program is noted and the next is still asked; a later Ok outweighs it.
Round AskEachProgramOnce(const std::string& directory, const std::vector<uint8_t>& frame,
                         Reply* reply, std::string* socketPath, int timeoutMs,
                         Clock::time_point start) {
  Round round;
  for (const std::string& path : ListSockets(directory)) {
    const int remaining = RemainingMs(timeoutMs, start);
    // Programs not yet asked might have the window, so running out of time is noted as a failure
    // instead of passing for "none has it". Without a limit `remaining` is -1 and this never
    // applies.
    if (remaining == 0) {
      if (round.failure.empty()) round.failure = "no program answered in time";
      break;
    }
    // Decoded into a local first, so the caller's `reply` is written only by the program whose
    // answer counts.
    Reply answer;
    std::string exchangeFailure;
    bool queueFull = false;
    const ChannelStatus status =
        ExchangeFrame(path, frame, &answer, remaining, &exchangeFailure, &queueFull);
    if (status == ChannelStatus::NoProgram) continue;
    if (status == ChannelStatus::ChannelFailure) {
      if (queueFull) round.busy = true;
      if (round.failure.empty()) round.failure = exchangeFailure;
      continue;
    }
    // An ordinary "not here" leaves no failure behind, unlike the other refusals below.
    if (answer.status == ReplyStatus::NoSuchWindow) continue;
    if (answer.status != ReplyStatus::Ok) {
      if (answer.status == ReplyStatus::Busy) round.busy = true;
      if (round.failure.empty()) {
        round.failure = "the program at " + path + " answered: " + ReplyStatusName(answer.status);
      }
      continue;
    }
    *reply = answer;
    if (socketPath != nullptr) *socketPath = path;
    round.status = ChannelStatus::Ok;
    return round;
  }
  // "No program has the window" may be said only if nobody failed to give a usable answer.
  if (!round.failure.empty()) round.status = ChannelStatus::ChannelFailure;
  return round;
}

// Sends `request` to every running program in turn until one answers other than "no such
// window"; that one's reply goes to `reply`. When none did because a program was busy, the
// round is tried again after a pause that grows, until the time is up.
ChannelStatus AskPrograms(const Request& request, Reply* reply, std::string* socketPath,
                          int timeoutMs, std::string* failure) {
  const Clock::time_point start = Clock::now();
  std::vector<uint8_t> frame;
  // Encoded once, before the directory is looked for; the same bytes then serve all programs and
  // rounds.
  if (!EncodeRequest(request, &frame)) {
    SetFailure(failure, "the message cannot be sent: the class name must be 1 to " +
                            std::to_string(kMaxClassNameSize) + " bytes and the text at most " +
                            std::to_string(kMaxTextSize) + ", neither holding a zero byte");
    return ChannelStatus::ChannelFailure;
  }
  // A sender never makes the directory: where there is none, no program runs.
  std::string directory;
  std::string error;
  switch (FindRuntimeDirectory(&directory, &error)) {
    case RuntimeDirectoryState::kReady:
      break;
    case RuntimeDirectoryState::kMissing:
      SetFailure(failure, "no running program has a window of class " + request.className);
      return ChannelStatus::NoProgram;
    case RuntimeDirectoryState::kUnusable:
      SetFailure(failure, error);
      return ChannelStatus::ChannelFailure;
  }
  // Without a time limit a busy program is still given up on at last.
  const int patienceMs = timeoutMs >= 0 ? timeoutMs : kBusyPatienceMs;
  int pauseMs = 5;
  for (;;) {
    // Gets `timeoutMs`, not `patienceMs`: without a limit, a program that has taken the request
    // may run for longer than a minute, and only the repeating of busy rounds is cut off by
    // kBusyPatienceMs.
    const Round round = AskEachProgramOnce(directory, frame, reply, socketPath, timeoutMs, start);
    if (round.status == ChannelStatus::Ok) return ChannelStatus::Ok;
    int left = RemainingMs(patienceMs, start);
    if (round.busy && left > 0) {
      // Never sleeps past the limit: with a pause of 40 and 30 ms left it sleeps 30.
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min(pauseMs, left)));
      // The pauses run 5, 10, 20, 40, 80, 160 and then 200 ms from there on.
      pauseMs = std::min(pauseMs * 2, kLongestBusyPauseMs);
      // Measured again after the sleep; if the time is now up, the last round's outcome is given
      // instead of starting another. A busy round always carries a failure text, so it ends as
      // ChannelFailure and not as NoProgram.
      left = RemainingMs(patienceMs, start);
    }
    if (round.busy && left > 0) continue;
    if (round.status == ChannelStatus::ChannelFailure) {
      SetFailure(failure, round.failure);
      return ChannelStatus::ChannelFailure;
    }
    SetFailure(failure, "no running program has a window of class " + request.className);
    return ChannelStatus::NoProgram;
  }
}

}  // namespace

// Makes a single exchange with no repeats. A Busy answer therefore comes back as Ok with that
// status in `reply`, which the caller has to look at.
ChannelStatus ExchangeWithProgram(const std::string& socketPath, const Request& request,
                                  Reply* reply, int timeoutMs, std::string* failure) {
  std::vector<uint8_t> frame;
  if (!EncodeRequest(request, &frame)) {
    SetFailure(failure, "the request cannot be carried by the channel");
    return ChannelStatus::ChannelFailure;
  }
  return ExchangeFrame(socketPath, frame, reply, timeoutMs, failure);
}

// The reply itself is dropped: Ok from AskPrograms already means that the program at `socketPath`
// said yes.
ChannelStatus FindProgramWithWindow(std::string_view className, std::string* socketPath,
                                    int timeoutMs, std::string* failure) {
  Request request;
  request.kind = FrameKind::FindWindow;
  request.className = className;
  Reply reply;
  return AskPrograms(request, &reply, socketPath, timeoutMs, failure);
}

// Needs no FindProgramWithWindow first, since a program without the class answers NoSuchWindow and
// the next one is asked.
ChannelStatus SendToWindow(std::string_view className, uint16_t message, uint16_t wParam,
                           std::string_view text, int32_t* result, int timeoutMs,
                           std::string* failure) {
  Request request;
  request.kind = FrameKind::SendMessage;
  request.className = className;
  request.message = message;
  request.wParam = wParam;
  request.text = text;
  Reply reply;
  const ChannelStatus status = AskPrograms(request, &reply, nullptr, timeoutMs, failure);
  // On any other status `*result` keeps what the caller had in it. It must not be null, as it is
  // written without a check.
  if (status == ChannelStatus::Ok) *result = reply.result;
  return status;
}

}  // namespace qorwin::channel
