// Many peers at once against the real program on a private X server, where a box waits for a
// person who never comes: peers asking for boxes get one box between them, the others waiting
// their turn while every other request is served; peers whose compresses fail with a box nest
// no deeper than the program's bound. The program's memory and descriptors stay bounded, and
// SIGTERM still ends it cleanly.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/display/x11/x11_peer.h"
#include "tests/platform/display/x11/xvfb_server.h"
#include "tests/system/channel_peers.h"
#include "tests/system/process_usage.h"
#include "tests/system/program_processes.h"

namespace tarvolk::system_test {
namespace {

namespace fs = std::filesystem;

constexpr int kPeers = 600;
// The most requests the program runs one inside another.
constexpr int kNestingBound = 8;

constexpr uint16_t kQueryOpen = 0x0013;
constexpr uint16_t kSystemCommand = 0x0112;
constexpr uint16_t kNonClientDoubleClick = 0x00A3;
constexpr uint16_t kNonClientButtonUp = 0x00A2;
constexpr uint16_t kCommand = 0x0111;

// Every way a peer can ask for a box or a dialog that waits for a person.
const std::vector<qorwin::channel::Request> kBoxRequests = {
    MessageRequest(kQueryOpen, 0),
    MessageRequest(kSystemCommand, 0xF120),         // Restore
    MessageRequest(kSystemCommand, 0xF030),         // Maximize
    MessageRequest(kNonClientDoubleClick, 2),       // on the caption
    MessageRequest(kNonClientButtonUp, 9),          // on the maximize box
    MessageRequest(kSystemCommand, 999),            // About
};

bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 30000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return true;
}

// Whether `window` says it is a dialog (_NET_WM_WINDOW_TYPE_DIALOG), as every message box and
// dialog of the program does.
bool IsDialogWindow(Display* display, ::Window window) {
  const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
  const Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  Atom actualType = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, type, 0, 16, False, XA_ATOM, &actualType, &format,
                         &count, &after, &data) != Success || data == nullptr) {
    return false;
  }
  bool found = false;
  const Atom* types = reinterpret_cast<const Atom*>(data);
  for (unsigned long i = 0; i < count; ++i) found = found || types[i] == dialog;
  XFree(data);
  return found;
}

// The viewable windows anywhere under `window` that are message boxes and dialogs.
int CountDialogs(Display* display, ::Window window) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0) return 0;
  int count = 0;
  if (attributes.map_state == IsViewable && IsDialogWindow(display, window)) ++count;
  for (const ::Window child : qorwin_test::Children(display, window)) {
    count += CountDialogs(display, child);
  }
  return count;
}

class PeersOnX11 : public testing::Test {
 protected:
  void SetUp() override {
    if (qorwin_test::XvfbServer::Binary().empty()) GTEST_SKIP() << "Xvfb is not installed";
    std::string error;
    ASSERT_TRUE(server_.Start("800x600x24", &error)) << error;
    display_ = XOpenDisplay(server_.Name().c_str());
    ASSERT_NE(display_, nullptr);
    program_ = std::make_unique<RunningProgram>(
        world_, std::map<std::string, std::string>{{"QORWIN_DISPLAY", "x11"},
                                                   {"DISPLAY", server_.Name()}});
    ASSERT_TRUE(program_->WaitUntilAnswering()) << program_->ErrorOutput();
    residentAtStart_ = ResidentKilobytes(program_->pid());
    descriptorsAtStart_ = OpenDescriptors(program_->pid());
  }

  void TearDown() override {
    peers_.clear();
    program_.reset();
    if (display_ != nullptr) XCloseDisplay(display_);
    server_.Stop();
  }

  int Dialogs() {
    XSync(display_, False);
    return CountDialogs(display_, DefaultRootWindow(display_));
  }

  // Connects kPeers peers, each sending what `requestOf` gives for its number.
  void SendFromManyPeers(const std::function<qorwin::channel::Request(int)>& requestOf) {
    const fs::path socketPath = world_.Sockets().front();
    for (int i = 0; i < kPeers; ++i) {
      peers_.emplace_back(socketPath);
      ASSERT_TRUE(peers_.back().Connected()) << i;
      ASSERT_TRUE(peers_.back().Send(requestOf(i))) << i;
    }
  }

  // Watches the open boxes for a while: the most seen at once.
  int MostDialogsOver(std::chrono::milliseconds span) {
    int most = 0;
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
      most = std::max(most, Dialogs());
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return most;
  }

  // The program's memory and descriptors: a descriptor for each peer kept waiting, a little
  // memory for each, and nothing like a box for each.
  void ExpectBoundedCosts() {
    const long resident = ResidentKilobytes(program_->pid());
    const int descriptors = OpenDescriptors(program_->pid());
    std::printf("resident %ld kB (%ld at the start), %d descriptors (%d)\n", resident,
                residentAtStart_, descriptors, descriptorsAtStart_);
    EXPECT_LT(resident, residentAtStart_ + 32 * 1024);
    EXPECT_LE(descriptors, descriptorsAtStart_ + kPeers + 16);
  }

  // SIGTERM ends the program as a close request does, with every peer answered or let go.
  void ExpectTerminateEndsItCleanly() {
    ASSERT_EQ(kill(program_->pid(), SIGTERM), 0);
    EXPECT_EQ(program_->WaitForExit(30000), 0) << program_->ErrorOutput();
    for (Peer& peer : peers_) EXPECT_TRUE(peer.Answered());
    const std::string errors = program_->ErrorOutput();
    EXPECT_EQ(errors.find("AddressSanitizer"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
    EXPECT_TRUE(world_.Sockets().empty());
  }

  qorwin_test::XvfbServer server_;
  Display* display_ = nullptr;
  World world_;
  std::unique_ptr<RunningProgram> program_;
  std::vector<Peer> peers_;
  long residentAtStart_ = 0;
  int descriptorsAtStart_ = 0;
};

TEST_F(PeersOnX11, AskingForBoxesTheyGetOneAtATimeAndACompressIsServedMeanwhile) {
  SendFromManyPeers([](int i) { return kBoxRequests[static_cast<size_t>(i) % kBoxRequests.size()]; });
  ASSERT_TRUE(WaitUntil([&] { return Dialogs() == 1; })) << program_->ErrorOutput();

  // Another client's compress is answered (the time limit only keeps a hang short).
  const fs::path source = world_.driveC() / "a.txt";
  const fs::path container = world_.driveC() / "a.qz";
  WriteFile(source, MixedData(200000, 7));
  const ToolResult packed = program_->Send(
      {"--timeout", "10000", "compress", source.string(), container.string()}, 20000);
  EXPECT_EQ(packed.exitStatus, 0) << packed.err;
  EXPECT_TRUE(fs::exists(container));

  EXPECT_EQ(MostDialogsOver(std::chrono::milliseconds(1000)), 1);
  // Every peer still waits: none was refused, told Busy or let go as idle.
  int answered = 0;
  for (const Peer& peer : peers_) answered += peer.Answered() ? 1 : 0;
  EXPECT_EQ(answered, 0);
  ExpectBoundedCosts();
  ExpectTerminateEndsItCleanly();
}

TEST_F(PeersOnX11, CompressesThatFailWithABoxNestNoDeeperThanTheBound) {
  // The destination's directory is missing: each compress fails with a box, and the next
  // peer's compress arrives while that box waits for a person.
  const fs::path source = world_.driveC() / "a.txt";
  WriteFile(source, "something to pack");
  const std::string text =
      "z:" + source.string() + " z:" + (world_.driveC() / "none" / "a.qz").string();
  SendFromManyPeers([&](int) { return MessageRequest(kCommand, 2001, text); });
  ASSERT_TRUE(WaitUntil([&] { return Dialogs() == kNestingBound; })) << program_->ErrorOutput();

  EXPECT_EQ(MostDialogsOver(std::chrono::milliseconds(1500)), kNestingBound);
  int answered = 0;
  for (const Peer& peer : peers_) answered += peer.Answered() ? 1 : 0;
  EXPECT_EQ(answered, 0);
  ExpectBoundedCosts();
  ExpectTerminateEndsItCleanly();
}

}  // namespace
}  // namespace tarvolk::system_test
