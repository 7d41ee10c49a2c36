// The pixels of top-level windows: none while a window is hidden, an icon's worth for an icon
// that was never opened, and never more than the screen's limits, however large a size the
// window is given.
#include "tests/platform/user/user_test_support.h"

namespace qorwin::user_test {
namespace {

using WindowSurfaceTest = UserTest;

// 640 by 480, frames of 4: the largest window is 648 by 488.
constexpr int kWidest = 648;
constexpr int kTallest = 488;

struct LimitCase {
  const char* name;
  DWORD style;
  std::function<void(HWND)> resize;  // after a creation at 32767 by 32767 (none: just that)
};
void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

const LimitCase kLimitCases[] = {
    {"OverlappedCreated", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr},
    {"PopupCreated", WS_POPUP | WS_VISIBLE, nullptr},
    {"PopupMoved", WS_POPUP | WS_VISIBLE,
     [](HWND w) { MoveWindow(w, 0, 0, 30000, 20000, TRUE); }},
    {"PopupSizedBySetWindowPos", WS_POPUP | WS_VISIBLE,
     [](HWND w) { SetWindowPos(w, nullptr, 0, 0, 32767, 32767, SWP_NOMOVE | SWP_NOZORDER); }},
    {"PopupShownLater", WS_POPUP, [](HWND w) { ShowWindow(w, SW_SHOWNORMAL); }},
    {"RestoredFromAnIcon", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_MINIMIZE,
     [](HWND w) { ShowWindow(w, SW_RESTORE); }},
};

class SurfaceLimits : public UserTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(SurfaceLimits, NeverLargerThanTheScreensLimits) {
  const LimitCase& c = GetParam();
  const HWND window = CreateWindow("Recorder", "Large", c.style, 0, 0, 32767, 32767, nullptr,
                                   nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  if (c.resize) c.resize(window);
  RECT rect;
  GetWindowRect(window, &rect);
  EXPECT_LE(rect.right - rect.left, kWidest);
  EXPECT_LE(rect.bottom - rect.top, kTallest);
  const Surface* surface = WindowSurface(window);
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->width, rect.right - rect.left);
  EXPECT_EQ(surface->height, rect.bottom - rect.top);
  EXPECT_EQ(surface->pixels.size(), static_cast<size_t>(surface->width) * surface->height);
}

INSTANTIATE_TEST_SUITE_P(Cases, SurfaceLimits, ::testing::ValuesIn(kLimitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowSurfaceTest, HiddenWindowHasNoPixels) {
  const HWND window = MakeMain(WS_OVERLAPPEDWINDOW, 10, 10, 300, 200);
  EXPECT_EQ(WindowSurface(window)->pixels.size(), 0u);
  ShowWindow(window, SW_SHOWNORMAL);
  EXPECT_EQ(WindowSurface(window)->width, 300);
  EXPECT_EQ(WindowSurface(window)->height, 200);
  ShowWindow(window, SW_HIDE);
  EXPECT_EQ(WindowSurface(window)->pixels.size(), 0u);
  EXPECT_EQ(WindowSurface(window)->pixels.capacity(), 0u);
}

TEST_F(WindowSurfaceTest, HiddenWindowShownAsAnIconNeverHasItsFullSize) {
  const HWND window = MakeMain(WS_OVERLAPPEDWINDOW, 10, 10, 32767, 32767);
  Journal().clear();
  size_t largest = 0;
  Overrides() = [&](HWND w, UINT, WPARAM, LPARAM, LRESULT*) {
    if (const Surface* surface = WindowSurface(w)) {
      largest = std::max(largest, surface->pixels.size());
    }
    return false;
  };
  ShowWindow(window, SW_SHOWMINNOACTIVE);
  Pump();
  EXPECT_TRUE(IsIconic(window));
  EXPECT_EQ(WindowSurface(window)->width, GetSystemMetrics(SM_CXICON));
  EXPECT_EQ(WindowSurface(window)->height, GetSystemMetrics(SM_CYICON));
  const int iconPixels = GetSystemMetrics(SM_CXICON) * GetSystemMetrics(SM_CYICON);
  EXPECT_LE(largest, static_cast<size_t>(iconPixels));
  // Its messages are those of an icon shown: WM_SHOWWINDOW before the change of state.
  const std::vector<UINT> order = MessagesOf(window, {WM_SHOWWINDOW, WM_SIZE});
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order.front(), WM_SHOWWINDOW);
}

}  // namespace
}  // namespace qorwin::user_test
