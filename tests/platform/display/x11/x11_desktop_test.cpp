// The x11 driver among other programs on a private Xvfb: the menu keys and the system menu of a
// dialog's box, a box that comes while the menu is open, the keyboard move, an icon that
// something takes away or covers, what the windows say about themselves, the icon cut to its
// shape over a coloured desktop, monitors and the work area, and the notification area.
#include <gtest/gtest.h>

// The platform's headers come before Xlib's (see x11_session.h).
#include "platform/kernel/resources.h"
#include "tests/platform/display/x11/x11_probe.h"
#include "tests/platform/display/x11/x11_session.h"
#include "tests/platform/display/x11/tray_program.h"

#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

using namespace qorwin;
using namespace qorwin_test;

// In milliseconds. Later events of a test add to it, and the gap decides how clicks combine: +5000
// and +5100 make a double click, while +5000 stands apart from a click at kStart itself.
constexpr unsigned long kStart = 200000;  // server time of a test's first event

constexpr char kDialogTemplate[] =
    "DIALOG 18 28 192 136\n"
    "STYLE WS_POPUP WS_CAPTION WS_SYSMENU DS_MODALFRAME\n"
    "CAPTION \"About Test\"\n"
    "ITEM BUTTON 1 144 112 40 16 \"OK\" WS_CHILD WS_VISIBLE BS_DEFPUSHBUTTON WS_GROUP WS_TABSTOP\n";
// The size leaves out the literal's closing zero byte, so the resource is the template text alone.
const ResourceEntry kResources[] = {
    {"DIALOG", "DLG_TEST", reinterpret_cast<const unsigned char*>(kDialogTemplate),
     sizeof kDialogTemplate - 1},
};

// A probe whose Move is the platform's: the keyboard move.
constexpr const char* kMoverClass = "X11Mover";
// Journals each message before acting on it. Answering 0 to WM_QUERYOPEN refuses to open the
// window, so it stays an icon; what is not handled here, the Move command included, goes to
// DefWindowProc, which is what the keyboard move test exercises.
LRESULT MoverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Journal().push_back(Seen{window, message, wParam, lParam, false, false});
  if (message == WM_QUERYOPEN) return 0;
  if (message == WM_PAINT) {
    PaintProbe(window);
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

// Gives each test a private 800x600 server, an empty journal and both probe classes. The tests act
// as the person or as another program through Peer(), a connection of their own, and then pump the
// platform's messages until the effect shows, since the two sides reach the server independently.
class X11DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (XvfbServer::Binary().empty()) GTEST_SKIP() << "Xvfb is not installed";
    environment_.Set("QORWIN_BOX_LOG", "0");
    environment_.Set("QORWIN_SCREEN", nullptr);
    std::string error;
    ASSERT_TRUE(session_.Open("800x600x24", &error)) << error;
    // The journal outlives a single test; entries left from an earlier one would spoil counts such
    // as that of WM_QUERYOPEN.
    Journal().clear();
    RegisterProbeClass();
    RegisterProbeClass(kMoverClass, MoverProc);
    instance_ = CreateProgramInstance(kResources);
  }
  // GoogleTest runs this even when SetUp skipped or failed, so the session may never have been
  // opened and the tray may never have been started.
  void TearDown() override {
    // Goes first: the handlers the tests install hold references to local variables of a test body
    // that has already returned.
    ResetModalIdleHandler();
    session_.Close();
    tray_.Stop();
    environment_.Restore();
  }

  Display* Peer() const { return session_.Peer(); }

  // Creates the window and shows it minimized at once, then waits until it has an X window, so
  // callers can use Shown() directly. With `activate` false the window that was active stays so.
  // The check is an EXPECT because ASSERT cannot be used in a function that returns a value; after
  // a failure the handle is still returned.
  HWND MakeIcon(const std::string& title, bool activate, const char* className = kProbeClass) {
    const HWND window = CreateWindow(className, title.c_str(), WS_OVERLAPPEDWINDOW, 100, 100,
                                     300, 200, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(window, activate ? SW_SHOWMINIMIZED : SW_SHOWMINNOACTIVE);
    EXPECT_TRUE(PumpUntil([&] { return IsIconic(window) && session_.Shown(window) != 0; }));
    return window;
  }

  // A window of the test's own, mapped, as another program's.
  ::Window MakeOwnWindow(int x, int y, int width, int height, bool overrideRedirect) {
    XSetWindowAttributes attributes{};
    // The server reads just the attributes named in the mask given to XCreateWindow. An
    // override-redirect window is one that a window manager leaves alone.
    attributes.override_redirect = overrideRedirect ? True : False;
    attributes.background_pixel = 0x204060;
    const ::Window own = XCreateWindow(Peer(), session_.Root(), x, y, width, height, 0,
                                       CopyFromParent, InputOutput, CopyFromParent,
                                       CWOverrideRedirect | CWBackPixel, &attributes);
    XMapWindow(Peer(), own);
    // On return the server has handled the map request. A caller may give the window the keyboard
    // next, and X refuses the focus to a window that is not viewable.
    XSync(Peer(), False);
    return own;
  }

  EnvironmentGuard environment_;
  X11Session session_;
  // Started by the X11Tray tests alone, though TearDown stops it after every test.
  TrayProgram tray_;
  HINSTANCE instance_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// The system menu from the keyboard and from a dialog's box

TEST_F(X11DesktopTest, AltSpaceOnTheIconOpensItsSystemMenuOverIt) {
  const HWND window = MakeIcon("Tarvolk", true);
  // Mod1 is the modifier that Alt is bound to by convention.
  session_.SendKey(session_.Shown(window), XK_space, Mod1Mask);
  ASSERT_TRUE(PumpUntil([] { return x11::testing::SystemMenuXWindow() != 0; }));
  const ::Window menu = x11::testing::SystemMenuXWindow();
  const auto [menuX, menuY] = session_.Origin(menu);
  RECT icon;
  GetWindowRect(window, &icon);
  // The menu's lower edge meets the icon's upper edge: a menu 100 pixels high over an icon at y
  // 500 would start at y 400.
  EXPECT_EQ(menuY + session_.Attributes(menu).height, icon.top) << "the menu sits over the icon";
  // The menu, too, says whose it is.
  XClassHint hint{};
  ASSERT_NE(XGetClassHint(Peer(), menu, &hint), 0);
  EXPECT_STREQ(hint.res_class, "Qorwin_x11_test");
  XFree(hint.res_name);
  XFree(hint.res_class);
  session_.SendKey(menu, XK_Escape);
  EXPECT_TRUE(PumpUntil([] { return x11::testing::SystemMenuXWindow() == 0; }));
}

// DialogBox does not return until the dialog ends, so the clicks and readings happen in the idle
// handler that its loop calls. The results go into locals that are checked after the return.
TEST_F(X11DesktopTest, APressOnADialogsSystemMenuBoxOpensItsMenuUnderTheBox) {
  const HWND icon = MakeIcon("Tarvolk", false);
  bool opened = false;
  int menuTop = 0;
  int captionBottom = 0;
  bool done = false;
  SetModalIdleHandler([&](HWND dialog) {
    if (done) return;
    // Set before the waits below, so that a further call, whether during them or before the dialog
    // is gone, does not click a second time.
    done = true;
    const ::Window frame = session_.Shown(dialog);
    // The point lies in the caption's left end, where the system menu box is.
    session_.Click(frame, 8, 10, kStart);
    opened = ProcessUntil([] { return x11::testing::SystemMenuXWindow() != 0; });
    if (opened) {
      menuTop = session_.Origin(x11::testing::SystemMenuXWindow()).second;
      // The client area begins right below the caption, so its origin in screen coordinates gives
      // the caption's lower edge.
      POINT client{0, 0};
      ClientToScreen(dialog, &client);
      captionBottom = client.y;
      session_.SendKey(x11::testing::SystemMenuXWindow(), XK_Escape);
      ProcessUntil([] { return x11::testing::SystemMenuXWindow() == 0; });
    }
    // Reached whether or not the menu opened; without it DialogBox would go on waiting and the
    // test would not end.
    EndDialog(dialog, IDOK);
  });
  DialogBox(instance_, "DLG_TEST", icon, EndingDialogProc);
  // Needed beside the comparison below, which would hold as 0 == 0 if the menu had never opened.
  EXPECT_TRUE(opened);
  EXPECT_EQ(menuTop, captionBottom);
}

// Opens the icon's menu with a click, then shows a message box on top of it. The box's first idle
// call looks at the menu and the focus and sends Enter; the box must then end with IDOK, which
// shows that the key reached it.
TEST_F(X11DesktopTest, ABoxThatComesWhileTheMenuIsOpenClosesItAndTakesTheKeys) {
  const HWND window = MakeIcon("Tarvolk", false);
  session_.Click(session_.Shown(window), 16, 10, kStart);
  ASSERT_TRUE(PumpUntil([] { return x11::testing::SystemMenuXWindow() != 0; }));
  bool menuClosed = false;
  bool focused = false;
  int idles = 0;
  SetModalIdleHandler([&](HWND box) {
    // The first call (idles is 1) goes on to the checks. Later calls just wait 10 ms each, and
    // from the 201st, after about 2 seconds, the box is ended with -7, which fails the comparison
    // with IDOK.
    if (++idles > 1) {
      // The box's loop waits for the key; one that went astray would leave it waiting.
      if (idles > 200) EndDialog(box, -7);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      return;
    }
    // Read before ProcessUntil handles more events: the menu has to be gone by the box's first
    // idle call, not some time later.
    menuClosed = x11::testing::SystemMenuXWindow() == 0;
    const ::Window boxWindow = session_.Shown(box);
    // The focus change passes through the server, so it is waited for rather than read once.
    focused = ProcessUntil([&] { return session_.Focus() == boxWindow; });
    // Enter where the keyboard is; a menu that still held it would take the key itself.
    session_.SendKey(session_.Focus(), XK_Return);
  });
  // As a command of another program would show it while the menu is open.
  EXPECT_EQ(MessageBox(window, "over the menu", "Tarvolk", MB_OK | MB_ICONEXCLAMATION), IDOK);
  EXPECT_TRUE(menuClosed);
  EXPECT_TRUE(focused);
}

// ---------------------------------------------------------------------------------------------
// The keyboard move, an icon taken away or covered

TEST_F(X11DesktopTest, MoveFromTheIconsMenuFollowsTheArrowKeysUntilEnter) {
  const HWND window = MakeIcon("Tarvolk", false, kMoverClass);
  // Away from the screen's edges, so that the move to come is not limited by them. The starting
  // positions are read after this.
  MoveWindow(window, 300, 300, 32, 32, TRUE);
  RECT before;
  GetWindowRect(window, &before);
  const ::Window iconWindow = session_.Shown(window);
  // The X window also holds the caption and need not start where the window's rectangle does, so
  // each of the two is compared with its own start.
  const auto [beforeX, beforeY] = session_.Origin(iconWindow);
  session_.Click(iconWindow, 16, 10, kStart);
  ASSERT_TRUE(PumpUntil([] { return x11::testing::SystemMenuXWindow() != 0; }));
  const HMENU menu = GetSystemMenu(window, FALSE);
  // Finds Move by its command and not by a fixed place in the menu. If there were none, `position`
  // would end as the number of items.
  int position = 0;
  while (position < GetMenuItemCount(menu) && GetMenuItemID(menu, position) != SC_MOVE) ++position;
  int x = 0, y = 0, width = 0, height = 0;
  // The box is relative to the menu's window, as Click expects, so its middle can be clicked
  // without converting it.
  ASSERT_TRUE(x11::testing::SystemMenuItemBox(position, &x, &y, &width, &height));
  // The person chooses Move and presses Right, Right, Down and Enter on the icon.
  session_.Click(x11::testing::SystemMenuXWindow(), x + width / 2, y + height / 2, kStart + 1000);
  // The keys go out without waiting for the move to begin; they are handled in order after the
  // click.
  session_.SendKey(iconWindow, XK_Right);
  session_.SendKey(iconWindow, XK_Right);
  session_.SendKey(iconWindow, XK_Down);
  session_.SendKey(iconWindow, XK_Return);
  ASSERT_TRUE(PumpUntil([&] {
    RECT now;
    GetWindowRect(window, &now);
    // One arrow press moves 8 pixels: Right twice is 16 and Down once is 8, so a start at 300,300
    // ends at 316,308.
    return now.left == before.left + 16 && now.top == before.top + 8;
  }));
  // The window's rectangle may change before the server has moved the X window, so the latter gets
  // a wait of its own.
  EXPECT_TRUE(PumpUntil([&, bx = beforeX, by = beforeY] {
    return session_.Origin(iconWindow) == std::make_pair(bx + 16, by + 8);
  }));
  EXPECT_TRUE(IsIconic(window));
}

// The icon starts out active, the case in which showing it again could most easily pull the
// keyboard back. The focus is then given to a foreign window, and must still be there once the
// icon is viewable again.
TEST_F(X11DesktopTest, AnIconThatIsTakenAwayIsShownAgainWithoutTakingTheKeyboard) {
  const HWND window = MakeIcon("Tarvolk", true);
  const ::Window iconWindow = session_.Shown(window);
  // Another program's window has the keyboard.
  const ::Window own = MakeOwnWindow(400, 100, 200, 100, false);
  XSetInputFocus(Peer(), own, RevertToPointerRoot, CurrentTime);
  XSync(Peer(), False);
  // Sent over the test's connection, so to the driver it is the act of another program.
  XUnmapWindow(Peer(), iconWindow);
  XSync(Peer(), False);
  EXPECT_TRUE(PumpUntil([&] { return session_.Attributes(iconWindow).map_state == IsViewable; }));
  EXPECT_EQ(session_.Focus(), own);
  EXPECT_TRUE(IsIconic(window));
}

TEST_F(X11DesktopTest, SwitchToBringsTheIconAboveAWindowThatCoversIt) {
  const HWND window = MakeIcon("Tarvolk", false);
  const ::Window iconWindow = session_.Shown(window);
  const auto [x, y] = session_.Origin(iconWindow);
  // A new window goes on top of its siblings. From 10 pixels up and left, 120 pixels reach 110
  // past the icon window's origin, enough to cover the 32-pixel picture.
  const ::Window cover = MakeOwnWindow(x - 10, y - 10, 120, 120, false);
  const auto iconIsAbove = [&] {
    const std::vector<::Window> stack = session_.Children(session_.Root());
    // -1 stands for a window not found in the stack; an icon that is missing therefore does not
    // count as above the cover.
    int icon = -1, covering = -1;
    for (size_t i = 0; i < stack.size(); ++i) {
      if (stack[i] == iconWindow) icon = static_cast<int>(i);
      if (stack[i] == cover) covering = static_cast<int>(i);
    }
    return icon > covering;  // later children are higher
  };
  // Makes sure that the cover really is on top, so that the command below is what changes the
  // order.
  ASSERT_FALSE(iconIsAbove());
  SendMessage(window, WM_SYSCOMMAND, SC_TASKLIST, 0);
  EXPECT_TRUE(PumpUntil(iconIsAbove));
  EXPECT_EQ(GetActiveWindow(), window);
}

// ---------------------------------------------------------------------------------------------
// What the windows say about themselves

TEST_F(X11DesktopTest, EveryWindowSaysWhoseItIsAndShowsTheProgramsIcon) {
  const HWND window = MakeIcon("Tarvolk", false);
  const ::Window iconWindow = session_.Shown(window);
  XClassHint hint{};
  ASSERT_NE(XGetClassHint(Peer(), iconWindow, &hint), 0);
  // Copied before the XFree calls, because Xlib allocates both strings and leaves freeing them to
  // the caller.
  const std::string name = hint.res_name;
  const std::string className = hint.res_class;
  XFree(hint.res_name);
  XFree(hint.res_class);
  EXPECT_EQ(name, "qorwin_x11_test");
  // The class is the instance name with its first letter made a capital.
  EXPECT_EQ(className, "Qorwin_x11_test");
  EXPECT_EQ(session_.Property32(iconWindow, "_NET_WM_PID"), std::vector<long>{getpid()});
  const std::vector<long> types = session_.Property32(iconWindow, "_NET_WM_WINDOW_TYPE");
  ASSERT_EQ(types.size(), 1u);
  EXPECT_EQ(session_.AtomName(types[0]), "_NET_WM_WINDOW_TYPE_NORMAL");

  // The icon in three sizes; the 32-pixel one is the class icon, pixel for pixel.
  const std::vector<long> icon = session_.Property32(iconWindow, "_NET_WM_ICON");
  Surface image;
  std::vector<uint8_t> opaque;
  ASSERT_TRUE(GetIconImage(GetClassIcon(window), &image, &opaque));
  size_t at = 0;
  std::vector<long> sizes;
  bool matches = false;
  // The property is a run of images, each a width, a height and then width times height pixels.
  // Sizes 16, 32 and 48 take 258 + 1026 + 2306 = 3590 values, and `at` must land exactly on the
  // end.
  while (at + 2 <= icon.size()) {
    const long width = icon[at];
    const long height = icon[at + 1];
    sizes.push_back(width);
    if (width == 32 && height == 32) {
      // Becomes true just when the 32-pixel image turns up, so an absent one fails the test as
      // well as a wrong pixel does.
      matches = true;
      for (int i = 0; i < 32 * 32; ++i) {
        // Xlib hands out 32-bit property values as longs, which are wider on 64-bit systems and
        // may carry a sign extension; the cast keeps the low 32 bits.
        const auto pixel = static_cast<uint32_t>(icon[at + 2 + static_cast<size_t>(i)]);
        // An opaque pixel has alpha 255 over its colour, so 0x123456 becomes 0xFF123456; a
        // transparent one must be 0 throughout, colour included.
        const uint32_t wanted =
            opaque[static_cast<size_t>(i)] ? (0xFF000000u | (image.pixels[static_cast<size_t>(i)] & 0xFFFFFF)) : 0u;
        if (pixel != wanted) matches = false;
      }
    }
    at += 2 + static_cast<size_t>(width * height);
  }
  EXPECT_EQ(at, icon.size());
  EXPECT_EQ(sizes, (std::vector<long>{16, 32, 48}));
  EXPECT_TRUE(matches);

  // A box of the icon is a dialog of the icon's window, with the same class and icon.
  ::Window boxWindow = 0;
  std::vector<long> boxType;
  std::vector<long> boxIcon;
  ::Window transientFor = 0;
  std::string boxClass;
  // The box's X window exists only while MessageBox runs, so its properties are collected here and
  // compared afterwards.
  SetModalIdleHandler([&](HWND box) {
    boxWindow = session_.Shown(box);
    boxType = session_.Property32(boxWindow, "_NET_WM_WINDOW_TYPE");
    boxIcon = session_.Property32(boxWindow, "_NET_WM_ICON");
    XGetTransientForHint(Peer(), boxWindow, &transientFor);
    XClassHint boxHint{};
    if (XGetClassHint(Peer(), boxWindow, &boxHint) != 0) {
      boxClass = boxHint.res_class;
      XFree(boxHint.res_name);
      XFree(boxHint.res_class);
    }
    EndDialog(box, IDOK);
  });
  MessageBox(window, "text", "Tarvolk", MB_OK);
  ASSERT_EQ(boxType.size(), 1u);
  EXPECT_EQ(session_.AtomName(boxType[0]), "_NET_WM_WINDOW_TYPE_DIALOG");
  EXPECT_EQ(transientFor, iconWindow);
  EXPECT_EQ(boxClass, className);
  EXPECT_EQ(boxIcon, icon);
}

// Reads the real screen and sorts the pixels of the icon's X window into three kinds: opaque icon
// pixels must match what the platform drew, title pixels must hide the desktop, and the remainder,
// the transparent icon pixels included, must let the desktop through.
TEST_F(X11DesktopTest, TheIconIsCutToItsShapeOverAColouredDesktop) {
  // A desktop of a colour no part of the icon look has.
  const unsigned long desktop = 0x2E8B57;
  XSetWindowBackground(Peer(), session_.Root(), desktop);
  // A new background does not repaint what is already on the screen; clearing the root does.
  XClearWindow(Peer(), session_.Root());
  const HWND window = MakeIcon("Tarvolk", false);
  const ::Window iconWindow = session_.Shown(window);
  const XWindowAttributes attributes = session_.Attributes(iconWindow);
  const auto [left, top] = session_.Origin(iconWindow);
  ASSERT_TRUE(PumpUntil([&] {
    // The server has drawn the icon once its middle shows something other than the desktop.
    const Surface screen = ReadPixels(Peer(), session_.Root(), 800, 600);
    return screen.At(left + attributes.width / 2, top + 16) != desktop;
  }));
  const Surface screen = ReadPixels(Peer(), session_.Root(), 800, 600);
  RECT icon;
  GetWindowRect(window, &icon);
  const RECT title = IconTitleRect(window);
  Surface image;
  std::vector<uint8_t> opaque;
  ASSERT_TRUE(GetIconImage(GetClassIcon(window), &image, &opaque));
  const Surface* surface = WindowSurface(window);
  int desktopPixels = 0;
  int plate = 0;
  for (int y = top; y < top + attributes.height; ++y) {
    for (int x = left; x < left + attributes.width; ++x) {
      const uint32_t seen = screen.At(x, y);
      const bool inIcon = x >= icon.left && x < icon.right && y >= icon.top && y < icon.bottom;
      const bool inTitle = x >= title.left && x < title.right && y >= title.top && y < title.bottom;
      // The mask has one entry per pixel in rows of 32: the pixel 3 to the right and 2 down is
      // entry 2 * 32 + 3 = 67.
      if (inIcon && opaque[static_cast<size_t>((y - icon.top) * 32 + (x - icon.left))]) {
        ASSERT_EQ(seen, surface->At(x - icon.left, y - icon.top)) << x << ", " << y;
      } else if (inTitle) {
        ASSERT_NE(seen, desktop) << x << ", " << y;
      } else {
        // A comparison adds 1 when it holds. Finding no gray is not enough by itself, so some
        // desktop pixels are required too.
        desktopPixels += seen == desktop;
        plate += seen == 0xC0C0C0;
      }
    }
  }
  EXPECT_EQ(plate, 0) << "no light gray plate around the icon";
  EXPECT_GT(desktopPixels, 0);
}

TEST_F(X11DesktopTest, ALongCaptionIsCutAndNeverMovesTheIconOffTheScreen) {
  const HWND window = MakeIcon("Tarvolk", false);
  RECT before;
  GetWindowRect(window, &before);
  // As long a caption as another program may send.
  const std::string caption(1023, 'W');
  SetWindowText(window, caption.c_str());
  const ::Window iconWindow = session_.Shown(window);
  // The picture is 32 pixels wide, so a width above 100 shows that the X window has grown for the
  // new caption.
  ASSERT_TRUE(PumpUntil([&] { return session_.Attributes(iconWindow).width > 100; }));
  const auto [x, y] = session_.Origin(iconWindow);
  const XWindowAttributes attributes = session_.Attributes(iconWindow);
  EXPECT_GE(x, 0);
  EXPECT_LE(x + attributes.width, 800);
  EXPECT_LE(attributes.width, kIconTitleMaxWidth);
  RECT after;
  GetWindowRect(window, &after);
  // The caption may widen the X window, but the icon's own rectangle must not shift to make room
  // for it.
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
}

// ---------------------------------------------------------------------------------------------
// Monitors and the work area

TEST_F(X11DesktopTest, MonitorsAndTheWorkAreaFollowTheServerAndTheWindowManager) {
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  if (!XRRQueryExtension(Peer(), &eventBase, &errorBase) ||
      !XRRQueryVersion(Peer(), &major, &minor) || (major == 1 && minor < 5)) {
    GTEST_SKIP() << "the server has no RandR 1.5";
  }
  const HWND window = MakeIcon("Tarvolk", false);
  ASSERT_EQ(GetMonitorAreas().size(), 1u);

  // Two monitors of 400 pixels side by side, as `xrandr --setmonitor` makes them.
  XRRScreenResources* resources = XRRGetScreenResources(Peer(), session_.Root());
  ASSERT_NE(resources, nullptr);
  ASSERT_GT(resources->noutput, 0);
  for (int half = 0; half < 2; ++half) {
    // The argument is the number of outputs to make room for, so outputs[0] exists for the first
    // monitor only. Giving that monitor the real output also replaces the one the server made for
    // it by itself, which leaves two monitors and not three.
    XRRMonitorInfo* monitor = XRRAllocateMonitor(Peer(), half == 0 ? 1 : 0);
    monitor->name = XInternAtom(Peer(), half == 0 ? "left" : "right", False);
    monitor->x = half * 400;
    monitor->y = 0;
    monitor->width = 400;
    monitor->height = 600;
    // The size in millimetres: 400 pixels over 100 and 600 over 150 both give 4 pixels per
    // millimetre.
    monitor->mwidth = 100;
    monitor->mheight = 150;
    if (half == 0) {
      monitor->primary = True;
      monitor->outputs[0] = resources->outputs[0];
    }
    XRRSetMonitor(Peer(), session_.Root(), monitor);
    XFree(monitor);
  }
  XRRFreeScreenResources(resources);
  XSync(Peer(), False);
  ASSERT_TRUE(PumpUntil([] { return GetMonitorAreas().size() == 2; }));
  // The primary monitor, here the left one, comes first in the list.
  EXPECT_EQ(GetMonitorAreas()[0].monitor.right, 400);
  EXPECT_EQ(GetMonitorAreas()[1].monitor.left, 400);

  // A panel along the bottom, as a window manager tells of it: the icon comes out from under it.
  const long area[4] = {0, 0, 800, 560};
  XChangeProperty(Peer(), session_.Root(), XInternAtom(Peer(), "_NET_WORKAREA", False),
                  XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(area),
                  4);
  XSync(Peer(), False);
  ASSERT_TRUE(PumpUntil([] { return GetMonitorAreas()[0].work.bottom == 560; }));
  RECT icon;
  GetWindowRect(window, &icon);
  // The title hangs below the icon, so gap and title height have to fit above the panel too.
  EXPECT_LE(icon.bottom + kIconTitleGap + kIconTitleHeight, 560);
  EXPECT_TRUE(PumpUntil([&] {
    return session_.Origin(session_.Shown(window)).second == icon.top;
  }));

  // A box of an icon on the right monitor lies wholly there.
  MoveWindow(window, 600, 300, 32, 32, TRUE);
  RECT box{};
  // The box's rectangle is taken while it is open; after MessageBox returns there is no window
  // left to ask.
  SetModalIdleHandler([&](HWND modal) {
    GetWindowRect(modal, &box);
    EndDialog(modal, IDOK);
  });
  MessageBox(window, "on the right", "Tarvolk", MB_OK);
  EXPECT_GE(box.left, 400);
  EXPECT_LE(box.right, 800);
}

// ---------------------------------------------------------------------------------------------
// The notification area

class X11Tray : public X11DesktopTest {
 protected:
  // Looks for trayer first, so that no server is started for a test that will be skipped. A skip
  // inside the base SetUp likewise keeps the test body from running.
  void SetUp() override {
    if (TrayProgram::Binary().empty()) GTEST_SKIP() << "trayer is not installed";
    X11DesktopTest::SetUp();
  }

  // A tray docks a window by making it a child of one of its own, so a parent other than the root
  // is the sign. The window must also be viewable: one that was taken in but not yet mapped does
  // not count.
  bool Embedded(::Window tray) const {
    if (tray == 0) return false;
    x11::testing::Sync();
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(Peer(), tray, &root, &parent, &children, &count) == 0) return false;
    if (children != nullptr) XFree(children);
    XWindowAttributes attributes{};
    XGetWindowAttributes(Peer(), tray, &attributes);
    return parent != root && attributes.map_state == IsViewable;
  }
};

TEST_F(X11Tray, TheIconIsDockedAndAClickShowsItsSystemMenu) {
  std::string error;
  // DISPLAY comes from the test's own environment and has to name the private server, so this must
  // follow the opening of the session in SetUp.
  ASSERT_TRUE(tray_.Start(std::getenv("DISPLAY"), Peer(), &error)) << error;
  const HWND window = MakeIcon("Tarvolk", false);
  ASSERT_TRUE(PumpUntil([&] { return Embedded(x11::testing::TrayXWindow(window)); }));
  const ::Window tray = x11::testing::TrayXWindow(window);
  session_.Click(tray, 4, 4, kStart);
  ASSERT_TRUE(PumpUntil([] { return x11::testing::SystemMenuXWindow() != 0; }));
  EXPECT_EQ(x11::testing::MenuOwner(), window);
  session_.SendKey(x11::testing::SystemMenuXWindow(), XK_Escape);
  ASSERT_TRUE(PumpUntil([] { return x11::testing::SystemMenuXWindow() == 0; }));

  // A double click is the attempt to open the icon, which it refuses.
  session_.Click(tray, 4, 4, kStart + 5000);
  session_.Click(tray, 4, 4, kStart + 5100);
  // Exactly one attempt to open: a pair of clicks must not ask twice.
  EXPECT_TRUE(PumpUntil([&] { return CountOf(window, WM_QUERYOPEN) == 1; }));
  EXPECT_TRUE(IsIconic(window));
  // A single click opens the menu, so the first half of the double click may bring it up; it must
  // not remain.
  EXPECT_TRUE(PumpUntil([] { return x11::testing::SystemMenuXWindow() == 0; }));
}

// A tray sizes what it embeds from the size the window asks for; one that asked for nothing
// was given a single column of pixels, which nobody can see or click.
TEST_F(X11Tray, TheDockedIconIsGivenRoomToBeSeen) {
  std::string error;
  ASSERT_TRUE(tray_.Start(std::getenv("DISPLAY"), Peer(), &error)) << error;
  const HWND window = MakeIcon("Tarvolk", false);
  ASSERT_TRUE(PumpUntil([&] { return Embedded(x11::testing::TrayXWindow(window)); }));
  const ::Window tray = x11::testing::TrayXWindow(window);
  XWindowAttributes attributes{};
  // The tray may resize the window after docking it, so the size is read anew in each round; the
  // last one read is printed on failure.
  EXPECT_TRUE(PumpUntil([&] {
    XGetWindowAttributes(Peer(), tray, &attributes);
    return attributes.width >= 16 && attributes.height >= 16;
  })) << attributes.width << "x" << attributes.height;
}

TEST_F(X11Tray, ATrayThatStartsLaterGetsTheIconAndOneThatGoesTakesItAway) {
  const HWND window = MakeIcon("Tarvolk", false);
  // The baseline: without it, an icon docked before the tray was started would go unnoticed.
  EXPECT_EQ(x11::testing::TrayXWindow(window), 0u) << "no tray, nothing docked";
  std::string error;
  ASSERT_TRUE(tray_.Start(std::getenv("DISPLAY"), Peer(), &error)) << error;
  ASSERT_TRUE(PumpUntil([&] { return Embedded(x11::testing::TrayXWindow(window)); }));
  tray_.Stop();
  // The platform has to notice by itself that the tray is gone and give up the docked window.
  EXPECT_TRUE(PumpUntil([&] { return x11::testing::TrayXWindow(window) == 0; }));
  // The icon itself stays.
  EXPECT_EQ(session_.Attributes(session_.Shown(window)).map_state, IsViewable);
}

TEST_F(X11Tray, AWindowThatIsNoLongerAnIconLeavesTheTray) {
  std::string error;
  ASSERT_TRUE(tray_.Start(std::getenv("DISPLAY"), Peer(), &error)) << error;
  const HWND window = MakeIcon("Tarvolk", false);
  ASSERT_TRUE(PumpUntil([&] { return Embedded(x11::testing::TrayXWindow(window)); }));
  ShowWindow(window, SW_HIDE);
  // Checked without pumping any messages: the docked window must be gone by the time ShowWindow
  // returns.
  EXPECT_EQ(x11::testing::TrayXWindow(window), 0u);
}

}  // namespace
