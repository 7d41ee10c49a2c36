// Arbitrary requests from another program, through a real socket, into the real program: its
// start-up, its main window's procedure and everything that runs from there (commands on files
// of a private drive, boxes and the About dialog answered by the headless display, closing). No
// request may crash the program or corrupt its memory, each one gets exactly one well-formed
// reply, a message whose parameters cannot cross is refused and never delivered, and a program
// that was closed is started again for the next input.
//
// Input: requests one after another, each a selector byte (the class: the main window, the
// screen window or one the program lacks), the message and wParam (two bytes each, low first),
// a length byte and that many text bytes (zero bytes read as blanks; a length of 255 stands for
// a text longer than any message takes).
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "controls/control_classes.h"
#include "files/slot_table.h"
#include "platform/display/display.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/resources.h"
#include "platform/user/channel/frame.h"
#include "platform/user/event_sources.h"
#include "platform/user/program_channel.h"
#include "platform/user/remote_messages.h"
#include "platform/user/user.h"
#include "resources/program_resources.h"
#include "shell/command.h"
#include "shell/startup.h"

using namespace qorwin;
namespace channel = qorwin::channel;

namespace {

constexpr WORD kCommandsWithText[] = {tarvolk::IDM_COMPRESS, tarvolk::IDM_RESTORE};
constexpr const char* kClassNames[] = {"Tarvolk", "Tarvolk_Screen", "Nobody"};
constexpr size_t kLongText = kMaxRemoteTextSize + 1;
// A request that is not answered within this long has hung the program.
constexpr auto kLongestWait = std::chrono::seconds(20);

void Check(bool condition) {
  if (!condition) std::abort();
}

struct Program {
  std::string root;
  HINSTANCE instance = nullptr;
  std::unique_ptr<channel::ChannelServer> server;
};

void RemoveRoot();

Program& TheProgram() {
  static Program* program = [] {
    auto* made = new Program;
    char pattern[] = "/tmp/tarvolk-channel-fuzz-XXXXXX";
    Check(::mkdtemp(pattern) != nullptr);
    made->root = pattern;
    std::filesystem::create_directories(made->root + "/c/work");
    std::filesystem::create_directory(made->root + "/run");
    std::filesystem::permissions(made->root + "/run", std::filesystem::perms::owner_all);
    ::setenv("QORWIN_RUNTIME_DIR", (made->root + "/run").c_str(), 1);
    // The only drive: whatever names the requests carry, files are made in here.
    ::setenv("QORWIN_DRIVES", ("c=" + made->root + "/c").c_str(), 1);
    ::setenv("QORWIN_DISPLAY", "headless", 1);
    ::setenv("QORWIN_BOX_LOG", "0", 1);
    ::unsetenv("QORWIN_MODE");
    ::unsetenv("QORWIN_SNAPSHOTS");
    ::unsetenv("QORWIN_BOX_ANSWERS");
    std::filesystem::current_path(made->root + "/c/work");
    testing::ResetDosNamespace();
    SetRemoteTextCommands(kCommandsWithText);
    made->instance = CreateProgramInstance(tarvolk::ProgramResources());
    std::string error;
    made->server = OpenProgramChannel(&error);
    Check(made->server != nullptr);
    std::atexit(RemoveRoot);
    return made;
  }();
  return *program;
}

void RemoveRoot() {
  std::error_code ignored;
  std::filesystem::remove_all(TheProgram().root, ignored);
}

// Starts the program afresh when it is not running: its main window made as at start-up.
void EnsureRunning(Program& program) {
  if (tarvolk::MainWindow != nullptr && IsWindow(tarvolk::MainWindow)) return;
  testing::ResetUser();
  testing::ResetDisplay();
  tarvolk::DeleteDrawingObjects();
  tarvolk::MainWindow = nullptr;
  tarvolk::ScreenWindow = nullptr;
  tarvolk::AcceleratorTable = nullptr;
  tarvolk::AbnormalEnd = FALSE;
  Check(tarvolk::InitInstance(program.instance, nullptr, "", &tarvolk::AcceleratorTable) !=
        nullptr);
}

// One round of the program's message loop without waiting: what is queued is dispatched, a
// quit message ends it.
void RunPendingMessages() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) return;
    if (TranslateAccelerator(tarvolk::MainWindow, tarvolk::AcceleratorTable, &msg) == 0) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
}

struct Input {
  std::span<const uint8_t> bytes;
  size_t at = 0;
  bool Empty() const { return at >= bytes.size(); }
  uint8_t Byte() { return at < bytes.size() ? bytes[at++] : 0; }
  uint16_t Word() {
    const uint16_t low = Byte();
    return static_cast<uint16_t>(low | (Byte() << 8));
  }
};

channel::Request NextRequest(Input* input) {
  channel::Request request;
  request.className = kClassNames[input->Byte() % std::size(kClassNames)];
  request.message = input->Word();
  request.wParam = input->Word();
  const uint8_t length = input->Byte();
  if (length == 255) {
    request.text.assign(kLongText, 'L');
    return request;
  }
  for (uint8_t i = 0; i < length && !input->Empty(); ++i) {
    const char byte = static_cast<char>(input->Byte());
    request.text.push_back(byte == '\0' ? ' ' : byte);
  }
  return request;
}

// Sends `request` through a socket of its own and runs the program until the reply is there.
channel::Reply Exchange(const Program& program, const channel::Request& request) {
  std::vector<uint8_t> frame;
  Check(channel::EncodeRequest(request, &frame));
  const int peer = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  Check(peer >= 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = program.server->SocketPath();
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  Check(::connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
  Check(::send(peer, frame.data(), frame.size(), MSG_NOSIGNAL) ==
        static_cast<ssize_t>(frame.size()));

  std::vector<uint8_t> reply;
  const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
  while (reply.size() < channel::kReplySize) {
    Check(std::chrono::steady_clock::now() < deadline);
    DispatchEventSources(5);
    RunPendingMessages();
    uint8_t chunk[64];
    const ssize_t received = ::recv(peer, chunk, sizeof chunk, MSG_DONTWAIT);
    Check(received != 0);  // hung up without an answer
    if (received > 0) reply.insert(reply.end(), chunk, chunk + received);
  }
  ::close(peer);
  Check(reply.size() == channel::kReplySize);
  channel::Reply decoded;
  Check(channel::DecodeReply(reply, &decoded) == channel::DecodeResult::Complete);
  return decoded;
}

// Whether the table lets `request`'s message cross at all.
bool Carried(const channel::Request& request) {
  switch (RemoteParametersOf(request.message, request.wParam)) {
    case RemoteParameters::Values:
    case RemoteParameters::ReadText:
      return true;
    default:
      return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The program works in its drive; the fuzzer reads its corpus by relative names.
  const std::filesystem::path callersDirectory = std::filesystem::current_path();
  Program& program = TheProgram();
  std::filesystem::current_path(program.root + "/c/work");
  Input input{std::span(data, size)};
  while (!input.Empty()) {
    EnsureRunning(program);
    testing::ClearUserEvents();
    const channel::Request request = NextRequest(&input);
    const bool hasWindow = FindWindow(request.className.c_str(), nullptr) != nullptr;
    const channel::Reply reply = Exchange(program, request);
    if (!hasWindow) {
      Check(reply.status == channel::ReplyStatus::NoSuchWindow);
      continue;
    }
    if (!Carried(request)) {
      Check(reply.status == channel::ReplyStatus::CannotCarry);
      Check(reply.result == 0);
      continue;
    }
    const bool readsText =
        RemoteParametersOf(request.message, request.wParam) == RemoteParameters::ReadText;
    if (readsText && request.text.size() > kMaxRemoteTextSize) {
      Check(reply.status == channel::ReplyStatus::TooLarge);
      continue;
    }
    Check(reply.status == channel::ReplyStatus::Ok);
    // Whatever ran, no file of the program is left open once its answer is given.
    Check(tarvolk::FindFreeSlot() == 0);
  }
  std::filesystem::current_path(callersDirectory);
  return 0;
}
