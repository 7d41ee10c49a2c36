// The real program on a private X server, on its own and under a window manager: its About
// command while the About box is open waits its turn instead of stacking a second box, the box
// has the keyboard, and Esc pressed there closes it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/display/x11/window_manager.h"
#include "tests/platform/display/x11/x11_peer.h"
#include "tests/platform/display/x11/xvfb_server.h"
#include "tests/system/program_processes.h"
#include "tests/system/wait_until.h"

namespace tarvolk::system_test {
namespace {

constexpr char kAboutTitle[] = "About Dorvant";
// WM_SYSCOMMAND with the About item, as another program of the suite may send it.
const std::vector<std::string> kAboutCommand = {"send",      "--class", "Tarvolk", "--msg",
                                                "0x0112",    "--wparam", "999"};

// The viewable X windows titled `title`, anywhere in the tree (a window manager puts the
// program's windows into frames of its own).
void FindTitled(Display* display, ::Window window, const std::string& title,
                std::vector<::Window>* found) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0) return;
  char* name = nullptr;
  if (attributes.map_state == IsViewable && XFetchName(display, window, &name) != 0 &&
      name != nullptr) {
    if (title == name) found->push_back(window);
  }
  if (name != nullptr) XFree(name);
  for (const ::Window child : qorwin_test::Children(display, window)) {
    FindTitled(display, child, title, found);
  }
}

struct ScreenCase {
  const char* name;
  bool windowManager;
};
void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.name; }

const ScreenCase kScreens[] = {{"BareServer", false}, {"WindowManager", true}};

class ProgramOnX11 : public testing::TestWithParam<ScreenCase> {
 protected:
  void SetUp() override {
    if (qorwin_test::XvfbServer::Binary().empty()) GTEST_SKIP() << "Xvfb is not installed";
    if (GetParam().windowManager && qorwin_test::WindowManager::Binary().empty()) {
      GTEST_SKIP() << "no window manager is installed";
    }
    std::string error;
    ASSERT_TRUE(server_.Start("800x600x24", &error)) << error;
    peer_ = XOpenDisplay(server_.Name().c_str());
    ASSERT_NE(peer_, nullptr);
    if (GetParam().windowManager) {
      ASSERT_TRUE(manager_.Start(server_.Name(), peer_, &error)) << error;
    }
  }
  void TearDown() override {
    if (peer_ != nullptr) XCloseDisplay(peer_);
    manager_.Stop();
    server_.Stop();
  }

  std::vector<::Window> AboutBoxes() {
    XSync(peer_, False);
    std::vector<::Window> found;
    FindTitled(peer_, DefaultRootWindow(peer_), kAboutTitle, &found);
    return found;
  }

  ::Window Focus() { return qorwin_test::FocusedWindow(peer_); }

  // Esc pressed on the window that has the keyboard.
  void PressEscapeWhereTheFocusIs() { qorwin_test::SendKeyPress(peer_, Focus(), XK_Escape); }

  qorwin_test::XvfbServer server_;
  qorwin_test::WindowManager manager_;
  Display* peer_ = nullptr;
  World world_;
};

TEST_P(ProgramOnX11, AboutCommandWhileAboutIsOpenWaitsItsTurn) {
  RunningProgram program(world_, {{"QORWIN_DISPLAY", "x11"}, {"DISPLAY", server_.Name()}});
  ASSERT_TRUE(program.WaitUntilAnswering()) << program.ErrorOutput();

  // The first About command waits for its box to be closed.
  const pid_t first = program.SendAsync(kAboutCommand, "first-about");
  ASSERT_TRUE(WaitUntil([&] { return AboutBoxes().size() == 1; })) << program.ErrorOutput();
  const ::Window box = AboutBoxes().front();
  EXPECT_TRUE(WaitUntil([&] { return Focus() == box; })) << "the box has no keyboard";

  // A second one, while the box is open, waits its turn: no second box, no answer yet, and the
  // open box keeps the keyboard.
  const pid_t second = program.SendAsync(kAboutCommand, "second-about");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_EQ(AboutBoxes(), std::vector<::Window>{box});
  EXPECT_EQ(waitpid(second, nullptr, WNOHANG), 0) << "the second command was answered";
  EXPECT_TRUE(WaitUntil([&] { return Focus() == box; })) << "the box lost the keyboard";

  // Esc where the keyboard is closes the box, and the first command is answered; then the
  // second one's turn comes, with a box of its own.
  PressEscapeWhereTheFocusIs();
  const ToolResult answered = program.CollectAsync(first, "first-about", 30000);
  EXPECT_EQ(answered.exitStatus, 0) << answered.err;
  ASSERT_TRUE(WaitUntil([&] {
    const std::vector<::Window> boxes = AboutBoxes();
    return boxes.size() == 1 && Focus() == boxes.front();
  })) << program.ErrorOutput();
  PressEscapeWhereTheFocusIs();
  const ToolResult secondAnswered = program.CollectAsync(second, "second-about", 30000);
  EXPECT_EQ(secondAnswered.exitStatus, 0) << secondAnswered.err;
  EXPECT_TRUE(WaitUntil([&] { return AboutBoxes().empty(); }));

  EXPECT_EQ(program.Send({"close"}).exitStatus, 0);
  EXPECT_EQ(program.WaitForExit(), 0) << program.ErrorOutput();
}

INSTANTIATE_TEST_SUITE_P(Screens, ProgramOnX11, testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvolk::system_test
