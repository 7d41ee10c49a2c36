/*
 * Joins the channel server to the program's windows and event loop. OpenProgramChannel gives the
 * server its callbacks: event sources watch its descriptors, FindWindow tells whether a class has
 * a window, and DeliverRemoteMessage turns a request into a SendMessage whose result becomes the
 * reply.
 */
#include "platform/user/program_channel.h"

#include "platform/user/event_sources.h"
#include "platform/user/remote_messages.h"
#include "platform/user/user.h"

namespace qorwin {

channel::Reply DeliverRemoteMessage(std::string_view className, uint16_t message, uint16_t wParam,
                                    std::string_view text) {
  // The view's length is lost here: FindWindow reads up to the zero byte, so a view cut from the
  // middle of a longer string would look up the wrong class.
  HWND window = FindWindow(className.data(), nullptr);
  if (window == nullptr) return channel::Reply{channel::ReplyStatus::NoSuchWindow, 0};
  LPARAM lParam = 0;
  switch (RemoteParametersOf(message, wParam)) {
    case RemoteParameters::Values:
      break;
    case RemoteParameters::ReadText:
      if (text.size() > kMaxRemoteTextSize) {
        return channel::Reply{channel::ReplyStatus::TooLarge, 0};
      }
      // The window gets a pointer into the caller's buffer, not a copy, so the buffer must stay
      // alive until SendMessage returns.
      lParam = reinterpret_cast<LPARAM>(text.data());
      break;
    case RemoteParameters::Record:
    case RemoteParameters::OutputBuffer:
    case RemoteParameters::SenderHandle:
    case RemoteParameters::WindowLife:
      return channel::Reply{channel::ReplyStatus::CannotCarry, 0};
  }
  // The sender waits for the window procedure's result, as for a message sent from inside.
  return channel::Reply{channel::ReplyStatus::Ok,
                        static_cast<int32_t>(SendMessage(window, message, wParam, lParam))};
}

std::unique_ptr<channel::ChannelServer> OpenProgramChannel(std::string* error) {
  auto server = std::make_unique<channel::ChannelServer>(
      channel::FdWatcher{[](int fd, std::function<void()> onReadable) {
                           return AddEventSource(fd, std::move(onReadable));
                         },
                         [](int id) { RemoveEventSource(id); }},
      DeliverRemoteMessage,
      [](std::string_view className) { return FindWindow(className.data(), nullptr) != nullptr; },
      channel::ServerLimits{},
      [](uint16_t message, uint16_t wParam) {
        return RemoteMessageWaitsForAPerson(message, wParam);
      });
  // On failure the server is destroyed on return, leaving the caller only the reason.
  if (!server->Start(error)) return nullptr;
  return server;
}

}  // namespace qorwin
