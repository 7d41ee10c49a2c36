// DrawText: line breaks, word breaks, prefixes, alignment and measuring.
#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/gdi.h"
#include "tests/platform/gdi/pixel_art.h"

namespace {

using namespace qorwin;
using qorwin_test::SurfaceWithDC;

// Checks DrawText by its effects: the rectangle and height it reports, and the pixels it leaves on
// a small surface. The expected numbers all rest on a cell of 8 by 16 pixels for a single-byte
// character and 16 by 16 for a double-byte one. DrawTextMeasures uses DT_CALCRECT and needs no
// pixels, while the placement, centring and clipping tests draw "H" and find its ink with
// BlackExtent. The remaining tests probe single pixels or the return value.
struct MeasureCase {
  const char* name;
  const char* text;
  UINT format;
  // Limits the lines only with DT_WORDBREAK; otherwise the measured right edge may pass it, as 56
  // does for a width of 40.
  int width;          // of the rectangle given
  int right, bottom;  // of the rectangle DT_CALCRECT gives back (left and top 0)
};

// Right is the widest line and bottom is 16 times the number of lines. "aa bb cc" in 40 pixels
// keeps "aa bb" (5 cells, exactly 40) and moves "cc" down, giving 40 by 32. The space at a break
// does not count: "aaa bbb" measures 24, not 32. Two double-byte characters fit in 40 pixels, so
// five need three lines of at most 32. The tab moves "b" to cell 8, so the line ends at 64 + 8 =
// 72.
const MeasureCase kMeasureCases[] = {
    {"SingleWord", "OK", DT_SINGLELINE, 100, 16, 16},
    {"CarriageReturnBreaks", "ab\rcde", 0, 100, 24, 32},
    {"CarriageReturnLineFeedIsOneBreak", "ab\r\ncde", 0, 100, 24, 32},
    {"LineFeedBreaks", "ab\ncde", 0, 100, 24, 32},
    {"TwoCarriageReturnsMakeAnEmptyLine", "ab\r\rc", 0, 100, 16, 48},
    {"BreakAtTheEndAddsNoLine", "ab\r", 0, 100, 16, 16},
    {"SingleLineIgnoresBreaks", "ab\rcd", DT_SINGLELINE, 100, 32, 16},
    {"EmptyTextIsOneLine", "", 0, 100, 0, 16},
    {"WordBreakAtTheSpace", "aaa bbb", DT_WORDBREAK, 40, 24, 32},
    {"WordBreakKeepsWhatFits", "aa bb cc", DT_WORDBREAK, 40, 40, 32},
    // A word wider than the rectangle is cut where the line ends (text_layout_test.cpp).
    {"LongWordBreaksAtTheLineEnd", "abcdefghij", DT_WORDBREAK, 40, 40, 32},
    {"LongWordAfterAWordGetsItsOwnLine", "a abcdefghij", DT_WORDBREAK, 40, 40, 48},
    {"JapaneseBreaksBetweenCharacters", "\x82\xA0\x82\xA2\x82\xA4\x82\xA6\x82\xA8",
     DT_WORDBREAK, 40, 32, 48},
    {"NoWordBreakNoWrapping", "aaa bbb", 0, 40, 56, 16},
    {"PrefixIsNotDrawn", "&OK", DT_SINGLELINE, 100, 16, 16},
    {"DoublePrefixIsOneAmpersand", "a&&b", DT_SINGLELINE, 100, 24, 16},
    {"NoPrefixDrawsTheAmpersand", "&OK", DT_SINGLELINE | DT_NOPREFIX, 100, 24, 16},
    {"TabsExpandToEveryEighthCell", "a\tb", DT_SINGLELINE | DT_EXPANDTABS, 200, 72, 16},
    // The refusal to open, as a message box lays it out: six wide characters over nine wide
    // characters and three dots.
    {"MessageBoxText",
     "\x8C\xA9\x82\xBF\x82\xE1\x82\xA2\x82\xE2\x81\x49\r"
     "\x82\xA0\x82\xBD\x82\xB5\x82\xCD\x8A\x4A\x82\xAF\x82\xC8\x82\xA2\x82\xCC...",
     DT_WORDBREAK, 400, 168, 32},
};

class DrawTextMeasures : public ::testing::TestWithParam<MeasureCase> {};

TEST_P(DrawTextMeasures, WithCalcRect) {
  const MeasureCase& c = GetParam();
  // The surface may be smaller than the text, because the layout is limited by the rectangle and
  // not by the surface.
  SurfaceWithDC canvas(4, 4);
  std::vector<uint32_t> before = canvas.surface.pixels;
  // Starts with no height, so the bottom compared below has to come from the measuring.
  RECT rect{0, 0, static_cast<int16_t>(c.width), 0};
  int height = DrawText(canvas.dc, c.text, -1, &rect, c.format | DT_CALCRECT);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right, c.right);
  EXPECT_EQ(rect.bottom, c.bottom);
  // The height returned equals the bottom because the top is 0.
  EXPECT_EQ(height, c.bottom);
  EXPECT_EQ(canvas.surface.pixels, before);  // measuring draws nothing
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawTextMeasures, ::testing::ValuesIn(kMeasureCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The columns and rows of the surface that hold text-coloured (black) pixels.
struct Extent {
  // Start values that any pixel replaces; if none is found, right and bottom stay -1, which is how
  // a caller can tell an empty result.
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;  // right and bottom inclusive
};

Extent BlackExtent(const Surface& surface) {
  Extent extent;
  for (int y = 0; y < surface.height; ++y) {
    for (int x = 0; x < surface.width; ++x) {
      // Text colour is 0 here, and the untouched surface is 0xC0C0C0, so background does not count
      // as ink.
      if (surface.At(x, y) != 0) continue;
      extent.left = std::min(extent.left, x);
      extent.right = std::max(extent.right, x);
      extent.top = std::min(extent.top, y);
      extent.bottom = std::max(extent.bottom, y);
    }
  }
  return extent;
}

struct PlaceCase {
  const char* name;
  UINT format;
  // The glyph need not fill its cell, so the test asks only that the ink lies inside it.
  int cellLeft, cellTop;  // where the 8 by 16 cell of "H" must be
};

// In a 32 by 32 rectangle the centred cell starts at (32 - 8) / 2 = 12, the right-aligned one at
// 32 - 8 = 24, the vertically centred one at (32 - 16) / 2 = 8 and the bottom one at 32 - 16 = 16.
const PlaceCase kPlaceCases[] = {
    {"Left", DT_SINGLELINE | DT_LEFT, 0, 0},
    {"Centre", DT_SINGLELINE | DT_CENTER, 12, 0},
    {"Right", DT_SINGLELINE | DT_RIGHT, 24, 0},
    {"VerticalCentre", DT_SINGLELINE | DT_VCENTER | DT_CENTER, 12, 8},
    {"Bottom", DT_SINGLELINE | DT_BOTTOM | DT_RIGHT, 24, 16},
};

class DrawTextPlaces : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(DrawTextPlaces, TheLineInTheRectangle) {
  const PlaceCase& c = GetParam();
  SurfaceWithDC canvas(32, 32);
  SetBkMode(canvas.dc, TRANSPARENT);
  RECT rect{0, 0, 32, 32};
  DrawText(canvas.dc, "H", 1, &rect, c.format);
  Extent ink = BlackExtent(canvas.surface);
  // Must come first: the start values of an empty Extent would pass all four bounds below.
  ASSERT_GE(ink.right, 0) << "nothing drawn";
  EXPECT_GE(ink.left, c.cellLeft);
  EXPECT_LT(ink.right, c.cellLeft + 8);
  EXPECT_GE(ink.top, c.cellTop);
  EXPECT_LT(ink.bottom, c.cellTop + 16);
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawTextPlaces, ::testing::ValuesIn(kPlaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Four characters take 32 of the 48 pixels and start at 8; the single one starts at (48 - 8) / 2 =
// 20. Had the lines been centred as one block, the second would start at 8 too.
TEST(DrawText, EachLineCentredOnItsOwn) {
  SurfaceWithDC canvas(48, 32);
  SetBkMode(canvas.dc, TRANSPARENT);
  RECT rect{0, 0, 48, 32};
  EXPECT_EQ(DrawText(canvas.dc, "HHHH\rH", -1, &rect, DT_CENTER), 32);
  Surface firstLine;
  firstLine.Resize(48, 16);
  // Pixels lie row by row, so the first 48 * 16 of them are the first text line and the next 48 *
  // 16 the second.
  std::copy_n(canvas.surface.pixels.begin(), 48 * 16, firstLine.pixels.begin());
  Surface secondLine;
  secondLine.Resize(48, 16);
  std::copy_n(canvas.surface.pixels.begin() + 48 * 16, 48 * 16, secondLine.pixels.begin());
  Extent first = BlackExtent(firstLine);
  Extent second = BlackExtent(secondLine);
  EXPECT_GE(first.left, 8);
  EXPECT_LT(first.right, 40);
  EXPECT_GE(second.left, 20);
  EXPECT_LT(second.right, 28);
}

// Both calls draw on the same surface, so the clipped result has to be checked before the
// unclipped text goes over it. The text is 32 pixels wide, and ink at 24 or beyond proves that the
// fourth character was drawn.
TEST(DrawText, ClippedToTheRectangleUnlessNoClip) {
  SurfaceWithDC canvas(32, 16);
  SetBkMode(canvas.dc, TRANSPARENT);
  RECT rect{0, 0, 8, 16};
  DrawText(canvas.dc, "HHHH", 4, &rect, DT_SINGLELINE);
  EXPECT_LT(BlackExtent(canvas.surface).right, 8);
  DrawText(canvas.dc, "HHHH", 4, &rect, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GE(BlackExtent(canvas.surface).right, 24);
}

TEST(DrawText, PrefixUnderlinesTheNextCharacter) {
  SurfaceWithDC canvas(16, 16);
  // In opaque mode the cell of the trailing space would be filled, and the check for untouched
  // pixels from 8 on would depend on the background colour.
  SetBkMode(canvas.dc, TRANSPARENT);
  RECT rect{0, 0, 16, 16};
  DrawText(canvas.dc, "&H ", -1, &rect, DT_SINGLELINE);
  // The underline runs along the bottom row of the cell, over the full 8 pixels of the marked
  // character and no further.
  for (int x = 0; x < 8; ++x) EXPECT_EQ(canvas.surface.At(x, 15), 0u) << x;
  for (int x = 8; x < 16; ++x) EXPECT_EQ(canvas.surface.At(x, 15), 0xC0C0C0u) << x;
}

TEST(DrawText, OpaqueModeFillsBehindTheCharacters) {
  SurfaceWithDC canvas(24, 16);
  SetBkColor(canvas.dc, RGB(255, 255, 255));
  RECT rect{0, 0, 24, 16};
  // A space has no ink, so its whole cell shows the fill. Pixel 8 keeps the surface colour
  // although the rectangle is 24 wide: the fill covers the character cells, not the rectangle.
  DrawText(canvas.dc, " ", 1, &rect, DT_SINGLELINE);
  EXPECT_EQ(canvas.surface.At(0, 0), 0xFFFFFFu);
  EXPECT_EQ(canvas.surface.At(7, 15), 0xFFFFFFu);
  EXPECT_EQ(canvas.surface.At(8, 0), 0xC0C0C0u);
}

// A null text, rectangle or device context each gives height 0, unlike an empty text, which
// measures one line of 16.
TEST(DrawText, NullArgumentsDrawNothing) {
  SurfaceWithDC canvas(4, 4);
  RECT rect{0, 0, 4, 4};
  EXPECT_EQ(DrawText(canvas.dc, nullptr, -1, &rect, 0), 0);
  EXPECT_EQ(DrawText(canvas.dc, "a", -1, nullptr, 0), 0);
  EXPECT_EQ(DrawText(nullptr, "a", -1, &rect, 0), 0);
}

}  // namespace
