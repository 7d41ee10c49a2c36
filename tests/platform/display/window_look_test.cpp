// The old look of push buttons, statics, captions and frames and the layout of message boxes,
// painted on real surfaces through the painting hooks of the window machinery.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/user/control_paint.h"
#include "platform/user/message_box_paint.h"
#include "platform/user/nonclient_paint.h"
#include "platform/user/user.h"
#include "tests/platform/gdi/pixel_art.h"

namespace {

using namespace qorwin;
using qorwin_test::SurfaceWithDC;
using Picture = std::vector<std::string>;

// Paints controls and window frames on small canvases and compares the outcome with expected
// pixels. Button, Static and DialogFrame fill a zeroed paint structure with plain defaults, a test
// changes the fields it is about, and the painter draws through the canvas's DC. Small pictures
// are compared letter by letter; where glyph shapes matter, InkOf gathers the pixels of one colour
// and the test judges their count and extent. The layout tests paint nothing: LayoutMessageBox
// turns text, style and button count into rectangles, which are checked as numbers.
ButtonControlPaint Button(HDC dc, int width, int height) {
  ButtonControlPaint paint{};
  paint.dc = dc;
  paint.client = RECT{0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height)};
  paint.style = BS_PUSHBUTTON;
  paint.text = "";
  paint.enabled = true;
  return paint;
}

// Builds one picture row from runs, so {{1, 'k'}, {2, 'w'}} gives "kww". The counts of a row have
// to add up to the canvas width, 20 in the button tests, or the comparison fails.
std::string Row(std::initializer_list<std::pair<int, char>> runs) {
  std::string row;
  for (const auto& [count, letter] : runs) row += std::string(static_cast<size_t>(count), letter);
  return row;
}

// In the pictures k is black, w white, g the darker gray of the shadow and '.' the light gray
// face. White and shadow meet on a diagonal at two corners: row 1 has 17 white and 1 gray, row 2
// has 16 and 2, and near the bottom the white shrinks to one pixel and then to none.
TEST(PushButton, OutlineWithCutCornersAndRaisedBevelTwoPixelsDeep) {
  SurfaceWithDC canvas(20, 10);
  PaintButtonControl(Button(canvas.dc, 20, 10));
  Picture expected;
  expected.push_back(Row({{1, 'w'}, {18, 'k'}, {1, 'w'}}));  // corners show the background
  expected.push_back(Row({{1, 'k'}, {17, 'w'}, {1, 'g'}, {1, 'k'}}));
  expected.push_back(Row({{1, 'k'}, {16, 'w'}, {2, 'g'}, {1, 'k'}}));
  for (int y = 3; y <= 6; ++y) expected.push_back(Row({{1, 'k'}, {2, 'w'}, {14, '.'}, {2, 'g'}, {1, 'k'}}));
  expected.push_back(Row({{1, 'k'}, {1, 'w'}, {17, 'g'}, {1, 'k'}}));
  expected.push_back(Row({{1, 'k'}, {18, 'g'}, {1, 'k'}}));
  expected.push_back(Row({{1, 'w'}, {18, 'k'}, {1, 'w'}}));
  EXPECT_EQ(canvas.Picture(), expected);
}

// The second black ring lies inside the first and pushes the bevel in by one pixel, so the face
// shrinks from 14 by 4 to 12 by 2. Only the outer ring has cut corners, which is why row 1 is
// black across all 20 pixels.
TEST(PushButton, DefaultButtonHasASecondBlackLine) {
  SurfaceWithDC canvas(20, 10);
  ButtonControlPaint paint = Button(canvas.dc, 20, 10);
  paint.isDefault = true;
  PaintButtonControl(paint);
  Picture expected;
  expected.push_back(Row({{1, 'w'}, {18, 'k'}, {1, 'w'}}));
  expected.push_back(Row({{20, 'k'}}));
  expected.push_back(Row({{2, 'k'}, {15, 'w'}, {1, 'g'}, {2, 'k'}}));
  expected.push_back(Row({{2, 'k'}, {14, 'w'}, {2, 'g'}, {2, 'k'}}));
  for (int y = 4; y <= 5; ++y) expected.push_back(Row({{2, 'k'}, {2, 'w'}, {12, '.'}, {2, 'g'}, {2, 'k'}}));
  expected.push_back(Row({{2, 'k'}, {1, 'w'}, {15, 'g'}, {2, 'k'}}));
  expected.push_back(Row({{2, 'k'}, {16, 'g'}, {2, 'k'}}));
  expected.push_back(Row({{20, 'k'}}));
  expected.push_back(Row({{1, 'w'}, {18, 'k'}, {1, 'w'}}));
  EXPECT_EQ(canvas.Picture(), expected);
}

// A pushed button loses its white edge altogether. One gray line along the top and left remains,
// and the face grows to 17 by 7 pixels.
TEST(PushButton, PushedPlateSinks) {
  SurfaceWithDC canvas(20, 10);
  ButtonControlPaint paint = Button(canvas.dc, 20, 10);
  paint.pushed = true;
  PaintButtonControl(paint);
  Picture expected;
  expected.push_back(Row({{1, 'w'}, {18, 'k'}, {1, 'w'}}));
  expected.push_back(Row({{1, 'k'}, {18, 'g'}, {1, 'k'}}));
  for (int y = 2; y <= 8; ++y) expected.push_back(Row({{1, 'k'}, {1, 'g'}, {17, '.'}, {1, 'k'}}));
  expected.push_back(Row({{1, 'w'}, {18, 'k'}, {1, 'w'}}));
  EXPECT_EQ(canvas.Picture(), expected);
}

TEST(PushButton, CornersShowTheParentsBrush) {
  SurfaceWithDC canvas(20, 10);
  ButtonControlPaint paint = Button(canvas.dc, 20, 10);
  // Without a brush the corners come out white, as in the pictures above, so the gray expected
  // here can only come from this field.
  paint.background = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  PaintButtonControl(paint);
  EXPECT_EQ(canvas.surface.At(0, 0), 0x808080u);
  EXPECT_EQ(canvas.surface.At(19, 9), 0x808080u);
  // Just one pixel is cut from a corner; its neighbour already belongs to the outline.
  EXPECT_EQ(canvas.surface.At(1, 0), 0x000000u);
}

// The black pixels of the block, as a bounding box (right and bottom inclusive).
struct Ink {
  // The start values lie beyond any canvas used here, so the first matching pixel sets all four
  // edges. With no match the box stays inside out, so a test looks at the count before it trusts
  // the edges.
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1, count = 0;
};

// Matches the colour exactly, so blended shades would not count. The block includes x0 and y0 but
// excludes x1 and y1, whereas the returned right and bottom are the last pixels found.
Ink InkOf(const Surface& surface, uint32_t colour, int x0, int y0, int x1, int y1) {
  Ink ink;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (surface.At(x, y) != colour) continue;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
      ++ink.count;
    }
  }
  return ink;
}

TEST(PushButton, TextCentredAndFocusDottedAroundIt) {
  SurfaceWithDC canvas(80, 28);
  ButtonControlPaint paint = Button(canvas.dc, 80, 28);
  paint.text = "OK";
  paint.isDefault = true;
  paint.focused = true;
  PaintButtonControl(paint);
  // Text inside the face, away from the outline and the bevel.
  Ink text = InkOf(canvas.surface, 0x000000, 6, 6, 74, 22);
  // Stops the test before the averages below are taken from the start values of an empty Ink.
  ASSERT_GT(text.count, 10);
  // Columns 0 to 79 have their middle at 39.5 and rows 0 to 27 at 13.5. The tolerance allows for
  // glyphs that do not fill their cells evenly.
  EXPECT_NEAR((text.left + text.right) / 2.0, 39.5, 2.0);
  EXPECT_NEAR((text.top + text.bottom) / 2.0, 13.5, 4.0);
  // Focus: the inverted face colour, dotted around the 16 by 16 text cell.
  Ink focus = InkOf(canvas.surface, 0x3F3F3F, 0, 0, 80, 28);
  // Inverting the face gives 0xFFFFFF - 0xC0C0C0 = 0x3F3F3F. Even a ring of 16 by 16 has 60 border
  // pixels, about 30 when every second one is drawn, so more than 16 is a modest demand.
  EXPECT_GT(focus.count, 16);
  EXPECT_LT(focus.left, text.left);
  EXPECT_GT(focus.right, text.right);
  EXPECT_LT(focus.top, text.top);
  EXPECT_GT(focus.bottom, text.bottom);
}

TEST(PushButton, DisabledTextIsGray) {
  SurfaceWithDC canvas(80, 28);
  ButtonControlPaint paint = Button(canvas.dc, 80, 28);
  paint.text = "OK";
  paint.enabled = false;
  PaintButtonControl(paint);
  // The block starts six pixels in because the outline is black and the bevel partly gray, and
  // both would otherwise be counted as text.
  EXPECT_EQ(InkOf(canvas.surface, 0x000000, 6, 6, 74, 22).count, 0);
  EXPECT_GT(InkOf(canvas.surface, 0x808080, 6, 6, 74, 22).count, 10);
}

// Brush and icon stay null from the zeroed structure, and the tests that need one set it
// themselves.
StaticControlPaint Static(HDC dc, int width, int height, DWORD style, const char* text) {
  StaticControlPaint paint{};
  paint.dc = dc;
  paint.client = RECT{0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height)};
  paint.style = style;
  paint.text = text;
  paint.enabled = true;
  return paint;
}

TEST(StaticControl, CentredTextOnTheParentsBrush) {
  SurfaceWithDC canvas(120, 16);
  // This colour belongs to neither the brush nor the text, so a pixel the painter missed can be
  // found afterwards.
  std::fill(canvas.surface.pixels.begin(), canvas.surface.pixels.end(), 0x123456);
  // As the suite's dialogs answer WM_CTLCOLOR: light gray, transparent, black text.
  SetBkMode(canvas.dc, TRANSPARENT);
  SetTextColor(canvas.dc, RGB(0, 0, 0));
  StaticControlPaint paint = Static(canvas.dc, 120, 16, SS_CENTER, "Dorvant");
  paint.background = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  PaintStaticControl(paint);
  Ink text = InkOf(canvas.surface, 0x000000, 0, 0, 120, 16);
  ASSERT_GT(text.count, 20);
  // The left edge is (120 - 56) / 2 = 32 and the text has to end before 32 + 56 = 88.
  EXPECT_GE(text.left, 32);  // seven characters, 56 pixels, centred in 120
  EXPECT_LT(text.right, 88);
  EXPECT_EQ(InkOf(canvas.surface, 0x123456, 0, 0, 120, 16).count, 0);  // all filled
  EXPECT_EQ(canvas.surface.At(0, 0), 0xC0C0C0u);
}

TEST(StaticControl, WithoutABrushWhiteWithBlackText) {
  SurfaceWithDC canvas(64, 32);
  PaintStaticControl(Static(canvas.dc, 64, 32, SS_LEFT, "ab\rcd"));
  EXPECT_EQ(canvas.surface.At(63, 31), 0xFFFFFFu);
  Ink first = InkOf(canvas.surface, 0x000000, 0, 0, 64, 16);
  Ink second = InkOf(canvas.surface, 0x000000, 0, 16, 64, 32);
  EXPECT_GT(first.count, 0);
  EXPECT_GT(second.count, 0);
  EXPECT_LT(first.right, 16);
  EXPECT_LT(second.right, 16);
}

TEST(StaticControl, IconAtTheTopLeft) {
  SurfaceWithDC canvas(36, 36);
  StaticControlPaint paint = Static(canvas.dc, 36, 36, SS_ICON, "");
  // The icon's number travels in the pointer argument itself, the Windows convention for resources
  // named by number.
  paint.icon = LoadIconResource(nullptr, reinterpret_cast<LPCSTR>(uintptr_t{kIconIdHand}));
  ASSERT_NE(paint.icon, nullptr);
  PaintStaticControl(paint);
  EXPECT_GT(InkOf(canvas.surface, 0xFF0000, 0, 0, 32, 32).count, 100);
  // The client area is four pixels wider than the icon; no red in that strip means the icon was
  // drawn at its own size and not stretched.
  EXPECT_EQ(InkOf(canvas.surface, 0xFF0000, 32, 0, 36, 36).count, 0);
}

TEST(StaticControl, DisabledTextIsGray) {
  SurfaceWithDC canvas(64, 16);
  StaticControlPaint paint = Static(canvas.dc, 64, 16, SS_LEFT, "Hi");
  // The gray has to follow from this flag alone, since the test sets no text colour on the DC.
  paint.enabled = false;
  PaintStaticControl(paint);
  EXPECT_EQ(InkOf(canvas.surface, 0x000000, 0, 0, 64, 16).count, 0);
  EXPECT_GT(InkOf(canvas.surface, 0x808080, 0, 0, 64, 16).count, 0);
}

// A dialog's frame and caption: 200 by 60, frame 4 by 4, caption rows 4 to 23.
NonClientPaint DialogFrame(HDC dc, bool active, const char* title) {
  NonClientPaint paint{};
  paint.dc = dc;
  paint.bounds = RECT{0, 0, 200, 60};
  // The rectangles fit together: 200 - 4 gives the right edge 196, the caption takes 20 rows from
  // 4 to 23, the client area starts at 24, and it ends at 60 - 4 = 56.
  paint.caption = RECT{4, 4, 196, 24};
  paint.client = RECT{4, 24, 196, 56};
  paint.frame = FrameKind::Dialog;
  paint.frameWidth = 4;
  paint.frameHeight = 4;
  paint.active = active;
  paint.systemMenu = true;
  paint.title = title;
  return paint;
}

struct CaptionCase {
  const char* name;
  bool active;
  // Colour of the caption's background and also of the two middle lines of the frame.
  uint32_t bar;
  uint32_t title;
};

const CaptionCase kCaptionCases[] = {
    {"Active", true, 0x000080, 0xFFFFFF},
    {"Inactive", false, 0xFFFFFF, 0x000000},
};

class CaptionBar : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(CaptionBar, DoubleFrameSystemMenuBoxAndCentredTitle) {
  const CaptionCase& c = GetParam();
  SurfaceWithDC canvas(200, 60);
  PaintNonClient(DialogFrame(canvas.dc, c.active, "Tarvolk"));
  const Surface& s = canvas.surface;
  // The double frame: black outside, the caption's colour, black inside.
  EXPECT_EQ(s.At(0, 30), 0x000000u);
  // Going inwards at row 30, columns 0 to 3 are black, colour, colour, black.
  EXPECT_EQ(s.At(1, 30), c.bar);
  EXPECT_EQ(s.At(2, 30), c.bar);
  EXPECT_EQ(s.At(3, 30), 0x000000u);
  EXPECT_EQ(s.At(100, 0), 0x000000u);
  EXPECT_EQ(s.At(100, 2), c.bar);
  EXPECT_EQ(s.At(100, 59), 0x000000u);
  // The far side mirrors this: columns 196 and 199 and rows 56 and 59 are black, with the colour
  // between them.
  EXPECT_EQ(s.At(198, 57), c.bar);
  EXPECT_EQ(s.At(196, 56), 0x000000u);
  // The client area is left alone.
  EXPECT_EQ(s.At(100, 40), 0xC0C0C0u);
  // The line under the caption, and the system-menu box with its line.
  for (int x = 4; x < 196; ++x) ASSERT_EQ(s.At(x, 23), 0x000000u) << x;
  EXPECT_EQ(s.At(5, 5), 0xC0C0C0u);
  // The system-menu box fills columns 4 to 22 and column 23 is its dividing line, so the space for
  // the title starts at 24.
  EXPECT_EQ(s.At(23, 10), 0x000000u);
  EXPECT_GT(InkOf(s, 0xFFFFFF, 4, 4, 23, 23).count, 5);  // the bar in the box
  // The title, centred between the box and the right end.
  Ink title = InkOf(s, c.title, 24, 4, 196, 23);
  // The search left out column 23 and row 23 because both are black lines, which would count as
  // title ink in the inactive case.
  ASSERT_GT(title.count, 20);
  // The middle is that of columns 24 to 195, 109.5, and not that of the whole window, 99.5.
  EXPECT_NEAR((title.left + title.right) / 2.0, (24 + 195) / 2.0, 4.0);
  // The title's seven characters of 8 pixels end well before column 150, so the plain bar must
  // show there.
  EXPECT_EQ(s.At(150, 6), c.bar);
}

INSTANTIATE_TEST_SUITE_P(Cases, CaptionBar, ::testing::ValuesIn(kCaptionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CaptionBar, BorderFrameIsOneBlackLine) {
  SurfaceWithDC canvas(10, 6);
  NonClientPaint paint{};
  paint.dc = canvas.dc;
  paint.bounds = RECT{0, 0, 10, 6};
  // Caption and title stay zeroed: this frame has neither, and the inside must keep the canvas's
  // own light gray.
  paint.client = RECT{1, 1, 9, 5};
  paint.frame = FrameKind::Border;
  paint.frameWidth = 1;
  paint.frameHeight = 1;
  PaintNonClient(paint);
  EXPECT_EQ(canvas.Picture(), (Picture{"kkkkkkkkkk", "k........k", "k........k", "k........k",
                                       "k........k", "kkkkkkkkkk"}));
}

TEST(MessageBoxLayout, SizedToTheTextWithTheIconBesideIt) {
  MessageBoxLayout layout{};
  // "Don't look! I can't be opened", in two lines: six and twelve characters' worth.
  layout.text = "\x8C\xA9\x82\xBF\x82\xE1\x82\xA2\x82\xE2\x81\x49\r"
                "\x82\xA0\x82\xBD\x82\xB5\x82\xCD\x8A\x4A\x82\xAF\x82\xC8\x82\xA2\x82\xCC...";
  layout.caption = "Tarvolk";
  layout.style = MB_ICONEXCLAMATION | MB_OK;
  layout.buttonCount = 1;
  LayoutMessageBox(layout);
  // The second line is the wider one: nine double-byte characters and three dots make 9 * 16 + 3 *
  // 8 = 168 pixels. With 16 of margin, 32 of icon, 16 of gap and 16 of margin on the right, that
  // is 248.
  EXPECT_EQ(layout.clientWidth, 248);
  // Two text lines end at 16 + 32 = 48, the button follows 16 lower at 64 and is 28 high, and 12
  // remain below it: 104.
  EXPECT_EQ(layout.clientHeight, 104);
  EXPECT_EQ(layout.icon.left, 16);
  EXPECT_EQ(layout.icon.top, 16);
  EXPECT_EQ(layout.icon.right, 48);
  EXPECT_EQ(layout.textRect.left, 64);
  EXPECT_EQ(layout.textRect.top, 16);
  EXPECT_EQ(layout.textRect.right, 232);
  EXPECT_EQ(layout.textRect.bottom, 48);
  // The single button is 96 wide and centred: (248 - 96) / 2 = 76.
  EXPECT_EQ(layout.buttons[0].left, 76);
  EXPECT_EQ(layout.buttons[0].top, 64);
  EXPECT_EQ(layout.buttons[0].right, 172);
  EXPECT_EQ(layout.buttons[0].bottom, 92);
}

TEST(MessageBoxLayout, OneLineTextCentredOnTheIconAndButtonsInARow) {
  MessageBoxLayout layout{};
  layout.text = "\x82\xA2\x82\xE2\x81\x5B\x82\xF1";  // four wide characters, 64 pixels
  layout.caption = "Tarvolk";
  layout.style = MB_ICONQUESTION | MB_RETRYCANCEL;
  layout.buttonCount = 2;
  LayoutMessageBox(layout);
  EXPECT_EQ(layout.textRect.bottom - layout.textRect.top, 16);
  EXPECT_EQ(layout.textRect.top, 16 + 8);  // the middle of the icon
  EXPECT_EQ(layout.buttons[1].left - layout.buttons[0].right, 16);
  // Equal space on the left and right means that the row as a whole is centred.
  EXPECT_EQ(layout.buttons[0].left, layout.clientWidth - layout.buttons[1].right);
  // With a buttonCount of 2 the third slot must stay as it was zeroed above.
  EXPECT_EQ(layout.buttons[2].right, 0);
  // Two buttons of 96, the gap of 16 and a margin of 16 on both sides are the least that fits.
  EXPECT_GE(layout.clientWidth, 2 * 96 + 16 + 32);
}

TEST(MessageBoxLayout, WiderProposedButtonsStayWide) {
  MessageBoxLayout layout{};
  layout.text = "x";
  layout.caption = "";
  layout.style = MB_OK;
  layout.buttonCount = 1;
  // A rectangle set beforehand is a proposal: its width of 120 exceeds the usual 96 and is kept,
  // while its height of 24 comes out as 28.
  layout.buttons[0] = RECT{0, 0, 120, 24};
  LayoutMessageBox(layout);
  EXPECT_EQ(layout.buttons[0].right - layout.buttons[0].left, 120);
  EXPECT_EQ(layout.buttons[0].bottom - layout.buttons[0].top, 28);
}

TEST(MessageBoxLayout, LongTextWrapsAndWideCaptionWidensTheBox) {
  MessageBoxLayout layout{};
  std::string longText;
  // Together they are 960 pixels without a single space, so wrapping has to break between
  // characters.
  for (int i = 0; i < 60; ++i) longText += "\x82\xA0";  // sixty wide characters
  layout.text = longText.c_str();
  std::string caption(100, 'C');
  layout.caption = caption.c_str();
  layout.style = MB_OK;
  layout.buttonCount = 1;
  LayoutMessageBox(layout);
  const int lines = (layout.textRect.bottom - layout.textRect.top) / 16;
  EXPECT_GT(lines, 1);
  // Text may take five eighths of the screen; on a screen 640 wide that would be 400 pixels.
  EXPECT_LE(layout.textRect.right - layout.textRect.left, GetSystemMetrics(SM_CXSCREEN) * 5 / 8);
  EXPECT_EQ(layout.icon.right, 0);  // no icon asked for
  // The caption's 100 characters would want 800 pixels and more; the box stops at the screen.
  EXPECT_EQ(layout.clientWidth,
            GetSystemMetrics(SM_CXSCREEN) - 2 * GetSystemMetrics(SM_CXDLGFRAME));
}

}  // namespace
