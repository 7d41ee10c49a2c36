// Windows: creation and destruction order, dead handles, show states, geometry messages, the
// refusal to open an icon, focus and activation, hit testing, classes and the system menu.
#include <cstring>

#include "tests/platform/user/user_test_support.h"

namespace qorwin::user_test {
namespace {

using WindowTest = UserTest;

// ---------------------------------------------------------------------------------------------
// Creation

const std::vector<UINT> kLifeMessages = {WM_GETMINMAXINFO, WM_NCCREATE, WM_CREATE,  WM_SIZE,
                                         WM_MOVE,          WM_SHOWWINDOW, WM_NCACTIVATE,
                                         WM_ACTIVATE,      WM_SETFOCUS};

// One creation to try. `expected` is compared for equality with the new window's messages after
// everything outside `kLifeMessages` is dropped, so a listed message that is missing, repeated or
// out of place fails the case, while a message not on the list goes unnoticed.
struct CreationCase {
  const char* name;
  DWORD style;
  // When set, the window gets a hidden parent from `MakeMain` and the number 5 as its child id.
  bool child;
  std::vector<UINT> expected;
};

// The style decides the sequence. WS_OVERLAPPEDWINDOW asks for size limits even before
// WM_NCCREATE, a popup does not ask, and the activation and focus messages come just for a visible
// window that is not a child.
const CreationCase kCreationCases[] = {
    {"HiddenOverlapped", WS_OVERLAPPEDWINDOW, false,
     {WM_GETMINMAXINFO, WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}},
    {"VisibleOverlappedIsActivatedAndFocused", WS_OVERLAPPEDWINDOW | WS_VISIBLE, false,
     {WM_GETMINMAXINFO, WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW, WM_NCACTIVATE,
      WM_ACTIVATE, WM_SETFOCUS}},
    {"PopupAsksNoSizeLimits", WS_POPUP | WS_CAPTION, false,
     {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}},
    {"VisibleChildIsNotActivated", WS_CHILD | WS_VISIBLE, true,
     {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}},
};

class CreationOrder : public UserTest, public ::testing::WithParamInterface<CreationCase> {};

TEST_P(CreationOrder, SendsTheMessagesInOrder) {
  const CreationCase& c = GetParam();
  HWND parent = c.child ? MakeMain() : nullptr;
  Journal().clear();
  // For a child the menu argument carries the id instead of a menu, hence the cast from a number.
  // For a top-level window the same expression gives a null menu.
  HWND window = CreateWindow("Recorder", "W", c.style, 10, 10, 200, 100, parent,
                             reinterpret_cast<HMENU>(static_cast<uintptr_t>(c.child ? 5 : 0)),
                             nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(MessagesOf(window, kLifeMessages), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CreationOrder, ::testing::ValuesIn(kCreationCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Checks that the arguments of `CreateWindow` reach WM_CREATE unchanged, the creation parameter
// included, and that the title is stored as well.
TEST_F(WindowTest, CreateStructCarriesTheArguments) {
  int parameter = 0;
  const CREATESTRUCT* seen = nullptr;
  CREATESTRUCT copy{};
  // The function holds references to this test's locals. That works because `TearDown` empties
  // `Overrides()` before it does anything else, so no later message can call it.
  Overrides() = [&](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT*) {
    if (message == WM_CREATE) {
      seen = reinterpret_cast<const CREATESTRUCT*>(lParam);
      // The structure is copied while the message is being handled, since its address is good only
      // that long. Afterwards `seen` merely tells whether WM_CREATE came at all, and the values
      // are read from `copy`.
      copy = *seen;
    }
    // Not claiming the message lets the default handling run, so creation goes on to its end.
    return false;
  };
  HWND window = CreateWindow("Recorder", "Title", WS_POPUP, 7, 8, 90, 40, nullptr, nullptr,
                             nullptr, &parameter);
  ASSERT_NE(window, nullptr);
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(copy.lpCreateParams, &parameter);
  EXPECT_STREQ(copy.lpszName, "Title");
  EXPECT_EQ(copy.x, 7);
  EXPECT_EQ(copy.y, 8);
  EXPECT_EQ(copy.cx, 90);
  EXPECT_EQ(copy.cy, 40);
  char text[16];
  // The count leaves out the terminating zero: 5 for "Title", although 6 bytes of the buffer are
  // written.
  EXPECT_EQ(GetWindowText(window, text, sizeof text), 5);
  EXPECT_STREQ(text, "Title");
}

// A message sent during creation and the answer to it that makes `CreateWindow` give up. The two
// messages refuse with different values: -1 for WM_CREATE, 0 for WM_NCCREATE.
struct RefusalCase {
  const char* name;
  UINT refusingMessage;
  LRESULT answer;
};

const RefusalCase kRefusalCases[] = {
    {"CreateAnswersMinusOne", WM_CREATE, -1},
    {"NcCreateAnswersZero", WM_NCCREATE, 0},
};

class CreationRefused : public UserTest, public ::testing::WithParamInterface<RefusalCase> {};

// A refused creation must return null and also undo what was begun, whichever of the two messages
// refused.
TEST_P(CreationRefused, LeavesNoWindowBehind) {
  const RefusalCase& c = GetParam();
  Overrides() = [&](HWND, UINT message, WPARAM, LPARAM, LRESULT* result) {
    if (message != c.refusingMessage) return false;
    *result = c.answer;
    return true;
  };
  HWND window = MakeMain();
  EXPECT_EQ(window, nullptr);
  EXPECT_EQ(testing::LiveWindows(), 0);
  // The caller never received the handle, so it is taken from the first message in the journal.
  // The half-made window gets one WM_NCDESTROY, even when it was WM_NCCREATE that refused, so a
  // procedure can free its data there in both cases.
  EXPECT_EQ(CountOf(Journal().front().window, WM_NCDESTROY), 1);
  // No window of the class is left: the class can go.
  EXPECT_TRUE(UnregisterClass("Recorder", nullptr));
}

INSTANTIATE_TEST_SUITE_P(Cases, CreationRefused, ::testing::ValuesIn(kRefusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The limits apply to each direction separately. The width asked for, 300, is cut to the maximum
// of 200. The height, 100, is raised to the minimum of 160, although the maximum height is 150:
// where the two contradict each other, the minimum wins.
TEST_F(WindowTest, SizeLimitsAnsweredDuringCreationBoundTheSize) {
  Overrides() = [](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
    if (message != WM_GETMINMAXINFO) return false;
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    info->ptMaxTrackSize = POINT{200, 150};
    info->ptMinTrackSize = POINT{120, 160};
    *result = 0;
    return true;
  };
  HWND window = MakeMain(WS_OVERLAPPEDWINDOW, 0, 0, 300, 100);
  RECT rect;
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.right - rect.left, 200);
  EXPECT_EQ(rect.bottom - rect.top, 160);
}

// CW_USEDEFAULT leaves the choice to the platform. `SetUp` unset QORWIN_SCREEN, so the screen is
// 640 by 480, and the expected 480 by 360 is three quarters of it each way. The place is only
// required not to be negative.
TEST_F(WindowTest, DefaultPlaceAndSizeComeFromTheScreen) {
  HWND window = CreateWindow("Recorder", "", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
  RECT rect;
  GetWindowRect(window, &rect);
  EXPECT_GE(rect.left, 0);
  EXPECT_GE(rect.top, 0);
  EXPECT_EQ(rect.right - rect.left, 480);
  EXPECT_EQ(rect.bottom - rect.top, 360);
}

// A value for QORWIN_SCREEN and the screen size it must lead to. A value that can't be used gives
// the default for both dimensions, never a mixture.
struct ScreenCase {
  const char* name;
  const char* setting;  // null: unset
  int width;
  int height;
};

const ScreenCase kScreenCases[] = {
    {"Default", nullptr, 640, 480},
    {"Set", "800x600", 800, 600},
    {"MalformedFallsBack", "800 by 600", 640, 480},
    {"TooSmallFallsBack", "10x10", 640, 480},
};

class ScreenSize : public UserTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ScreenSize, ComesFromTheSetting) {
  const ScreenCase& c = GetParam();
  if (c.setting != nullptr) setenv("QORWIN_SCREEN", c.setting, 1);
  // `SetUp` did its reset with the variable unset. This second reset makes the platform start
  // again with the case's setting in place.
  testing::ResetUser();
  ::testing::internal::CaptureStderr();
  // What is written to stderr during these two reads is captured and thrown away, so the test's
  // output stays quiet and a warning about a bad setting is not judged here.
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), c.width);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), c.height);
  ::testing::internal::GetCapturedStderr();
  // The environment belongs to the whole process, so the setting is taken back before the test
  // goes on.
  unsetenv("QORWIN_SCREEN");
  SetScreenSize(1024, 768);  // a display's own size wins
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScreenSize, ::testing::ValuesIn(kScreenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs in two phases, switched by `answer`. First the function only records what the platform
// proposes during creation. Then it replaces the proposed place and size, and maximizing has to
// follow the replacement.
TEST_F(WindowTest, MaximizingProposesTheScreenAndTakesTheWindowsAnswer) {
  MINMAXINFO proposed{};
  bool answer = false;
  Overrides() = [&](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
    if (message != WM_GETMINMAXINFO) return false;
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    // Copied before the fields may be changed below, so `proposed` holds the platform's own
    // values.
    proposed = *info;
    if (answer) {
      info->ptMaxPosition = POINT{10, 20};
      info->ptMaxSize = POINT{300, 200};
    }
    *result = 0;
    return true;
  };
  HWND window = MakeMain(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  // A sizing frame of 4 lies just outside the screen.
  EXPECT_EQ(proposed.ptMaxSize.x, 640 + 8);
  // A frame of 4 on both sides adds 8, giving 648 by 488, and the place of -4, -4 puts the frame's
  // left and top edges off the screen, so the area inside the frame covers the screen exactly.
  EXPECT_EQ(proposed.ptMaxSize.y, 480 + 8);
  EXPECT_EQ(proposed.ptMaxPosition.x, -4);
  EXPECT_EQ(proposed.ptMaxPosition.y, -4);
  EXPECT_EQ(proposed.ptMinTrackSize.x, GetSystemMetrics(SM_CXMINTRACK));
  // Creation is over, so the next WM_GETMINMAXINFO is the one sent for maximizing.
  answer = true;
  Journal().clear();
  ShowWindow(window, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(window));
  RECT rect;
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.top, 20);
  EXPECT_EQ(rect.right - rect.left, 300);
  EXPECT_EQ(rect.bottom - rect.top, 200);
  // Each WM_SIZE sent on the way must already say SIZE_MAXIMIZED. One with another reason would
  // make a program lay itself out for a state that it is not in.
  for (const Seen& seen : Journal()) {
    if (seen.message == WM_SIZE) {
      EXPECT_EQ(seen.wParam, SIZE_MAXIMIZED);
    }
  }
  // The normal rectangle survives being maximized: left 100 and width 300 are the defaults of
  // `MakeMain`.
  ShowWindow(window, SW_RESTORE);
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, 100);
  EXPECT_EQ(rect.right - rect.left, 300);
  EXPECT_FALSE(IsZoomed(window));
}

// ---------------------------------------------------------------------------------------------
// Destruction and dead handles

TEST_F(WindowTest, DestroySendsDestroyDownAndNcDestroyAfterTheChildren) {
  // The tree is a parent with two children, the first of which has a child of its own. The
  // grandchild shows whether one branch is finished before the next is begun.
  HWND parent = MakeMain();
  HWND first = MakeChild(parent, 1, 0, 0, 10, 10);
  HWND grandchild = MakeChild(first, 3, 0, 0, 5, 5);
  HWND second = MakeChild(parent, 2, 20, 0, 10, 10);
  Journal().clear();
  ASSERT_TRUE(DestroyWindow(parent));
  std::vector<std::pair<HWND, UINT>> order;
  for (const Seen& seen : Journal()) {
    if (seen.message == WM_DESTROY || seen.message == WM_NCDESTROY) {
      order.emplace_back(seen.window, seen.message);
    }
  }
  // WM_DESTROY goes to a window before its children, WM_NCDESTROY after them. The branch of
  // `first` is done completely, grandchild included, before `second` hears anything. A parent can
  // therefore still use its children in WM_DESTROY, and has none left in WM_NCDESTROY.
  const std::vector<std::pair<HWND, UINT>> expected = {
      {parent, WM_DESTROY},        {first, WM_DESTROY},  {grandchild, WM_DESTROY},
      {grandchild, WM_NCDESTROY},  {first, WM_NCDESTROY}, {second, WM_DESTROY},
      {second, WM_NCDESTROY},      {parent, WM_NCDESTROY}};
  EXPECT_EQ(order, expected);
  for (HWND window : {parent, first, grandchild, second}) EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(testing::LiveWindows(), 0);
}

// With WS_POPUP the parent argument names an owner, not a parent. An owned window gets its
// WM_DESTROY before the owner's, the reverse of a child, which gets it after its parent's.
TEST_F(WindowTest, OwnedWindowsGoBeforeTheirOwner) {
  HWND owner = MakeMain();
  HWND owned = CreateWindow("Recorder", "", WS_POPUP, 0, 0, 10, 10, owner, nullptr, nullptr,
                            nullptr);
  Journal().clear();
  DestroyWindow(owner);
  std::vector<HWND> destroyed;
  for (const Seen& seen : Journal()) {
    if (seen.message == WM_DESTROY) destroyed.push_back(seen.window);
  }
  EXPECT_EQ(destroyed, (std::vector<HWND>{owned, owner}));
  EXPECT_FALSE(IsWindow(owned));
}

// A program may call `DestroyWindow` again from its own WM_DESTROY handler. The inner call has to
// report success without sending anything; if it sent WM_DESTROY again, the handler would call
// itself without end.
TEST_F(WindowTest, DestroyInsideWmDestroyDoesNothingMore) {
  HWND window = MakeMain();
  Overrides() = [](HWND self, UINT message, WPARAM, LPARAM, LRESULT*) {
    if (message == WM_DESTROY) {
      EXPECT_TRUE(DestroyWindow(self));
    }
    return false;
  };
  DestroyWindow(window);
  EXPECT_EQ(CountOf(window, WM_DESTROY), 1);
  EXPECT_EQ(CountOf(window, WM_NCDESTROY), 1);
}

// One call made with a handle whose window is gone. Results of different types are cast to LRESULT
// so that a single check fits them all: zero, which is also a null handle or FALSE.
struct DeadHandleCase {
  const char* name;
  std::function<LRESULT(HWND dead)> call;
};

const DeadHandleCase kDeadHandleCases[] = {
    {"SendMessage", [](HWND w) { return SendMessage(w, WM_USER, 1, 2); }},
    {"PostMessage", [](HWND w) { return static_cast<LRESULT>(PostMessage(w, WM_USER, 1, 2)); }},
    {"DestroyWindow", [](HWND w) { return static_cast<LRESULT>(DestroyWindow(w)); }},
    {"ShowWindow", [](HWND w) { return static_cast<LRESULT>(ShowWindow(w, SW_SHOW)); }},
    {"EnableWindow", [](HWND w) { return static_cast<LRESULT>(EnableWindow(w, FALSE)); }},
    {"SetWindowLong", [](HWND w) { return SetWindowLong(w, GWL_STYLE, 0); }},
    {"GetWindowLong", [](HWND w) { return GetWindowLong(w, GWL_WNDPROC); }},
    {"GetWindowText",
     [](HWND w) {
       char text[8] = "x";
       return static_cast<LRESULT>(GetWindowText(w, text, sizeof text));
     }},
    {"SetFocus", [](HWND w) { return reinterpret_cast<LRESULT>(SetFocus(w)); }},
    {"SetActiveWindow", [](HWND w) { return reinterpret_cast<LRESULT>(SetActiveWindow(w)); }},
    {"GetParent", [](HWND w) { return reinterpret_cast<LRESULT>(GetParent(w)); }},
    {"GetSystemMenu", [](HWND w) { return reinterpret_cast<LRESULT>(GetSystemMenu(w, FALSE)); }},
    {"GetDC", [](HWND w) { return reinterpret_cast<LRESULT>(GetDC(w)); }},
    {"MoveWindow", [](HWND w) { return static_cast<LRESULT>(MoveWindow(w, 1, 2, 3, 4, TRUE)); }},
    {"IsIconic", [](HWND w) { return static_cast<LRESULT>(IsIconic(w)); }},
    {"WindowSurface", [](HWND w) { return reinterpret_cast<LRESULT>(WindowSurface(w)); }},
    {"GetClientRect",
     [](HWND w) {
       // The fields start out nonzero and are then joined by OR, so the result is 0 only if the
       // call cleared all four. Left untouched they would give 1 | 2 | 3 | 4 = 7.
       RECT rect{1, 2, 3, 4};
       GetClientRect(w, &rect);
       return static_cast<LRESULT>(rect.left | rect.top | rect.right | rect.bottom);
     }},
    {"DialogItem", [](HWND w) { return reinterpret_cast<LRESULT>(GetDlgItem(w, 1)); }},
};

class DeadHandle : public UserTest, public ::testing::WithParamInterface<DeadHandleCase> {};

// Tries both ways for a handle to die: destroyed directly, and destroyed along with its parent.
TEST_P(DeadHandle, FailsHarmlessly) {
  HWND window = MakeMain(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND child = MakeChild(window, 1, 0, 0, 10, 10);
  DestroyWindow(window);
  Journal().clear();
  // Taken after the destruction, so a difference later can come only from the calls under test.
  // `SetFocus` with a dead handle, for instance, must not take the focus away from where it is.
  const HWND focusBefore = GetFocus();
  for (HWND dead : {window, child}) EXPECT_EQ(GetParam().call(dead), 0);
  // The journal was cleared after the destruction, so an entry here would mean that a call still
  // reached a window procedure.
  EXPECT_TRUE(Journal().empty());
  EXPECT_EQ(GetFocus(), focusBefore);
  EXPECT_EQ(testing::LiveWindows(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeadHandle, ::testing::ValuesIn(kDeadHandleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The message is posted while the window lives and would be fetched after its end. A null window
// in `PeekMessage` asks for messages of all windows, so FALSE shows the queue holds nothing at
// all.
TEST_F(WindowTest, MessagesQueuedForADestroyedWindowAreDropped) {
  HWND window = MakeMain();
  PostMessage(window, WM_USER, 0, 0);
  DestroyWindow(window);
  MSG msg;
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

// ---------------------------------------------------------------------------------------------
// Sending

LRESULT NestingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Journal().push_back(Seen{window, message, wParam, lParam});
  // Only WM_USER and WM_USER + 1 carry a window here. In other messages `lParam` means something
  // else, and `other` stays unused.
  const HWND other = reinterpret_cast<HWND>(lParam);
  switch (message) {
    case WM_USER:  // ask the other window, which asks back
      // Sends its own handle along so that the other window can ask back. The results add up on
      // the way out: 100 from WM_USER + 2, 10 + 100 = 110 from WM_USER + 1, then 1 + 110 = 111.
      return 1 + SendMessage(other, WM_USER + 1, 0, reinterpret_cast<LPARAM>(window));
    case WM_USER + 1:
      return 10 + SendMessage(other, WM_USER + 2, 0, 0);
    case WM_USER + 2:
      return 100;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

// The first window is entered again while its own WM_USER is still waiting for an answer. The sum
// of 111 shows that each level got its own result back, and the journal shows the order of entry.
TEST_F(WindowTest, SendMessageNestsAndCarriesResultsBack) {
  WNDCLASS wndClass{};
  wndClass.lpfnWndProc = NestingProc;
  wndClass.lpszClassName = "Nesting";
  ASSERT_NE(RegisterClass(&wndClass), 0);
  HWND a = CreateWindow("Nesting", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  HWND b = CreateWindow("Nesting", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  Journal().clear();
  EXPECT_EQ(SendMessage(a, WM_USER, 0, reinterpret_cast<LPARAM>(b)), 111);
  std::vector<std::pair<HWND, UINT>> order;
  for (const Seen& seen : Journal()) order.emplace_back(seen.window, seen.message);
  const std::vector<std::pair<HWND, UINT>> expected = {
      {a, WM_USER}, {b, WM_USER + 1}, {a, WM_USER + 2}};
  EXPECT_EQ(order, expected);
}

// ---------------------------------------------------------------------------------------------
// Words and longs

TEST_F(WindowTest, WindowLongsAndExtraBytes) {
  WNDCLASS wndClass{};
  wndClass.lpfnWndProc = RecordingProc;
  // Room for a long at offset 0 (bytes 0 to 3) and a word at offset 4 (bytes 4 and 5), with
  // nothing to spare.
  wndClass.cbWndExtra = 6;
  wndClass.lpszClassName = "Extra";
  ASSERT_NE(RegisterClass(&wndClass), 0);
  HWND window = CreateWindow("Extra", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  // The setters return the previous value, so 0 here also shows that the extra bytes start out
  // cleared.
  EXPECT_EQ(SetWindowLong(window, 0, -2), 0);
  EXPECT_EQ(GetWindowLong(window, 0), -2);
  // A word read at offset 0 sees the low half of the long stored there: -2 is 0xFFFFFFFE, which
  // gives 0xFFFE.
  EXPECT_EQ(GetWindowWord(window, 0), 0xFFFE);
  EXPECT_EQ(SetWindowWord(window, 4, 0x1234), 0);
  EXPECT_EQ(GetWindowWord(window, 4), 0x1234);
  // Past the extra bytes nothing is read or written.
  EXPECT_EQ(SetWindowLong(window, 3, 7), 0);
  // A long at offset 3 would need bytes 3 to 6, and the last one is 5. A word at offset 5 fails in
  // the same way. Fitting partly is not enough, and the value isn't cut to fit.
  EXPECT_EQ(GetWindowLong(window, 3), 0);
  EXPECT_EQ(GetWindowWord(window, 5), 0);
  // WS_POPUP is the top bit, so the style read as a signed long can be negative. The cast makes
  // the comparison one of plain bits.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)), WS_POPUP);
  EXPECT_EQ(GetWindowLong(window, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&RecordingProc));
  // A window keeps a procedure.
  EXPECT_EQ(SetWindowLong(window, GWL_WNDPROC, 0), 0);
  EXPECT_EQ(GetWindowLong(window, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&RecordingProc));
}

// ---------------------------------------------------------------------------------------------
// Show states, geometry and the icon that will not open

TEST_F(WindowTest, SizeAndMoveReportTheClientArea) {
  Journal().clear();
  HWND window = MakeMain(WS_OVERLAPPEDWINDOW, 100, 50, 300, 200);
  // The loop keeps the last message of each kind. Both are sent during creation, although the
  // window is not shown.
  LPARAM size = 0;
  LPARAM move = 0;
  for (const Seen& seen : Journal()) {
    if (seen.message == WM_SIZE) size = seen.lParam;
    if (seen.message == WM_MOVE) move = seen.lParam;
  }
  // A sizing frame of 4 and a caption of 20 (whose last row is the line above the client).
  EXPECT_EQ(LOWORD(size), 300 - 2 * 4);
  // The client area is 300 - 8 = 292 wide and 200 - 8 - 20 + 1 = 173 high, the same as
  // `GetClientRect` reports below. It starts on the screen at 104, 73, which is what WM_MOVE
  // carries, rather than the window's own corner at 100, 50.
  EXPECT_EQ(HIWORD(size), 200 - 2 * 4 - 20 + 1);
  EXPECT_EQ(LOWORD(move), 100 + 4);
  EXPECT_EQ(HIWORD(move), 50 + 4 + 20 - 1);
  RECT client;
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 292);
  EXPECT_EQ(client.bottom, 173);
}

// SW_SHOWMINNOACTIVE turns a hidden window into a visible icon while the active window keeps its
// place and the icon gets no WM_ACTIVATE.
TEST_F(WindowTest, MinimizedWithoutActivationLeavesTheActiveWindow) {
  HWND other = MakeMain(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ASSERT_EQ(GetActiveWindow(), other);
  HWND window = MakeMain();
  Journal().clear();
  ShowWindow(window, SW_SHOWMINNOACTIVE);
  EXPECT_TRUE(IsIconic(window));
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(GetActiveWindow(), other);
  EXPECT_EQ(CountOf(window, WM_ACTIVATE), 0);
  // The icon's size and place arrive as WM_SIZE (SIZE_MINIMIZED) and WM_MOVE.
  RECT icon;
  GetWindowRect(window, &icon);
  EXPECT_EQ(icon.right - icon.left, 32);
  EXPECT_EQ(icon.bottom - icon.top, 32);
  // Without this flag the checks inside the loop would pass when no WM_SIZE came at all.
  bool sawSize = false;
  for (const Seen& seen : Journal()) {
    if (seen.message == WM_SIZE) {
      sawSize = true;
      EXPECT_EQ(seen.wParam, SIZE_MINIMIZED);
      EXPECT_EQ(seen.lParam, MAKELPARAM(32, 32));
    }
    if (seen.message == WM_MOVE) {
      // WM_MOVE packs both coordinates into 16 bits each, so the expected ones are cut to a WORD
      // in the same way.
      EXPECT_EQ(seen.lParam, MAKELPARAM(static_cast<WORD>(icon.left), static_cast<WORD>(icon.top)));
    }
  }
  EXPECT_TRUE(sawSize);
  ASSERT_NE(WindowSurface(window), nullptr);
  EXPECT_EQ(WindowSurface(window)->width, 32);
}

// The place of an icon is kept apart from the window's normal rectangle: dragging changes the
// first, and restoring in between does not lose it.
TEST_F(WindowTest, DraggingTheIconReportsTheNewPlace) {
  HWND window = MakeMain();
  ShowWindow(window, SW_SHOWMINNOACTIVE);
  RECT before;
  GetWindowRect(window, &before);
  Journal().clear();
  input::DragWindow(window, 10, 0);
  ASSERT_EQ(MessagesOf(window, {WM_MOVE}).size(), 1u);
  EXPECT_EQ(Journal().back().message, WM_MOVE);
  // The cast to int16_t brings back the sign of the packed coordinate, which LOWORD alone would
  // turn into a large positive number.
  EXPECT_EQ(static_cast<int16_t>(LOWORD(Journal().back().lParam)), before.left + 10);
  EXPECT_TRUE(IsIconic(window));
  // Minimizing again after a restore keeps the icon where it was dragged.
  ShowWindow(window, SW_RESTORE);
  ShowWindow(window, SW_SHOWMINNOACTIVE);
  RECT after;
  GetWindowRect(window, &after);
  EXPECT_EQ(after.left, before.left + 10);
}

// A way of opening an icon, the answer to WM_QUERYOPEN (0 refuses, 1 allows) and the state the
// window must end in.
struct OpenAttempt {
  const char* name;
  std::function<void(HWND)> attempt;
  LRESULT queryOpenAnswer;
  bool staysIconic;
  bool maximized;
};

// Covers the system command sent directly, the choice from the system menu and the double click,
// so that no route can get round the question. A double click that is allowed restores the window,
// it does not maximize it.
const OpenAttempt kOpenAttempts[] = {
    {"RestoreRefused", [](HWND w) { SendMessage(w, WM_SYSCOMMAND, SC_RESTORE, 0); }, 0, true,
     false},
    {"MaximizeRefused", [](HWND w) { SendMessage(w, WM_SYSCOMMAND, SC_MAXIMIZE, 0); }, 0, true,
     false},
    {"MenuRestoreRefused", [](HWND w) { input::ChooseSystemMenuItem(w, SC_RESTORE); }, 0, true,
     false},
    {"DoubleClickRefused", [](HWND w) { input::DoubleClickWindow(w); }, 0, true, false},
    {"RestoreAllowed", [](HWND w) { SendMessage(w, WM_SYSCOMMAND, SC_RESTORE, 0); }, 1, false,
     false},
    {"MaximizeAllowed", [](HWND w) { SendMessage(w, WM_SYSCOMMAND, SC_MAXIMIZE, 0); }, 1, false,
     true},
    {"DoubleClickAllowed", [](HWND w) { input::DoubleClickWindow(w); }, 1, false, false},
};

class OpeningAnIcon : public UserTest, public ::testing::WithParamInterface<OpenAttempt> {};

TEST_P(OpeningAnIcon, AsksQueryOpenFirst) {
  const OpenAttempt& c = GetParam();
  HWND window = MakeMain(WS_OVERLAPPEDWINDOW, 100, 50, 300, 200);
  // Minimized before the override is set and the journal cleared, so only the attempt itself is
  // counted.
  ShowWindow(window, SW_SHOWMINIMIZED);
  Overrides() = [&](HWND, UINT message, WPARAM, LPARAM, LRESULT* result) {
    if (message != WM_QUERYOPEN) return false;
    *result = c.queryOpenAnswer;
    return true;
  };
  Journal().clear();
  c.attempt(window);
  // Input may leave messages in the queue, so they are handled before the state is checked.
  Pump();
  // Exactly one question, even where a double click or a menu choice leads to a system command
  // first.
  EXPECT_EQ(CountOf(window, WM_QUERYOPEN), 1);
  EXPECT_EQ(IsIconic(window) != FALSE, c.staysIconic);
  EXPECT_EQ(IsZoomed(window) != FALSE, c.maximized);
  if (c.staysIconic) {
    // A refused attempt must not report a size, since nothing about the window has changed.
    EXPECT_EQ(CountOf(window, WM_SIZE), 0);
  } else if (!c.maximized) {
    RECT rect;
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 100);
    EXPECT_EQ(rect.right - rect.left, 300);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, OpeningAnIcon, ::testing::ValuesIn(kOpenAttempts),
                         [](const auto& info) { return std::string(info.param.name); });

// The default handling leads from WM_SYSCOMMAND through WM_CLOSE to WM_DESTROY. The dead handle
// still serves to filter the journal, because there it is only compared.
TEST_F(WindowTest, CloseFromTheSystemMenuDestroysTheWindow) {
  HWND window = MakeMain(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  input::ChooseSystemMenuItem(window, SC_CLOSE);
  Pump();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(MessagesOf(window, {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}),
            (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
}

// ---------------------------------------------------------------------------------------------
// Focus, activation, enabling

TEST_F(WindowTest, FocusMovesWithKillFocusBeforeSetFocus) {
  HWND window = MakeMain(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND first = MakeChild(window, 1, 0, 0, 10, 10);
  HWND second = MakeChild(window, 2, 20, 0, 10, 10);
  // Moves the focus, and possibly the activation, before the journal is cleared. What follows is
  // then just a change between two children of the same window: two messages, no activation.
  SetFocus(first);
  Journal().clear();
  EXPECT_EQ(SetFocus(second), first);
  ASSERT_EQ(Journal().size(), 2u);
  EXPECT_EQ(Journal()[0].window, first);
  EXPECT_EQ(Journal()[0].message, WM_KILLFOCUS);
  EXPECT_EQ(Journal()[1].window, second);
  EXPECT_EQ(Journal()[1].message, WM_SETFOCUS);
  EXPECT_EQ(GetFocus(), second);
}

// The window made last is the active one. Giving the focus to a child of the other must activate
// that child's top-level window and bring it to the front of `TopLevelWindows`.
TEST_F(WindowTest, FocusInAnInactiveWindowActivatesIt) {
  HWND first = MakeMain(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND second = MakeMain(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND child = MakeChild(first, 1, 0, 0, 10, 10);
  ASSERT_EQ(GetActiveWindow(), second);
  SetFocus(child);
  EXPECT_EQ(GetActiveWindow(), first);
  EXPECT_EQ(GetFocus(), child);
  EXPECT_EQ(TopLevelWindows().front(), first);
}

// `EnableWindow` returns whether the window was disabled before the call, not whether the call
// succeeded. Of the three calls the second changes nothing, hence two WM_ENABLE messages. Enabling
// the window again does not give back the focus it lost.
TEST_F(WindowTest, EnableWindowTellsOnlyChanges) {
  HWND window = MakeMain(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  Journal().clear();
  EXPECT_FALSE(EnableWindow(window, FALSE));  // it was enabled
  EXPECT_TRUE(EnableWindow(window, FALSE));   // it was disabled already
  EXPECT_FALSE(IsWindowEnabled(window));
  EXPECT_TRUE(EnableWindow(window, TRUE));
  EXPECT_TRUE(IsWindowEnabled(window));
  EXPECT_EQ(CountOf(window, WM_ENABLE), 2);
  EXPECT_EQ(GetFocus(), nullptr);  // a disabled window lost the focus
}

// Activation passes to a window that is left, and to none when the last one goes.
TEST_F(WindowTest, HidingTheActiveWindowActivatesAnother) {
  HWND first = MakeMain(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND second = MakeMain(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ShowWindow(second, SW_HIDE);
  EXPECT_EQ(GetActiveWindow(), first);
  DestroyWindow(first);
  EXPECT_EQ(GetActiveWindow(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Mouse input

TEST_F(WindowTest, ClickOnATransparentChildGoesToTheWindowBeneath) {
  // A bare popup at 0, 0 has no frame or caption, so screen and client coordinates are the same
  // and the click points can be read as places in the window.
  HWND window = MakeMain(WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);
  HWND cover = MakeChild(window, 1, 0, 0, 100, 100);  // made first: on top
  HWND beneath = MakeChild(window, 2, 50, 50, 50, 50);
  Overrides() = [&](HWND self, UINT message, WPARAM, LPARAM, LRESULT* result) {
    if (self != cover || message != WM_NCHITTEST) return false;
    *result = HTTRANSPARENT;
    return true;
  };
  Journal().clear();
  // The point 60, 70 lies in both children. `cover` is asked first and passes, so `beneath` gets
  // the click in its own coordinates: 60 - 50 = 10 and 70 - 50 = 20.
  input::Click(POINT{60, 70});
  Pump();
  EXPECT_EQ(CountOf(cover, WM_LBUTTONDOWN), 0);
  ASSERT_EQ(CountOf(beneath, WM_LBUTTONDOWN), 1);
  for (const Seen& seen : Journal()) {
    if (seen.message == WM_LBUTTONDOWN) {
      EXPECT_EQ(seen.lParam, MAKELPARAM(10, 20));
    }
  }
  // Where nothing lies beneath the transparent child, its parent gets the click.
  Journal().clear();
  input::Click(POINT{10, 10});
  Pump();
  EXPECT_EQ(CountOf(window, WM_LBUTTONDOWN), 1);
}

// The second press of a double click becomes WM_LBUTTONDBLCLK only for a class with CS_DBLCLKS,
// which "Recorder" has. For the other class it stays an ordinary press, hence 2 presses there
// against 1 press and 1 double click.
TEST_F(WindowTest, DoubleClicksReachOnlyClassesThatAskForThem) {
  WNDCLASS wndClass{};
  wndClass.lpfnWndProc = RecordingProc;
  wndClass.lpszClassName = "NoDoubles";
  ASSERT_NE(RegisterClass(&wndClass), 0);
  HWND plain = CreateWindow("NoDoubles", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                            nullptr, nullptr, nullptr);
  HWND doubles = MakeMain(WS_POPUP | WS_VISIBLE, 100, 0, 50, 50);
  Journal().clear();
  input::DoubleClick(POINT{10, 10});
  input::DoubleClick(POINT{110, 10});
  Pump();
  EXPECT_EQ(CountOf(plain, WM_LBUTTONDBLCLK), 0);
  EXPECT_EQ(CountOf(plain, WM_LBUTTONDOWN), 2);
  EXPECT_EQ(CountOf(doubles, WM_LBUTTONDBLCLK), 1);
  EXPECT_EQ(CountOf(doubles, WM_LBUTTONDOWN), 1);
}

TEST_F(WindowTest, NoInputReachesADisabledWindow) {
  HWND window = MakeMain(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  // Given the focus first, so that the key press would have had a target if disabling the window
  // did not shut it out.
  SetFocus(window);
  EnableWindow(window, FALSE);
  Journal().clear();
  input::Click(POINT{10, 10});
  input::PressKey(VK_F1);
  input::ChooseSystemMenuItem(window, SC_CLOSE);
  Pump();
  // Other messages may still arrive. What must be absent is the input from all three sources: the
  // mouse, the keyboard and the system menu.
  EXPECT_TRUE(MessagesOf(window, {WM_LBUTTONDOWN, WM_KEYDOWN, WM_SYSKEYDOWN, WM_SYSCOMMAND})
                  .empty());
}

// ---------------------------------------------------------------------------------------------
// Classes, finding windows, the system menu

TEST_F(WindowTest, ClassNamesIgnoreCaseAndRegisterOnce) {
  WNDCLASS wndClass{};
  wndClass.lpfnWndProc = RecordingProc;
  wndClass.lpszClassName = "RECORDER";
  // The name differs from that of the class made in `SetUp` only by case, so it counts as taken.
  EXPECT_EQ(RegisterClass(&wndClass), 0);
  HWND window = CreateWindow("recorder", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                             nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(UnregisterClass("Recorder", nullptr));  // a window of it exists
  WNDCLASS info{};
  ASSERT_TRUE(GetClassInfo(nullptr, "rEcOrDeR", &info));
  EXPECT_EQ(info.lpfnWndProc, &RecordingProc);
  // The name comes back as it was registered, not in the spelling used to ask.
  EXPECT_STREQ(info.lpszClassName, "Recorder");
  DestroyWindow(window);
  EXPECT_TRUE(UnregisterClass("Recorder", nullptr));
  EXPECT_EQ(CreateWindow("Recorder", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_TRUE(GetClassInfo(nullptr, "button", &info));  // the platform's classes stay
}

// Class names are compared without regard to case, titles exactly, and a null argument matches
// anything. The remote finder is asked once no window here matches.
TEST_F(WindowTest, FindWindowByClassAndTitleThenAsksTheRemoteFinder) {
  HWND window = MakeMain();
  EXPECT_EQ(FindWindow("RECORDER", nullptr), window);
  EXPECT_EQ(FindWindow(nullptr, "Main"), window);
  EXPECT_EQ(FindWindow("Recorder", "main"), nullptr);  // titles are exact
  std::string asked;
  SetRemoteWindowFinder([&](LPCSTR className, LPCSTR) {
    asked = className;
    return reinterpret_cast<HWND>(0x7777);
  });
  // The finder's value only has to come back unchanged. It stands for no window of this program.
  EXPECT_EQ(FindWindow("Elsewhere", nullptr), reinterpret_cast<HWND>(0x7777));
  EXPECT_EQ(asked, "Elsewhere");
}

TEST_F(WindowTest, SystemMenuIsStandardAndTakesAppendedItems) {
  HWND window = MakeMain();
  HMENU menu = GetSystemMenu(window, FALSE);
  ASSERT_NE(menu, nullptr);
  std::vector<UINT> ids;
  // Separators have the id 0, which is why two zeros stand in the list below.
  for (int i = 0; i < GetMenuItemCount(menu); ++i) ids.push_back(GetMenuItemID(menu, i));
  const std::vector<UINT> standard = {SC_RESTORE, SC_MOVE,  SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, 0,
                                      SC_CLOSE,   0,        SC_TASKLIST};
  EXPECT_EQ(ids, standard);
  ASSERT_TRUE(AppendMenu(menu, MF_SEPARATOR, 0, nullptr));
  ASSERT_TRUE(AppendMenu(menu, MF_STRING, 999, "About..."));
  // The 9 standard items and the 2 appended ones. Positions count from 0, so the new ones are at 9
  // and 10.
  EXPECT_EQ(GetMenuItemCount(menu), 11);
  EXPECT_EQ(GetMenuItemID(menu, 9), 0u);
  EXPECT_EQ(GetMenuItemID(menu, 10), 999u);
  char text[32];
  EXPECT_EQ(GetMenuString(menu, 999, text, sizeof text, MF_BYCOMMAND), 8);
  EXPECT_STREQ(text, "About...");
  // A second call returns the same menu, so appended items stay until a reset.
  EXPECT_EQ(GetSystemMenu(window, FALSE), menu);
  // TRUE puts the standard menu back. The handle obtained earlier shows the 9 standard items
  // again, without the two that were added.
  GetSystemMenu(window, TRUE);
  EXPECT_EQ(GetMenuItemCount(menu), 9);
}

}  // namespace
}  // namespace qorwin::user_test
