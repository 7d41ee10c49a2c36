// Stock objects, selection into contexts, deletion and descriptions.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi/gdi.h"
#include "tests/platform/gdi/pixel_art.h"

namespace {

using namespace qorwin;
using qorwin_test::SurfaceWithDC;

struct StockBrushCase {
  const char* name;
  int index;
  uint32_t pixel;
};

const StockBrushCase kStockBrushes[] = {
    {"White", WHITE_BRUSH, 0xFFFFFF},   {"LightGray", LTGRAY_BRUSH, 0xC0C0C0},
    {"Gray", GRAY_BRUSH, 0x808080},     {"DarkGray", DKGRAY_BRUSH, 0x404040},
    {"Black", BLACK_BRUSH, 0x000000},
};

class StockBrushFills : public ::testing::TestWithParam<StockBrushCase> {};

// The surface is first filled with 0x123456, which is no stock colour, so a pixel the brush missed
// fails the comparison.
TEST_P(StockBrushFills, WithItsColour) {
  SurfaceWithDC canvas(4, 4);
  canvas.surface.Resize(4, 4);
  std::fill(canvas.surface.pixels.begin(), canvas.surface.pixels.end(), 0x123456);
  RECT all{0, 0, 4, 4};
  EXPECT_NE(FillRect(canvas.dc, &all, static_cast<HBRUSH>(GetStockObject(GetParam().index))), 0);
  for (uint32_t pixel : canvas.surface.pixels) EXPECT_EQ(pixel, GetParam().pixel);
}

INSTANTIATE_TEST_SUITE_P(Cases, StockBrushFills, ::testing::ValuesIn(kStockBrushes),
                         [](const auto& info) { return std::string(info.param.name); });

// Handles may be compared directly, as asking twice gives the same object. The missing palette and
// the indexes 9 and -1 give null.
TEST(StockObjects, SameHandleEachTimeKindsRightAndNeverDeleted) {
  EXPECT_EQ(GetStockObject(GRAY_BRUSH), GetStockObject(GRAY_BRUSH));
  EXPECT_EQ(GetStockObject(NULL_BRUSH), GetStockObject(HOLLOW_BRUSH));
  EXPECT_EQ(GetObjectType(GetStockObject(WHITE_PEN)), OBJ_PEN);
  EXPECT_EQ(GetObjectType(GetStockObject(NULL_PEN)), OBJ_PEN);
  EXPECT_EQ(GetObjectType(GetStockObject(LTGRAY_BRUSH)), OBJ_BRUSH);
  EXPECT_EQ(GetObjectType(GetStockObject(SYSTEM_FONT)), OBJ_FONT);
  EXPECT_EQ(GetStockObject(DEFAULT_PALETTE), nullptr);
  EXPECT_EQ(GetStockObject(9), nullptr);
  EXPECT_EQ(GetStockObject(-1), nullptr);

  // Deleting a stock object reports success but does nothing: the same handle still fills with
  // white afterwards.
  HGDIOBJ white = GetStockObject(WHITE_BRUSH);
  EXPECT_TRUE(DeleteObject(white));
  SurfaceWithDC canvas(2, 1);
  RECT all{0, 0, 2, 1};
  EXPECT_NE(FillRect(canvas.dc, &all, static_cast<HBRUSH>(white)), 0);
  EXPECT_EQ(canvas.surface.At(1, 0), 0xFFFFFFu);
}

// A fresh context holds the black pen, the white brush and the system font. Each selection
// replaces only the object of its own kind and returns the one it displaced. The stock pen and
// brush selected later release the created ones, which is why both deletions succeed.
TEST(SelectObject, GivesThePreviousObjectOfThatKind) {
  SurfaceWithDC canvas(2, 2);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
  EXPECT_EQ(SelectObject(canvas.dc, pen), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(canvas.dc, brush), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(SelectObject(canvas.dc, GetStockObject(NULL_PEN)), pen);
  EXPECT_EQ(SelectObject(canvas.dc, GetStockObject(SYSTEM_FONT)), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(SelectObject(canvas.dc, GetStockObject(HOLLOW_BRUSH)), brush);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_TRUE(DeleteObject(brush));
}

// A selected brush cannot be deleted. The refusal leaves it usable, and the deletion is not
// carried out later by itself: after another brush is selected, DeleteObject must be called again.
TEST(DeleteObject, SelectedObjectStaysAndIsDeletedOnceReleased) {
  const int before = qorwin::testing::LiveDrawingObjects();
  SurfaceWithDC canvas(2, 2);
  HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
  SelectObject(canvas.dc, brush);
  EXPECT_FALSE(DeleteObject(brush));
  RECT all{0, 0, 2, 2};
  EXPECT_NE(FillRect(canvas.dc, &all, brush), 0);  // still alive
  // RGB puts red in the lowest byte, while surface pixels keep it in the highest, so RGB(255, 0,
  // 0) appears as 0xFF0000.
  EXPECT_EQ(canvas.surface.At(0, 0), 0xFF0000u);
  SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
  EXPECT_TRUE(DeleteObject(brush));
  // A handle that is already deleted is recognised and refused, and its type reads as 0.
  EXPECT_FALSE(DeleteObject(brush));  // not live any more
  EXPECT_EQ(GetObjectType(brush), 0);
  EXPECT_EQ(qorwin::testing::LiveDrawingObjects(), before);
}

// The pen is never selected out. Deleting the context releases it, so DeleteObject then succeeds.
// The old context handle must be refused by later calls, with SelectObject giving null.
TEST(DeleteObject, ObjectsOfADeletedContextAreFree) {
  Surface surface;
  surface.Resize(2, 2);
  HDC dc = CreateSurfaceDC(&surface, POINT{0, 0}, RECT{0, 0, 2, 2});
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  SelectObject(dc, pen);
  DeleteSurfaceDC(dc);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_FALSE(DeleteDC(dc));
  EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), nullptr);
}

TEST(CreatePen, RefusesUnknownStyles) {
  EXPECT_EQ(CreatePen(7, 1, 0), nullptr);
  EXPECT_EQ(CreatePen(-1, 1, 0), nullptr);
}

// A row takes 96 bytes, from 24 pixels of 32 bits each, in a single plane.
TEST(GetObject, DescribesABitmapsSize) {
  HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 24, 16);
  ASSERT_NE(bitmap, nullptr);
  BITMAP description{};
  EXPECT_EQ(GetObject(bitmap, sizeof description, &description),
            static_cast<int>(sizeof description));
  EXPECT_EQ(description.bmType, 0);
  EXPECT_EQ(description.bmWidth, 24);
  EXPECT_EQ(description.bmHeight, 16);
  EXPECT_EQ(description.bmWidthBytes, 96);
  EXPECT_EQ(description.bmPlanes, 1);
  EXPECT_EQ(description.bmBitsPixel, 32);
  // A short buffer takes the first bytes only.
  int16_t firstTwo[2] = {-1, -1};
  // The fields are 16 bits wide, so four bytes hold bmType and bmWidth. The result is the number
  // of bytes written, not the full size of the description.
  EXPECT_EQ(GetObject(bitmap, 4, firstTwo), 4);
  EXPECT_EQ(firstTwo[1], 24);
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_EQ(GetObject(bitmap, sizeof description, &description), 0);
}

// The negative height must come back with its sign. The wanted structure starts zeroed, so fields
// the test does not set have known values.
TEST(GetObject, DescribesPensBrushesAndFonts) {
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(127, 127, 127));
  LOGPEN logPen{};
  EXPECT_GT(GetObject(pen, sizeof logPen, &logPen), 0);
  EXPECT_EQ(logPen.lopnStyle, PS_SOLID);
  EXPECT_EQ(logPen.lopnColor, RGB(127, 127, 127));
  LOGBRUSH logBrush{};
  EXPECT_GT(GetObject(GetStockObject(NULL_BRUSH), sizeof logBrush, &logBrush), 0);
  EXPECT_EQ(logBrush.lbStyle, BS_NULL);
  LOGFONT wanted{};
  wanted.lfHeight = -12;
  std::strcpy(wanted.lfFaceName, "QorFon");
  HFONT font = CreateFontIndirect(&wanted);
  LOGFONT got{};
  EXPECT_EQ(GetObject(font, sizeof got, &got), static_cast<int>(sizeof got));
  EXPECT_EQ(got.lfHeight, -12);
  EXPECT_STREQ(got.lfFaceName, "QorFon");
  EXPECT_EQ(CreateFontIndirect(nullptr), nullptr);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_TRUE(DeleteObject(font));
}

// While the first context holds the bitmap, the second cannot select it and it cannot be deleted.
// Selecting the original bitmap back into the first context frees it for the second, and deleting
// the second context frees it again.
TEST(MemoryContext, BitmapLivesInOneMemoryContextAtATime) {
  const int contexts = qorwin::testing::LiveDeviceContexts();
  HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 4, 4);
  HDC first = CreateCompatibleDC(nullptr);
  HDC second = CreateCompatibleDC(nullptr);
  // A new memory context already has a bitmap of its own. It is kept here because selecting it
  // back is how the test releases the created one.
  HGDIOBJ original = SelectObject(first, bitmap);
  ASSERT_NE(original, nullptr);
  EXPECT_EQ(GetObjectType(original), OBJ_BITMAP);
  EXPECT_EQ(SelectObject(second, bitmap), nullptr);
  EXPECT_FALSE(DeleteObject(bitmap));
  EXPECT_EQ(SelectObject(first, original), bitmap);
  EXPECT_NE(SelectObject(second, bitmap), nullptr);
  EXPECT_TRUE(DeleteDC(second));
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_TRUE(DeleteDC(first));
  EXPECT_EQ(qorwin::testing::LiveDeviceContexts(), contexts);
}

// A context made over a surface draws straight to that surface, so selecting a bitmap gives null
// and the bitmap stays free to delete.
TEST(MemoryContext, SurfaceContextTakesNoBitmap) {
  SurfaceWithDC canvas(2, 2);
  HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 2, 2);
  EXPECT_EQ(SelectObject(canvas.dc, bitmap), nullptr);
  EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(MemoryContext, DrawingLandsInTheSelectedBitmap) {
  HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 5, 3);
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ original = SelectObject(memory, bitmap);
  SelectObject(memory, GetStockObject(WHITE_BRUSH));
  SelectObject(memory, GetStockObject(NULL_PEN));
  // With the null pen the last column and row of the rectangle are not painted, so 6 by 4 covers
  // exactly the 5 by 3 bitmap.
  Rectangle(memory, 0, 0, 6, 4);  // the whole bitmap
  EXPECT_EQ(GetPixel(memory, 4, 2), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(memory, 5, 0), CLR_INVALID);  // outside the bitmap
  // The original goes back first, as a bitmap still selected in a live context cannot be deleted.
  SelectObject(memory, original);
  DeleteDC(memory);
  DeleteObject(bitmap);
}

// Origins are packed with x in the low word and y in the high word, so (3, 2) reads as 0x00020003.
// A fresh context starts at (0, 0).
TEST(BrushOrigin, SetBrushOrgGivesTheOldOrigin) {
  SurfaceWithDC canvas(2, 2);
  EXPECT_EQ(SetBrushOrg(canvas.dc, 1, 1), 0u);
  EXPECT_EQ(SetBrushOrg(canvas.dc, 3, 2), static_cast<DWORD>(MAKELONG(1, 1)));
  EXPECT_EQ(GetBrushOrg(canvas.dc), static_cast<DWORD>(MAKELONG(3, 2)));
  EXPECT_TRUE(UnrealizeObject(GetStockObject(WHITE_BRUSH)));
  EXPECT_FALSE(UnrealizeObject(GetStockObject(WHITE_PEN)));
}

// The first results also fix the defaults of a fresh context: opaque background mode, white
// background and black text. The unknown mode 9 gives 0 instead of an old mode.
TEST(Attributes, SettersGiveTheOldValues) {
  SurfaceWithDC canvas(2, 2);
  EXPECT_EQ(SetBkMode(canvas.dc, TRANSPARENT), OPAQUE);
  EXPECT_EQ(SetBkMode(canvas.dc, OPAQUE), TRANSPARENT);
  EXPECT_EQ(SetBkMode(canvas.dc, 9), 0);
  EXPECT_EQ(SetBkColor(canvas.dc, RGB(192, 192, 192)), RGB(255, 255, 255));
  EXPECT_EQ(SetTextColor(canvas.dc, RGB(255, 0, 0)), RGB(0, 0, 0));
  EXPECT_EQ(GetTextColor(canvas.dc), RGB(255, 0, 0));
  EXPECT_EQ(GetBkColor(canvas.dc), RGB(192, 192, 192));
}

}  // namespace
