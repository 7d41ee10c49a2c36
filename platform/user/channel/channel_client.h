// The sending end of the inter-program channel: finding a running program that has a window of
// a class, and delivering a message to that window, across processes of the same user.
//
// These calls wait for the answer, so a program must not send to itself from the thread that
// runs its own server's loop.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/user/channel/frame.h"

namespace qorwin::channel {

enum class ChannelStatus {
  Ok,              // the program answered
  NoProgram,       // no running program has a window of the class (or listens there)
  ChannelFailure,  // the channel itself failed: unsafe directory, foreign peer, broken reply ...
};

// Waits forever, as a message sent to a window does.
constexpr int kNoTimeout = -1;

// Sends `request` to the program listening at `socketPath` and reads its reply into `reply`,
// waiting at most `timeoutMs` milliseconds for each step (kNoTimeout: as long as it takes).
// Gives Ok with any reply status; NoProgram when nobody listens there any more (a socket left
// by a program that has gone is removed); ChannelFailure with a message in `failure` (may be
// null) when the request cannot be carried, the program belongs to another user, the wait ran
// out, or the reply is missing or unreadable.
ChannelStatus ExchangeWithProgram(const std::string& socketPath, const Request& request,
                                  Reply* reply, int timeoutMs, std::string* failure);

// Asks each running program in turn, newest first, whether it has a window of class
// `className`, and gives the first one's socket path in `socketPath`. NoProgram when none has;
// ChannelFailure when none has and some could not be asked (or the channel directory is
// unsafe), with a message in `failure` (may be null). Sockets of programs that have gone are
// removed on the way. `timeoutMs` bounds the whole search. A program that answers Busy, or whose
// queue of connections is full, is asked again after a short pause until the time is up (with
// kNoTimeout: for a minute).
ChannelStatus FindProgramWithWindow(std::string_view className, std::string* socketPath,
                                    int timeoutMs = kNoTimeout, std::string* failure = nullptr);

// Delivers message `message` with `wParam` and the zero-free text `text` to the window of class
// `className` in the first running program, newest first, that has one, and gives the message's
// result in `result`. Statuses, the time limit and the waiting for a busy program as for
// FindProgramWithWindow; by default a long command is waited for as long as it runs.
ChannelStatus SendToWindow(std::string_view className, uint16_t message, uint16_t wParam,
                           std::string_view text, int32_t* result, int timeoutMs = kNoTimeout,
                           std::string* failure = nullptr);

}  // namespace qorwin::channel
