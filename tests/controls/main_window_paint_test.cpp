// The main window's two looks, painted into a real window: the patterned frame of the opened
// window, and the bevel around the icon.
#include "controls/main_window_paint.h"

#include <gtest/gtest.h>

#include <string>

#include "controls/control_classes.h"
#include "program/program_fonts.h"
#include "tests/controls/pixel_table.h"
#include "tests/controls/program_fixture.h"

namespace tarvolk_test {
namespace {

using namespace qorwin;

LRESULT MainLikeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    tarvolk::PaintMainWindow(window);
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

class MainWindowPaintTest : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    StartInstance();
    ASSERT_EQ(tarvolk::RegisterControlClasses(instance_, nullptr), 0);
    savedLineHeight_ = tarvolk::SystemLineHeight;
    tarvolk::SystemLineHeight = 16;
  }
  void TearDown() override {
    tarvolk::SystemLineHeight = savedLineHeight_;
    ProgramFixture::TearDown();
  }
  int16_t savedLineHeight_ = 0;
};

// With LH = 16 and a client area of 300 by 200 (over a black class background, so that what is
// left alone shows).
TEST_F(MainWindowPaintTest, OpenedLook300x200) {
  HWND window = MakeHost(300, 200, Stock(BLACK_BRUSH), MainLikeProc);
  UpdateWindow(window);
  ExpectedPicture expected(300, 200, kBlack,
                           {// The patterned band.
                            {0, 299, 0, 15, kDotsEven},
                            {0, 299, 184, 199, kDotsEven},
                            {0, 15, 0, 199, kDotsEven},
                            {284, 299, 0, 199, kDotsEven},
                            // Outer raised edge.
                            {0, 299, 0, 0, kWhite},
                            {0, 0, 1, 198, kWhite},
                            {299, 299, 1, 198, kPenGray},
                            {0, 299, 199, 199, kPenGray},
                            // Inner sunken edge around the screen child's place.
                            {15, 15, 16, 183, kPenGray},
                            {15, 283, 15, 15, kPenGray},
                            {284, 284, 15, 183, kWhite},
                            {15, 284, 184, 184, kWhite}});
  EXPECT_TRUE(ClientMatches(window, expected));
}

TEST_F(MainWindowPaintTest, OpenedLookFollowsTheLineHeight) {
  tarvolk::SystemLineHeight = 10;
  HWND window = MakeHost(120, 80, Stock(BLACK_BRUSH), MainLikeProc);
  UpdateWindow(window);
  ExpectedPicture expected(120, 80, kBlack,
                           {{0, 119, 0, 9, kDotsEven},
                            {0, 119, 70, 79, kDotsEven},
                            {0, 9, 0, 79, kDotsEven},
                            {110, 119, 0, 79, kDotsEven},
                            {0, 119, 0, 0, kWhite},
                            {0, 0, 1, 78, kWhite},
                            {119, 119, 1, 78, kPenGray},
                            {0, 119, 79, 79, kPenGray},
                            {9, 9, 10, 69, kPenGray},
                            {9, 109, 9, 9, kPenGray},
                            {110, 110, 9, 69, kWhite},
                            {9, 110, 70, 70, kWhite}});
  EXPECT_TRUE(ClientMatches(window, expected));
}

TEST_F(MainWindowPaintTest, OpenedPaintLeavesNoDrawingObjectBehind) {
  HWND window = MakeHost(300, 200, Stock(BLACK_BRUSH), MainLikeProc);
  UpdateWindow(window);
  const int objects = qorwin::testing::LiveDrawingObjects();
  const int contexts = qorwin::testing::LiveDeviceContexts();
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
  EXPECT_EQ(qorwin::testing::LiveDrawingObjects(), objects);
  EXPECT_EQ(qorwin::testing::LiveDeviceContexts(), contexts);
}

TEST_F(MainWindowPaintTest, MinimizedLookDrawsOnlyTheTwoBevelPolygons) {
  // Without a class icon, so that the platform asks the minimized window to paint itself
  // (with ICON_1 as class icon it draws the icon on its own and asks nothing).
  HWND window = MakeHost(300, 200, Stock(BLACK_BRUSH), MainLikeProc);
  ShowWindow(window, SW_SHOWMINNOACTIVE);
  UpdateWindow(window);
  ASSERT_TRUE(IsIconic(window));
  RECT client{};
  GetClientRect(window, &client);
  ASSERT_EQ(client.right, 32);
  ASSERT_EQ(client.bottom, 32);

  // Whatever is inside the bevel stays: mark the whole icon area, so that the paint's leaving
  // the middle alone shows.
  HDC dc = GetDC(window);
  HBRUSH marker = CreateSolidBrush(RGB(0, 0, 255));
  RECT all{0, 0, 32, 32};
  FillRect(dc, &all, marker);
  ReleaseDC(window, dc);
  DeleteObject(marker);

  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
  ExpectedPicture expected(32, 32, 0x0000FF,
                           {// Light edge, top and left, with mitred ends.
                            {0, 30, 0, 0, kWhite},
                            {0, 29, 1, 1, kWhite},
                            {0, 0, 0, 30, kWhite},
                            {1, 1, 0, 29, kWhite},
                            // Shadow edge, right and bottom.
                            {31, 31, 0, 31, kDarkGray},
                            {30, 30, 1, 31, kDarkGray},
                            {0, 31, 31, 31, kDarkGray},
                            {1, 31, 30, 30, kDarkGray}});
  EXPECT_TRUE(ClientMatches(window, expected));
}

TEST_F(MainWindowPaintTest, PaintMainFrameDoesNothingWhileMinimized) {
  HWND window = MakeHost(300, 200, Stock(BLACK_BRUSH), MainLikeProc);
  ShowWindow(window, SW_SHOWMINNOACTIVE);
  const Surface* surface = WindowSurface(window);
  ASSERT_NE(surface, nullptr);
  const Surface before = *surface;
  HDC dc = GetDC(window);
  tarvolk::PaintMainFrame(window, dc);
  ReleaseDC(window, dc);
  EXPECT_EQ(WindowSurface(window)->pixels, before.pixels);
}

}  // namespace
}  // namespace tarvolk_test
