// The real program among other programs on a private X server: under openbox, under IceWM (its
// panel along the bottom) and under fluxbox (its toolbar along the bottom) the icon lies inside the work area, comes back when the window
// manager minimizes it, gives the keyboard back after a box from qorsend, and a box lies wholly
// on one of two monitors; a second start brings the icon forward; xprop reads the windows'
// class, icon and type; files dropped on the icon by an XDND source; the X server going away
// under the program, and a display that cannot be opened.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/display/x11/window_manager.h"
#include "tests/platform/display/x11/x11_peer.h"
#include "tests/platform/display/x11/xvfb_server.h"
#include "tests/support/program_on_path.h"
#include "tests/system/program_processes.h"
#include "tests/system/wait_until.h"

namespace tarvolk::system_test {
namespace {

namespace fs = std::filesystem;

// A tool of the distribution's, run to its end.
ToolResult RunTool(const std::string& name, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment) {
  return Run(test_support::ProgramOnPath(name), arguments, environment, 30000);
}

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

// The program's windows seen from outside: its viewable X windows whose class is Tarvolk.
class ProgramWindows {
 public:
  explicit ProgramWindows(Display* display) : display_(display) {}

  // The icon (a window of the normal type) or the boxes and dialogs (of the dialog type).
  std::vector<::Window> OfType(const char* type) const {
    XSync(display_, False);
    std::vector<::Window> found;
    Collect(DefaultRootWindow(display_), XInternAtom(display_, type, False), &found);
    return found;
  }
  ::Window Icon() const {
    const auto icons = OfType("_NET_WM_WINDOW_TYPE_NORMAL");
    return icons.size() == 1 ? icons.front() : 0;
  }
  std::vector<::Window> Boxes() const { return OfType("_NET_WM_WINDOW_TYPE_DIALOG"); }

  Rect Place(::Window window) const {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window, &attributes);
    Rect rect;
    ::Window child = 0;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &rect.x, &rect.y,
                          &child);
    rect.width = attributes.width;
    rect.height = attributes.height;
    return rect;
  }

  bool Viewable(::Window window) const {
    XSync(display_, False);
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display_, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
  }

  // The child of the root that holds `window` (a window manager's frame, or the window itself).
  ::Window TopOf(::Window window) const {
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    for (;;) {
      if (XQueryTree(display_, window, &root, &parent, &children, &count) == 0) return 0;
      if (children != nullptr) XFree(children);
      if (parent == root || parent == 0) return window;
      window = parent;
    }
  }

  // Whether `above` lies higher in the stack of the root's children than `below`.
  bool StackedAbove(::Window above, ::Window below) const {
    XSync(display_, False);
    const ::Window top = TopOf(above);
    const ::Window bottom = TopOf(below);
    const std::vector<::Window> stack =
        qorwin_test::Children(display_, DefaultRootWindow(display_));
    int topAt = -1, bottomAt = -1;
    for (size_t i = 0; i < stack.size(); ++i) {
      if (stack[i] == top) topAt = static_cast<int>(i);
      if (stack[i] == bottom) bottomAt = static_cast<int>(i);
    }
    return topAt > bottomAt && bottomAt >= 0;
  }

 private:
  void Collect(::Window window, Atom type, std::vector<::Window>* found) const {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, window, &attributes) == 0) return;
    if (attributes.map_state == IsViewable && IsTarvolk(window) && HasType(window, type) &&
        !Docked(window)) {
      found->push_back(window);
    }
    for (const ::Window child : qorwin_test::Children(display_, window)) {
      Collect(child, type, found);
    }
  }
  // A small icon docked in a panel's notification area.
  bool Docked(::Window window) const {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display_, window, XInternAtom(display_, "_XEMBED_INFO", False), 0, 2,
                       False, AnyPropertyType, &type, &format, &count, &after, &data);
    if (data != nullptr) XFree(data);
    return type != 0;
  }
  bool IsTarvolk(::Window window) const {
    XClassHint hint{};
    if (XGetClassHint(display_, window, &hint) == 0) return false;
    const bool ours = std::string(hint.res_class) == "Tarvolk";
    XFree(hint.res_name);
    XFree(hint.res_class);
    return ours;
  }
  bool HasType(::Window window, Atom wanted) const {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool has = false;
    if (XGetWindowProperty(display_, window, XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False),
                           0, 8, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr) {
      has = count > 0 && reinterpret_cast<const Atom*>(data)[0] == wanted;
      XFree(data);
    }
    return has;
  }

  Display* display_;
};

// A private X server (and a window manager, when one is named) with tarvolk on it.
class ProgramOnTheDesktop {
 public:
  // Starts the server with `geometry`, the window manager `manager` (empty: none) and the
  // program; false with the reason in `error`.
  bool Start(const std::string& geometry, const std::string& manager, std::string* error,
             const std::function<void()>& beforeTheProgram = {}) {
    if (!server_.Start(geometry, error)) return false;
    peer_ = XOpenDisplay(server_.Name().c_str());
    if (peer_ == nullptr) {
      *error = "the test cannot reach its own Xvfb";
      return false;
    }
    // The program's windows come and go while the test looks at them.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    if (!manager.empty() && !manager_.Start(server_.Name(), peer_, error, manager)) return false;
    if (manager == "icewm" || manager == "fluxbox") {
      // The panel (IceWM's) or toolbar (fluxbox's) is up once the work area it leaves is
      // smaller than the screen.
      const int height = DisplayHeight(peer_, DefaultScreen(peer_));
      if (!WaitUntil([&] { return WorkArea().height > 0 && WorkArea().height < height; })) {
        *error = manager + "'s panel did not come up";
        return false;
      }
    }
    if (beforeTheProgram) beforeTheProgram();
    program_ = std::make_unique<RunningProgram>(world_, Environment());
    if (!program_->WaitUntilAnswering()) {
      *error = "tarvolk did not answer: " + program_->ErrorOutput();
      return false;
    }
    ProgramWindows windows(peer_);
    if (!WaitUntil([&] { return windows.Icon() != 0; })) {
      *error = "no icon came up";
      return false;
    }
    return true;
  }

  ~ProgramOnTheDesktop() {
    program_.reset();
    if (peer_ != nullptr) XCloseDisplay(peer_);
    manager_.Stop();
    server_.Stop();
  }

  std::map<std::string, std::string> Environment() const {
    return {{"QORWIN_DISPLAY", "x11"}, {"DISPLAY", server_.Name()}};
  }
  std::vector<std::string> ToolEnvironment() const {
    return world_.Environment({{"DISPLAY", server_.Name()}});
  }

  // The work area of the current desktop as the window manager gives it (all zero for none).
  Rect WorkArea() const {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Rect area;
    if (XGetWindowProperty(peer_, DefaultRootWindow(peer_),
                           XInternAtom(peer_, "_NET_WORKAREA", False), 0, 4, False, XA_CARDINAL,
                           &type, &format, &count, &after, &data) == Success &&
        data != nullptr) {
      if (count >= 4) {
        const auto* values = reinterpret_cast<const long*>(data);
        area = Rect{static_cast<int>(values[0]), static_cast<int>(values[1]),
                    static_cast<int>(values[2]), static_cast<int>(values[3])};
      }
      XFree(data);
    }
    return area;
  }

  ::Window Focus() const { return qorwin_test::FocusedWindow(peer_); }

  void PressKeyWhereTheFocusIs(KeySym keysym) const {
    qorwin_test::SendKeyPress(peer_, Focus(), keysym);
  }

  // A window of the test's own (another program's), mapped and, under a window manager, in its
  // care; `overrideRedirect` keeps it out of the window manager's hands.
  ::Window MakeOwnWindow(int x, int y, int width, int height, bool overrideRedirect) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = overrideRedirect ? True : False;
    attributes.background_pixel = 0x405060;
    const ::Window own = XCreateWindow(peer_, DefaultRootWindow(peer_), x, y, width, height, 0,
                                       CopyFromParent, InputOutput, CopyFromParent,
                                       CWOverrideRedirect | CWBackPixel, &attributes);
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = x;
    hints.y = y;
    hints.width = width;
    hints.height = height;
    XSetWMNormalHints(peer_, own, &hints);
    XStoreName(peer_, own, "another program");
    XMapWindow(peer_, own);
    XSync(peer_, False);
    ProgramWindows windows(peer_);
    WaitUntil([&] { return windows.Viewable(own); });
    return own;
  }

  // Ends the X server under the program (the test's own connection is closed first).
  void StopServer() {
    if (peer_ != nullptr) XCloseDisplay(peer_);
    peer_ = nullptr;
    server_.Stop();
  }

  Display* Peer() const { return peer_; }
  RunningProgram& Program() { return *program_; }
  World& TheWorld() { return world_; }
  qorwin_test::XvfbServer& Server() { return server_; }

 private:
  qorwin_test::XvfbServer server_;
  qorwin_test::WindowManager manager_;
  Display* peer_ = nullptr;
  World world_;
  std::unique_ptr<RunningProgram> program_;
};

std::string Decimal(::Window window) { return std::to_string(window); }

// ---------------------------------------------------------------------------------------------
// Under a window manager

class UnderAWindowManager : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (qorwin_test::XvfbServer::Binary().empty()) GTEST_SKIP() << "Xvfb is not installed";
    if (qorwin_test::WindowManager::Binary(GetParam()).empty()) {
      GTEST_SKIP() << GetParam() << " is not installed";
    }
  }
  bool HaveTool(const char* name) const { return !test_support::ProgramOnPath(name).empty(); }
  ProgramOnTheDesktop desktop_;
};

TEST_P(UnderAWindowManager, TheIconLiesInsideTheWorkArea) {
  std::string error;
  ASSERT_TRUE(desktop_.Start("800x600x24", GetParam(), &error)) << error;
  ProgramWindows windows(desktop_.Peer());
  const ::Window icon = windows.Icon();
  const Rect work = desktop_.WorkArea();
  const auto inside = [&] {
    const Rect place = windows.Place(icon);
    return place.x >= work.x && place.y >= work.y && place.x + place.width <= work.x + work.width &&
           place.y + place.height <= work.y + work.height;
  };
  EXPECT_TRUE(WaitUntil(inside)) << "the icon at " << windows.Place(icon).x << ", "
                                 << windows.Place(icon).y << " " << windows.Place(icon).width
                                 << "x" << windows.Place(icon).height << " outside the work area "
                                 << work.x << ", " << work.y << " " << work.width << "x"
                                 << work.height;
  // Along the bottom of the work area, not under a panel.
  EXPECT_GE(windows.Place(icon).y + windows.Place(icon).height, work.y + work.height - 2);
}

TEST_P(UnderAWindowManager, AnIconTheWindowManagerMinimizesIsShownAgain) {
  if (!HaveTool("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  std::string error;
  ASSERT_TRUE(desktop_.Start("800x600x24", GetParam(), &error)) << error;
  ProgramWindows windows(desktop_.Peer());
  const ::Window icon = windows.Icon();
  const ToolResult minimized =
      RunTool("xdotool", {"windowminimize", "--sync", Decimal(icon)}, desktop_.ToolEnvironment());
  const auto asked = std::chrono::steady_clock::now();
  // --sync waits until the window is unmapped: it comes back once the program hears of it.
  EXPECT_NE(minimized.exitStatus, -1) << minimized.err;
  ASSERT_TRUE(WaitUntil([&] { return windows.Viewable(icon); }));
  const auto back = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - asked);
  RecordProperty("back_after_ms", static_cast<int>(back.count()));
  EXPECT_EQ(desktop_.Program().Send({"send", "--class", "Tarvolk", "--msg", "0", "--wparam", "0"})
                .exitStatus,
            0);
}

TEST_P(UnderAWindowManager, AfterABoxFromQorsendTheKeyboardGoesBackWhereItWas) {
  if (!HaveTool("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  std::string error;
  ASSERT_TRUE(desktop_.Start("800x600x24", GetParam(), &error)) << error;
  // The person types in another program's window.
  const ::Window own = desktop_.MakeOwnWindow(420, 80, 300, 200, false);
  XSetInputFocus(desktop_.Peer(), own, RevertToPointerRoot, CurrentTime);
  ASSERT_TRUE(WaitUntil([&] { return desktop_.Focus() == own; }));

  // A command of another program shows a box: the container is not there.
  const fs::path missing = desktop_.TheWorld().driveC() / "missing.qz";
  const pid_t sender = desktop_.Program().SendAsync(
      {"restore", missing.string(), (desktop_.TheWorld().driveC() / "out.txt").string()}, "box");
  ProgramWindows windows(desktop_.Peer());
  ASSERT_TRUE(WaitUntil([&] { return windows.Boxes().size() == 1; }))
      << desktop_.Program().ErrorOutput();
  const ::Window box = windows.Boxes().front();
  ASSERT_TRUE(WaitUntil([&] { return desktop_.Focus() == box; })) << "the box has no keyboard";
  desktop_.PressKeyWhereTheFocusIs(XK_Return);
  const ToolResult answered = desktop_.Program().CollectAsync(sender, "box", 30000);
  EXPECT_EQ(answered.exitStatus, 1) << "the command failed, as its box said";

  // The window that had the keyboard has it again, as xdotool sees it.
  const auto focusIsOwn = [&] {
    const ToolResult focus = RunTool("xdotool", {"getwindowfocus"}, desktop_.ToolEnvironment());
    return focus.exitStatus == 0 && std::stoul(focus.out) == own;
  };
  EXPECT_TRUE(WaitUntil(focusIsOwn, 80)) << "the focus is on " << desktop_.Focus();
}

TEST_P(UnderAWindowManager, WithTwoMonitorsABoxLiesWhollyOnOne) {
  if (!HaveTool("xrandr")) GTEST_SKIP() << "xrandr is not installed";
  std::string error;
  ProgramOnTheDesktop& desktop = desktop_;
  ASSERT_TRUE(desktop.Start("2048x768x24", GetParam(), &error, [&] {
    // Two monitors of 1024 side by side, before the program starts.
    const auto environment = desktop.ToolEnvironment();
    const ToolResult left = RunTool("xrandr", {"--setmonitor", "left", "1024/270x768/203+0+0",
                                               "screen"},
                                    environment);
    const ToolResult right = RunTool("xrandr", {"--setmonitor", "right",
                                                "1024/270x768/203+1024+0", "none"},
                                     environment);
    EXPECT_EQ(left.exitStatus, 0) << left.err;
    EXPECT_EQ(right.exitStatus, 0) << right.err;
  })) << error;
  const fs::path missing = desktop.TheWorld().driveC() / "missing.qz";
  const pid_t sender = desktop.Program().SendAsync(
      {"restore", missing.string(), (desktop.TheWorld().driveC() / "out.txt").string()}, "box");
  ProgramWindows windows(desktop.Peer());
  ASSERT_TRUE(WaitUntil([&] { return windows.Boxes().size() == 1; }))
      << desktop.Program().ErrorOutput();
  const ::Window box = windows.Boxes().front();
  // Where the window manager has put it, once it has settled.
  Rect place;
  WaitUntil([&] {
    const Rect now = windows.Place(box);
    const bool settled = now.x == place.x && now.y == place.y;
    place = now;
    return settled;
  }, 40);
  const bool onTheLeft = place.x >= 0 && place.x + place.width <= 1024;
  const bool onTheRight = place.x >= 1024 && place.x + place.width <= 2048;
  EXPECT_TRUE(onTheLeft || onTheRight) << "the box at " << place.x << " is " << place.width
                                       << " wide";
  ASSERT_TRUE(WaitUntil([&] { return desktop.Focus() == box; }));
  desktop.PressKeyWhereTheFocusIs(XK_Return);
  desktop.Program().CollectAsync(sender, "box", 30000);
}

TEST_P(UnderAWindowManager, ASecondStartBringsTheIconForward) {
  std::string error;
  ASSERT_TRUE(desktop_.Start("800x600x24", GetParam(), &error)) << error;
  ProgramWindows windows(desktop_.Peer());
  const ::Window icon = windows.Icon();
  const Rect place = windows.Place(icon);
  // Another program's window, put over the icon (and so on top) by the window manager.
  const ::Window cover =
      desktop_.MakeOwnWindow(place.x - 8, place.y - 8, place.width + 16, place.height + 16, false);
  ASSERT_TRUE(WaitUntil([&] { return windows.StackedAbove(cover, icon); }));

  const ToolResult second = system_test::Run(BuiltExecutable("shell/tarvolk"), {},
                                desktop_.TheWorld().Environment(desktop_.Environment()), 30000);
  EXPECT_EQ(second.exitStatus, 0) << second.err;
  EXPECT_NE(second.err.find("already running"), std::string::npos) << second.err;
  EXPECT_TRUE(WaitUntil([&] { return windows.StackedAbove(icon, cover); }));
  EXPECT_EQ(desktop_.TheWorld().Sockets().size(), 1u) << "no second program";
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, UnderAWindowManager,
                         testing::Values("openbox", "icewm", "fluxbox"),
                         [](const auto& info) { return std::string(info.param); });

// ---------------------------------------------------------------------------------------------
// On the server alone

class OnTheServer : public testing::Test {
 protected:
  void SetUp() override {
    if (qorwin_test::XvfbServer::Binary().empty()) GTEST_SKIP() << "Xvfb is not installed";
  }
  ProgramOnTheDesktop desktop_;
};

TEST_F(OnTheServer, XpropReadsTheClassIconAndTypeOfTheIconAndOfABox) {
  if (test_support::ProgramOnPath("xprop").empty()) GTEST_SKIP() << "xprop is not installed";
  std::string error;
  ASSERT_TRUE(desktop_.Start("800x600x24", "", &error)) << error;
  ProgramWindows windows(desktop_.Peer());
  const ::Window icon = windows.Icon();
  const ToolResult iconProperties = RunTool(
      "xprop", {"-id", Decimal(icon), "WM_CLASS", "_NET_WM_WINDOW_TYPE", "_NET_WM_ICON"},
      desktop_.ToolEnvironment());
  ASSERT_EQ(iconProperties.exitStatus, 0) << iconProperties.err;
  EXPECT_NE(iconProperties.out.find("WM_CLASS(STRING) = \"tarvolk\", \"Tarvolk\""),
            std::string::npos)
      << iconProperties.out;
  EXPECT_NE(iconProperties.out.find("_NET_WM_WINDOW_TYPE_NORMAL"), std::string::npos);
  EXPECT_NE(iconProperties.out.find("_NET_WM_ICON(CARDINAL) = \tIcon (16 x 16)"), std::string::npos)
      << iconProperties.out.substr(0, 400);
  EXPECT_NE(iconProperties.out.find("Icon (32 x 32)"), std::string::npos);
  EXPECT_NE(iconProperties.out.find("Icon (48 x 48)"), std::string::npos);

  const pid_t sender = desktop_.Program().SendAsync(
      {"restore", (desktop_.TheWorld().driveC() / "none.qz").string(),
       (desktop_.TheWorld().driveC() / "none").string()},
      "box");
  ASSERT_TRUE(WaitUntil([&] { return windows.Boxes().size() == 1; }));
  const ::Window box = windows.Boxes().front();
  const ToolResult boxProperties =
      RunTool("xprop", {"-id", Decimal(box), "WM_CLASS", "_NET_WM_WINDOW_TYPE", "WM_TRANSIENT_FOR"},
              desktop_.ToolEnvironment());
  EXPECT_NE(boxProperties.out.find("WM_CLASS(STRING) = \"tarvolk\", \"Tarvolk\""),
            std::string::npos)
      << boxProperties.out;
  EXPECT_NE(boxProperties.out.find("_NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos)
      << boxProperties.out;
  char iconId[32];
  std::snprintf(iconId, sizeof iconId, "0x%lx", icon);
  EXPECT_NE(boxProperties.out.find(std::string("window id # ") + iconId), std::string::npos)
      << boxProperties.out;
  ASSERT_TRUE(WaitUntil([&] { return desktop_.Focus() == box; }));
  desktop_.PressKeyWhereTheFocusIs(XK_Return);
  desktop_.Program().CollectAsync(sender, "box", 30000);
}

// Files dropped on the icon by a drag source.
class DropsOnTheIcon : public OnTheServer {
 protected:
  // Drops the files on the icon; the drag source's exit status.
  ToolResult DropOnTheIcon(const std::vector<fs::path>& files) {
    std::vector<std::string> arguments = {Decimal(ProgramWindows(desktop_.Peer()).Icon())};
    for (const fs::path& file : files) arguments.push_back(file.string());
    return system_test::Run(BuiltExecutable("tests/platform/display/x11/xdnd_drop"), arguments,
               desktop_.ToolEnvironment(), 30000);
  }
  std::vector<std::string> NamesOnDriveC() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(desktop_.TheWorld().driveC())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(DropsOnTheIcon, OneFileIsCompressedIntoItsContainerBesideIt) {
  std::string error;
  ASSERT_TRUE(desktop_.Start("800x600x24", "", &error)) << error;
  const fs::path notes = desktop_.TheWorld().driveC() / "notes.txt";
  WriteFile(notes, MixedData(200000, 5));
  const ToolResult dropped = DropOnTheIcon({notes});
  EXPECT_EQ(dropped.exitStatus, 0) << dropped.out << dropped.err;
  const fs::path container = desktop_.TheWorld().driveC() / "notes.txt.qz";
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(container) && TemporaryFiles(desktop_.TheWorld().driveC()).empty(); }))
      << desktop_.Program().ErrorOutput();
  // The container the program's own command makes of the file.
  const ToolResult byCommand = desktop_.Program().Send(
      {"compress", notes.string(), (desktop_.TheWorld().driveC() / "by-command.qz").string()});
  ASSERT_EQ(byCommand.exitStatus, 0) << byCommand.err;
  EXPECT_EQ(ReadFile(container), ReadFile(desktop_.TheWorld().driveC() / "by-command.qz"));

  // Dropped in its turn, the container gives the file back under its name.
  fs::remove(notes);
  EXPECT_EQ(DropOnTheIcon({container}).exitStatus, 0);
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(notes) && TemporaryFiles(desktop_.TheWorld().driveC()).empty(); }));
  EXPECT_EQ(ReadFile(notes), MixedData(200000, 5));
}

TEST_F(DropsOnTheIcon, TwoFilesShowMessage26AndMakeNothing) {
  std::string error;
  ASSERT_TRUE(desktop_.Start("800x600x24", "", &error)) << error;
  const fs::path one = desktop_.TheWorld().driveC() / "one.txt";
  const fs::path two = desktop_.TheWorld().driveC() / "two.txt";
  WriteFile(one, "one");
  WriteFile(two, "two");
  const std::vector<std::string> before = NamesOnDriveC();
  EXPECT_EQ(DropOnTheIcon({one, two}).exitStatus, 0);
  ProgramWindows windows(desktop_.Peer());
  ASSERT_TRUE(WaitUntil([&] { return windows.Boxes().size() == 1; }))
      << desktop_.Program().ErrorOutput();
  EXPECT_NE(desktop_.Program().ErrorOutput().find("お願い、ドロップファイルはひとつにして..."),
            std::string::npos)
      << desktop_.Program().ErrorOutput();
  const ::Window box = windows.Boxes().front();
  ASSERT_TRUE(WaitUntil([&] { return desktop_.Focus() == box; }));
  desktop_.PressKeyWhereTheFocusIs(XK_Return);
  ASSERT_TRUE(WaitUntil([&] { return windows.Boxes().empty(); }));
  EXPECT_EQ(NamesOnDriveC(), before);
  EXPECT_EQ(desktop_.Program().Send({"close"}).exitStatus, 0);
  EXPECT_EQ(desktop_.Program().WaitForExit(), 0);
}

// ---------------------------------------------------------------------------------------------
// Endings

TEST_F(OnTheServer, TheXServerGoingAwayClosesTheProgramWithOneLineAndStatusOne) {
  std::string error;
  ASSERT_TRUE(desktop_.Start("800x600x24", "", &error)) << error;
  const std::string display = desktop_.Server().Name();
  desktop_.StopServer();
  EXPECT_EQ(desktop_.Program().WaitForExit(), 1);
  const std::string said = desktop_.Program().ErrorOutput();
  EXPECT_NE(said.find("the X display \"" + display + "\" went away"), std::string::npos) << said;
  EXPECT_EQ(said.find("XIO"), std::string::npos) << said;
  EXPECT_TRUE(desktop_.TheWorld().Sockets().empty());
}

TEST_F(OnTheServer, TheXServerGoingAwayWhileABoxWaitsClosesTheProgramAndAnswersTheSender) {
  std::string error;
  ASSERT_TRUE(desktop_.Start("800x600x24", "", &error)) << error;
  const pid_t sender = desktop_.Program().SendAsync(
      {"restore", (desktop_.TheWorld().driveC() / "missing.qz").string(),
       (desktop_.TheWorld().driveC() / "out.txt").string()},
      "box");
  ProgramWindows windows(desktop_.Peer());
  ASSERT_TRUE(WaitUntil([&] { return windows.Boxes().size() == 1; }))
      << desktop_.Program().ErrorOutput() << ReadFile(desktop_.TheWorld().root() / "box.err");
  desktop_.StopServer();
  EXPECT_EQ(desktop_.Program().WaitForExit(), 1);
  const ToolResult answered = desktop_.Program().CollectAsync(sender, "box", 30000);
  EXPECT_NE(answered.exitStatus, 0) << "the command failed: " << answered.out;
  EXPECT_NE(answered.exitStatus, -1) << "the sender was not left waiting";
  EXPECT_TRUE(desktop_.TheWorld().Sockets().empty());
  EXPECT_TRUE(TemporaryFiles(desktop_.TheWorld().driveC()).empty());
}

// A display asked for by name that cannot be opened stops the start; without the setting the
// program runs headless and says so.
struct UnreachableCase {
  const char* name;
  const char* display;    // null: DISPLAY unset
  bool named;             // QORWIN_DISPLAY=x11
};
void PrintTo(const UnreachableCase& c, std::ostream* out) { *out << c.name; }

// Nothing listens on this port: the tests' servers never take TCP connections.
const UnreachableCase kUnreachable[] = {
    {"NamedAndUnreachable", "127.0.0.1:59000", true},
    {"NamedWithoutADisplay", nullptr, true},
    {"UnreachableWithoutTheSetting", "127.0.0.1:59000", false},
};

class UnreachableDisplay : public testing::TestWithParam<UnreachableCase> {
 protected:
  World world_;
};

TEST_P(UnreachableDisplay, StopsTheStartOnlyWhenAskedFor) {
  const UnreachableCase& c = GetParam();
  std::map<std::string, std::string> extra;
  if (c.named) extra["QORWIN_DISPLAY"] = "x11";
  else extra["QORWIN_DISPLAY"] = "";
  if (c.display != nullptr) extra["DISPLAY"] = c.display;
  if (c.named) {
    const ToolResult run = system_test::Run(BuiltExecutable("shell/tarvolk"), {}, world_.Environment(extra), 30000);
    EXPECT_EQ(run.exitStatus, 255);
    EXPECT_NE(run.err.find("not started: the x11 display"), std::string::npos) << run.err;
    if (c.display != nullptr) {
      EXPECT_NE(run.err.find(c.display), std::string::npos) << run.err;
    }
    EXPECT_TRUE(world_.Sockets().empty());
    return;
  }
  RunningProgram program(world_, extra);
  ASSERT_TRUE(program.WaitUntilAnswering()) << program.ErrorOutput();
  EXPECT_NE(program.ErrorOutput().find("running headless"), std::string::npos)
      << program.ErrorOutput();
  EXPECT_EQ(program.Send({"close"}).exitStatus, 0);
  EXPECT_EQ(program.WaitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreachableDisplay, testing::ValuesIn(kUnreachable),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SecondStart, HeadlessItLeavesTheRunningProgramAloneAndEndsAtOnce) {
  World world;
  RunningProgram program(world);
  ASSERT_TRUE(program.WaitUntilAnswering()) << program.ErrorOutput();
  const ToolResult second = system_test::Run(BuiltExecutable("shell/tarvolk"), {}, world.Environment(), 30000);
  EXPECT_EQ(second.exitStatus, 0);
  EXPECT_NE(second.err.find("tarvolk: already running"), std::string::npos) << second.err;
  EXPECT_EQ(world.Sockets().size(), 1u);
  EXPECT_EQ(program.Send({"close"}).exitStatus, 0);
  EXPECT_EQ(program.WaitForExit(), 0);
}

}  // namespace
}  // namespace tarvolk::system_test
