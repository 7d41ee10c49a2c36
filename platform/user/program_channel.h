// The program's end of the inter-program channel: its socket, watched by the program's own
// loops, and the delivery of each request to the program's window as a sent message.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/user/channel/channel_server.h"

namespace qorwin {

// Delivers a message that another program sent to this program's window of class `className`,
// as SendMessage from inside would, and gives the reply: Ok with the window procedure's result;
// NoSuchWindow when there is no such window; CannotCarry, with nothing done, for a message
// whose parameters cannot cross (see RemoteParametersOf); TooLarge for a text longer than
// kMaxRemoteTextSize. `className` and `text` must be followed by a zero byte. A text goes to the
// window only with a message whose lParam is a text the receiver reads; every other message
// arrives with lParam 0.
channel::Reply DeliverRemoteMessage(std::string_view className, uint16_t message, uint16_t wParam,
                                    std::string_view text);

// Opens the program's channel, served from every loop that takes messages (GetMessage,
// PeekMessage, the modal loops): a request that arrives while one runs is handled inside it, up
// to the server's nesting limit (channel::ServerLimits), and the requests that open a box for a
// person (RemoteMessageWaitsForAPerson) are served one at a time, each waiting its turn. Gives
// null with the reason in `error` when the channel directory is unsafe or the socket cannot be
// made.
std::unique_ptr<channel::ChannelServer> OpenProgramChannel(std::string* error);

}  // namespace qorwin
