#include "platform/user/program_entry.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "platform/display/display.h"
#include "platform/kernel/kernel.h"
#include "platform/user/channel/channel_client.h"
#include "platform/user/channel/instance_lock.h"
#include "platform/user/program_channel.h"
#include "platform/user/remote_messages.h"
#include "platform/user/termination_signals.h"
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

// The name the program was started by, for its messages on standard error.
std::string ProgramName(int argc, char** argv) {
  if (argc < 1 || argv[0] == nullptr || argv[0][0] == '\0') return "program";
  const std::string path = argv[0];
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int StartFailed(int argc, char** argv, const std::string& reason) {
  std::fprintf(stderr, "%s: not started: %s\n", ProgramName(argc, argv).c_str(), reason.c_str());
  return kStartFailedExitCode;
}

// How long a start waits for a running program to answer its request to show itself.
constexpr int kAskRunningProgramMs = 5000;

// Asks a running program of this user with a window of class `ownClass` to show that window;
// true when one did.
bool ShowRunningProgram(LPCSTR ownClass) {
  int32_t result = 0;
  return channel::SendToWindow(ownClass, WM_SYSCOMMAND, static_cast<uint16_t>(SC_TASKLIST), "",
                               &result, kAskRunningProgramMs) == channel::ChannelStatus::Ok;
}

// While another program holds the class's lock: asks it to show its window, which it may still
// be making, until it does (true) or until its lock is free, as when it was ending (false, the
// lock then taken by this program), for at most kAskRunningProgramMs (true: it still lives).
bool ShowProgramHoldingTheLock(LPCSTR ownClass, channel::InstanceLock* lock) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kAskRunningProgramMs);
  while (std::chrono::steady_clock::now() < deadline) {
    if (ShowRunningProgram(ownClass)) return true;
    if (lock->TryAgain() != channel::InstanceLock::State::kBusy) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// The directory that holds the socket at `socketPath`.
std::string DirectoryOf(const std::string& socketPath) {
  const size_t slash = socketPath.rfind('/');
  return slash == std::string::npos || slash == 0 ? std::string() : socketPath.substr(0, slash);
}

}  // namespace

int RunProgram(std::span<const ResourceEntry> resources, int argc, char** argv,
               WinMainFunction winMain, std::span<const WORD> textCommands,
               std::span<const WORD> dialogCommands, LPCSTR ownClass) {
  SetRemoteTextCommands(textCommands);
  SetRemoteDialogCommands(dialogCommands);
  std::string error;
  // A program asked to show itself on a display it cannot open would run unseen: it does not
  // start.
  if (!OpenRequestedDisplay(&error)) return StartFailed(argc, argv, error);
  // The program is there already: it shows itself instead of a second icon.
  if (ownClass != nullptr && ShowRunningProgram(ownClass)) {
    std::fprintf(stderr, "%s: already running; its window is brought forward\n",
                 ProgramName(argc, argv).c_str());
    return 0;
  }
  // A program that other programs cannot reach would wait for ever for commands that never
  // come: it does not start.
  std::unique_ptr<channel::ChannelServer> server = OpenProgramChannel(&error);
  if (server == nullptr) return StartFailed(argc, argv, error);
  // Two programs started at the same moment both find no window above; the one that comes to
  // the class's lock second leaves it to the other.
  channel::InstanceLock classLock(ownClass != nullptr ? DirectoryOf(server->SocketPath()) : "",
                                  ownClass != nullptr ? ownClass : "");
  if (classLock.state() == channel::InstanceLock::State::kBusy) {
    // Asked from inside, this program's own socket would never answer: it goes first.
    server->Stop();
    if (ShowProgramHoldingTheLock(ownClass, &classLock)) {
      std::fprintf(stderr, "%s: already running; its window is brought forward\n",
                   ProgramName(argc, argv).c_str());
      return 0;
    }
    server = OpenProgramChannel(&error);
    if (server == nullptr) return StartFailed(argc, argv, error);
  }
  if (!WatchTerminationSignals(&error)) return StartFailed(argc, argv, error);

  HINSTANCE instance = CreateProgramInstance(resources);
  std::string commandLine = CommandLineFrom(argc, argv);
  // Each process is a module of its own here, so there is never a previous instance.
  int exitCode = winMain(instance, nullptr, commandLine.data(), SW_SHOWNORMAL);
  server->Stop();
  if (DisplayWasLost() && exitCode == 0) return kDisplayLostExitCode;
  return exitCode;
}

}  // namespace qorwin
