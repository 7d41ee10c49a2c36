// Rectangles, lines and polygons, pixel by pixel on real surfaces.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "platform/gdi/gdi.h"
#include "tests/platform/gdi/pixel_art.h"

namespace {

using namespace qorwin;
using qorwin_test::SurfaceWithDC;
using Picture = std::vector<std::string>;

// ---------------------------------------------------------------------------------------------
// Rectangle

enum class PenChoice { kBlack, kNullStock, kNullCreated };
enum class BrushChoice { kWhite, kHollow };

// The corner values go to Rectangle unchanged, so a case may give them backwards or off the
// surface. The expected picture has one string per row, top row first, in which 'k' is black, 'w'
// is white and '.' is a pixel that nothing drew on.
struct RectangleCase {
  const char* name;
  PenChoice pen;
  BrushChoice brush;
  int left, top, right, bottom;
  Picture expected;  // 8 by 6
};

// Right and bottom are exclusive: with 1, 1, 6, 5 the outline runs through columns 1 and 5 and
// rows 1 and 4, and the brush fills what lies between. Without a pen the fill does not grow into
// the place of the outline on the right and bottom: it covers columns 1 to 4 and rows 1 to 3, so
// column 5 and row 4 stay untouched. The clipped cases follow the same rule and then lose what is
// off the surface: -2, -2, 4, 3 shows just its right edge in column 3 and its bottom edge in row
// 2.
const RectangleCase kRectangleCases[] = {
    {"OutlineOnBorderFillInside", PenChoice::kBlack, BrushChoice::kWhite, 1, 1, 6, 5,
     {"........",
      ".kkkkk..",
      ".kwwwk..",
      ".kwwwk..",
      ".kkkkk..",
      "........"}},
    {"CornersGivenBackwards", PenChoice::kBlack, BrushChoice::kWhite, 6, 5, 1, 1,
     {"........",
      ".kkkkk..",
      ".kwwwk..",
      ".kwwwk..",
      ".kkkkk..",
      "........"}},
    {"NullPenFillLosesLastColumnAndRow", PenChoice::kNullStock, BrushChoice::kWhite, 1, 1, 6, 5,
     {"........",
      ".wwww...",
      ".wwww...",
      ".wwww...",
      "........",
      "........"}},
    {"CreatedNullPenLikeStockNullPen", PenChoice::kNullCreated, BrushChoice::kWhite, 0, 0, 3, 2,
     {"ww......",
      "........",
      "........",
      "........",
      "........",
      "........"}},
    {"HollowBrushLeavesInside", PenChoice::kBlack, BrushChoice::kHollow, 1, 1, 6, 5,
     {"........",
      ".kkkkk..",
      ".k...k..",
      ".k...k..",
      ".kkkkk..",
      "........"}},
    {"NullPenHollowBrushDrawsNothing", PenChoice::kNullStock, BrushChoice::kHollow, 1, 1, 6, 5,
     {"........",
      "........",
      "........",
      "........",
      "........",
      "........"}},
    {"ClippedAtTopLeft", PenChoice::kBlack, BrushChoice::kWhite, -2, -2, 4, 3,
     {"wwwk....",
      "wwwk....",
      "kkkk....",
      "........",
      "........",
      "........"}},
    {"ClippedAtBottomRight", PenChoice::kBlack, BrushChoice::kWhite, 5, 3, 12, 12,
     {"........",
      "........",
      "........",
      ".....kkk",
      ".....kww",
      ".....kww"}},
    {"OneColumnWide", PenChoice::kBlack, BrushChoice::kWhite, 2, 1, 3, 5,
     {"........",
      "..k.....",
      "..k.....",
      "..k.....",
      "..k.....",
      "........"}},
};

// Instantiation puts the prefix "Cases/" before this suite's name, so the plain TEST further down
// that also uses the name RectangleDraws belongs to a separate suite and does not run on this
// fixture.
class RectangleDraws : public ::testing::TestWithParam<RectangleCase> {};

TEST_P(RectangleDraws, ThePixelsOfTheRule) {
  const RectangleCase& c = GetParam();
  SurfaceWithDC canvas(8, 6);
  // Stays null for the stock pens, so that the cleanup at the end deletes a pen only in the case
  // that created one.
  HPEN created = nullptr;
  switch (c.pen) {
    case PenChoice::kBlack:
      SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
      break;
    case PenChoice::kNullStock:
      SelectObject(canvas.dc, GetStockObject(NULL_PEN));
      break;
    case PenChoice::kNullCreated:
      // Red is in none of the expected pictures, so a null pen that drew after all would show up
      // as a difference at once.
      created = CreatePen(PS_NULL, 1, RGB(255, 0, 0));
      SelectObject(canvas.dc, created);
      break;
  }
  // Both brushes are stock objects, which the test does not own and therefore does not delete.
  SelectObject(canvas.dc,
               GetStockObject(c.brush == BrushChoice::kWhite ? WHITE_BRUSH : HOLLOW_BRUSH));
  EXPECT_TRUE(Rectangle(canvas.dc, c.left, c.top, c.right, c.bottom));
  EXPECT_EQ(canvas.Picture(), c.expected);
  if (created != nullptr) {
    // A pen must not be deleted while a context still has it selected, so a stock pen takes its
    // place first.
    SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
    EXPECT_TRUE(DeleteObject(created));
  }
}

// The case name becomes part of the test name, so names in the table must be unique and may hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RectangleDraws, ::testing::ValuesIn(kRectangleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The sunken one-pixel frame of the suite's controls: a gray outline one pixel right of and
// below the client area, then a white one one pixel left of and above it, hollow brush.
TEST(RectangleDraws, SunkenFrameOfTwoOutlines) {
  const int R = 100;
  const int B = 50;
  SurfaceWithDC canvas(R, B);
  HPEN gray = CreatePen(PS_SOLID, 1, RGB(127, 127, 127));
  SelectObject(canvas.dc, GetStockObject(HOLLOW_BRUSH));
  SelectObject(canvas.dc, gray);
  // The outline lies on columns 0 and 100 and rows 0 and 50. The surface ends at column 99 and row
  // 49, so only the top and left edges can be seen.
  Rectangle(canvas.dc, 0, 0, R + 1, B + 1);
  SelectObject(canvas.dc, GetStockObject(WHITE_PEN));
  // This outline lies on columns -1 and 99 and rows -1 and 49, so only the right and bottom edges
  // can be seen. It has to come second: both outlines pass through (99, 0) and (0, 49), and the
  // later one decides the colour there.
  Rectangle(canvas.dc, -1, -1, R, B);
  const uint32_t kGray = 0x7F7F7F;
  const uint32_t kWhite = 0xFFFFFF;
  // The gray runs stop one pixel early, at column 98 and row 48, because the white outline owns
  // the two corners that both share.
  for (int x = 0; x <= 98; ++x) EXPECT_EQ(canvas.surface.At(x, 0), kGray) << x;
  for (int y = 0; y <= 49; ++y) EXPECT_EQ(canvas.surface.At(99, y), kWhite) << y;
  for (int y = 0; y <= 48; ++y) EXPECT_EQ(canvas.surface.At(0, y), kGray) << y;
  for (int x = 0; x <= 99; ++x) EXPECT_EQ(canvas.surface.At(x, 49), kWhite) << x;
  // The hollow brush must leave the inside in the colour the surface started with. ASSERT ends the
  // test at the first wrong pixel instead of reporting up to 98 * 48 = 4704 of them.
  for (int y = 1; y <= 48; ++y) {
    for (int x = 1; x <= 98; ++x) ASSERT_EQ(canvas.surface.At(x, y), 0xC0C0C0u) << x << "," << y;
  }
  SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
  EXPECT_TRUE(DeleteObject(gray));
}

// ---------------------------------------------------------------------------------------------
// Lines

using Pixels = std::set<std::pair<int, int>>;

// The set is ordered by x and then by y, whatever order the scan or the drawing went in.
// Comparisons with expected sets can therefore list pixels in drawing order, and a walk over the
// result goes column by column.
Pixels BlackPixels(const Surface& surface) {
  Pixels found;
  for (int y = 0; y < surface.height; ++y) {
    for (int x = 0; x < surface.width; ++x) {
      if (surface.At(x, y) == 0) found.insert({x, y});
    }
  }
  return found;
}

// The line starts at (x0, y0), which is painted, and goes to (x1, y1), which is not. The expected
// set holds only pixels that lie on the 8 by 8 surface.
struct LineCase {
  const char* name;
  int x0, y0, x1, y1;
  Pixels expected;
};

// Leaving out the end makes direction matter: from 5 to 1 the columns 5, 4, 3 and 2 are painted,
// while from 1 to 5 they are 1, 2, 3 and 4. A line of length zero consists only of its end and
// paints nothing. The clipped case runs from -3 to 11, of which columns 0 to 7 are visible.
const LineCase kLineCases[] = {
    {"HorizontalRight", 1, 1, 5, 1, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
    {"HorizontalLeft", 5, 1, 1, 1, {{5, 1}, {4, 1}, {3, 1}, {2, 1}}},
    {"VerticalDown", 2, 0, 2, 4, {{2, 0}, {2, 1}, {2, 2}, {2, 3}}},
    {"VerticalUp", 2, 4, 2, 0, {{2, 4}, {2, 3}, {2, 2}, {2, 1}}},
    {"DiagonalDown", 0, 0, 4, 4, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
    {"DiagonalUp", 0, 4, 4, 0, {{0, 4}, {1, 3}, {2, 2}, {3, 1}}},
    {"SinglePixel", 3, 3, 4, 3, {{3, 3}}},
    {"ZeroLength", 3, 3, 3, 3, {}},
    {"ClippedAtBothEnds", -3, 2, 12, 2,
     {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}}},
};

class LineToDraws : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineToDraws, EveryPointButTheLast) {
  const LineCase& c = GetParam();
  SurfaceWithDC canvas(8, 8);
  SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
  MoveTo(canvas.dc, c.x0, c.y0);
  EXPECT_TRUE(LineTo(canvas.dc, c.x1, c.y1));
  EXPECT_EQ(BlackPixels(canvas.surface), c.expected);
  // The position moves to the end point even though that pixel is not painted, and also when it is
  // off the surface. It comes back packed with x in the low word and y in the high word: (12, 2)
  // gives 0x0002000C.
  EXPECT_EQ(GetCurrentPosition(canvas.dc),
            static_cast<DWORD>(MAKELONG(static_cast<WORD>(c.x1), static_cast<WORD>(c.y1))));
}

INSTANTIATE_TEST_SUITE_P(Cases, LineToDraws, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the properties that callers can rely on are checked: columns 0 to 5 get one pixel each and
// the rows never go back up. The exact columns where the line steps down are left open.
TEST(LineToDraws, ShallowLineOnePixelPerColumnWithoutTheEnd) {
  SurfaceWithDC canvas(8, 4);
  MoveTo(canvas.dc, 0, 0);
  LineTo(canvas.dc, 6, 2);
  Pixels drawn = BlackPixels(canvas.surface);
  // Six pixels, together with the column count in the loop below, prove one pixel per column. Two
  // pixels in one column would break the count of x, and a gap would as well.
  ASSERT_EQ(drawn.size(), 6u);
  int previousY = 0;
  int column = 0;
  // This relies on the set being sorted by x first, so that each step of the loop is the next
  // column to the right.
  for (const auto& [x, y] : drawn) {
    EXPECT_EQ(x, column++);
    EXPECT_GE(y, previousY);
    previousY = y;
  }
  EXPECT_FALSE(drawn.contains({6, 2}));
}

// The first line leaves its end (4, 1) unpainted and the second starts there, so the shared corner
// is painted exactly once. The end of the second line, (4, 4), stays unpainted but is still the
// position that the next MoveTo returns.
TEST(LineToDraws, ContinuedLinesMeetWithoutGapOrOverlapAndMoveToGivesOldPosition) {
  SurfaceWithDC canvas(8, 8);
  EXPECT_EQ(MoveTo(canvas.dc, 1, 1), 0u);  // a fresh context starts at (0, 0)
  LineTo(canvas.dc, 4, 1);
  LineTo(canvas.dc, 4, 4);
  EXPECT_EQ(BlackPixels(canvas.surface),
            (Pixels{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}, {4, 3}}));
  EXPECT_EQ(MoveTo(canvas.dc, 0, 0), static_cast<DWORD>(MAKELONG(4, 4)));
}

// The pen decides only what is painted. The position must advance regardless, or a following
// LineTo would start from the wrong point.
TEST(LineToDraws, NullPenDrawsNothingButMoves) {
  SurfaceWithDC canvas(8, 8);
  SelectObject(canvas.dc, GetStockObject(NULL_PEN));
  MoveTo(canvas.dc, 0, 0);
  LineTo(canvas.dc, 7, 7);
  EXPECT_TRUE(BlackPixels(canvas.surface).empty());
  EXPECT_EQ(GetCurrentPosition(canvas.dc), static_cast<DWORD>(MAKELONG(7, 7)));
}

// ---------------------------------------------------------------------------------------------
// Clipping and origins

TEST(Clipping, NothingOutsideTheContextsClipIsTouched) {
  Surface surface;
  surface.Resize(20, 12);
  // The origin maps logical (0, 0) to surface pixel (5, 3). The clip rectangle is in surface
  // coordinates and is not shifted by the origin: it admits columns 5 to 14 and rows 3 to 8.
  HDC dc = CreateSurfaceDC(&surface, POINT{5, 3}, RECT{5, 3, 15, 9});
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  // Far larger than the clip on every side, so its outline falls outside and only the black fill
  // reaches the surface.
  Rectangle(dc, -100, -100, 100, 100);
  MoveTo(dc, -50, 4);
  // Selecting a pen between MoveTo and LineTo must leave the current position alone.
  SelectObject(dc, GetStockObject(WHITE_PEN));
  LineTo(dc, 50, 4);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 20; ++x) {
      uint32_t expected = 0xC0C0C0;
      // The line is at logical y = 4, which the origin moves to surface row 3 + 4 = 7. The rest of
      // the clip is black, and all other pixels keep the initial gray.
      if (x >= 5 && x < 15 && y >= 3 && y < 9) expected = (y == 3 + 4) ? 0xFFFFFF : 0x000000;
      ASSERT_EQ(surface.At(x, y), expected) << x << "," << y;
    }
  }
  DeleteSurfaceDC(dc);
}

// The origin is added to every logical coordinate: (0, 0) lands on (4, 2), and (-4, -2) lands on
// (0, 0). Negative logical coordinates are therefore valid as long as the sum is on the surface.
// GetPixel goes through the same shift, so it reads back what SetPixel wrote.
TEST(Clipping, LogicalOriginShiftsDrawing) {
  Surface surface;
  surface.Resize(10, 10);
  HDC dc = CreateSurfaceDC(&surface, POINT{4, 2}, RECT{0, 0, 10, 10});
  SetPixel(dc, 0, 0, RGB(0, 0, 0));
  SetPixel(dc, -4, -2, RGB(255, 255, 255));
  EXPECT_EQ(surface.At(4, 2), 0u);
  EXPECT_EQ(surface.At(0, 0), 0xFFFFFFu);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
  DeleteSurfaceDC(dc);
}

TEST(Clipping, IntersectClipRectNarrowsAndGetClipBoxTells) {
  SurfaceWithDC canvas(10, 10);
  // The clip is half-open like a rectangle: 2, 2, 5, 4 keeps columns 2 to 4 and rows 2 to 3, which
  // are the six pixels expected below.
  EXPECT_EQ(IntersectClipRect(canvas.dc, 2, 2, 5, 4), SIMPLEREGION);
  RECT box{};
  EXPECT_EQ(GetClipBox(canvas.dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.top, 2);
  EXPECT_EQ(box.right, 5);
  EXPECT_EQ(box.bottom, 4);
  SelectObject(canvas.dc, GetStockObject(BLACK_BRUSH));
  SelectObject(canvas.dc, GetStockObject(NULL_PEN));
  // With the null pen the fill stops one column and one row short, so 11 by 11 is needed to cover
  // the 10 by 10 surface. Then the clip alone limits what is drawn.
  Rectangle(canvas.dc, 0, 0, 11, 11);
  Pixels drawn = BlackPixels(canvas.surface);
  EXPECT_EQ(drawn, (Pixels{{2, 2}, {3, 2}, {4, 2}, {2, 3}, {3, 3}, {4, 3}}));
  // The new rectangle is intersected with the clip already in force and does not replace it. The
  // two have no pixel in common, so the result is empty.
  EXPECT_EQ(IntersectClipRect(canvas.dc, 6, 6, 8, 8), NULLREGION);
}

// A clip rectangle says nothing about how large the surface is. Drawing must also be limited to
// the size the surface has at the time of the call, because the context keeps pointing at a
// surface that can be resized under it.
TEST(Clipping, ClipLargerThanTheSurfaceAndSurfaceShrunkLater) {
  Surface surface;
  surface.Resize(6, 6);
  HDC dc = CreateSurfaceDC(&surface, POINT{0, 0}, RECT{-100, -100, 1000, 1000});
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  Rectangle(dc, -50, -50, 500, 500);
  // Shrinks the surface while the context is alive. The fill and the line that follow reach far
  // past the new 3 by 2 area, and the pixel store must still hold 3 * 2 = 6 entries afterwards.
  surface.Resize(3, 2);
  Rectangle(dc, -50, -50, 500, 500);
  MoveTo(dc, -10, 1);
  LineTo(dc, 100, 1);
  EXPECT_EQ(surface.pixels.size(), 6u);
  DeleteSurfaceDC(dc);
}

// Pixels are kept by coordinate although the row width changes from 2 to 3: (1, 1) must still be
// (1, 1) after the resize. The new colour goes only to the added column and row, as at (2, 0) and
// (2, 2).
TEST(SurfaceResize, KeepsSharedPixelsAndFillsTheRest) {
  Surface surface;
  surface.Resize(2, 2, 0x111111);
  surface.At(1, 1) = 0x222222;
  surface.Resize(3, 3, 0x333333);
  EXPECT_EQ(surface.At(0, 0), 0x111111u);
  EXPECT_EQ(surface.At(1, 1), 0x222222u);
  EXPECT_EQ(surface.At(2, 2), 0x333333u);
  EXPECT_EQ(surface.At(2, 0), 0x333333u);
}

// ---------------------------------------------------------------------------------------------
// Polygons

// The raised bevel of the minimized main window: the light top and left edge, then the dark
// right and bottom edge, both with the null pen, on its 32 by 32 client area.
TEST(PolygonFills, BevelOfTheMinimizedWindowIsTwoPixelsWideWithMitredCorners) {
  const int R = 32;
  const int B = 32;
  SurfaceWithDC canvas(R, B);
  SelectObject(canvas.dc, GetStockObject(NULL_PEN));
  SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
  // The outer corners lie off the surface, so only the inner edges and the mitres show. The
  // slanted edge from (30, 2) to (33, -1) follows x + y = 32. In row 0, whose centres are at y =
  // 0.5, it crosses at x = 31.5, so columns 0 to 30 turn white and column 31, with its centre
  // exactly on the edge, is left out.
  const POINT light[] = {{R + 1, -1}, {-1, -1}, {-1, B + 1}, {2, B - 2}, {2, 2}, {R - 2, 2}};
  EXPECT_TRUE(Polygon(canvas.dc, light, 6));
  SelectObject(canvas.dc, GetStockObject(GRAY_BRUSH));
  // This inner corner starts one pixel higher and further left than a mirror image of the light
  // polygon would, so that the dark polygon takes the diagonal pixels left over. In row 0 its edge
  // crosses at about x = 30.7, which gives it column 31, and in row 30 at about 0.6, which gives
  // it everything from column 1 on.
  const POINT dark[] = {{R + 2, -2}, {R + 2, B + 2}, {-2, B + 2}, {1, B - 2}, {R - 2, B - 2},
                        {R - 2, 1}};
  EXPECT_TRUE(Polygon(canvas.dc, dark, 6));

  // Rows 0 and 1 hold the top right mitre and rows 30 and 31 the bottom left one. The 28 rows
  // between have two light pixels, an untouched middle and two dark pixels.
  Picture expected;
  expected.push_back(std::string(31, 'w') + "g");
  expected.push_back(std::string(30, 'w') + "gg");
  for (int y = 2; y < 30; ++y) expected.push_back("ww" + std::string(28, '.') + "gg");
  expected.push_back("w" + std::string(31, 'g'));
  expected.push_back(std::string(32, 'g'));
  EXPECT_EQ(canvas.Picture(), expected);
}

struct PolygonCase {
  const char* name;
  std::vector<POINT> points;
  int fillMode;
  Picture expected;  // 8 by 8, black brush, null pen
};

// A pixel is painted when its centre lies inside. For the triangle the hypotenuse is x + y = 8, so
// in row 0 the centre of column 7, (7.5, 0.5), is exactly on it and is left out. In the overlap
// cases the outline goes round the square from (2, 2) to (4, 4) twice in the same direction: the
// count of two is even, so ALTERNATE leaves a hole, and not zero, so WINDING fills it.
const PolygonCase kPolygonCases[] = {
    {"RectangleCoversHalfOpenBlock", {{1, 1}, {5, 1}, {5, 4}, {1, 4}}, ALTERNATE,
     {"........",
      ".kkkk...",
      ".kkkk...",
      ".kkkk...",
      "........",
      "........",
      "........",
      "........"}},
    {"TriangleCentresOnTheHypotenuseLeftOut", {{0, 0}, {8, 0}, {0, 8}}, ALTERNATE,
     {"kkkkkkk.",
      "kkkkkk..",
      "kkkkk...",
      "kkkk....",
      "kkk.....",
      "kk......",
      "k.......",
      "........"}},
    {"ClockwiseAndCounterClockwiseAlike", {{1, 4}, {5, 4}, {5, 1}, {1, 1}}, ALTERNATE,
     {"........",
      ".kkkk...",
      ".kkkk...",
      ".kkkk...",
      "........",
      "........",
      "........",
      "........"}},
    {"OverlapAlternateLeavesHole", {{0, 0}, {6, 0}, {6, 6}, {2, 6}, {2, 2}, {4, 2}, {4, 4},
                                    {0, 4}}, ALTERNATE,
     {"kkkkkk..",
      "kkkkkk..",
      "kk..kk..",
      "kk..kk..",
      "..kkkk..",
      "..kkkk..",
      "........",
      "........"}},
    {"OverlapWindingFillsHole", {{0, 0}, {6, 0}, {6, 6}, {2, 6}, {2, 2}, {4, 2}, {4, 4},
                                 {0, 4}}, WINDING,
     {"kkkkkk..",
      "kkkkkk..",
      "kkkkkk..",
      "kkkkkk..",
      "..kkkk..",
      "..kkkk..",
      "........",
      "........"}},
    {"ReachesPastTheSurface", {{-10, -10}, {20, -10}, {20, 2}, {-10, 2}}, ALTERNATE,
     {"kkkkkkkk",
      "kkkkkkkk",
      "........",
      "........",
      "........",
      "........",
      "........",
      "........"}},
};

class PolygonFillsCase : public ::testing::TestWithParam<PolygonCase> {};

TEST_P(PolygonFillsCase, CentresInside) {
  const PolygonCase& c = GetParam();
  SurfaceWithDC canvas(8, 8);
  SelectObject(canvas.dc, GetStockObject(NULL_PEN));
  SelectObject(canvas.dc, GetStockObject(BLACK_BRUSH));
  // The call returns the mode that was set before. Each case has a fresh context, so that is
  // ALTERNATE even when the case goes on to set WINDING.
  EXPECT_EQ(SetPolyFillMode(canvas.dc, c.fillMode), ALTERNATE);
  EXPECT_TRUE(Polygon(canvas.dc, c.points.data(), static_cast<int>(c.points.size())));
  EXPECT_EQ(canvas.Picture(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PolygonFillsCase, ::testing::ValuesIn(kPolygonCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The pen is drawn through the corner points themselves and closes the shape from the last point
// back to the first. The right and bottom edges are therefore in column 5 and row 5, one beyond
// the last pixels of the fill. Rectangle with the same numbers would put them in column 4 and row
// 4.
TEST(PolygonFills, PenOutlinesTheClosedPolygonOverTheFill) {
  SurfaceWithDC canvas(8, 8);
  SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
  SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
  const POINT square[] = {{1, 1}, {5, 1}, {5, 5}, {1, 5}};
  Polygon(canvas.dc, square, 4);
  EXPECT_EQ(canvas.Picture(), (Picture{"........",
                                       ".kkkkk..",
                                       ".kwwwk..",
                                       ".kwwwk..",
                                       ".kwwwk..",
                                       ".kkkkk..",
                                       "........",
                                       "........"}));
}

// A polygon needs at least two points and a point array that is not null, and a refusal is
// reported as false. An unknown fill mode is refused with 0, which is not one of the modes.
TEST(PolygonFills, TooFewPointsRefused) {
  SurfaceWithDC canvas(4, 4);
  const POINT one[] = {{1, 1}};
  EXPECT_FALSE(Polygon(canvas.dc, one, 1));
  EXPECT_FALSE(Polygon(canvas.dc, nullptr, 3));
  EXPECT_EQ(SetPolyFillMode(canvas.dc, 7), 0);
}

}  // namespace
