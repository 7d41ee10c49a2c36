// Text metrics, character widths and glyphs drawn from the system font file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/gdi/gdi.h"
#include "tests/platform/gdi/pixel_art.h"
#include "tests/platform/gdi/temp_directory.h"

namespace {

using namespace qorwin;
using qorwin_test::SurfaceWithDC;
using Picture = std::vector<std::string>;

constexpr const char* kUnifont = "/usr/share/unifont/unifont_jp.hex";

// A font of three glyphs: "A" as a frame in the top rows, U+3042 (hiragana a, CP932 82 A0) as
// a 16-wide bar, and U+00C0 with 16-wide bits, drawn in a narrow cell.
constexpr char kTinyFont[] =
    "0041:FF818181FF0000000000000000000000\n"
    "3042:FFFF0000000000000000000000000000" "0000000000000000000000000000FFFF\n"
    "not a glyph line\n";

// Loads `kTinyFont` as the system font for one test, and the usual font again afterwards.
class TinyFontFixture : public ::testing::Test {
 protected:
  // A failed load ends the setup, so that no test body compares glyphs of the usual font with the
  // tiny one's.
  void SetUp() override {
    std::filesystem::path file = temp_.Write("tiny.hex", kTinyFont);
    ASSERT_TRUE(qorwin::testing::ReloadSystemFont(file.c_str()));
  }
  // The font is shared by the whole process, so it has to be put back or later tests would draw
  // with the tiny one. Null stands for the usual font.
  void TearDown() override { qorwin::testing::ReloadSystemFont(nullptr); }
  // Destroyed only after TearDown has run, so the font file exists for as long as it is the loaded
  // font.
  qorwin_test::TempDirectory temp_;
};

TEST(TextMetrics, SystemFontCellSixteenHighWithoutLeading) {
  SurfaceWithDC canvas(1, 1);
  TEXTMETRIC metrics{};
  ASSERT_TRUE(GetTextMetrics(canvas.dc, &metrics));
  EXPECT_EQ(metrics.tmHeight, 16);
  EXPECT_EQ(metrics.tmExternalLeading, 0);
  EXPECT_EQ(metrics.tmInternalLeading, 0);
  // Only the sum is fixed: how the 16 rows are divided at the baseline is left open.
  EXPECT_EQ(metrics.tmAscent + metrics.tmDescent, 16);
  EXPECT_EQ(metrics.tmAveCharWidth, 8);
  EXPECT_EQ(metrics.tmMaxCharWidth, 16);
  EXPECT_EQ(metrics.tmCharSet, SHIFTJIS_CHARSET);
  EXPECT_FALSE(GetTextMetrics(nullptr, &metrics));
}

// The requested height of 30 has no effect on the metrics. The font is replaced by the stock font
// before it is deleted, since it must not be selected at that time.
TEST(TextMetrics, AnyFontSelectedMeasuresAsTheSystemFont) {
  SurfaceWithDC canvas(1, 1);
  LOGFONT wanted{};
  wanted.lfHeight = 30;
  HFONT font = CreateFontIndirect(&wanted);
  SelectObject(canvas.dc, font);
  TEXTMETRIC metrics{};
  GetTextMetrics(canvas.dc, &metrics);
  EXPECT_EQ(metrics.tmHeight, 16);
  SelectObject(canvas.dc, GetStockObject(SYSTEM_FONT));
  EXPECT_TRUE(DeleteObject(font));
}

// The count is in bytes, not characters, and the width is in pixels.
struct ExtentCase {
  const char* name;
  const char* text;
  int count;
  int width;
};

// Each byte is 8 pixels wide, so a double-byte character gets 16 without a lookup and the mixed
// text gets 4 * 8 = 32. A lead byte with nothing after it still counts. The mixed literal is
// written in two pieces because B is a hex digit and would otherwise be read as part of the escape
// before it.
const ExtentCase kExtentCases[] = {
    {"OneByteIsEight", "A", 1, 8},
    {"DoubleByteIsSixteen", "\x82\xA0", 2, 16},
    {"Mixed", "A\x82\xA0" "B", 4, 32},
    {"HalfWidthKatakanaIsEight", "\xB1", 1, 8},
    {"LeadByteAtTheEndCountsAsOne", "A\x82", 2, 16},
    {"TrailByteLooksLikeBackslash", "\x95\x5C", 2, 16},
    {"Empty", "", 0, 0},
};

class TextExtentMeasures : public ::testing::TestWithParam<ExtentCase> {};

TEST_P(TextExtentMeasures, ByBytes) {
  SurfaceWithDC canvas(1, 1);
  DWORD extent = GetTextExtent(canvas.dc, GetParam().text, GetParam().count);
  EXPECT_EQ(LOWORD(extent), GetParam().width);
  // The high word is the line height, which is 16 even for the empty text.
  EXPECT_EQ(HIWORD(extent), 16);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextExtentMeasures, ::testing::ValuesIn(kExtentCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Glyph row FF sets all eight pixels and row 81 only the first and the last, shifted right by the
// x of 1. The surface ends after six of the sixteen rows, which cuts the cell off without an
// error.
TEST_F(TinyFontFixture, GlyphBitsLandInTheCellInTheTextColour) {
  SurfaceWithDC canvas(10, 6);
  SetBkMode(canvas.dc, TRANSPARENT);
  EXPECT_TRUE(TextOut(canvas.dc, 1, 0, "A", 1));
  EXPECT_EQ(canvas.Picture(), (Picture{".kkkkkkkk.",
                                       ".k......k.",
                                       ".k......k.",
                                       ".k......k.",
                                       ".kkkkkkkk.",
                                       ".........."}));
}

// No background mode is set, so this also shows that a fresh context is opaque. Row 15 has no
// glyph bits and is pure background, while column 8 and row 16 are just outside the 8 by 16 cell
// and stay untouched.
TEST_F(TinyFontFixture, OpaqueBackgroundFillsTheCell) {
  SurfaceWithDC canvas(9, 17);
  SetBkColor(canvas.dc, RGB(0, 0, 255));
  SetTextColor(canvas.dc, RGB(255, 255, 255));
  TextOut(canvas.dc, 0, 0, "A", 1);
  Picture picture = canvas.Picture();
  EXPECT_EQ(picture[0], "wwwwwwww.");
  EXPECT_EQ(picture[1], "wbbbbbbw.");
  EXPECT_EQ(picture[15], "bbbbbbbb.");
  EXPECT_EQ(picture[16], ".........");
}

TEST_F(TinyFontFixture, DoubleByteCharacterAdvancesSixteen) {
  SurfaceWithDC canvas(40, 16);
  SetBkMode(canvas.dc, TRANSPARENT);
  // Three bytes make two characters. The A starts at x = 16, right behind the bar, and its literal
  // stands apart because A would be read as a hex digit of the escape.
  TextOut(canvas.dc, 0, 0, "\x82\xA0" "A", 3);
  Picture picture = canvas.Picture();
  EXPECT_EQ(picture[0], std::string(16, 'k') + "kkkkkkkk" + std::string(16, '.'));
  EXPECT_EQ(picture[15], std::string(16, 'k') + std::string(24, '.'));
}

// The box keeps a margin inside the narrow cell: columns 1 to 6 and rows 2 to 13.
TEST_F(TinyFontFixture, MissingGlyphDrawsABox) {
  SurfaceWithDC canvas(8, 16);
  SetBkMode(canvas.dc, TRANSPARENT);
  TextOut(canvas.dc, 0, 0, "Z", 1);
  Picture picture = canvas.Picture();
  EXPECT_EQ(picture[1], "........");
  EXPECT_EQ(picture[2], ".kkkkkk.");
  EXPECT_EQ(picture[7], ".k....k.");
  EXPECT_EQ(picture[13], ".kkkkkk.");
  EXPECT_EQ(picture[14], "........");
}

// The tiny font has no glyph for the space either, yet a space must stay blank instead of getting
// the box for missing glyphs.
TEST_F(TinyFontFixture, BytesThatNameNoCharacterDrawABoxAndSpacesNothing) {
  SurfaceWithDC canvas(16, 16);
  SetBkMode(canvas.dc, TRANSPARENT);
  TextOut(canvas.dc, 0, 0, "\x80 ", 2);
  Picture picture = canvas.Picture();
  EXPECT_EQ(picture[2], ".kkkkkk.........");
  EXPECT_EQ(picture[8], ".k....k.........");
}

// ETO_OPAQUE fills the rectangle with the background colour even though the background mode is
// transparent. ETO_CLIPPED cuts the 8-pixel glyph to the 5 columns of the box, so its right edge
// is missing.
TEST_F(TinyFontFixture, ExtTextOutOpaqueRectangleAndClipping) {
  SurfaceWithDC canvas(12, 4);
  SetBkMode(canvas.dc, TRANSPARENT);
  SetBkColor(canvas.dc, RGB(255, 255, 255));
  RECT box{0, 0, 5, 3};
  EXPECT_TRUE(ExtTextOut(canvas.dc, 0, 0, ETO_OPAQUE | ETO_CLIPPED, &box, "A", 1, nullptr));
  EXPECT_EQ(canvas.Picture(), (Picture{"kkkkk.......",
                                       "kwwww.......",
                                       "kwwww.......",
                                       "............"}));
}

// A failed load leaves no glyphs, but widths come from the bytes and stay right. The double-byte
// box is wider, from column 1 to 14.
TEST(FontFallback, UnreadableFontFileDrawsBoxesAndKeepsWorking) {
  EXPECT_FALSE(qorwin::testing::ReloadSystemFont("/nonexistent/qorwin/font.hex"));
  SurfaceWithDC canvas(16, 16);
  SetBkMode(canvas.dc, TRANSPARENT);
  EXPECT_TRUE(TextOut(canvas.dc, 0, 0, "\x82\xA0", 2));
  Picture picture = canvas.Picture();
  EXPECT_EQ(picture[2], ".kkkkkkkkkkkkkk.");
  EXPECT_EQ(picture[5], ".k............k.");
  EXPECT_EQ(LOWORD(GetTextExtent(canvas.dc, "\x82\xA0", 2)), 16);
  // There is no fixture here to restore the font. The checks above are all EXPECT, which continue
  // after a failure, so this line is still reached.
  qorwin::testing::ReloadSystemFont(nullptr);
}

// The real system font: a glyph is drawn exactly as the font file has it.
class UnifontFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kUnifont)) GTEST_SKIP() << kUnifont << " is not installed";
    ASSERT_TRUE(qorwin::testing::ReloadSystemFont(kUnifont));
  }
  void TearDown() override { qorwin::testing::ReloadSystemFont(nullptr); }

  // The glyph line of `code` ("3042") from the font file.
  static std::string GlyphLine(const std::string& code) {
    std::ifstream in(kUnifont);
    std::string line;
    while (std::getline(in, line)) {
      // Searching backwards from position 0 matches only at the start of the line, and the colon
      // keeps a longer code from matching.
      if (line.rfind(code + ":", 0) == 0) return line.substr(code.size() + 1);
    }
    // An empty result stands for a missing glyph. Callers check the length before they use it,
    // because the number parsing in ExpectDrawnAs would throw on it.
    return {};
  }

  static void ExpectDrawnAs(const Surface& surface, const std::string& bits) {
    // Sixteen rows of four hex digits make 64 for a wide glyph, and of two digits make 32 for a
    // narrow one.
    const int width = bits.size() == 64 ? 16 : 8;
    for (int y = 0; y < 16; ++y) {
      // One hex digit holds four pixels, so row 3 of a wide glyph starts at digit 3 * 16 / 4 = 12.
      unsigned row = std::stoul(bits.substr(static_cast<size_t>(y) * width / 4, width / 4),
                                nullptr, 16);
      for (int x = 0; x < width; ++x) {
        // The highest bit is the leftmost pixel: at width 8, x = 0 reads bit 7 and x = 7 reads bit
        // 0.
        bool set = (row >> (width - 1 - x)) & 1;
        ASSERT_EQ(surface.At(x, y), set ? 0u : 0xC0C0C0u) << x << "," << y;
      }
    }
  }
};

TEST_F(UnifontFixture, LatinLetterAsInTheFontFile) {
  SurfaceWithDC canvas(8, 16);
  SetBkMode(canvas.dc, TRANSPARENT);
  TextOut(canvas.dc, 0, 0, "g", 1);
  std::string bits = GlyphLine("0067");
  ASSERT_EQ(bits.size(), 32u);
  ExpectDrawnAs(canvas.surface, bits);
}

// The bytes 88 B3 must be converted to U+5727 before the lookup, since the font file is keyed by
// Unicode and not by code page 932.
TEST_F(UnifontFixture, JapaneseCharacterFromItsCodePage932Bytes) {
  SurfaceWithDC canvas(16, 16);
  SetBkMode(canvas.dc, TRANSPARENT);
  TextOut(canvas.dc, 0, 0, "\x88\xB3", 2);  // U+5727, the first character of "compress"
  std::string bits = GlyphLine("5727");
  ASSERT_EQ(bits.size(), 64u);
  ExpectDrawnAs(canvas.surface, bits);
}

}  // namespace
