// qorsend: the suite's other programs, as far as Tarvolk can tell. Sends one message to the
// window of a class in a running program of this user and prints the message's result.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/kernel/kernel.h"
#include "platform/user/channel/channel_client.h"
#include "tools/qorsend/arguments.h"
#include "tools/qorsend/command_text.h"
#include "tools/qorsend/launcher.h"

namespace {

// These let a script tell a program that answered with a negative result (1) from one that gave no
// answer (2).
constexpr int kExitNegativeResult = 1;
constexpr int kExitNoAnswer = 2;
constexpr int kExitUsage = 64;
constexpr int kStartWaitMs = 10000;

constexpr uint16_t WM_COMMAND = 0x0111;
constexpr uint16_t WM_SYSCOMMAND = 0x0112;
constexpr uint16_t IDM_COMPRESS = 2001;
constexpr uint16_t IDM_RESTORE = 2002;
constexpr uint16_t IDM_EXIT = 199;

// Also used for input that parsed but cannot be sent, such as a path without a DOS form. Errors go
// to standard error, so a script that captures standard output gets nothing on failure.
int UsageError(const std::string& message) {
  std::fprintf(stderr, "qorsend: %s\nTry 'qorsend --help'.\n", message.c_str());
  return kExitUsage;
}

int Failure(const std::string& message) {
  std::fprintf(stderr, "qorsend: %s\n", message.c_str());
  return kExitNoAnswer;
}

}  // namespace

int main(int argc, char** argv) {
  qorwin::IgnoreFileSizeLimitSignal();
  using qorsend::Action;
  namespace channel = qorwin::channel;

  const std::vector<std::string> arguments(argv + 1, argv + argc);
  qorsend::Invocation invocation;
  std::string error;
  if (!qorsend::ParseArguments(arguments, &invocation, &error)) return UsageError(error);
  if (invocation.action == Action::Help) {
    std::fputs(qorsend::UsageText(), stdout);
    return 0;
  }
  if (invocation.action == Action::Version) {
    std::fputs(qorsend::VersionText().c_str(), stdout);
    return 0;
  }

  // The defaults suit compress and restore, which set only wParam and text. Close replaces the
  // message and wParam, and send replaces all four.
  std::string className = "Tarvolk";
  uint16_t message = WM_COMMAND;
  uint16_t wParam = 0;
  std::string text;
  switch (invocation.action) {
    case Action::Compress:
    case Action::Restore:
      wParam = invocation.action == Action::Compress ? IDM_COMPRESS : IDM_RESTORE;
      if (!qorsend::BuildCommandText(invocation.source, invocation.destination, &text, &error)) {
        return UsageError(error);
      }
      break;
    case Action::Close:
      message = WM_SYSCOMMAND;
      wParam = IDM_EXIT;
      break;
    case Action::Send: {
      className = invocation.className;
      message = invocation.message;
      wParam = invocation.wParam;
      // The terminal speaks UTF-8; the program reads Shift-JIS.
      const auto converted = qorwin::Cp932FromUtf8(invocation.text);
      if (!converted) return UsageError("the text has no Shift-JIS form");
      text = *converted;
      // Has to come before the subtraction below, which is unsigned and could wrap to a huge room
      // for an overlong name.
      if (className.size() > channel::kMaxClassNameSize) {
        return UsageError("the class name is longer than " +
                          std::to_string(channel::kMaxClassNameSize) + " bytes");
      }
      // Class name and text share one request's body.
      const size_t textRoom =
          channel::kMaxBodySize - channel::kRequestFieldsSize - className.size();
      if (text.size() > textRoom) {
        return UsageError("the text is " + std::to_string(text.size()) +
                          " bytes long; with this class name at most " +
                          std::to_string(textRoom) + " fit");
      }
      break;
    }
    // Both have returned above; they are listed so that the switch names each action.
    case Action::Help:
    case Action::Version:
      break;
  }

  // Looks for Tarvolk even when send names another class.
  if (invocation.start) {
    std::string socketPath;
    const channel::ChannelStatus found =
        channel::FindProgramWithWindow("Tarvolk", &socketPath, invocation.timeoutMs, &error);
    // A failing channel does not show that Tarvolk is absent. Only NoProgram leads to a start, so
    // a copy that may be running is not joined by a second.
    if (found == channel::ChannelStatus::ChannelFailure) return Failure(error);
    if (found == channel::ChannelStatus::NoProgram) {
      const std::string program =
          qorsend::FindTarvolk(std::getenv("QORWIN_TARVOLK"), qorsend::OwnExecutable());
      // Gives true only once a Tarvolk window has answered, so the message below is not sent too
      // early. The wait is the fixed kStartWaitMs, not --timeout.
      if (!qorsend::StartTarvolk(program, kStartWaitMs, &error)) return Failure(error);
    }
  }

  int32_t result = 0;
  const channel::ChannelStatus status = channel::SendToWindow(
      className, message, wParam, text, &result, invocation.timeoutMs, &error);
  if (status != channel::ChannelStatus::Ok) return Failure(error);
  std::printf("%d\n", static_cast<int>(result));
  // A negative result was still delivered and printed: -1 prints "-1" and exits with 1, while 5
  // prints "5" and exits with 0.
  return result < 0 ? kExitNegativeResult : 0;
}
