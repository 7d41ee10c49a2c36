// The raised bevel drawn by the dialog subclass over a real window, and what the replaced
// procedure still sees.
#include "controls/dialog_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/control_classes.h"
#include "tests/controls/pixel_table.h"
#include "tests/controls/program_fixture.h"

namespace tarvolk_test {
namespace {

using namespace qorwin;

constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kRed = 0xFF0000;
constexpr UINT kPrivateMessage = WM_USER + 7;

// The procedure the bevel replaces: it paints its whole client area blue and answers each
// message with a value of its own, so that what comes back shows whose answer it is.
std::vector<UINT> replacedSaw;

LRESULT ReplacedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  replacedSaw.push_back(message);
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = BeginPaint(window, &paint);
      RECT client{};
      GetClientRect(window, &client);
      HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
      FillRect(dc, &client, blue);
      EndPaint(window, &paint);
      DeleteObject(blue);
      return 77;
    }
    case WM_SIZE:
      return 55;
    case kPrivateMessage:
      return 1234;
    case WM_COMMAND:
      return 4321;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

// Paints the expected bevel of a client area `width` by `height` over `picture`.
void PaintBevel(ExpectedPicture& picture, int width, int height) {
  const int r = width - 1;
  const int b = height - 1;
  for (const Span& span : {Span{0, r, 0, 0, kWhite},                // outer light, top
                           Span{0, 0, 1, b, kWhite},                // outer light, left
                           Span{1, r - 1, 1, 1, kWhite},            // inner light, top
                           Span{1, 1, 2, b - 1, kWhite},            // inner light, left
                           Span{r, r, 1, b - 1, kPenGray},          // outer shadow, right
                           Span{1, r, b, b, kPenGray},              // outer shadow, bottom
                           Span{r - 1, r - 1, 2, b - 2, kPenGray},  // inner shadow, right
                           Span{2, r - 1, b - 1, b - 1, kPenGray}}) {  // inner shadow, bottom
    picture.Paint(span);
  }
}

ExpectedPicture Bevel(int width, int height, uint32_t inside) {
  ExpectedPicture picture(width, height, inside, {});
  PaintBevel(picture, width, height);
  return picture;
}

class DialogFrameTest : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    StartInstance();
    window_ = MakeHost(200, 100, Stock(BLACK_BRUSH), ReplacedProc);
    tarvolk::OldDialogProc = reinterpret_cast<WindowProc>(GetWindowLong(window_, GWL_WNDPROC));
    ASSERT_EQ(tarvolk::OldDialogProc, ReplacedProc);
    SetWindowLong(window_, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(tarvolk::QORDLGPROC));
    replacedSaw.clear();
  }
  void TearDown() override {
    tarvolk::OldDialogProc = nullptr;
    ProgramFixture::TearDown();
  }

  void Repaint(const RECT* part) {
    InvalidateRect(window_, part, TRUE);
    UpdateWindow(window_);
  }

  size_t Count(UINT message) const {
    return static_cast<size_t>(std::count(replacedSaw.begin(), replacedSaw.end(), message));
  }

  HWND window_ = nullptr;
};

TEST_F(DialogFrameTest, Bevel200x100) {
  Repaint(nullptr);
  EXPECT_TRUE(ClientMatches(window_, Bevel(200, 100, kBlue)));
}

TEST_F(DialogFrameTest, PartialPaintStillRedrawsTheWholeBevel) {
  Repaint(nullptr);
  // Spoil the whole window without telling it, then have only its middle repainted.
  HDC dc = GetDC(window_);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT all{0, 0, 200, 100};
  FillRect(dc, &all, red);
  ReleaseDC(window_, dc);
  DeleteObject(red);

  RECT middle{50, 30, 150, 70};
  Repaint(&middle);
  ExpectedPicture expected(200, 100, kRed, {{50, 149, 30, 69, kBlue}});
  PaintBevel(expected, 200, 100);
  EXPECT_TRUE(ClientMatches(window_, expected));
}

TEST_F(DialogFrameTest, SizeChangeRepaintsAtTheNewSize) {
  Repaint(nullptr);
  MoveWindow(window_, 0, 0, 240, 120, TRUE);
  EXPECT_TRUE(ClientMatches(window_, Bevel(240, 120, kBlue)));
}

// Each message reaches the replaced procedure exactly once, and its answer comes back, except
// that a paint always answers 0.
struct PassCase {
  const char* name;
  UINT message;
  LRESULT answer;
};

const PassCase kPassCases[] = {
    {"PrivateMessage", kPrivateMessage, 1234},
    {"Command", WM_COMMAND, 4321},
    {"Size", WM_SIZE, 55},
    {"Paint", WM_PAINT, 0},
};

class PassesOn : public DialogFrameTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(PassesOn, OnceWithTheReplacedAnswer) {
  const PassCase& pass = GetParam();
  if (pass.message == WM_PAINT) InvalidateRect(window_, nullptr, TRUE);
  const LRESULT answer = SendMessage(window_, pass.message, 0, MAKELPARAM(200, 100));
  EXPECT_EQ(answer, pass.answer);
  EXPECT_EQ(Count(pass.message), 1u);
}

INSTANTIATE_TEST_SUITE_P(Messages, PassesOn, ::testing::ValuesIn(kPassCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogFrameTest, SizeRepaintsBeforeTheReplacedProcedureHearsOfIt) {
  SendMessage(window_, WM_SIZE, 0, MAKELPARAM(200, 100));
  const auto paint = std::find(replacedSaw.begin(), replacedSaw.end(), WM_PAINT);
  const auto size = std::find(replacedSaw.begin(), replacedSaw.end(), WM_SIZE);
  ASSERT_NE(paint, replacedSaw.end());
  ASSERT_NE(size, replacedSaw.end());
  EXPECT_LT(paint, size);
  EXPECT_EQ(Count(WM_PAINT), 1u);
  EXPECT_EQ(Count(WM_SIZE), 1u);
  EXPECT_TRUE(ClientMatches(window_, Bevel(200, 100, kBlue)));
}

TEST_F(DialogFrameTest, EachPaintLeavesNoDrawingObjectBehind) {
  Repaint(nullptr);
  const int objects = qorwin::testing::LiveDrawingObjects();
  const int contexts = qorwin::testing::LiveDeviceContexts();
  Repaint(nullptr);
  Repaint(nullptr);
  EXPECT_EQ(qorwin::testing::LiveDrawingObjects(), objects);
  EXPECT_EQ(qorwin::testing::LiveDeviceContexts(), contexts);
}

}  // namespace
}  // namespace tarvolk_test
