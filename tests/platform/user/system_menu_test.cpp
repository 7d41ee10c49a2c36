// The system menu as it opens: its standard items enabled or grayed for the window's state, as
// the platform's standard menu has always shown them, and a grayed item refused when chosen.
#include "tests/platform/user/user_test_support.h"

namespace qorwin::user_test {
namespace {

// Opens the system menu of windows in different states, or chooses items from it, and compares
// what is grayed and what reaches the window as WM_SYSCOMMAND. The state cases run through two
// tests sharing one list of grayed items: one reads the open menu, the other chooses the standard
// items in turn and expects just the remaining ones to be sent. Where a command must not take
// effect, an override swallows it after it has been written to the journal. The journal is
// therefore the evidence, and it is cleared once a window has been brought into its state.
enum class State { Normal, Minimized, Maximized };

struct GrayCase {
  const char* name;
  State state;
  std::vector<UINT> grayed;  // the standard items grayed, in menu order
};
// GoogleTest finds this through the argument's namespace, so it has to stay beside GrayCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const GrayCase& c, std::ostream* out) { *out << c.name; }

// The lists are compared as vectors, so their order has to follow the menu's.
const GrayCase kGrayCases[] = {
    {"Normal", State::Normal, {SC_RESTORE}},
    {"Icon", State::Minimized, {SC_SIZE, SC_MINIMIZE}},
    {"Maximized", State::Maximized, {SC_MOVE, SC_SIZE, SC_MAXIMIZE}},
};

class SystemMenuStates : public UserTest, public ::testing::WithParamInterface<GrayCase> {
 protected:
  // A normal window needs no further call. The journal is cleared last, so messages from creating
  // and showing the window do not count.
  HWND MakeInState(State state) {
    const HWND window = MakeMain(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    if (state == State::Minimized) ShowWindow(window, SW_SHOWMINNOACTIVE);
    if (state == State::Maximized) ShowWindow(window, SW_SHOWMAXIMIZED);
    Journal().clear();
    return window;
  }
  static std::vector<UINT> Grayed(HMENU menu) {
    std::vector<UINT> grayed;
    for (int position = 0; position < GetMenuItemCount(menu); ++position) {
      const UINT id = GetMenuItemID(menu, position);
      // An id of 0 marks a separator, which is passed over. The state is then asked for by command
      // id, not by position.
      if (id != 0 && (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED)) grayed.push_back(id);
    }
    return grayed;
  }
};

TEST_P(SystemMenuStates, OpenedMenuGraysWhatTheWindowCannotDo) {
  const HWND window = MakeInState(GetParam().state);
  const HMENU menu = input::OpenSystemMenu(window);
  ASSERT_NE(menu, nullptr);
  // FALSE asks for the window's current menu without resetting it, so equal handles show that the
  // window's own menu was opened and not a copy.
  EXPECT_EQ(menu, GetSystemMenu(window, FALSE));
  EXPECT_EQ(Grayed(menu), GetParam().grayed);
  // Each message is expected once, WM_INITMENU first.
  EXPECT_EQ(MessagesOf(window, {WM_INITMENU, WM_INITMENUPOPUP}),
            (std::vector<UINT>{WM_INITMENU, WM_INITMENUPOPUP}));
}

TEST_P(SystemMenuStates, GrayedItemsAreRefusedAndTheOthersSent) {
  // Since WM_SYSCOMMAND is swallowed, no choice moves, sizes or closes the window. One window can
  // thus serve for all six items without changing its state.
  const HWND window = MakeInState(GetParam().state);
  const std::vector<UINT> standard = {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE,
                                      SC_CLOSE};
  std::vector<WPARAM> sent;
  for (UINT id : standard) {
    // Each item chosen on its own, the window put back into its state before the next.
    Overrides() = [](HWND, UINT message, WPARAM, LPARAM, LRESULT* result) {
      *result = 0;
      return message == WM_SYSCOMMAND;  // written down, not carried out
    };
    input::ChooseSystemMenuItem(window, id);
    Pump();
  }
  for (const Seen& seen : Journal()) {
    if (seen.window == window && seen.message == WM_SYSCOMMAND) sent.push_back(seen.wParam);
  }
  std::vector<WPARAM> expected;
  for (UINT id : standard) {
    const auto& grayed = GetParam().grayed;
    // Keeps the menu order of the items that are not grayed. For the maximized window that leaves
    // SC_RESTORE, SC_MINIMIZE and SC_CLOSE.
    if (std::find(grayed.begin(), grayed.end(), id) == grayed.end()) expected.push_back(id);
  }
  EXPECT_EQ(sent, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SystemMenuStates, ::testing::ValuesIn(kGrayCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserTest, WhatTheWindowGraysAsItsMenuOpensStaysGrayedWhenChosen) {
  const HWND window = MakeMain(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  const HMENU menu = GetSystemMenu(window, FALSE);
  // An item of the program's own, which the standard graying by window state knows nothing about.
  AppendMenu(menu, MF_STRING, 999, "About...");
  Overrides() = [](HWND w, UINT message, WPARAM, LPARAM, LRESULT* result) {
    // Grays the item while the menu is opening, so it happens before the choice is looked at.
    if (message == WM_INITMENU) EnableMenuItem(GetSystemMenu(w, FALSE), 999, MF_GRAYED);
    // Answered here so that SC_MOVE is recorded without a move being started.
    if (message == WM_SYSCOMMAND) {
      *result = 0;
      return true;
    }
    return false;
  };
  ASSERT_EQ(input::OpenSystemMenu(window), menu);
  input::ChooseSystemMenuItem(window, 999);
  // The enabled item shows that choosing works at all; otherwise an empty list could also mean
  // that nothing was ever sent.
  input::ChooseSystemMenuItem(window, SC_MOVE);
  Pump();
  std::vector<WPARAM> sent;
  for (const Seen& seen : Journal()) {
    if (seen.window == window && seen.message == WM_SYSCOMMAND) sent.push_back(seen.wParam);
  }
  EXPECT_EQ(sent, std::vector<WPARAM>{SC_MOVE});
}

TEST_F(UserTest, AnIconRefusesToBeMinimizedAgainAndKeepsTheActiveWindow) {
  // A second visible window, to which the activation could pass if the icon were minimized again.
  const HWND other = MakeMain(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  const HWND icon = MakeMain(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ShowWindow(icon, SW_SHOWMINIMIZED);
  ASSERT_EQ(GetActiveWindow(), icon);
  Journal().clear();
  // Sent straight to the window and so past the menu's graying: the handling of the command itself
  // has to refuse.
  SendMessage(icon, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(icon));
  EXPECT_EQ(GetActiveWindow(), icon);
  // No size, move or activation message may come, not even one that ends in the same state.
  EXPECT_TRUE(MessagesOf(icon, {WM_SIZE, WM_MOVE, WM_ACTIVATE}).empty());
  EXPECT_NE(other, nullptr);
}

// The window is in its normal state, where SC_CLOSE is otherwise enabled, so the graying comes
// from CS_NOCLOSE alone.
TEST_F(UserTest, MenuOfAClassWithoutCloseGraysClose) {
  WNDCLASS wndClass{};
  wndClass.style = CS_NOCLOSE;
  wndClass.lpfnWndProc = RecordingProc;
  wndClass.lpszClassName = "NoClose";
  ASSERT_NE(RegisterClass(&wndClass), 0);
  const HWND window = CreateWindow("NoClose", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                                   100, nullptr, nullptr, nullptr, nullptr);
  const HMENU menu = input::OpenSystemMenu(window);
  EXPECT_TRUE(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
}

// The refusal has to come before the window hears of a menu, hence the check that WM_INITMENU was
// not sent.
TEST_F(UserTest, NoMenuOpensForADisabledWindow) {
  const HWND window = MakeMain(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  EnableWindow(window, FALSE);
  EXPECT_EQ(input::OpenSystemMenu(window), nullptr);
  EXPECT_EQ(CountOf(window, WM_INITMENU), 0);
}

}  // namespace
}  // namespace qorwin::user_test
