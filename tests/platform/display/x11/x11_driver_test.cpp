// The x11 driver under a real X server (a private Xvfb): windows as X windows with their
// titles, sizes and pixels; icons with their captions; a person's clicks, double clicks, drags
// and keys as the program's input; the system menu; boxes answered at the display.
#include <gtest/gtest.h>

#include "tests/platform/display/x11/x11_probe.h"
#include "tests/platform/display/x11/x11_session.h"

#include <X11/keysym.h>
#include <algorithm>

namespace {

using namespace qorwin;
using namespace qorwin_test;

// Runs the driver inside the test process against a real server. Tests make probe windows through
// the windowing API, then use session_ to read the matching X windows or send them input, and
// compare that with the messages the probe procedure recorded. Events carry server times the test
// chooses, counted from this base, so double click timing does not depend on how fast the test
// runs. Delivery is asynchronous, so a test waits with PumpUntil or Settle before it reads counts.
// The last test uses no session and looks at an address with no server.
constexpr unsigned long kStart = 100000;  // server time of a test's first event

// A private X server with the x11 driver, the probe class and a witness window. Events sent
// to the driver arrive in order, so a close sent to the witness and seen by its procedure
// shows that everything sent before has been handled.
class X11Test : public ::testing::Test {
 protected:
  // GoogleTest runs TearDown even when SetUp skips or fails, so Close and Restore must also cope
  // with a session that was never opened and an environment that was never changed.
  void SetUp() override {
    if (XvfbServer::Binary().empty()) GTEST_SKIP() << "Xvfb is not installed";
    environment_.Set("QORWIN_BOX_LOG", "0");
    environment_.Set("QORWIN_SCREEN", nullptr);
    std::string error;
    ASSERT_TRUE(session_.Open(Geometry(), &error)) << error;
    // The journal is reached through a free function and is not part of the fixture, so messages
    // left by an earlier test would otherwise be counted in this one.
    Journal().clear();
    RegisterProbeClass();
    // The witness spans x 480 to 630, which still fits the 640 pixel wide screen of X11Screens and
    // lies to the right of the windows that MakeShown and MakeIcon place.
    witness_ = MakeProbe("Witness", 480, 10, 150, 80);
    // Shown without activation, so the witness does not take the active state that the icon tests
    // check for.
    ShowWindow(witness_, SW_SHOWNOACTIVATE);
    // Settle sends its close to the witness's X window, so that window has to exist before any
    // test body runs.
    ASSERT_TRUE(PumpUntil([&] { return session_.Shown(witness_) != 0; }));
  }
  void TearDown() override {
    // The session is closed while the test's environment is still in force; the old values come
    // back only afterwards.
    session_.Close();
    environment_.Restore();
  }
  virtual std::string Geometry() const { return "800x600x24"; }

  // Waits until the driver has handled every event sent so far.
  void Settle() {
    // Closes recorded earlier stay in the journal, so the wait is for a rise in the count: after
    // one earlier call this is 1 and the wait ends at 2.
    const int before = CountOf(witness_, WM_SYSCOMMAND, SC_CLOSE);
    session_.SendDeleteWindow(session_.Shown(witness_));
    // A failed ASSERT leaves only this helper. The calling test goes on with the failure recorded,
    // and its later checks may then fail as a result.
    ASSERT_TRUE(PumpUntil([&] { return CountOf(witness_, WM_SYSCOMMAND, SC_CLOSE) > before; }));
  }

  // A shown window of the probe class, painted.
  HWND MakeShown(const std::string& title, int x, int y, int width, int height) {
    const HWND window = MakeProbe(title, x, y, width, height, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // EXPECT rather than ASSERT, because the fatal form needs a function that returns void. On a
    // timeout the caller still gets the handle.
    EXPECT_TRUE(PumpUntil([&] { return CountOf(window, WM_PAINT) > 0; }));
    return window;
  }

  // A minimized window of the probe class (not active unless `activate`), its icon drawn.
  HWND MakeIcon(const std::string& title, bool activate = false) {
    const HWND window = MakeProbe(title, 100, 100, 300, 200);
    ShowWindow(window, activate ? SW_SHOWMINIMIZED : SW_SHOWMINNOACTIVE);
    // Both conditions are needed: the window can count as iconic before the driver has an X window
    // for it, and callers pass Shown(window) straight to the server.
    EXPECT_TRUE(PumpUntil([&] { return IsIconic(window) && session_.Shown(window) != 0; }));
    return window;
  }

  // Opens the icon's system menu with a click.
  void OpenMenu(HWND icon, unsigned long time) {
    // Callers pass kStart here and give later clicks a time at least a second on, so that a second
    // click is not paired with this one as a double click.
    session_.Click(session_.Shown(icon), 20, 10, time);
    ASSERT_TRUE(PumpUntil([] { return x11::testing::SystemMenuXWindow() != 0; }));
  }

  // The position of the item `id` of the window's system menu.
  static int PositionOf(HWND window, UINT id) {
    const HMENU menu = GetSystemMenu(window, FALSE);
    for (int position = 0; position < GetMenuItemCount(menu); ++position) {
      if (GetMenuItemID(menu, position) == id) return position;
    }
    // No item has the id. Callers pass the result on to SystemMenuItemBox and assert that it finds
    // a box.
    return -1;
  }

  EnvironmentGuard environment_;
  X11Session session_;
  HWND witness_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Windows, titles and pixels

struct TitleCase {
  const char* name;
  const char* utf8;
};
// GoogleTest finds this overload by the argument's type and prints the case name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const TitleCase& c, std::ostream* out) { *out << c.name; }

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores. The test also compares against "Ascii" by name, so renaming that row changes what
// is expected of it.
const TitleCase kTitles[] = {
    {"Ascii", "Tarvolk"},
    {"Japanese", "ドルヴァント圧縮"},
    {"HalfWidthKana", "ﾀﾙｳﾞｫﾙｸ"},
};

class X11Titles : public X11Test, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(X11Titles, WindowIsAnXWindowOfItsFrameWithItsTitle) {
  // The title goes in as code page 932 and is compared as UTF-8 on the server, so the driver's
  // conversion is part of what is checked.
  const HWND window = MakeShown(Cp932(GetParam().utf8), 40, 30, 220, 140);
  const ::Window xWindow = session_.Shown(window);
  ASSERT_NE(xWindow, 0u);
  const XWindowAttributes attributes = session_.Attributes(xWindow);
  EXPECT_EQ(attributes.map_state, IsViewable);
  EXPECT_EQ(attributes.width, 220);
  EXPECT_EQ(attributes.height, 140);
  EXPECT_EQ(session_.Origin(xWindow), std::make_pair(40, 30));
  EXPECT_EQ(session_.Utf8Property(xWindow, "_NET_WM_NAME"), GetParam().utf8);
  EXPECT_EQ(session_.Utf8Property(xWindow, "WM_NAME"), GetParam().utf8);
  char* fetched = nullptr;
  const bool plain = std::string(GetParam().name) == "Ascii";
  // XFetchName succeeds only when WM_NAME has the type STRING. The ASCII title must therefore be
  // stored with that type and the Japanese ones with another, although Utf8Property reads them
  // all.
  EXPECT_EQ(XFetchName(session_.Peer(), xWindow, &fetched) != 0, plain);
  if (fetched != nullptr) {
    EXPECT_STREQ(fetched, GetParam().utf8);
    XFree(fetched);
  }

  SetWindowText(window, "Dorvant");
  // Nothing is pumped between the call and this read, so the new title has to reach the server
  // from within SetWindowText.
  EXPECT_EQ(session_.Utf8Property(xWindow, "_NET_WM_NAME"), "Dorvant");
}

INSTANTIATE_TEST_SUITE_P(Cases, X11Titles, ::testing::ValuesIn(kTitles),
                         [](const auto& info) { return std::string(info.param.name); });

struct ScreenCase {
  const char* name;
  const char* geometry;
  int width;
  int height;
};
void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.name; }

// Width and height repeat the numbers in the geometry string and must be changed together with it.
const ScreenCase kScreens[] = {
    {"TrueColor24", "800x600x24", 800, 600},
    {"TrueColor16", "640x480x16", 640, 480},
};

class X11Screens : public X11Test, public ::testing::WithParamInterface<ScreenCase> {
 protected:
  // SetUp calls this virtually before the test body, so each case gets a server of its own size
  // and depth.
  std::string Geometry() const override { return GetParam().geometry; }
};

TEST_P(X11Screens, ScreenSizeIsTheXScreens) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), GetParam().width);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), GetParam().height);
}

TEST_P(X11Screens, PixelsOnTheServerAreThePaintedSurface) {
  const HWND window = MakeShown("Pixels", 20, 20, 200, 120);
  const Surface* surface = WindowSurface(window);
  ASSERT_NE(surface, nullptr);
  const Surface shown = session_.Pixels(session_.Shown(window));
  ASSERT_EQ(shown.width, surface->width);
  ASSERT_EQ(shown.height, surface->height);
  const Visual* visual = DefaultVisual(session_.Peer(), 0);
  int wrong = 0;
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      // The painted colour is first reduced to the bits the server's visual can hold, since a
      // 16-bit screen cannot return all 24. The increment runs only for a differing pixel: with
      // five wrong pixels the first three are reported and the final count is 5.
      if (shown.At(x, y) != KeepServerBits(surface->At(x, y), visual) && wrong++ < 3) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << shown.At(x, y)
                      << ", painted " << surface->At(x, y);
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, X11Screens, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(X11Test, UncoveredWindowIsDrawnAgain) {
  const HWND window = MakeShown("Covered", 20, 20, 200, 120);
  Display* peer = session_.Peer();
  // Another program's window over it, then gone: the server asks the driver for the pixels.
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = BlackPixel(peer, 0);
  // The cover spans (0, 0) to (300, 200) and so hides the whole window, which spans (20, 20) to
  // (220, 140). With override_redirect, no window manager would move or decorate it.
  const ::Window cover = XCreateWindow(peer, session_.Root(), 0, 0, 300, 200, 0, CopyFromParent,
                                       InputOutput, CopyFromParent,
                                       CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(peer, cover);
  XSync(peer, False);
  XDestroyWindow(peer, cover);
  // Once this returns, the server has carried out the destroy and queued the exposure for the
  // driver. Settle's close comes after it, so the redraw is done when Settle returns.
  XSync(peer, False);
  Settle();
  const Surface shown = session_.Pixels(session_.Shown(window));
  // The surfaces can be compared exactly because the default screen is 24 bits deep; on a 16-bit
  // one they would need KeepServerBits first.
  EXPECT_EQ(shown.pixels, WindowSurface(window)->pixels);
}

TEST_F(X11Test, DestroyedWindowLeavesTheServer) {
  const HWND window = MakeShown("Gone", 20, 20, 200, 120);
  // The X window's id is kept now, because the driver no longer maps the handle to it after
  // DestroyWindow.
  const ::Window xWindow = session_.Shown(window);
  DestroyWindow(window);
  const std::vector<::Window> children = session_.Children(session_.Root());
  const bool present = std::find(children.begin(), children.end(), xWindow) != children.end();
  EXPECT_FALSE(present);
  EXPECT_EQ(x11::testing::ShownXWindow(window), 0u);
}

TEST_F(X11Test, WindowManagersCloseIsTheSystemMenusClose) {
  const HWND window = MakeShown("Closing", 20, 20, 200, 120);
  session_.SendDeleteWindow(session_.Shown(window));
  // Settle relies on this same path from a delete request to SC_CLOSE, so if it breaks, each test
  // that settles fails too.
  EXPECT_TRUE(PumpUntil([&] { return CountOf(window, WM_SYSCOMMAND, SC_CLOSE) == 1; }));
}

// ---------------------------------------------------------------------------------------------
// Icons

TEST_F(X11Test, MinimizedWindowIsItsIconWithTheCaptionUnderIt) {
  const HWND window = MakeIcon("Tarvolk");
  const Surface* icon = WindowSurface(window);
  ASSERT_NE(icon, nullptr);
  ASSERT_EQ(icon->width, GetSystemMetrics(SM_CXICON));
  ASSERT_EQ(icon->height, GetSystemMetrics(SM_CYICON));
  const ::Window xWindow = session_.Shown(window);
  const XWindowAttributes attributes = session_.Attributes(xWindow);
  EXPECT_EQ(attributes.map_state, IsViewable);
  EXPECT_GE(attributes.width, icon->width);
  EXPECT_GT(attributes.height, icon->height);  // room for the caption

  // The icon at the top, centred over the caption, where the window's icon is: its drawn
  // pixels (the window is cut to their shape).
  const int left = (attributes.width - icon->width) / 2;
  RECT rect;
  GetWindowRect(window, &rect);
  // The X window can be wider than the icon because of the caption, so it starts to the left of
  // the window's rectangle. With a 32 pixel icon in a 64 pixel X window, left is 16 and the X
  // origin is rect.left - 16.
  EXPECT_EQ(session_.Origin(xWindow), std::make_pair(rect.left - left, static_cast<int>(rect.top)));
  const Surface shown = session_.Pixels(xWindow);
  Surface image;
  std::vector<uint8_t> opaque;
  ASSERT_TRUE(GetIconImage(GetClassIcon(window), &image, &opaque));
  for (int y = 0; y < icon->height; ++y) {
    for (int x = 0; x < icon->width; ++x) {
      // The mask is stored row by row: in a 32 pixel wide icon, (3, 2) is entry 67. Transparent
      // points are cut out of the X window and have no icon pixel to compare.
      if (opaque[static_cast<size_t>(y * icon->width + x)] == 0) continue;
      ASSERT_EQ(shown.At(left + x, y), icon->At(x, y)) << x << ", " << y;
    }
  }
  // The caption: white text on a dark strip under the icon.
  int white = 0;
  int dark = 0;
  for (int y = icon->height; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      // Each comparison adds 0 or 1. Only the exact text and strip colours count, so blended or
      // foreign pixels add to neither total.
      white += shown.At(x, y) == 0xFFFFFF;
      dark += shown.At(x, y) == 0x000080;
    }
  }
  EXPECT_GT(white, 20);
  // The strip must outweigh its text; a caption area filled mostly with white would pass the check
  // above but not this one.
  EXPECT_GT(dark, white);
  EXPECT_EQ(session_.Utf8Property(xWindow, "_NET_WM_NAME"), "Tarvolk");
}

TEST_F(X11Test, RestoredIconShowsTheWindowAgain) {
  const HWND window = MakeIcon("Tarvolk");
  const ::Window iconWindow = session_.Shown(window);
  ShowWindow(window, SW_RESTORE);
  ASSERT_TRUE(PumpUntil([&] { return CountOf(window, WM_PAINT) > 0; }));
  const ::Window frameWindow = session_.Shown(window);
  // The icon and the frame are separate X windows behind one handle, so an id taken before a
  // restore must not be used for the frame.
  ASSERT_NE(frameWindow, iconWindow);
  // The icon's X window is only unmapped, not destroyed, which is why its attributes can still be
  // read here.
  EXPECT_EQ(session_.Attributes(iconWindow).map_state, IsUnmapped);
  const XWindowAttributes attributes = session_.Attributes(frameWindow);
  EXPECT_EQ(attributes.map_state, IsViewable);
  EXPECT_EQ(attributes.width, 300);
  EXPECT_EQ(attributes.height, 200);
}

struct DoubleClickCase {
  const char* name;
  unsigned long secondAfter;  // server milliseconds between the two clicks
  int secondDx;               // pixels the second click lies to the right
  bool opens;                 // the two clicks are an attempt to open the icon
};
void PrintTo(const DoubleClickCase& c, std::ostream* out) { *out << c.name; }

// A pair must be close in both time and place. The rows only bracket the limits: the time limit
// lies between 150 and 2000 milliseconds, the distance limit between 3 and 12 pixels.
const DoubleClickCase kDoubleClicks[] = {
    {"QuickClicksInOnePlace", 150, 0, true},
    {"QuickClicksASmallStepApart", 150, 3, true},
    {"SlowClicks", 2000, 0, false},
    {"ClicksFarApart", 150, 12, false},
};

class X11IconDoubleClicks : public X11Test, public ::testing::WithParamInterface<DoubleClickCase> {};

TEST_P(X11IconDoubleClicks, AttemptToOpenIsRefusedAndTheIconStays) {
  const DoubleClickCase& c = GetParam();
  const HWND window = MakeIcon("Tarvolk");
  const ::Window xWindow = session_.Shown(window);
  session_.Click(xWindow, 20, 10, kStart);
  session_.Click(xWindow, 20 + c.secondDx, 10, kStart + c.secondAfter);
  Settle();
  EXPECT_EQ(CountOf(window, WM_QUERYOPEN), c.opens ? 1 : 0);
  EXPECT_EQ(CountOf(window, WM_SYSCOMMAND, SC_RESTORE), c.opens ? 1 : 0);
  // Even a pair that counts leaves the window iconic, so the two messages are the evidence of the
  // attempt, not a restored window.
  EXPECT_TRUE(IsIconic(window));
  EXPECT_EQ(session_.Shown(window), xWindow);
  // The first click's menu is gone again either way: the second click closes it.
  EXPECT_EQ(x11::testing::SystemMenuXWindow(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, X11IconDoubleClicks, ::testing::ValuesIn(kDoubleClicks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(X11Test, DraggingTheIconMovesTheWindow) {
  const HWND window = MakeIcon("Tarvolk");
  const ::Window xWindow = session_.Shown(window);
  RECT before;
  GetWindowRect(window, &before);
  const auto [x, y] = session_.Origin(xWindow);
  session_.SendButton(xWindow, ButtonPress, 20, 10, kStart);
  // Motion takes root coordinates, while SendButton takes window ones: the icon's origin, plus the
  // press point (20, 10), plus the distance dragged so far.
  session_.SendDragMotion(xWindow, x + 20 + 10, y + 10 - 5, kStart + 10);
  session_.SendDragMotion(xWindow, x + 20 + 30, y + 10 - 20, kStart + 20);
  // The release repeats the last motion point, measured from the origin before the drag: 20 + 30
  // and 10 - 20.
  session_.SendButton(xWindow, ButtonRelease, 50, -10, kStart + 30);
  Settle();
  RECT after;
  GetWindowRect(window, &after);
  // Each motion gives the total distance from the press, not a further step. The result is
  // therefore (30, -20) and not the sum of both motions, (40, -25).
  EXPECT_EQ(after.left - before.left, 30);
  EXPECT_EQ(after.top - before.top, -20);
  EXPECT_EQ(session_.Origin(xWindow), std::make_pair(x + 30, y - 20));
  EXPECT_GE(CountOf(window, WM_MOVE), 1);
  EXPECT_EQ(x11::testing::SystemMenuXWindow(), 0u);  // a drag is no click
}

// ---------------------------------------------------------------------------------------------
// The system menu

TEST_F(X11Test, ClickOnTheIconListsItsSystemMenu) {
  const HWND window = MakeIcon("Tarvolk");
  OpenMenu(window, kStart);
  const ::Window menu = x11::testing::SystemMenuXWindow();
  EXPECT_EQ(session_.Attributes(menu).map_state, IsViewable);
  const int count = GetMenuItemCount(GetSystemMenu(window, FALSE));
  int x, y, width, height;
  for (int position = 0; position < count; ++position) {
    // Separators occupy positions too, so they must also have a box.
    EXPECT_TRUE(x11::testing::SystemMenuItemBox(position, &x, &y, &width, &height)) << position;
  }
  // The position equal to the count is one past the last item and must be refused.
  EXPECT_FALSE(x11::testing::SystemMenuItemBox(count, &x, &y, &width, &height));
  // Over the icon, which sits at the bottom of the screen.
  const auto [menuX, menuY] = session_.Origin(menu);
  const auto [iconX, iconY] = session_.Origin(session_.Shown(window));
  // The menu's lower edge meets the icon's upper edge, with neither a gap nor an overlap.
  EXPECT_EQ(menuY + session_.Attributes(menu).height, iconY);
  EXPECT_EQ(menuX, iconX);
  // Clicking the icon made it the active window.
  EXPECT_EQ(GetActiveWindow(), window);
}

// The action decides which field of a case is read: ClickItem uses item, Key uses key, and the
// other actions use neither, so their rows leave both at 0.
enum class MenuAction { ClickItem, ClickSeparator, Key, DownDownEnter, ClickOutside, ClickIconLater };

struct MenuCase {
  const char* name;
  MenuAction action;
  UINT item;      // the item clicked
  KeySym key;     // the key pressed
  UINT expected;  // the command the window gets, 0 for none
};
void PrintTo(const MenuCase& c, std::ostream* out) { *out << c.name; }

const MenuCase kMenuCases[] = {
    {"ClickOnTheAppendedItem", MenuAction::ClickItem, kAboutItem, 0, kAboutItem},
    {"ClickOnClose", MenuAction::ClickItem, SC_CLOSE, 0, SC_CLOSE},
    {"ClickOnRestore", MenuAction::ClickItem, SC_RESTORE, 0, SC_RESTORE},
    // What an icon cannot do is grayed, and choosing it does nothing.
    {"ClickOnGrayedSize", MenuAction::ClickItem, SC_SIZE, 0, 0},
    {"ClickOnGrayedMinimize", MenuAction::ClickItem, SC_MINIMIZE, 0, 0},
    {"MnemonicOfGrayedSize", MenuAction::Key, 0, XK_s, 0},
    {"MnemonicOfGrayedMinimize", MenuAction::Key, 0, XK_n, 0},
    {"ClickOnASeparator", MenuAction::ClickSeparator, 0, 0, 0},
    {"MnemonicOfClose", MenuAction::Key, 0, XK_c, SC_CLOSE},
    {"MnemonicOfTheAppendedItem", MenuAction::Key, 0, XK_a, kAboutItem},
    {"KeyWithoutAnItem", MenuAction::Key, 0, XK_q, 0},
    {"EscapeClosesIt", MenuAction::Key, 0, XK_Escape, 0},
    {"ArrowsAndEnter", MenuAction::DownDownEnter, 0, 0, SC_MOVE},
    {"ClickElsewhereClosesIt", MenuAction::ClickOutside, 0, 0, 0},
    {"ClickOnTheIconClosesIt", MenuAction::ClickIconLater, 0, 0, 0},
};

class X11SystemMenu : public X11Test, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(X11SystemMenu, ChoosingAnItemSendsItsCommand) {
  const MenuCase& c = GetParam();
  const HWND window = MakeIcon("Tarvolk");
  OpenMenu(window, kStart);
  const ::Window menu = x11::testing::SystemMenuXWindow();
  int x = 0, y = 0, width = 0, height = 0;
  switch (c.action) {
    case MenuAction::ClickItem:
      ASSERT_TRUE(x11::testing::SystemMenuItemBox(PositionOf(window, c.item), &x, &y, &width,
                                                  &height));
      session_.Click(menu, x + width / 2, y + height / 2, kStart + 1000);
      break;
    case MenuAction::ClickSeparator:
      // The separator is found as the item just before the appended one, so this case depends on
      // the order in which the probe's menu is built.
      ASSERT_TRUE(x11::testing::SystemMenuItemBox(PositionOf(window, kAboutItem) - 1, &x, &y,
                                                  &width, &height));
      session_.Click(menu, x + width / 2, y + height / 2, kStart + 1000);
      break;
    case MenuAction::Key:
      session_.SendKey(menu, c.key);
      break;
    case MenuAction::DownDownEnter:
      // The expected SC_MOVE depends on the order of the menu's items and on where the selection
      // starts, not on an id given in the table.
      session_.SendKey(menu, XK_Down);
      session_.SendKey(menu, XK_Down);
      session_.SendKey(menu, XK_Return);
      break;
    case MenuAction::ClickOutside:
      // Negative coordinates on the menu's own X window are how X reports a press elsewhere to a
      // window that has grabbed the pointer.
      session_.SendButton(menu, ButtonPress, -40, -40, kStart + 1000);
      break;
    case MenuAction::ClickIconLater:
      // Five seconds after the opening click, this is a click of its own. Sent 150 milliseconds
      // after it, the pair would be an attempt to open the icon and would add an SC_RESTORE.
      session_.Click(session_.Shown(window), 20, 10, kStart + 5000);
      break;
  }
  if (c.expected != 0) {
    ASSERT_TRUE(PumpUntil([&] { return CountOf(window, WM_SYSCOMMAND, c.expected) > 0; }));
  }
  // Whatever is left open goes with Esc (keys reach an open menu on any of the program's
  // windows), after which everything sent has been handled.
  session_.SendKey(session_.Shown(window), XK_Escape);
  Settle();
  std::vector<WPARAM> commands;
  for (const Seen& seen : SeenOf(window, {WM_SYSCOMMAND})) commands.push_back(seen.wParam);
  // The whole list is compared, so a repeated command, or one caused by the closing Esc, fails the
  // test as well. Settle's close goes to the witness and does not appear here.
  EXPECT_EQ(commands, c.expected != 0 ? std::vector<WPARAM>{c.expected} : std::vector<WPARAM>{});
  EXPECT_EQ(x11::testing::SystemMenuXWindow(), 0u);
  EXPECT_TRUE(IsIconic(window));
}

INSTANTIATE_TEST_SUITE_P(Cases, X11SystemMenu, ::testing::ValuesIn(kMenuCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(X11Test, IconsMenuShowsSizeAndMinimizeGrayed) {
  const HWND window = MakeIcon("Tarvolk");
  OpenMenu(window, kStart);
  const Surface menu = session_.Pixels(x11::testing::SystemMenuXWindow());
  const HMENU items = GetSystemMenu(window, FALSE);
  for (int position = 0; position < GetMenuItemCount(items); ++position) {
    const UINT id = GetMenuItemID(items, position);
    // Id 0 marks a separator, which has no text whose colour could be counted.
    if (id == 0) continue;
    int x, y, width, height;
    ASSERT_TRUE(x11::testing::SystemMenuItemBox(position, &x, &y, &width, &height));
    int black = 0;
    int gray = 0;
    for (int row = y; row < y + height; ++row) {
      for (int column = x; column < x + width; ++column) {
        black += menu.At(column, row) == 0x000000;
        gray += menu.At(column, row) == 0x808080;
      }
    }
    const bool grayed = id == SC_SIZE || id == SC_MINIMIZE;
    // The flag in the menu and the drawn colour are checked against the same expectation, so
    // neither can change without the other unnoticed.
    EXPECT_EQ(grayed, (GetMenuState(items, id, MF_BYCOMMAND) & MF_GRAYED) != 0) << id;
    if (grayed) {
      EXPECT_EQ(black, 0) << id;
      EXPECT_GT(gray, 20) << id;
    } else {
      EXPECT_GT(black, 20) << id;
    }
  }
  // The menu is closed and the key handled before TearDown, so the session does not end with a
  // menu open.
  session_.SendKey(x11::testing::SystemMenuXWindow(), XK_Escape);
  Settle();
}

TEST_F(X11Test, DisabledWindowsIconOpensNoMenu) {
  const HWND window = MakeIcon("Tarvolk");
  EnableWindow(window, FALSE);
  session_.Click(session_.Shown(window), 20, 10, kStart);
  // A menu that must not appear cannot be waited for. Settling first shows that the click was
  // handled, so the check below does not pass merely because it ran too early.
  Settle();
  EXPECT_EQ(x11::testing::SystemMenuXWindow(), 0u);
}

// ---------------------------------------------------------------------------------------------
// Keys and mouse buttons

struct KeyCase {
  const char* name;
  KeySym keysym;
  unsigned state;
  UINT message;  // what the focused window gets, 0 for nothing
  // Letters and digits use their upper case ASCII code, so XK_a gives 'A' with or without Shift;
  // only the shift flag differs.
  UINT virtualKey;
  bool shift;
  bool control;
};
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

const KeyCase kKeys[] = {
    {"F1", XK_F1, 0, WM_KEYDOWN, VK_F1, false, false},
    {"F12", XK_F12, 0, WM_KEYDOWN, VK_F12, false, false},
    {"Enter", XK_Return, 0, WM_KEYDOWN, VK_RETURN, false, false},
    {"KeypadEnter", XK_KP_Enter, 0, WM_KEYDOWN, VK_RETURN, false, false},
    {"Escape", XK_Escape, 0, WM_KEYDOWN, VK_ESCAPE, false, false},
    {"Tab", XK_Tab, 0, WM_KEYDOWN, VK_TAB, false, false},
    {"ShiftTab", XK_Tab, ShiftMask, WM_KEYDOWN, VK_TAB, true, false},
    {"Left", XK_Left, 0, WM_KEYDOWN, VK_LEFT, false, false},
    {"Up", XK_Up, 0, WM_KEYDOWN, VK_UP, false, false},
    {"Right", XK_Right, 0, WM_KEYDOWN, VK_RIGHT, false, false},
    {"Down", XK_Down, 0, WM_KEYDOWN, VK_DOWN, false, false},
    {"Letter", XK_a, 0, WM_KEYDOWN, 'A', false, false},
    {"ShiftedLetter", XK_a, ShiftMask, WM_KEYDOWN, 'A', true, false},
    {"ControlDigit", XK_7, ControlMask, WM_KEYDOWN, '7', false, true},
    {"AltF4", XK_F4, Mod1Mask, WM_SYSKEYDOWN, VK_F4, false, false},
    {"ShiftAlone", XK_Shift_L, ShiftMask, 0, 0, false, false},
};

class X11Keys : public X11Test, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(X11Keys, KeyReachesTheFocusedWindow) {
  const KeyCase& c = GetParam();
  const HWND window = MakeShown("Keys", 20, 20, 200, 120);
  // Keys go to the window with the focus, so without this the later checks would say nothing about
  // translation.
  ASSERT_EQ(GetFocus(), window);
  const ::Window xWindow = session_.Shown(window);
  session_.SendKey(xWindow, c.keysym, c.state);
  Settle();
  // Both kinds of key message are collected, so a key that arrives as the wrong kind, or as both,
  // is caught.
  const std::vector<Seen> keys = SeenOf(window, {WM_KEYDOWN, WM_SYSKEYDOWN});
  if (c.message == 0) {
    EXPECT_TRUE(keys.empty());
    return;
  }
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].message, c.message);
  EXPECT_EQ(keys[0].wParam, c.virtualKey);
  // No separate press of Shift or Control is sent, so the modifier state the probe sees has to
  // come from the event's own mask.
  EXPECT_EQ(keys[0].shiftDown, c.shift);
  EXPECT_EQ(keys[0].controlDown, c.control);
}

INSTANTIATE_TEST_SUITE_P(Cases, X11Keys, ::testing::ValuesIn(kKeys),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(X11Test, EventsXlibReadAheadAreHandledWithoutMoreTraffic) {
  const HWND window = MakeShown("Keys", 20, 20, 200, 120);
  session_.SendKey(session_.Shown(window), XK_F2);
  // The driver's own round trip reads the key into Xlib's queue; its socket goes quiet.
  x11::testing::Sync();
  // Settle would not do here: its close is new traffic that would wake the driver and hide one
  // that waits on the socket without first looking in Xlib's queue.
  EXPECT_TRUE(PumpUntil([&] { return CountOf(window, WM_KEYDOWN, VK_F2) == 1; }));
}

TEST_F(X11Test, F1ReachesTheIconOnceClicked) {
  const HWND window = MakeIcon("Tarvolk");
  ASSERT_NE(GetActiveWindow(), window);
  OpenMenu(window, kStart);
  session_.SendKey(x11::testing::SystemMenuXWindow(), XK_Escape);
  // Keys reach an open menu before the window, so F1 may be sent only once the menu is gone.
  ASSERT_TRUE(PumpUntil([] { return x11::testing::SystemMenuXWindow() == 0; }));
  session_.SendKey(session_.Shown(window), XK_F1);
  // An active icon has no focus: its keys come as system keys, which accelerators take.
  EXPECT_TRUE(PumpUntil([&] { return CountOf(window, WM_SYSKEYDOWN, VK_F1) == 1; }));
}

struct ClickCase {
  const char* name;
  unsigned long secondAfter;  // 0: a single click
  std::vector<UINT> messages;
};
void PrintTo(const ClickCase& c, std::ostream* out) { *out << c.name; }

// In a double click the second press arrives as WM_LBUTTONDBLCLK in place of WM_LBUTTONDOWN, and
// both releases stay. At 200 milliseconds the clicks pair up, at 3000 they do not.
const ClickCase kClicks[] = {
    {"SingleClick", 0, {WM_LBUTTONDOWN, WM_LBUTTONUP}},
    {"DoubleClick", 200, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
    {"TwoSlowClicks", 3000, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
};

class X11Clicks : public X11Test, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(X11Clicks, ButtonsReachTheClientAreaAtTheirPoint) {
  const ClickCase& c = GetParam();
  const HWND window = MakeShown("Clicks", 20, 20, 200, 120);
  const ::Window xWindow = session_.Shown(window);
  // (60, 70) of the window: inside the client area, below the caption.
  session_.Click(xWindow, 60, 70, kStart);
  if (c.secondAfter != 0) session_.Click(xWindow, 60, 70, kStart + c.secondAfter);
  Settle();
  // WM_NCLBUTTONDOWN is collected although no case expects it, so a press wrongly taken for one on
  // the frame shows up as a difference.
  const std::vector<Seen> seen =
      SeenOf(window, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_NCLBUTTONDOWN});
  std::vector<UINT> messages;
  for (const Seen& entry : seen) messages.push_back(entry.message);
  EXPECT_EQ(messages, c.messages);
  POINT client{60, 70};
  RECT frame;
  GetWindowRect(window, &frame);
  // From window to screen coordinates: 60 + 20 = 80 across and 70 + 20 = 90 down, which
  // ScreenToClient then turns into the client point. The sum is narrowed to 16 bits, the width
  // each coordinate has in lParam.
  client.x = static_cast<int16_t>(client.x + frame.left);
  client.y = static_cast<int16_t>(client.y + frame.top);
  ScreenToClient(window, &client);
  for (const Seen& entry : seen) {
    EXPECT_EQ(LOWORD(static_cast<DWORD>(entry.lParam)), client.x);
    EXPECT_EQ(HIWORD(static_cast<DWORD>(entry.lParam)), client.y);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, X11Clicks, ::testing::ValuesIn(kClicks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(X11Test, DraggingTheCaptionMovesTheWindow) {
  const HWND window = MakeShown("Moving", 20, 20, 200, 120);
  const ::Window xWindow = session_.Shown(window);
  const auto [x, y] = session_.Origin(xWindow);
  session_.SendButton(xWindow, ButtonPress, 100, 10, kStart);  // on the caption
  session_.SendDragMotion(xWindow, x + 100 + 40, y + 10 + 25, kStart + 10);
  session_.SendButton(xWindow, ButtonRelease, 140, 35, kStart + 20);
  Settle();
  RECT after;
  GetWindowRect(window, &after);
  // The window began at (20, 20) and the pointer moved by (40, 25), which gives (60, 45).
  EXPECT_EQ(after.left, 60);
  EXPECT_EQ(after.top, 45);
  EXPECT_EQ(session_.Origin(xWindow), std::make_pair(60, 45));
}

// ---------------------------------------------------------------------------------------------
// Boxes

struct BoxAnswerCase {
  const char* name;
  bool byKey;  // Enter, or a click on the OK button
};
void PrintTo(const BoxAnswerCase& c, std::ostream* out) { *out << c.name; }

const BoxAnswerCase kBoxAnswers[] = {{"Enter", true}, {"ClickOnOk", false}};

class X11Boxes : public X11Test, public ::testing::WithParamInterface<BoxAnswerCase> {};

TEST_P(X11Boxes, BoxIsAWindowThePersonAnswers) {
  // A driver that answers boxes by policy would end the box without any input, and the test would
  // prove nothing about the person's answer.
  ASSERT_FALSE(CurrentDisplayDriver().answersModalByPolicy);
  const HWND owner = MakeShown("Owner", 20, 20, 200, 120);
  ::Window boxWindow = 0;
  std::string title;
  bool sent = false;
  // MessageBox does not return until the box is answered, so the input has to be sent from inside
  // its modal loop, through this handler.
  SetModalIdleHandler([&](HWND box) {
    if (sent) return;  // from now on the loop waits for the person
    sent = true;
    boxWindow = session_.Shown(box);
    // Read before the answer is sent, while the box's window surely exists. A missing property
    // becomes an empty string and fails the comparison at the end.
    title = session_.Utf8Property(boxWindow, "_NET_WM_NAME").value_or("");
    if (GetParam().byKey) {
      session_.SendKey(boxWindow, XK_Return);
      return;
    }
    RECT button;
    RECT frame;
    GetWindowRect(GetDlgItem(box, IDOK), &button);
    GetWindowRect(box, &frame);
    // Both rectangles are in screen coordinates, so subtracting the frame's corner gives a point
    // in the X window. A button from 300 to 380 in a box at 250 is clicked at 340 - 250 = 90.
    session_.Click(boxWindow, (button.left + button.right) / 2 - frame.left,
                   (button.top + button.bottom) / 2 - frame.top, kStart);
  });
  const std::string text = Cp932("ファイルを圧縮しました。");
  const std::string caption = Cp932("ドルヴァント");
  const int answer = MessageBox(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
  // The handler holds references to this test's local variables, so it must be removed before they
  // go out of scope.
  ResetModalIdleHandler();
  EXPECT_EQ(answer, IDOK);
  EXPECT_NE(boxWindow, 0u);
  EXPECT_EQ(title, "ドルヴァント");
}

INSTANTIATE_TEST_SUITE_P(Cases, X11Boxes, ::testing::ValuesIn(kBoxAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// No server

TEST(X11Unreachable, FallsBackToHeadlessWithOneLine) {
  EnvironmentGuard environment;
  // Nothing listens on this port: Xvfb here never takes TCP connections.
  environment.Set("DISPLAY", "127.0.0.1:59000");
  environment.Set("QORWIN_DISPLAY", nullptr);
  ::testing::internal::CaptureStderr();
  // The driver is chosen again under the changed environment. Capture ends right after this call,
  // so the message has to be written during it.
  qorwin::testing::ResetDisplay();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_STREQ(CurrentDisplayDriver().name, "headless");
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("127.0.0.1:59000"), std::string::npos) << said;
  // The environment goes back first, so that the second reset chooses the driver from the original
  // settings for whatever runs next.
  environment.Restore();
  qorwin::testing::ResetDisplay();
}

}  // namespace
