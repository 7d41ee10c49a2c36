// The user layer's ordinary behaviour (windows made, shown, painted, minimized, boxes answered,
// windows destroyed) run once on each display driver: what the display shows of a window is
// what was painted, whichever driver shows it.
#include <gtest/gtest.h>

#include "platform/display/display.h"
#include "tests/platform/display/x11/x11_probe.h"
#include "tests/platform/display/x11/x11_session.h"

#include <memory>
#include <optional>

namespace {

using namespace qorwin;
using namespace qorwin_test;

bool IsX11(const std::string& driver) { return driver == "x11"; }

// session_ is set in the x11 run and null in the headless one; Shown and TearDown branch on that,
// not on the parameter. TearDown also runs after a skip in SetUp, when session_ is still null.
class BothDrivers : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    environment_.Set("QORWIN_BOX_LOG", "0");
    environment_.Set("QORWIN_SCREEN", nullptr);
    environment_.Set("QORWIN_SNAPSHOTS", nullptr);
    if (IsX11(GetParam())) {
      if (XvfbServer::Binary().empty()) GTEST_SKIP() << "Xvfb is not installed";
      session_ = std::make_unique<X11Session>();
      std::string error;
      ASSERT_TRUE(session_->Open("800x600x24", &error)) << error;
    } else {
      environment_.Set("DISPLAY", nullptr);
      environment_.Set("QORWIN_DISPLAY", "headless");
      qorwin::testing::ResetUser();
      qorwin::testing::ResetDisplay();
    }
    // An x11 display that cannot be reached makes the choice fall back to headless; without this
    // check the x11 run could pass without testing x11.
    ASSERT_STREQ(CurrentDisplayDriver().name, GetParam().c_str());
    Journal().clear();
    RegisterProbeClass();
  }
  void TearDown() override {
    // The box test's handler holds references to that test's locals, so it must not outlive the
    // test.
    ResetModalIdleHandler();
    if (session_ != nullptr) {
      session_->Close();
    } else {
      qorwin::testing::ResetUser();
    }
    // The windows are dealt with first, while the test's driver is still current; then the
    // settings go back, and the reset chooses again from them.
    environment_.Restore();
    qorwin::testing::ResetDisplay();
  }

  // The pixels the display shows of `window`, or nothing when it shows no such window.
  std::optional<Surface> Shown(HWND window) const {
    // The headless surface is copied, so the result stays usable after the window is destroyed;
    // under x11 the pixels are read from the session's window instead.
    if (session_ == nullptr) {
      const Surface* surface = headless::WindowSurface(window);
      return surface != nullptr ? std::optional<Surface>(*surface) : std::nullopt;
    }
    const ::Window xWindow = session_->Shown(window);
    if (xWindow == 0) return std::nullopt;
    return session_->Pixels(xWindow);
  }

  HWND MakeShown(int x, int y, int width, int height) {
    const HWND window =
        MakeProbe("Shown", x, y, width, height, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // Painting happens only while messages are pumped. This is EXPECT because ASSERT cannot be
    // used in a function that returns a value, so after a failure the test goes on with an
    // unpainted window.
    EXPECT_TRUE(PumpUntil([&] { return CountOf(window, WM_PAINT) > 0; }));
    return window;
  }

  EnvironmentGuard environment_;
  std::unique_ptr<X11Session> session_;
};

TEST_P(BothDrivers, PaintedWindowIsShownAsPainted) {
  const HWND window = MakeShown(30, 40, 240, 160);
  const std::optional<Surface> shown = Shown(window);
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->pixels, WindowSurface(window)->pixels);
  // The probe's four colours, each in its quarter of the client area.
  RECT client;
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  // 30 and 40 are the position given to MakeShown; taking them off turns screen coordinates into
  // offsets within the window's surface, past frame and caption. Change them together.
  const int left = origin.x - 30;
  const int top = origin.y - 40;
  const uint32_t expected[4] = {0xC81E3C, 0x0AA0F0, 0xFADC00, 0x287814};
  for (int quarter = 0; quarter < 4; ++quarter) {
    // Picks the middle of each quarter, in the order top left, top right, bottom left, bottom
    // right. With a client area of 200 by 100, quarter 3 gives 50 + 100 = 150 across and 25 + 50 =
    // 75 down.
    const int x = left + client.right / 4 + (quarter % 2) * client.right / 2;
    const int y = top + client.bottom / 4 + (quarter / 2) * client.bottom / 2;
    EXPECT_EQ(shown->At(x, y), expected[quarter]) << "quarter " << quarter;
  }
}

TEST_P(BothDrivers, MessageLoopTakesPostedMessagesThenQuits) {
  const HWND window = MakeShown(30, 40, 240, 160);
  PostMessage(window, WM_USER + 7, 1, 2);
  PostQuitMessage(3);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
  EXPECT_EQ(msg.wParam, 3);
  EXPECT_EQ(CountOf(window, WM_USER + 7), 1);
}

TEST_P(BothDrivers, MinimizedWindowShowsItsIcon) {
  const HWND window = MakeProbe("Tarvolk", 30, 40, 240, 160);
  ShowWindow(window, SW_SHOWMINNOACTIVE);
  // Being iconic and being shown are awaited together, since the display may show the icon later
  // than the user layer changes its state.
  ASSERT_TRUE(PumpUntil([&] { return IsIconic(window) && Shown(window).has_value(); }));
  const Surface* icon = WindowSurface(window);
  ASSERT_EQ(icon->width, GetSystemMetrics(SM_CXICON));
  ASSERT_EQ(icon->height, GetSystemMetrics(SM_CYICON));
  const Surface shown = *Shown(window);
  ASSERT_GE(shown.width, icon->width);
  ASSERT_GE(shown.height, icon->height);
  // Its drawn pixels: the x11 driver cuts the icon window to their shape.
  const int left = (shown.width - icon->width) / 2;
  Surface image;
  std::vector<uint8_t> opaque;
  ASSERT_TRUE(GetIconImage(GetClassIcon(window), &image, &opaque));
  for (int y = 0; y < icon->height; ++y) {
    for (int x = 0; x < icon->width; ++x) {
      if (opaque[static_cast<size_t>(y * icon->width + x)] == 0) continue;
      ASSERT_EQ(shown.At(left + x, y), icon->At(x, y)) << x << ", " << y;
    }
  }
}

TEST_P(BothDrivers, BoxIsShownWhileItWaitsForItsAnswer) {
  const HWND owner = MakeShown(30, 40, 240, 160);
  bool shownWhileWaiting = false;
  SetModalIdleHandler([&](HWND box) {
    // Looked up before the key is pressed, because Return ends the box and its handle is of use
    // only while it waits.
    shownWhileWaiting = Shown(box).has_value();
    input::PressKey(VK_RETURN);
  });
  const std::string text = Cp932("ファイルがありません。");
  EXPECT_EQ(MessageBox(owner, text.c_str(), "Tarvolk", MB_OK | MB_ICONEXCLAMATION), IDOK);
  EXPECT_TRUE(shownWhileWaiting);
  EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_P(BothDrivers, DestroyedWindowIsNoLongerShown) {
  const HWND window = MakeShown(30, 40, 240, 160);
  // Without this, the last check would also pass for a window that was never shown.
  ASSERT_TRUE(Shown(window).has_value());
  DestroyWindow(window);
  EXPECT_EQ(CountOf(window, WM_DESTROY), 1);
  EXPECT_EQ(qorwin::testing::LiveWindows(), 0);
  EXPECT_FALSE(Shown(window).has_value());
}

INSTANTIATE_TEST_SUITE_P(Drivers, BothDrivers, ::testing::Values("headless", "x11"),
                         [](const auto& info) { return info.param; });

}  // namespace
