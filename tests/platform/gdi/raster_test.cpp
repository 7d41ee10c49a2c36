// Pattern brushes, bitmaps from resources and BitBlt, on real surfaces.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/kernel/resources.h"
#include "tests/platform/gdi/pixel_art.h"

namespace {

using namespace qorwin;
using qorwin_test::SurfaceWithDC;
using Picture = std::vector<std::string>;

// A light gray surface with one white dot in every two-by-two cell, at odd columns of odd rows.
constexpr char kDotPattern[] =
    "# the suite's dotted background\n"
    "2 2\n"
    "g C0C0C0\n"
    "w FFFFFF\n"
    "--\n"
    "gg\n"
    "gw\n";

// Each row is the one above moved left by one, so a copy that starts at the wrong column or row
// shows a different picture.
constexpr char kFourColours[] =
    "4 3\n"
    "k 000000\n"
    "w FFFFFF\n"
    "r FF0000\n"
    "b 0000FF\n"
    "--\n"
    "kwrb\n"
    "wrbk\n"
    "rbkw\n";

// Declares two rows but has only one, so loading must fail.
constexpr char kBroken[] = "2 2\nk 000000\n--\nkk\n";

// Kept static so that all tests share one instance and its entries outlive every call.
HINSTANCE TestInstance() {
  static const ResourceEntry entries[] = {
      {"BITMAP", "DOTS", reinterpret_cast<const unsigned char*>(kDotPattern),
       std::strlen(kDotPattern)},
      {"BITMAP", "FOUR", reinterpret_cast<const unsigned char*>(kFourColours),
       std::strlen(kFourColours)},
      {"BITMAP", "BROKEN", reinterpret_cast<const unsigned char*>(kBroken), std::strlen(kBroken)},
  };
  static HINSTANCE instance = CreateProgramInstance(entries);
  return instance;
}

struct OriginCase {
  const char* name;
  int originX, originY;
  Picture expected;  // 6 by 4, filled through Rectangle(0, 0, 7, 5) with the null pen
};

// The pattern's white dot is at (1, 1), counted from the brush origin. With the origin at (1, 1),
// surface pixel (0, 0) becomes (-1, -1), which must wrap round to (1, 1) and is white. With (-1,
// -3) it becomes (1, 3), which wraps to the same dot.
const OriginCase kOriginCases[] = {
    {"OriginAtZero", 0, 0, {"......", ".w.w.w", "......", ".w.w.w"}},
    {"OriginAtOneOne", 1, 1, {"w.w.w.", "......", "w.w.w.", "......"}},
    {"OriginAtOneZero", 1, 0, {"......", "w.w.w.", "......", "w.w.w."}},
    {"NegativeOrigin", -1, -3, {"w.w.w.", "......", "w.w.w.", "......"}},
};

class PatternBrushTiles : public ::testing::TestWithParam<OriginCase> {};

// The origin is set before the pattern is selected, the order in which Windows programs align a
// brush. The null pen keeps an outline out of the picture.
TEST_P(PatternBrushTiles, FromTheBrushOrigin) {
  const OriginCase& c = GetParam();
  HBITMAP bitmap = LoadBitmap(TestInstance(), "DOTS");
  ASSERT_NE(bitmap, nullptr);
  HBRUSH pattern = CreatePatternBrush(bitmap);
  ASSERT_NE(pattern, nullptr);
  SurfaceWithDC canvas(6, 4);
  SelectObject(canvas.dc, GetStockObject(NULL_PEN));
  UnrealizeObject(pattern);
  SetBrushOrg(canvas.dc, c.originX, c.originY);
  SelectObject(canvas.dc, pattern);
  Rectangle(canvas.dc, 0, 0, 7, 5);
  EXPECT_EQ(canvas.Picture(), c.expected);
  // Selecting a stock brush releases the pattern, without which DeleteObject would refuse it.
  SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
  EXPECT_TRUE(DeleteObject(pattern));
  EXPECT_TRUE(DeleteObject(bitmap));
}

INSTANTIATE_TEST_SUITE_P(Cases, PatternBrushTiles, ::testing::ValuesIn(kOriginCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The bitmap is deleted before the first fill, so the brush must have kept its own copy of the
// pixels.
TEST(PatternBrush, OutlivesItsBitmapAndFollowsTheLogicalOrigin) {
  HBITMAP bitmap = LoadBitmap(TestInstance(), "dots");  // names ignore case
  ASSERT_NE(bitmap, nullptr);
  HBRUSH pattern = CreatePatternBrush(bitmap);
  EXPECT_TRUE(DeleteObject(bitmap));
  // A child window's context: logical (0, 0) at surface (3, 1). The brush origin is logical,
  // so the dots sit at odd logical columns and rows.
  Surface surface;
  surface.Resize(7, 5);
  HDC dc = CreateSurfaceDC(&surface, POINT{3, 1}, RECT{3, 1, 7, 5});
  // Logical coordinates: the fill covers surface columns 3 to 6 and rows 1 to 4. The dot at
  // logical (1, 1) lands at surface (4, 2), and the one at (3, 3) at (6, 4).
  RECT all{0, 0, 4, 4};
  FillRect(dc, &all, pattern);
  EXPECT_EQ(qorwin_test::Art(surface), (Picture{".......",
                                                ".......",
                                                "....w.w",
                                                ".......",
                                                "....w.w"}));
  DeleteSurfaceDC(dc);
  EXPECT_TRUE(DeleteObject(pattern));
}

// A missing name, malformed text and a null instance all give null, as does a brush made from no
// bitmap.
TEST(LoadBitmap, MissingOrMalformedGivesNone) {
  EXPECT_EQ(LoadBitmap(TestInstance(), "NONE_SUCH"), nullptr);
  EXPECT_EQ(LoadBitmap(TestInstance(), "BROKEN"), nullptr);
  EXPECT_EQ(LoadBitmap(nullptr, "DOTS"), nullptr);
  EXPECT_EQ(CreatePatternBrush(nullptr), nullptr);
}

// A memory context holding the 4 by 3 bitmap "FOUR".
class BlitFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    bitmap_ = LoadBitmap(TestInstance(), "FOUR");
    ASSERT_NE(bitmap_, nullptr);
    memory_ = CreateCompatibleDC(nullptr);
    original_ = SelectObject(memory_, bitmap_);
  }
  // The bitmap is selected out before the context goes, so nothing holds it when it is deleted.
  void TearDown() override {
    SelectObject(memory_, original_);
    DeleteDC(memory_);
    DeleteObject(bitmap_);
  }
  HBITMAP bitmap_ = nullptr;
  HDC memory_ = nullptr;
  HGDIOBJ original_ = nullptr;
};

TEST_F(BlitFixture, SourceCopyPlacesTheBitmapUnchanged) {
  SurfaceWithDC canvas(7, 5);
  EXPECT_TRUE(BitBlt(canvas.dc, 2, 1, 4, 3, memory_, 0, 0, SRCCOPY));
  EXPECT_EQ(canvas.Picture(), (Picture{".......",
                                       "..kwrb.",
                                       "..wrbk.",
                                       "..rbkw.",
                                       "......."}));
}

// Starting at source (1, 1), two columns of "wrbk" give "rb" and two of "rbkw" give "bk".
TEST_F(BlitFixture, CroppedPartFromASourceOffset) {
  SurfaceWithDC canvas(4, 3);
  EXPECT_TRUE(BitBlt(canvas.dc, 0, 0, 2, 2, memory_, 1, 1, SRCCOPY));
  EXPECT_EQ(canvas.Picture(), (Picture{"rb..", "bk..", "...."}));
}

// From source (2, 1) only two columns and two rows remain of the 6 by 4 asked for. The rest of the
// destination keeps its light gray, and the call still succeeds.
TEST_F(BlitFixture, SourcePixelsPastTheBitmapAreLeftOut) {
  SurfaceWithDC canvas(6, 4);
  EXPECT_TRUE(BitBlt(canvas.dc, 0, 0, 6, 4, memory_, 2, 1, SRCCOPY));
  EXPECT_EQ(canvas.Picture(), (Picture{"bk....", "kw....", "......", "......"}));
}

// Clipping on the left must move the source along with it: destination column 0 takes source
// column 1, so "kwrb" shows as "wrb". The third row falls below the canvas.
TEST_F(BlitFixture, DestinationClipCropsTheCopy) {
  SurfaceWithDC canvas(3, 2);
  EXPECT_TRUE(BitBlt(canvas.dc, -1, 0, 4, 3, memory_, 0, 0, SRCCOPY));
  EXPECT_EQ(canvas.Picture(), (Picture{"wrb", "rbk"}));
}

// The three operations build on each other. The inverted copy leaves ~x, combining that with x by
// exclusive or makes every pixel white, and white ANDed with the source gives the source back.
TEST_F(BlitFixture, InvertedCopyAndSourceOnDestinationOperations) {
  SurfaceWithDC canvas(4, 1);
  BitBlt(canvas.dc, 0, 0, 4, 1, memory_, 0, 0, NOTSRCCOPY);
  EXPECT_EQ(canvas.surface.At(0, 0), 0xFFFFFFu);  // black inverted
  EXPECT_EQ(canvas.surface.At(2, 0), 0x00FFFFu);  // red inverted
  BitBlt(canvas.dc, 0, 0, 4, 1, memory_, 0, 0, SRCINVERT);
  EXPECT_EQ(canvas.surface.At(0, 0), 0xFFFFFFu);  // x ^ ~x
  BitBlt(canvas.dc, 0, 0, 4, 1, memory_, 0, 0, SRCAND);
  EXPECT_EQ(canvas.Picture(), (Picture{"kwrb"}));
}

// Source columns 0 to 3 and destination columns 2 to 5 share columns 2 and 3, which are both read
// and written by the one call.
TEST(BitBlt, OverlappingCopyWithinOneSurface) {
  SurfaceWithDC canvas(6, 1);
  for (int x = 0; x < 4; ++x) canvas.surface.At(x, 0) = x % 2 == 0 ? 0x000000 : 0xFFFFFF;
  EXPECT_TRUE(BitBlt(canvas.dc, 2, 0, 4, 1, canvas.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(canvas.Picture(), (Picture{"kwkwkw"}));
}

// Operations that use no source accept a null source context. SRCCOPY needs one, so it fails here,
// and PatBlt refuses it too. Both refusals must leave the black pixel at (0, 0) as it was.
TEST(BitBlt, PatternCopyFillsWithTheBrushAndNeedsNoSource) {
  SurfaceWithDC canvas(4, 3);
  SelectObject(canvas.dc, GetStockObject(GRAY_BRUSH));
  EXPECT_TRUE(BitBlt(canvas.dc, 1, 1, 2, 2, nullptr, 0, 0, PATCOPY));
  EXPECT_TRUE(PatBlt(canvas.dc, 0, 0, 1, 1, BLACKNESS));
  EXPECT_FALSE(PatBlt(canvas.dc, 0, 0, 1, 1, SRCCOPY));
  EXPECT_FALSE(BitBlt(canvas.dc, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
  EXPECT_EQ(canvas.Picture(), (Picture{"k...", ".gg.", ".gg."}));
}

TEST(FrameAndFocus, FrameRectAndFocusDotsThatASecondCallRemoves) {
  SurfaceWithDC canvas(6, 4);
  RECT box{0, 0, 6, 4};
  FrameRect(canvas.dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(canvas.Picture(), (Picture{"kkkkkk", "k....k", "k....k", "kkkkkk"}));
  RECT inner{0, 0, 6, 4};
  // Taken after the frame is drawn, since this is the picture the second focus call must bring
  // back.
  std::vector<uint32_t> before = canvas.surface.pixels;
  // Inverts each border pixel whose x + y is even: (0, 0) turns from black to white while (1, 0)
  // stays black. Inverting the same pixels again restores them, so the caller must pass the same
  // rectangle to remove the dots.
  DrawFocusRect(canvas.dc, &inner);
  EXPECT_EQ(canvas.Picture(), (Picture{"wkwkwk", "k....w", "w....k", "kwkwkw"}));
  DrawFocusRect(canvas.dc, &inner);
  EXPECT_EQ(canvas.surface.pixels, before);
}

}  // namespace
