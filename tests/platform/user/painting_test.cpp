// Painting into the top-level windows' surfaces: children at their offsets and clipped, paints
// clipped to the invalid part, class brushes, dialog colours and icons of iconic windows.
#include "platform/gdi/gdi.h"
#include "platform/kernel/resources.h"
#include "tests/platform/user/user_test_support.h"

namespace qorwin::user_test {
namespace {

// Each test makes windows through the shared fixture, lets pending messages run with Pump, and
// then looks either at the pixels of a top-level window's surface or at the answers of the calls.
// The pixel tests draw black or an icon, then have Count sort the pixels of that colour into those
// inside an expected rectangle and those outside it. The inside count shows that the drawing
// arrived in full, and an outside count of zero shows that clipping held. Children have no surface
// of their own here, so their drawing is looked for in the surface of their top-level window.
constexpr uint32_t kUntouched = 0x00C0C0C0;  // what a new surface holds
constexpr uint32_t kBlack = 0x00000000;

// A 32 by 32 icon of one red.
std::string RedIconText() {
  // The text starts with the size, the colour for the letter r and a separator line; 32 rows of 32
  // letters follow, so the whole icon is red.
  std::string text = "32 32\nr FF0000\n--\n";
  for (int row = 0; row < 32; ++row) text += std::string(32, 'r') + "\n";
  return text;
}

// The resource entry keeps a bare pointer into this string, so the string has to be static and
// must not change once it has been handed out.
const std::string& IconText() {
  static const std::string text = RedIconText();
  return text;
}

// Built on first use, after the icon text it points into. The size leaves out the string's
// terminator.
const ResourceEntry* Resources() {
  static const ResourceEntry resources[] = {
      {"ICON", "ICON_T", reinterpret_cast<const unsigned char*>(IconText().data()),
       IconText().size()},
  };
  return resources;
}

class PaintingTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    // Resources returns a plain pointer, which no longer knows the array's length. The 1 is that
    // length and has to grow with the array.
    instance_ = CreateProgramInstance(std::span<const ResourceEntry>(Resources(), 1));
  }

  // Counts the surface's pixels of `color` inside and outside `area` (surface coordinates),
  // looking only within `within` (the whole surface when empty).
  static void Count(const Surface& surface, RECT area, uint32_t color, int* inside, int* outside,
                    RECT within = RECT{}) {
    *inside = *outside = 0;
    for (int y = 0; y < surface.height; ++y) {
      for (int x = 0; x < surface.width; ++x) {
        // Only the width decides whether a limit applies: the default RECT{} has right equal to
        // left and lets the whole surface through, while a limit with width but no height would
        // shut out everything.
        if (within.right > within.left &&
            (x < within.left || x >= within.right || y < within.top || y >= within.bottom)) {
          continue;
        }
        if (surface.At(x, y) != color) continue;
        // Right and bottom are exclusive, so RECT{10, 20, 40, 40} covers 30 by 20 pixels, 600 in
        // all.
        const bool in = x >= area.left && x < area.right && y >= area.top && y < area.bottom;
        ++(in ? *inside : *outside);
      }
    }
  }

  static void FillClient(HDC dc) {
    // Larger than the windows drawn on and starting at negative coordinates, so a missing clip on
    // whichever side would show up as black pixels outside the expected area.
    const RECT everything{-50, -50, 1000, 1000};
    // A stock brush belongs to the system, so nothing is deleted afterwards.
    FillRect(dc, &everything, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }

  HINSTANCE instance_ = nullptr;
};

struct OffsetCase {
  const char* name;
  DWORD topStyle;
  RECT expected;   // the child's client area in the top-level surface
  RECT topClient;  // the top-level window's client area there (its frame is drawn apart)
};

// The child is made at (10, 20) with size 30 by 20. With the frame the client origin (4, 23) is
// added: left 4 + 10 = 14, top 23 + 20 = 43, right 14 + 30 = 44, bottom 43 + 20 = 63.
const OffsetCase kOffsetCases[] = {
    {"BareTopLevel", WS_POPUP | WS_VISIBLE, RECT{10, 20, 40, 40}, RECT{0, 0, 200, 150}},
    // Sizing frame 4, caption 20 with its bottom line: the client starts at (4, 23).
    {"FramedTopLevel", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{14, 43, 44, 63},
     RECT{4, 23, 196, 146}},
};

class ChildDrawing : public PaintingTest, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(ChildDrawing, LandsAtTheChildsPlaceClippedToIt) {
  HWND top = MakeMain(GetParam().topStyle, 0, 0, 200, 150);
  HWND child = MakeChild(top, 1, 10, 20, 30, 20);
  // The first paints have to be over before the test draws directly, or they could land on top of
  // the black.
  Pump();
  const HDC dc = GetDC(child);
  ASSERT_NE(dc, nullptr);
  FillClient(dc);
  ReleaseDC(child, dc);
  int inside = 0;
  int outside = 0;
  // Counting stops at the client area because the frame may hold black pixels of its own.
  Count(*WindowSurface(top), GetParam().expected, kBlack, &inside, &outside, GetParam().topClient);
  EXPECT_EQ(inside, 30 * 20);
  EXPECT_EQ(outside, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChildDrawing, ::testing::ValuesIn(kOffsetCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The grandchild starts at 10 + 15 = 25 in the surface, and its parent ends at 10 + 20 = 30. Of
// its 30 by 30 pixels only 5 by 5 may show, which gives the 25 counted.
TEST_F(PaintingTest, AGrandchildIsClippedToItsParentAndAHiddenChildDrawsNothing) {
  HWND top = MakeMain(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND child = MakeChild(top, 1, 10, 10, 20, 20);
  HWND grandchild = MakeChild(child, 2, 15, 15, 30, 30);
  // WS_CHILD without WS_VISIBLE keeps it hidden. Its black would fall at (50, 50) and be counted
  // as outside.
  HWND hidden = MakeChild(top, 3, 50, 50, 10, 10, WS_CHILD);
  Pump();
  for (HWND window : {grandchild, hidden}) {
    const HDC dc = GetDC(window);
    FillClient(dc);
    ReleaseDC(window, dc);
  }
  int inside = 0;
  int outside = 0;
  Count(*WindowSurface(top), RECT{25, 25, 30, 30}, kBlack, &inside, &outside);
  EXPECT_EQ(inside, 25);
  EXPECT_EQ(outside, 0);
}

TEST_F(PaintingTest, APaintIsClippedToTheInvalidPart) {
  HWND top = MakeMain(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  // Uses up the paint due for the new window. Otherwise the whole client area would still be
  // invalid and the later paint would not be limited to the small part.
  Pump();
  Overrides() = [](HWND window, UINT message, WPARAM, LPARAM, LRESULT* result) {
    if (message != WM_PAINT) return false;
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(window, &paint);
    FillClient(dc);
    EndPaint(window, &paint);
    *result = 0;
    // True tells the recording procedure that the message has been answered, with the value put in
    // result.
    return true;
  };
  const RECT part{5, 6, 15, 26};
  // FALSE asks for no background erase, so the black is the only thing this paint has to add.
  InvalidateRect(top, &part, FALSE);
  Pump();
  int inside = 0;
  int outside = 0;
  Count(*WindowSurface(top), part, kBlack, &inside, &outside);
  EXPECT_EQ(inside, 10 * 20);
  EXPECT_EQ(outside, 0);
  // BeginPaint validates the region it hands out, so nothing may be left to update.
  EXPECT_FALSE(GetUpdateRect(top, nullptr, FALSE));
}

// Nothing in this test draws, so the black has to come from the brush in the window class. The
// expected area is the whole 40 by 30 surface, which leaves no outside to check.
TEST_F(PaintingTest, TheClassBrushErasesTheBackground) {
  WNDCLASS wndClass{};
  wndClass.lpfnWndProc = RecordingProc;
  wndClass.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wndClass.lpszClassName = "Black";
  ASSERT_NE(RegisterClass(&wndClass), 0);
  HWND top = CreateWindow("Black", "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, nullptr, nullptr,
                          nullptr, nullptr);
  Pump();
  int inside = 0;
  int outside = 0;
  Count(*WindowSurface(top), RECT{0, 0, 40, 30}, kBlack, &inside, &outside);
  EXPECT_EQ(inside, 40 * 30);
}

LRESULT ColourDialogProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND) {
    EndDialog(dialog, 1);
    return TRUE;
  }
  // The 16-bit form of the message: the high word of lParam tells which kind of control asks, and
  // the returned brush erases the background. Other kinds fall through to FALSE.
  if (message == WM_CTLCOLOR && HIWORD(static_cast<DWORD>(lParam)) == CTLCOLOR_DLG) {
    return reinterpret_cast<LRESULT>(GetStockObject(BLACK_BRUSH));
  }
  return FALSE;
}

TEST_F(PaintingTest, ADialogIsErasedWithTheBrushItsProcedureGives) {
  // The template's size is in dialog units. The test expects 40 by 20 units to become 80 by 40
  // pixels, two pixels to a unit both ways.
  static const char kTemplate[] = "DIALOG 0 0 40 20\nSTYLE WS_POPUP\n";
  const ResourceEntry resources[] = {
      {"DIALOG", "D", reinterpret_cast<const unsigned char*>(kTemplate), sizeof kTemplate - 1}};
  const HINSTANCE instance = CreateProgramInstance(resources);
  // Count sets both to zero or more, so -1 remains only if the idle handler never ran, and the
  // checks then fail.
  int inside = -1;
  int outside = -1;
  // The surface has to be looked at while the dialog is still up, hence from inside the modal
  // loop. EndDialog then lets DialogBox return; without it the test would hang.
  SetModalIdleHandler([&](HWND dialog) {
    Count(*WindowSurface(dialog), RECT{0, 0, 80, 40}, kBlack, &inside, &outside);
    EndDialog(dialog, 0);
  });
  DialogBox(instance, "D", nullptr, ColourDialogProc);
  EXPECT_EQ(inside, 80 * 40);
  EXPECT_EQ(outside, 0);
}

TEST_F(PaintingTest, AnIconicWindowShowsItsClassIconAndIsNotAskedToPaint) {
  WNDCLASS wndClass{};
  wndClass.lpfnWndProc = RecordingProc;
  wndClass.hIcon = LoadIcon(instance_, "ICON_T");
  ASSERT_NE(wndClass.hIcon, nullptr);
  wndClass.lpszClassName = "WithIcon";
  ASSERT_NE(RegisterClass(&wndClass), 0);
  HWND window = CreateWindow("WithIcon", "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                             nullptr, nullptr, nullptr);
  // The counterpart without a class icon, minimized in the same way.
  HWND plain = MakeMain();
  ShowWindow(window, SW_SHOWMINNOACTIVE);
  ShowWindow(plain, SW_SHOWMINNOACTIVE);
  // Drops what creating and minimizing recorded, so that only the paints delivered by Pump are
  // counted.
  Journal().clear();
  Pump();
  EXPECT_EQ(CountOf(window, WM_PAINT), 0);
  EXPECT_EQ(CountOf(plain, WM_PAINT), 1);  // without a class icon the window paints itself
  const Surface* surface = WindowSurface(window);
  ASSERT_NE(surface, nullptr);
  // The surface has the icon's size, not the 200 by 100 the window was created with.
  ASSERT_EQ(surface->width, 32);
  ASSERT_EQ(surface->height, 32);
  int inside = 0;
  int outside = 0;
  // The surface keeps red in the highest of its three colour bytes, just as the icon text writes
  // it; a COLORREF would have it in the lowest.
  Count(*surface, RECT{0, 0, 32, 32}, 0x00FF0000, &inside, &outside);
  EXPECT_EQ(inside, 32 * 32);
}

TEST_F(PaintingTest, AnIconStaticLoadsTheIconItsTextNames) {
  HWND top = MakeMain(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  // Asks for 18 by 18 on purpose: the control has to take the icon's 32 by 32 instead.
  HWND icon = CreateWindow("STATIC", "ICON_T", WS_CHILD | WS_VISIBLE | SS_ICON, 4, 4, 18, 18, top,
                           reinterpret_cast<HMENU>(static_cast<uintptr_t>(9)), instance_, nullptr);
  ASSERT_NE(icon, nullptr);
  // Comparing handles works only if loading the same name again gives the same handle, which this
  // line relies on.
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(icon, STM_GETICON, 0, 0)),
            LoadIcon(instance_, "ICON_T"));
  RECT rect;
  GetClientRect(icon, &rect);
  EXPECT_EQ(rect.right, 32);
  EXPECT_EQ(rect.bottom, 32);
  // HTTRANSPARENT passes mouse input on to the window beneath, here the parent.
  EXPECT_EQ(SendMessage(icon, WM_NCHITTEST, 0, 0), HTTRANSPARENT);
}

TEST_F(PaintingTest, DeviceContextsTravelInWParam) {
  HWND top = MakeMain(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  const HDC dc = GetDC(top);
  // Asking twice for the same device context has to give the same token, and the token has to lead
  // back to that very handle.
  const WPARAM token = WParamFromDC(dc);
  EXPECT_EQ(WParamFromDC(dc), token);
  EXPECT_EQ(DCFromWParam(token), dc);
  ReleaseDC(top, dc);
  EXPECT_EQ(testing::LiveWindows(), 1);
}

}  // namespace
}  // namespace qorwin::user_test
