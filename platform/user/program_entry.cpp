#include "platform/user/program_entry.h"

#include <cstdio>
#include <string>

#include "platform/kernel/kernel.h"
#include "platform/user/channel/channel_server.h"
#include "platform/user/event_sources.h"
#include "platform/user/user.h"

namespace qorwin {
namespace {

constexpr size_t kCommandLineLimit = 127;

std::string CommandLineFrom(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (!line.empty()) line += ' ';
    std::optional<std::string> converted = Cp932FromUtf8(argv[i]);
    line += converted ? *converted : std::string(argv[i]);
  }
  if (line.size() > kCommandLineLimit) line.resize(kCommandLineLimit);
  return line;
}

// A message from another program goes to this program's window of that class, as if sent
// from inside: the sender waits for the window procedure's result.
std::optional<int32_t> DeliverMessage(std::string_view className, uint16_t message,
                                      uint16_t wParam, std::string_view text) {
  HWND window = FindWindow(className.data(), nullptr);
  if (window == nullptr) return std::nullopt;
  return static_cast<int32_t>(
      SendMessage(window, message, wParam, reinterpret_cast<LPARAM>(text.data())));
}

}  // namespace

int RunProgram(std::span<const ResourceEntry> resources, int argc, char** argv,
               WinMainFunction winMain) {
  HINSTANCE instance = CreateProgramInstance(resources);
  std::string commandLine = CommandLineFrom(argc, argv);

  channel::ChannelServer server(
      channel::FdWatcher{[](int fd, std::function<void()> onReadable) {
                           return AddEventSource(fd, std::move(onReadable));
                         },
                         [](int id) { RemoveEventSource(id); }},
      DeliverMessage,
      [](std::string_view className) { return FindWindow(className.data(), nullptr) != nullptr; });
  std::string error;
  if (!server.Start(&error)) {
    std::fprintf(stderr, "warning: other programs cannot reach this one: %s\n", error.c_str());
  }

  // Each process is a module of its own here, so there is never a previous instance.
  int exitCode = winMain(instance, nullptr, commandLine.data(), SW_SHOWNORMAL);
  server.Stop();
  return exitCode;
}

}  // namespace qorwin
