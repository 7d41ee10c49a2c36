// The x11 driver under a real window manager (openbox, else xfwm4) on a private Xvfb: an icon
// stays where the program puts it, undecorated and off the taskbar, and where another client
// moves it as long as that is inside the work area; message boxes and dialogs take the keyboard
// focus, carry only the frame and caption they draw themselves, and give the focus back to the
// dialog under them when they go.
#include <gtest/gtest.h>

#include "tests/platform/display/x11/x11_probe.h"
#include "tests/platform/display/x11/x11_session.h"
#include "tests/platform/display/x11/window_manager.h"
#include "platform/kernel/resources.h"

#include <X11/keysym.h>
#include <algorithm>

namespace {

using namespace qorwin;
using namespace qorwin_test;

// A dialog of the About dialog's kind: a modal frame with caption and system menu, a default
// push button and a second one.
constexpr char kDialogTemplate[] =
    "DIALOG 18 28 192 136\n"
    "STYLE WS_POPUP WS_CAPTION WS_SYSMENU DS_MODALFRAME\n"
    "CAPTION \"About Test\"\n"
    "ITEM STATIC -1 36 12 120 8 \"Test\" WS_CHILD WS_VISIBLE SS_CENTER\n"
    "ITEM BUTTON 1 144 112 40 16 \"OK\" WS_CHILD WS_VISIBLE BS_DEFPUSHBUTTON WS_GROUP WS_TABSTOP\n";
const ResourceEntry kResources[] = {
    {"DIALOG", "DLG_TEST", reinterpret_cast<const unsigned char*>(kDialogTemplate),
     sizeof kDialogTemplate - 1},
};

class X11WindowManagerTest : public ::testing::Test {
 protected:
  // Whether the test runs under a window manager (or on the bare server).
  virtual bool UnderAWindowManager() const { return true; }
  // The window manager to run (empty: the first the tests know that is installed).
  virtual std::string ManagerName() const { return {}; }

  void SetUp() override {
    if (XvfbServer::Binary().empty()) GTEST_SKIP() << "Xvfb is not installed";
    if (UnderAWindowManager() && WindowManager::Binary(ManagerName()).empty()) {
      GTEST_SKIP() << "no window manager " << ManagerName() << " is installed";
    }
    environment_.Set("QORWIN_BOX_LOG", "0");
    environment_.Set("QORWIN_SCREEN", nullptr);
    std::string error;
    ASSERT_TRUE(session_.Open("800x600x24", &error)) << error;
    if (UnderAWindowManager()) {
      ASSERT_TRUE(manager_.Start(std::getenv("DISPLAY"), session_.Peer(), &error, ManagerName()))
          << error;
    }
    Journal().clear();
    RegisterProbeClass();
    instance_ = CreateProgramInstance(kResources);
  }
  void TearDown() override {
    ResetModalIdleHandler();
    session_.Close();
    manager_.Stop();
    environment_.Restore();
  }

  Display* Peer() const { return session_.Peer(); }

  // The names of the window manager's states of the window (_NET_WM_STATE).
  std::vector<std::string> States(::Window xWindow) const {
    std::vector<std::string> names;
    for (long atom : session_.Property32(xWindow, "_NET_WM_STATE")) {
      const std::string name = session_.AtomName(atom);
      if (!name.empty()) names.push_back(name);
    }
    return names;
  }

  // Whether the window shows, and, under a window manager, has been taken into its care: it
  // says how much frame it has put around it.
  bool Managed(::Window xWindow) const {
    if (session_.Attributes(xWindow).map_state != IsViewable) return false;
    return !UnderAWindowManager() || session_.Property32(xWindow, "_NET_FRAME_EXTENTS").size() == 4;
  }

  // A minimized probe window not active, its icon managed by the window manager.
  HWND MakeIcon(const std::string& title) {
    const HWND window = MakeProbe(title, 100, 100, 300, 200);
    ShowWindow(window, SW_SHOWMINNOACTIVE);
    EXPECT_TRUE(PumpUntil([&] {
      const ::Window shown = session_.Shown(window);
      return shown != 0 && Managed(shown);
    }));
    return window;
  }

  // Where the driver puts the icon window of `window`: the icon at its place, its caption
  // under it (centred, or moved along to stay on the screen).
  std::pair<int, int> IconWindowPlace(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    const RECT title = IconTitleRect(window);
    return {std::min(rect.left, title.left), rect.top};
  }

  EnvironmentGuard environment_;
  X11Session session_;
  WindowManager manager_;
  HINSTANCE instance_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Icons

struct IconPlaceCase {
  const char* name;
  int x, y;  // where the program moves the icon; -1: the platform's own place
};
void PrintTo(const IconPlaceCase& c, std::ostream* out) { *out << c.name; }

const IconPlaceCase kIconPlaces[] = {
    {"PlatformsPlace", -1, -1},  {"TopLeft", 0, 0},         {"TopRight", 768, 0},
    {"BottomLeft", 0, 548},      {"BottomRight", 768, 548}, {"Middle", 384, 284},
};

class IconUnderAWindowManager : public X11WindowManagerTest,
                                public ::testing::WithParamInterface<IconPlaceCase> {};

TEST_P(IconUnderAWindowManager, StaysWherePutUndecoratedAndOffTheTaskbar) {
  const IconPlaceCase& c = GetParam();
  const HWND window = MakeIcon("Tarvolk");
  if (c.x >= 0) {
    MoveWindow(window, c.x, c.y, 32, 32, TRUE);
    RECT rect;
    GetWindowRect(window, &rect);
    ASSERT_EQ(std::make_pair(static_cast<int>(rect.left), static_cast<int>(rect.top)),
              std::make_pair(c.x, c.y));
  }
  const ::Window xWindow = session_.Shown(window);
  const std::pair<int, int> place = IconWindowPlace(window);
  EXPECT_TRUE(PumpUntil([&] { return session_.Origin(xWindow) == place; }))
      << manager_.Name() << " put the icon at " << session_.Origin(xWindow).first << ", "
      << session_.Origin(xWindow).second;
  EXPECT_EQ(session_.Property32(xWindow, "_NET_FRAME_EXTENTS"), (std::vector<long>{0, 0, 0, 0}));
  const std::vector<std::string> states = States(xWindow);
  EXPECT_NE(std::find(states.begin(), states.end(), "_NET_WM_STATE_SKIP_TASKBAR"), states.end());
  EXPECT_NE(std::find(states.begin(), states.end(), "_NET_WM_STATE_SKIP_PAGER"), states.end());
  EXPECT_EQ(session_.Attributes(xWindow).map_state, IsViewable);
  EXPECT_TRUE(IsIconic(window));
}

INSTANTIATE_TEST_SUITE_P(Cases, IconUnderAWindowManager, ::testing::ValuesIn(kIconPlaces),
                         [](const auto& info) { return std::string(info.param.name); });

// Another client (a person's xdotool) moves the icon window: the platform follows it, and puts
// it back inside the work area of its monitor when it went out of it, once.
struct OutsideMoveCase {
  const char* name;
  const char* manager;  // "none": the bare server
  int x, y;            // where the other client moves the icon window
  bool keptWhereMoved;  // inside the work area: it stays there
};
void PrintTo(const OutsideMoveCase& c, std::ostream* out) { *out << c.name; }

const OutsideMoveCase kOutsideMoves[] = {
    {"OpenboxOffTheScreen", "openbox", -500, -500, false},
    {"OpenboxPastTheBottomRight", "openbox", 790, 590, false},
    {"OpenboxInsideTheWorkArea", "openbox", 200, 150, true},
    {"IcewmOffTheScreen", "icewm", -500, -500, false},
    {"IcewmUnderThePanel", "icewm", 300, 590, false},
    {"IcewmInsideTheWorkArea", "icewm", 200, 150, true},
    {"FluxboxOffTheScreen", "fluxbox", -500, -500, false},
    {"FluxboxUnderTheToolbar", "fluxbox", 300, 590, false},
    {"FluxboxInsideTheWorkArea", "fluxbox", 200, 150, true},
    {"BareServerOffTheScreen", "none", -500, -500, false},
    {"BareServerInsideTheWorkArea", "none", 200, 150, true},
};

class IconMovedByAnotherClient : public X11WindowManagerTest,
                                 public ::testing::WithParamInterface<OutsideMoveCase> {
 protected:
  bool UnderAWindowManager() const override { return std::string(GetParam().manager) != "none"; }
  std::string ManagerName() const override {
    return UnderAWindowManager() ? GetParam().manager : "";
  }

  bool InsideTheWorkArea(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    const RECT title = IconTitleRect(window);
    const RECT work = MonitorAreaOf(rect).work;
    return std::min(rect.left, title.left) >= work.left && rect.top >= work.top &&
           std::max(rect.right, title.right) <= work.right && title.bottom <= work.bottom;
  }
};

TEST_P(IconMovedByAnotherClient, PlatformFollowsAndKeepsItInTheWorkArea) {
  const OutsideMoveCase& c = GetParam();
  const HWND window = MakeIcon("Tarvolk");
  MoveWindow(window, 400, 300, 32, 32, TRUE);
  const ::Window xWindow = session_.Shown(window);
  ASSERT_TRUE(PumpUntil([&] { return session_.Origin(xWindow) == IconWindowPlace(window); }));
  const std::pair<int, int> before = IconWindowPlace(window);
  Journal().clear();

  XMoveWindow(Peer(), xWindow, c.x, c.y);
  XSync(Peer(), False);
  // The icon settles where the server shows it, and the platform has it at the same place.
  const auto settled = [&] {
    const std::pair<int, int> shown = session_.Origin(xWindow);
    return shown != before && shown == IconWindowPlace(window) && InsideTheWorkArea(window) &&
           (!c.keptWhereMoved || shown == std::make_pair(c.x, c.y));
  };
  EXPECT_TRUE(PumpUntil(settled)) << manager_.Name() << " shows the icon at "
                                  << session_.Origin(xWindow).first << ", "
                                  << session_.Origin(xWindow).second << ", the platform has it at "
                                  << IconWindowPlace(window).first << ", "
                                  << IconWindowPlace(window).second;
  EXPECT_GE(CountOf(window, WM_MOVE), 1) << "the program was not told of the move";
  // Once there it stays: no more moves between the platform and the window manager.
  const int moves = CountOf(window, WM_MOVE);
  const std::pair<int, int> place = session_.Origin(xWindow);
  int rounds = 0;
  PumpUntil([&] { return ++rounds > 12; });
  EXPECT_EQ(CountOf(window, WM_MOVE), moves);
  EXPECT_EQ(session_.Origin(xWindow), place);

  // A click on the icon opens its menu next to where it is now.
  RECT icon;
  GetWindowRect(window, &icon);
  session_.Click(xWindow, icon.left - place.first + 16, 16, 5000);
  ASSERT_TRUE(PumpUntil([] { return x11::testing::SystemMenuXWindow() != 0; }));
  const ::Window menu = x11::testing::SystemMenuXWindow();
  const auto [menuX, menuY] = session_.Origin(menu);
  const XWindowAttributes menuSize = session_.Attributes(menu);
  EXPECT_EQ(menuX, std::clamp(place.first, 0, 800 - menuSize.width));
  EXPECT_TRUE(menuY + menuSize.height == place.second ||
              menuY == place.second + session_.Attributes(xWindow).height)
      << "the menu at " << menuX << ", " << menuY << " is not next to the icon at " << place.first
      << ", " << place.second;
}

INSTANTIATE_TEST_SUITE_P(Cases, IconMovedByAnotherClient, ::testing::ValuesIn(kOutsideMoves),
                         [](const auto& info) { return std::string(info.param.name); });

// The person drags the icon in many quick steps, each asked of the window manager before the
// one before it is reported back: the icon ends where the pointer took it, and is not moved by
// the platform's own moves coming back late.
class IconDraggedUnderAWindowManager : public X11WindowManagerTest,
                                       public ::testing::WithParamInterface<const char*> {
 protected:
  std::string ManagerName() const override { return GetParam(); }
};

TEST_P(IconDraggedUnderAWindowManager, EndsWhereThePointerTookIt) {
  const HWND window = MakeIcon("Tarvolk");
  MoveWindow(window, 300, 200, 32, 32, TRUE);
  const ::Window xWindow = session_.Shown(window);
  ASSERT_TRUE(PumpUntil([&] { return session_.Origin(xWindow) == IconWindowPlace(window); }));
  const auto [x, y] = session_.Origin(xWindow);
  RECT icon;
  GetWindowRect(window, &icon);
  const int pressX = icon.left - x + 16;
  constexpr unsigned long kStart = 7000;
  session_.SendButton(xWindow, ButtonPress, pressX, 10, kStart);
  constexpr int kSteps = 20;
  for (int step = 1; step <= kSteps; ++step) {
    session_.SendDragMotion(xWindow, x + pressX + 5 * step, y + 10 + 3 * step, kStart + step);
    CurrentDisplayDriver().processEvents();
  }
  session_.SendButton(xWindow, ButtonRelease, pressX, 10, kStart + kSteps + 1);
  const std::pair<int, int> target{x + 5 * kSteps, y + 3 * kSteps};
  const auto arrived = [&] {
    return session_.Origin(xWindow) == target && IconWindowPlace(window) == target;
  };
  EXPECT_TRUE(PumpUntil(arrived)) << manager_.Name() << " shows the icon at "
                                  << session_.Origin(xWindow).first << ", "
                                  << session_.Origin(xWindow).second << ", the platform has it at "
                                  << IconWindowPlace(window).first << ", "
                                  << IconWindowPlace(window).second;
  int rounds = 0;
  PumpUntil([&] { return ++rounds > 12; });
  EXPECT_TRUE(arrived());
}

INSTANTIATE_TEST_SUITE_P(Managers, IconDraggedUnderAWindowManager,
                         ::testing::Values("openbox", "icewm"),
                         [](const auto& info) { return std::string(info.param); });

// ---------------------------------------------------------------------------------------------
// Boxes and dialogs

TEST_F(X11WindowManagerTest, BoxTakesTheFocusAndIsDecoratedOnlyByItself) {
  const HWND icon = MakeIcon("Tarvolk");
  ::Window boxWindow = 0;
  bool focused = false;
  std::vector<long> extents;
  bool answered = false;
  SetModalIdleHandler([&](HWND box) {
    if (answered) return;
    answered = true;
    boxWindow = session_.Shown(box);
    focused = ProcessUntil([&] { return Managed(boxWindow) && session_.Focus() == boxWindow; });
    extents = session_.Property32(boxWindow, "_NET_FRAME_EXTENTS");
    // The person presses Enter where the focus is (a key sent elsewhere would never arrive).
    if (focused) {
      session_.SendKey(session_.Focus(), XK_Return);
    } else {
      EndDialog(box, IDCANCEL);
    }
  });
  const std::string text = Cp932("ファイルを圧縮しました。");
  EXPECT_EQ(MessageBox(icon, text.c_str(), "Tarvolk", MB_OK | MB_ICONEXCLAMATION), IDOK);
  EXPECT_TRUE(focused) << "the focus is on " << session_.Focus() << ", the box is " << boxWindow;
  EXPECT_EQ(extents, (std::vector<long>{0, 0, 0, 0}));
}

TEST_F(X11WindowManagerTest, DialogTakesTheFocusAndIsDecoratedOnlyByItself) {
  const HWND icon = MakeIcon("Tarvolk");
  ::Window dialogWindow = 0;
  bool focused = false;
  std::vector<long> extents;
  bool answered = false;
  SetModalIdleHandler([&](HWND dialog) {
    if (answered) return;
    answered = true;
    dialogWindow = session_.Shown(dialog);
    focused =
        ProcessUntil([&] { return Managed(dialogWindow) && session_.Focus() == dialogWindow; });
    extents = session_.Property32(dialogWindow, "_NET_FRAME_EXTENTS");
    if (focused) {
      session_.SendKey(session_.Focus(), XK_Escape);
    } else {
      EndDialog(dialog, -7);
    }
  });
  EXPECT_EQ(DialogBox(instance_, "DLG_TEST", icon, EndingDialogProc), IDCANCEL);
  EXPECT_TRUE(focused) << "the focus is on " << session_.Focus() << ", the dialog is "
                       << dialogWindow;
  EXPECT_EQ(extents, (std::vector<long>{0, 0, 0, 0}));
}

// A box or a second dialog over a dialog (a command from another program handled in its loop)
// takes the focus, and when it goes the focus is the dialog's again: Esc reaches it. With a
// window manager and on the bare server.
struct OverDialogCase {
  const char* name;
  bool box;
  bool windowManager;
};
void PrintTo(const OverDialogCase& c, std::ostream* out) { *out << c.name; }

const OverDialogCase kOverDialogCases[] = {
    {"MessageBox", true, true},
    {"SecondDialog", false, true},
    {"MessageBoxWithoutAWindowManager", true, false},
    {"SecondDialogWithoutAWindowManager", false, false},
};

class OverADialog : public X11WindowManagerTest,
                    public ::testing::WithParamInterface<OverDialogCase> {
 protected:
  bool UnderAWindowManager() const override { return GetParam().windowManager; }
};

TEST_P(OverADialog, FocusGoesBackToTheDialogUnderIt) {
  const HWND icon = MakeIcon("Tarvolk");
  HWND outer = nullptr;
  ::Window outerWindow = 0;
  bool innerFocused = false;
  bool outerFocusedAgain = false;
  int idles = 0;
  SetModalIdleHandler([&](HWND modal) {
    if (++idles > 6) {
      ADD_FAILURE() << "Esc went astray";
      EndDialog(modal, -7);
      return;
    }
    if (outer == nullptr) {
      outer = modal;
      outerWindow = session_.Shown(outer);
      ProcessUntil([&] { return Managed(outerWindow) && session_.Focus() == outerWindow; });
      if (GetParam().box) {
        MessageBox(icon, "over", "Tarvolk", MB_OK | MB_ICONHAND);
      } else {
        DialogBox(instance_, "DLG_TEST", icon, EndingDialogProc);
      }
      outerFocusedAgain = ProcessUntil([&] { return session_.Focus() == outerWindow; });
      // A key sent where the focus is not would never arrive: the dialog is ended instead.
      if (outerFocusedAgain) {
        session_.SendKey(session_.Focus(), XK_Escape);
      } else {
        EndDialog(outer, -7);
      }
    } else if (modal != outer) {
      const ::Window innerWindow = session_.Shown(modal);
      innerFocused =
          ProcessUntil([&] { return Managed(innerWindow) && session_.Focus() == innerWindow; });
      if (innerFocused) {
        session_.SendKey(session_.Focus(), XK_Return);
      } else {
        EndDialog(modal, -7);
      }
    }
  });
  EXPECT_EQ(DialogBox(instance_, "DLG_TEST", icon, EndingDialogProc), IDCANCEL);
  EXPECT_TRUE(innerFocused);
  EXPECT_TRUE(outerFocusedAgain) << "the focus is on " << session_.Focus() << ", the dialog was "
                                 << outerWindow;
}

INSTANTIATE_TEST_SUITE_P(Cases, OverADialog, ::testing::ValuesIn(kOverDialogCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
