// The system commands a display leaves to the platform: the keyboard move of Move, Switch To,
// and the menu keys that ask for the system menu.
#include "tests/platform/user/user_test_support.h"

namespace qorwin::user_test {
namespace {

using input::Modifiers;

// Plays keys and clicks into windows and checks what the system commands make of them. For the
// keyboard move the input is queued first and SC_MOVE sent afterwards, because SendMessage returns
// only when the move is over and the move takes its keys from the queue. The menu-key cases go the
// other way: input, then Pump, then a search for WM_SYSCOMMAND in Journal, the list of messages
// the windows saw. Journal also shows whether a key went to the move or to the window.
struct Key {
  UINT key;
  Modifiers modifiers = Modifiers::None;
};

// Keys pressed after Move was chosen, and where the window ends.
struct MoveCase {
  const char* name;
  bool icon;
  std::vector<Key> keys;
  int dx, dy;
};
void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.name; }

// An arrow moves the window 8 pixels, or 1 with Ctrl, so two presses of Right give 16. Escape
// drops the whole way moved: two presses of Down and Escape end at 0. In the last case the queue
// runs empty without Enter or Escape, and the move ends with its 8 pixels kept.
const MoveCase kMoveCases[] = {
    {"RightRightEnter", false, {{VK_RIGHT}, {VK_RIGHT}, {VK_RETURN}}, 16, 0},
    {"UpLeftEnter", false, {{VK_UP}, {VK_LEFT}, {VK_RETURN}}, -8, -8},
    {"EscapePutsItBack", false, {{VK_DOWN}, {VK_DOWN}, {VK_ESCAPE}}, 0, 0},
    {"CtrlMovesOnePixel", false, {{VK_RIGHT, Modifiers::Control}, {VK_RETURN}}, 1, 0},
    {"OtherKeysAreIgnored", false, {{'A'}, {VK_F1}, {VK_LEFT}, {VK_RETURN}}, -8, 0},
    {"KeysWithAlt", false, {{VK_DOWN, Modifiers::Alt}, {VK_RETURN, Modifiers::Alt}}, 0, 8},
    {"IconRightEnter", true, {{VK_RIGHT}, {VK_RETURN}}, 8, 0},
    {"IconEscape", true, {{VK_UP}, {VK_ESCAPE}}, 0, 0},
    {"WithoutAnEndTheQueuedKeysCount", false, {{VK_RIGHT}}, 8, 0},
};

class KeyboardMove : public UserTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(KeyboardMove, FollowsTheArrowsUntilEnterOrEscape) {
  const MoveCase& c = GetParam();
  const HWND window = MakeMain(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200, 150, 200, 100);
  if (c.icon) {
    ShowWindow(window, SW_SHOWMINIMIZED);
    MoveWindow(window, 300, 200, 32, 32, TRUE);
  } else {
    SetActiveWindow(window);
  }
  // Measured after the icon was placed, so that dx and dy count the move alone.
  RECT before;
  GetWindowRect(window, &before);
  for (const Key& key : c.keys) input::PressKey(key.key, key.modifiers);
  // Cleared just before the move, so that the counts below cover nothing from the setup.
  Journal().clear();
  SendMessage(window, WM_SYSCOMMAND, SC_MOVE, 0);
  RECT after;
  GetWindowRect(window, &after);
  EXPECT_EQ(after.left - before.left, c.dx);
  EXPECT_EQ(after.top - before.top, c.dy);
  // The keys went to the move, not to the window.
  EXPECT_EQ(CountOf(window, WM_KEYDOWN) + CountOf(window, WM_SYSKEYDOWN) + CountOf(window, WM_CHAR),
            0);
  EXPECT_EQ(IsIconic(window) != 0, c.icon);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyboardMove, ::testing::ValuesIn(kMoveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserTest, AClickEndsTheKeyboardMoveWhereTheWindowIs) {
  const HWND window = MakeMain(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200, 150, 200, 100);
  SetActiveWindow(window);
  input::PressKey(VK_RIGHT);
  // The point lies inside the window, which covers 200 to 400 across and 150 to 250 down.
  input::Click(POINT{250, 200});
  input::PressKey(VK_RIGHT);  // after the move has ended: an ordinary key
  SendMessage(window, WM_SYSCOMMAND, SC_MOVE, 0);
  RECT after;
  GetWindowRect(window, &after);
  // Only the first Right counted: 200 plus 8. The one queued after the click would have made it
  // 216.
  EXPECT_EQ(after.left, 208);
  Pump();
  // The second Right was still in the queue, and Pump now delivers it as the one key the window
  // sees.
  EXPECT_EQ(CountOf(window, WM_KEYDOWN), 1);
}

TEST_F(UserTest, TheKeyboardMoveKeepsTheWindowInTheWorkArea) {
  SetMonitorAreas({MonitorArea{RECT{0, 0, 640, 480}, RECT{0, 0, 640, 454}}});
  const HWND window = MakeMain(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200, 340, 200, 100);
  SetActiveWindow(window);
  // The bottom edge starts at 340 + 100 = 440. Five steps of 8 would take it to 480, so the move
  // has to stop at 454, the end of the work area, which is not a whole number of steps away.
  for (int i = 0; i < 5; ++i) input::PressKey(VK_DOWN);
  input::PressKey(VK_RETURN);
  SendMessage(window, WM_SYSCOMMAND, SC_MOVE, 0);
  RECT after;
  GetWindowRect(window, &after);
  EXPECT_EQ(after.bottom, 454);
}

TEST_F(UserTest, MessagesOtherThanKeysAreHandledDuringTheKeyboardMove) {
  const HWND window = MakeMain(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200, 150, 200, 100);
  SetActiveWindow(window);
  input::PressKey(VK_RIGHT);
  // Queued between the two keys, so the move comes upon it before Enter. The count is taken
  // without a Pump, which shows that the move itself passed it on.
  PostMessage(window, WM_USER + 5, 1, 2);
  input::PressKey(VK_RETURN);
  Journal().clear();
  SendMessage(window, WM_SYSCOMMAND, SC_MOVE, 0);
  EXPECT_EQ(CountOf(window, WM_USER + 5), 1);
}

TEST_F(UserTest, AMaximizedWindowIsNotMovedByTheKeyboard) {
  const HWND window = MakeMain(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200, 150, 200, 100);
  ShowWindow(window, SW_SHOWMAXIMIZED);
  RECT before;
  GetWindowRect(window, &before);
  input::PressKey(VK_RIGHT);
  input::PressKey(VK_RETURN);
  SendMessage(window, WM_SYSCOMMAND, SC_MOVE, 0);
  RECT after;
  GetWindowRect(window, &after);
  EXPECT_EQ(after.left, before.left);
  // The move was refused without taking anything from the queue, so both keys are still there to
  // be delivered.
  Pump();
  EXPECT_EQ(CountOf(window, WM_KEYDOWN), 2) << "the keys stay the window's";
}

TEST_F(UserTest, SwitchToActivatesTheWindow) {
  const HWND first = MakeMain(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100);
  const HWND second = MakeMain(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 200, 100);
  // Minimized without being activated, and second is made active next, so that only SC_TASKLIST
  // can bring first to the front.
  ShowWindow(first, SW_SHOWMINNOACTIVE);
  SetActiveWindow(second);
  SendMessage(first, WM_SYSCOMMAND, SC_TASKLIST, 0);
  EXPECT_EQ(GetActiveWindow(), first);
  EXPECT_TRUE(IsIconic(first)) << "brought forward, not opened";
  EXPECT_EQ(TopLevelWindows().front(), first);
}

// The keys and clicks that ask for the system menu reach the window as the system commands
// that show it (the display shows the menu itself).
struct MenuKeyCase {
  const char* name;
  bool icon;
  std::function<void(HWND)> act;
  WPARAM command;  // 0: none
};
void PrintTo(const MenuKeyCase& c, std::ostream* out) { *out << c.name; }

// Gives a point in screen coordinates, as input::Click takes them, 8 pixels right of and 10 below
// the window's top left corner. The sums are ints, and braces do not narrow those to 16 bits
// without the casts.
POINT SystemBoxOf(HWND window) {
  RECT bounds;
  GetWindowRect(window, &bounds);
  return POINT{static_cast<int16_t>(bounds.left + 8), static_cast<int16_t>(bounds.top + 10)};
}

const MenuKeyCase kMenuKeyCases[] = {
    {"AltSpaceOnAWindow", false, [](HWND) { input::PressKey(VK_SPACE, Modifiers::Alt); },
     SC_KEYMENU},
    {"AltSpaceOnAnIcon", true, [](HWND) { input::PressKey(VK_SPACE, Modifiers::Alt); },
     SC_KEYMENU},
    {"SpaceWithoutAlt", false, [](HWND) { input::PressKey(VK_SPACE); }, 0},
    {"PressOnTheSystemMenuBox", false, [](HWND w) { input::Click(SystemBoxOf(w)); },
     SC_MOUSEMENU},
    {"DoubleClickOnTheSystemMenuBoxStillCloses", false,
     [](HWND w) { input::DoubleClick(SystemBoxOf(w)); }, SC_CLOSE},
};

class MenuKeys : public UserTest, public ::testing::WithParamInterface<MenuKeyCase> {};

TEST_P(MenuKeys, BecomeTheSystemCommands) {
  const MenuKeyCase& c = GetParam();
  // A window whose focus child passes its keys up, as the program's screen window does.
  const HWND window = MakeMain(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
  const HWND child = MakeChild(window, 1, 10, 10, 50, 50);
  if (c.icon) {
    ShowWindow(window, SW_SHOWMINIMIZED);
  } else {
    // The keys go to the child first and must still end as a system command at its parent.
    SetFocus(child);
  }
  Overrides() = [](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
    // Close is only written down, so that the window stays for the check.
    *result = 0;
    // True keeps the message from its default handling; everything else goes on as usual.
    return message == WM_SYSCOMMAND && wParam == SC_CLOSE;
  };
  Journal().clear();
  c.act(window);
  Pump();
  std::vector<WPARAM> commands;
  for (const Seen& seen : Journal()) {
    if (seen.window == window && seen.message == WM_SYSCOMMAND) commands.push_back(seen.wParam);
  }
  if (c.command == 0) {
    EXPECT_TRUE(commands.empty());
  } else {
    ASSERT_FALSE(commands.empty());
    // The last command is compared, since one action may lead to several: a double click begins
    // with a press, which alone asks for SC_MOUSEMENU.
    EXPECT_EQ(commands.back(), c.command);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MenuKeys, ::testing::ValuesIn(kMenuKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qorwin::user_test
