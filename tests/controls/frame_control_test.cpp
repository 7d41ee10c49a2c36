// The frame control painted into a real window: every pixel of each shape, the picture panel's
// centring and cropping, and which shapes let the mouse through.
#include "controls/frame_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/control_classes.h"
#include "tests/controls/pixel_table.h"
#include "tests/controls/program_fixture.h"

namespace tarvolk_test {
namespace {

using namespace qorwin;

// A 64 by 32 face whose colour at (x, y) is a quadratic function of both, so that no shift of
// the picture matches itself anywhere: a wrong source or destination offset shows.
constexpr int kFaceWidth = 64;
constexpr int kFaceHeight = 32;
// Each symbol stands for one colour in the bitmap text, so none may occur twice. The hash sign is
// left out of the set; the text's heading line begins with it.
constexpr char kFaceSymbols[] =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz!$%&()*+,-./:;<=>?@[]^_{|}~";
// The subtraction drops the string's terminating zero, which leaves 89 symbols.
constexpr int kFaceColours = sizeof kFaceSymbols - 1;

// The remainder keeps the index within the symbol table for coordinates from zero up. At (8, 7)
// the sum is 64 + 147 + 56 + 40 = 307, and 307 % 89 = 40, the symbol 'e'.
int FaceIndex(int x, int y) { return (x * x + 3 * y * y + x * y + 5 * x) % kFaceColours; }
// Red is twice the index, while green and blue are both 255 less the index. With indices up to 88
// no channel spills into the next, and no two indices share a colour. Index 40 gives 50D7D7.
uint32_t FaceColour(int index) { return 0x010000u * (index * 2) + 0x0101u * (255 - index); }

std::string FaceBitmapText() {
  std::string text = "# a test face\n" + std::to_string(kFaceWidth) + " " +
                     std::to_string(kFaceHeight) + "\n";
  // A colour line takes nine characters and the terminating zero, so sixteen bytes are enough.
  char line[16];
  for (int i = 0; i < kFaceColours; ++i) {
    snprintf(line, sizeof line, "%c %06X\n", kFaceSymbols[i], FaceColour(i));
    text += line;
  }
  text += "--\n";
  // Rows are written from the top down, the order in which the tests count y.
  for (int y = 0; y < kFaceHeight; ++y) {
    for (int x = 0; x < kFaceWidth; ++x) text += kFaceSymbols[FaceIndex(x, y)];
    text += "\n";
  }
  return text;
}

// Puts a control on a black host window that records the mouse and command messages reaching it.
// Tests create the control through MakeControl, then compare its pixels or look at what the host
// received.
class FrameControlTest : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    // This must come before StartInstance, which collects the resource entries once; a face put in
    // later would not be found.
    resources_.Put("BITMAP", "TEST_FACE", FaceBitmapText());
    StartInstance();
    ASSERT_EQ(tarvolk::RegisterControlClasses(instance_, nullptr), 0);
    host_ = MakeHost(320, 120, Stock(BLACK_BRUSH), RecordingHostProc);
    // The list is static and outlives each test, so whatever an earlier test left is dropped here.
    hostMessages_.clear();
  }

  // A QorCustom control of `frameStyle` with its client area `width` by `height` at (8, 8).
  HWND MakeControl(BYTE frameStyle, int width, int height, const char* text = "") {
    // The shape number travels in the low byte of the window style, beside the ordinary style
    // bits.
    HWND control = CreateWindow("QorCustom", text, WS_CHILD | WS_VISIBLE | frameStyle, 8, 8,
                                width, height, host_, reinterpret_cast<HMENU>(uintptr_t{0xFFFF}),
                                instance_, nullptr);
    EXPECT_NE(control, nullptr);
    RECT client{};
    GetClientRect(control, &client);
    // The pixel tables count from the client area's corner over the full size asked for, so the
    // style must not cost the control any non-client border.
    EXPECT_EQ(client.right, width);
    EXPECT_EQ(client.bottom, height);
    // Callers compare pixels without pumping messages, so painting has to be done before the
    // control is handed back.
    UpdateWindow(host_);
    return control;
  }

  // A window class takes a plain function, so this is static and records into a static list.
  // WM_COMMAND is included so that a notification from the control would show up too.
  static LRESULT RecordingHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_LBUTTONDBLCLK ||
        message == WM_COMMAND) {
      hostMessages_.push_back(message);
    }
    return DefWindowProc(window, message, wParam, lParam);
  }

  HWND host_ = nullptr;
  static inline std::vector<UINT> hostMessages_;
};

// Shapes at the sizes where their edges meet at the corners.
struct ShapeCase {
  const char* name;
  BYTE frameStyle;
  int width;
  int height;
  std::vector<Span> spans;  // over light gray, in drawing order
};

// In the three-high etched line the last row stays light gray: the line keeps to the top two rows
// and is not centred. The lamp's green fill stops one pixel short of each side, leaving room for
// its frame.
const ShapeCase kShapeCases[] = {
    {"SunkenFrame100x50", 1, 100, 50,
     {{0, 98, 0, 0, kPenGray},     // top edge, short of the last column
      {0, 0, 0, 48, kPenGray},     // left edge, short of the last row
      {99, 99, 0, 49, kWhite},     // right edge, with both right-hand corners
      {0, 99, 49, 49, kWhite}}},   // bottom edge, with the bottom-left corner
    {"EtchedLineTwoHigh", 11, 120, 2,
     {{0, 119, 0, 0, kPenGray}, {0, 119, 1, 1, kWhite}}},
    {"EtchedLineThreeHigh", 11, 40, 3,
     {{0, 39, 0, 0, kPenGray}, {0, 39, 1, 1, kWhite}}},
    {"LampStrip80x8", 12, 80, 8,
     {{1, 78, 1, 6, kGreen},
      {0, 78, 0, 0, kPenGray},
      {0, 0, 0, 6, kPenGray},
      {79, 79, 0, 7, kWhite},
      {0, 79, 7, 7, kWhite}}},
    {"EmptyPictureStillFramed", 0, 60, 20,
     {{0, 58, 0, 0, kPenGray}, {0, 0, 0, 18, kPenGray}, {59, 59, 0, 19, kWhite},
      {0, 59, 19, 19, kWhite}}},
};

class FrameShapes : public FrameControlTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(FrameShapes, PaintsEveryPixelOfTheShape) {
  const ShapeCase& shape = GetParam();
  HWND control = MakeControl(shape.frameStyle, shape.width, shape.height);
  // The constructor takes only a braced list and the case holds a vector, so the spans are painted
  // one at a time, keeping their order.
  ExpectedPicture expected(shape.width, shape.height, kLightGray, {});
  for (const Span& span : shape.spans) expected.Paint(span);
  EXPECT_TRUE(ClientMatches(control, expected));
}

TEST_P(FrameShapes, LeavesNoDrawingObjectBehind) {
  const ShapeCase& shape = GetParam();
  HWND control = MakeControl(shape.frameStyle, shape.width, shape.height);
  // The counts are taken after the first paint, so objects made once and kept do not matter; only
  // what a repaint leaves behind does.
  const int objects = qorwin::testing::LiveDrawingObjects();
  const int contexts = qorwin::testing::LiveDeviceContexts();
  InvalidateRect(control, nullptr, TRUE);
  UpdateWindow(control);
  EXPECT_EQ(qorwin::testing::LiveDrawingObjects(), objects);
  EXPECT_EQ(qorwin::testing::LiveDeviceContexts(), contexts);
}

INSTANTIATE_TEST_SUITE_P(Shapes, FrameShapes, ::testing::ValuesIn(kShapeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The picture panel: the face centred in the client area less its one-pixel border, or cropped
// to its middle where it is larger.
struct FaceCase {
  const char* name;
  int width;
  int height;
  int destinationX, destinationY;  // where the copied part lands
  int sourceX, sourceY;            // which part of the face is copied
  int copiedWidth, copiedHeight;
};

// The inner area is the control less two pixels each way, and the copied size is the smaller of
// that and the face. The destination is 1 plus half the slack, the source half the excess, both
// rounded down. For 256 by 40 the slack is 190 by 6, giving (96, 4); for 50 by 20 the excess is 16
// by 14, giving (8, 7). An odd pixel therefore falls to the right or bottom.
const FaceCase kFaceCases[] = {
    {"Centred256x40", 256, 40, 96, 4, 0, 0, 64, 32},
    {"Cropped50x20", 50, 20, 1, 1, 8, 7, 48, 18},
    {"ExactFit66x34", 66, 34, 1, 1, 0, 0, 64, 32},
    {"OddSlack67x35", 67, 35, 1, 1, 0, 0, 64, 32},
    {"OddExcess65x33", 65, 33, 1, 1, 0, 0, 63, 31},
    {"WideButLow200x10", 200, 10, 68, 1, 0, 12, 64, 8},
};

class FaceCentring : public FrameControlTest, public ::testing::WithParamInterface<FaceCase> {};

TEST_P(FaceCentring, CopiesTheRightPartToTheRightPlace) {
  const FaceCase& face = GetParam();
  HWND control = MakeControl(0, face.width, face.height, "TEST_FACE");
  const int w = face.width;
  const int h = face.height;
  ExpectedPicture expected(w, h, kLightGray, {});
  for (int y = 0; y < face.copiedHeight; ++y) {
    for (int x = 0; x < face.copiedWidth; ++x) {
      // In the 50 by 20 case the first pixel, at (1, 1), comes from face position (8, 7) and is
      // expected as 50D7D7.
      const uint32_t colour = FaceColour(FaceIndex(face.sourceX + x, face.sourceY + y));
      expected.Paint({face.destinationX + x, face.destinationX + x, face.destinationY + y,
                      face.destinationY + y, colour});
    }
  }
  // The sunken frame goes over the face.
  expected.Paint({0, w - 2, 0, 0, kPenGray});
  expected.Paint({0, 0, 0, h - 2, kPenGray});
  // The gray edges stop one pixel short, so only the top-left corner is gray and the other three
  // are white.
  expected.Paint({w - 1, w - 1, 0, h - 1, kWhite});
  expected.Paint({0, w - 1, h - 1, h - 1, kWhite});
  EXPECT_TRUE(ClientMatches(control, expected));
}

INSTANTIATE_TEST_SUITE_P(Faces, FaceCentring, ::testing::ValuesIn(kFaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A failed lookup must still leave the light gray ground and the complete sunken frame, just as an
// empty name does.
TEST_F(FrameControlTest, PictureNamedByNoResourceLeavesTheFaceEmpty) {
  HWND control = MakeControl(0, 50, 20, "NO_SUCH_BITMAP");
  ExpectedPicture expected(50, 20, kLightGray,
                           {{0, 48, 0, 0, kPenGray},
                            {0, 0, 0, 18, kPenGray},
                            {49, 49, 0, 19, kWhite},
                            {0, 49, 19, 19, kWhite}});
  EXPECT_TRUE(ClientMatches(control, expected));
}

TEST_F(FrameControlTest, PictureBitmapIsDeletedAfterEachPaint) {
  HWND control = MakeControl(0, 256, 40, "TEST_FACE");
  const int objects = qorwin::testing::LiveDrawingObjects();
  // Three repaints make a bitmap lost on each one show as a difference of three.
  for (int i = 0; i < 3; ++i) {
    InvalidateRect(control, nullptr, TRUE);
    UpdateWindow(control);
  }
  EXPECT_EQ(qorwin::testing::LiveDrawingObjects(), objects);
}

// Mouse transparency: which window a click in the middle of the control lands on.
struct HitCase {
  const char* name;
  BYTE frameStyle;
  LRESULT hitTest;
  bool hostGetsClick;
};

const HitCase kHitCases[] = {
    {"SunkenFrameLetsThrough", 1, HTTRANSPARENT, true},
    {"EtchedLineLetsThrough", 11, HTTRANSPARENT, true},
    {"LampLetsThrough", 12, HTTRANSPARENT, true},
    {"PictureTakesTheClick", 0, HTCLIENT, false},
};

class MouseThrough : public FrameControlTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(MouseThrough, HitTestAndClick) {
  const HitCase& hit = GetParam();
  HWND control = MakeControl(hit.frameStyle, 80, 8, "TEST_FACE");
  POINT middle{40, 4};
  // WM_NCHITTEST and the simulated click both take screen coordinates. The control sits at (8, 8)
  // in a host at the screen's corner, so (40, 4) becomes (48, 12).
  ClientToScreen(control, &middle);
  EXPECT_EQ(SendMessage(control, WM_NCHITTEST, 0, MAKELPARAM(middle.x, middle.y)), hit.hitTest);

  hostMessages_.clear();
  input::Click(middle);
  PumpQueue();
  const std::vector<UINT> click = {WM_LBUTTONDOWN, WM_LBUTTONUP};
  if (hit.hostGetsClick) {
    // The comparison is exact: button down, then button up, with no double click or command
    // message among them.
    EXPECT_EQ(hostMessages_, click);
  } else {
    // The picture must keep the click to itself and also send the host no command message about
    // it.
    EXPECT_TRUE(hostMessages_.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Styles, MouseThrough, ::testing::ValuesIn(kHitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameControlTest, DoubleClickOnThePicturePostsNothing) {
  HWND control = MakeControl(0, 128, 20, "TEST_FACE");
  POINT middle{64, 10};
  ClientToScreen(control, &middle);
  hostMessages_.clear();
  input::DoubleClick(middle);
  PumpQueue();
  EXPECT_TRUE(hostMessages_.empty());
}

TEST_F(FrameControlTest, SwallowedMessagesAnswerZero) {
  HWND control = MakeControl(0, 40, 20, "TEST_FACE");
  // The procedure is called directly, so its own return value is checked without any message
  // routing in between.
  for (UINT message : {WM_ENABLE, WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP, WM_LBUTTONDBLCLK}) {
    EXPECT_EQ(tarvolk::QORCUSTOMPROC(control, message, 0, MAKELPARAM(3, 3)), 0) << message;
  }
  EXPECT_EQ(tarvolk::QORCUSTOMPROC(control, WM_PAINT, 0, 0), 0);
}

}  // namespace
}  // namespace tarvolk_test
