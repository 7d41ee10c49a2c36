// The text form of bitmaps and icons: what it accepts, and the line it names for what it
// refuses.
#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"

namespace {

using namespace qorwin;

// Feeds whole texts from two tables to ParseBitmapText. A text holds a size line, palette entries
// of one character and a colour, a "--" line, then one row of palette characters for each line of
// pixels. Rows of kGoodCases go through BitmapTextAccepts, which checks size, corner pixels and
// the opacity bytes; rows of kBadCases go through BitmapTextRefuses, which checks the line number
// in the error and that the image keeps its old content.
struct GoodCase {
  const char* name;
  // Null for the text that the test builds itself, because its row is 1024 characters long.
  const char* text;
  bool icon;
  int width, height;
  // Colours as 0xRRGGBB, compared only when transparentPixels is 0.
  uint32_t firstPixel, lastPixel;
  int transparentPixels;
};

// In the second case the rows "aba" and "bab" make the first pixel a's 102030 and the last b's
// A0B0C0, which also shows that hex digits of either case are taken. A palette entry for '-' does
// not end the palette; only the "--" line does.
const GoodCase kGoodCases[] = {
    {"Smallest", "1 1\nk 000000\n--\nk\n", false, 1, 1, 0x000000, 0x000000, 0},
    {"CommentsAndBlankLinesBeforeTheRows",
     "# a comment\n\n3 2\n# the palette\na 102030\n\nb A0b0C0\n--\naba\nbab\n", false, 3, 2,
     0x102030, 0xA0B0C0, 0},
    {"CarriageReturnLineEnds", "2 1\r\nx FF0000\r\ny 00ff00\r\n--\r\nxy\r\n", false, 2, 1,
     0xFF0000, 0x00FF00, 0},
    {"NoLineEndAtTheEnd", "1 2\nk 000000\n--\nk\nk", false, 1, 2, 0, 0, 0},
    {"CommentsAfterTheRows", "1 1\nk 000000\n--\nk\n\n# done\n", false, 1, 1, 0, 0, 0},
    {"HashInsideARow", "2 1\n. FFFFFF\n- 000000\n--\n.-\n", false, 2, 1, 0xFFFFFF, 0, 0},
    {"TransparentIconPixels", "2 2\n. none\nk 000000\n--\n.k\nk.\n", true, 2, 2, 0, 0, 2},
    {"LargestSide", nullptr, false, 1024, 1, 0, 0, 0},
};

class BitmapTextAccepts : public ::testing::TestWithParam<GoodCase> {};

TEST_P(BitmapTextAccepts, AndGivesThePixels) {
  const GoodCase& c = GetParam();
  std::string text = c.text != nullptr ? c.text : "1024 1\nk 000000\n--\n" + std::string(1024, 'k');
  Surface image;
  std::vector<uint8_t> opaque;
  std::string error;
  ASSERT_TRUE(ParseBitmapText(text, c.icon, &image, &opaque, &error)) << error;
  EXPECT_EQ(image.width, c.width);
  EXPECT_EQ(image.height, c.height);
  // Fatal on a mismatch, since front() and back() below need a pixel to look at.
  ASSERT_EQ(image.pixels.size(), static_cast<size_t>(c.width) * c.height);
  ASSERT_EQ(opaque.size(), image.pixels.size());
  int transparent = 0;
  // A zero byte in opaque marks a pixel that is not drawn, as the palette colour "none" gives in
  // an icon.
  for (uint8_t drawn : opaque) transparent += drawn == 0 ? 1 : 0;
  EXPECT_EQ(transparent, c.transparentPixels);
  if (c.transparentPixels == 0) {
    EXPECT_EQ(image.pixels.front(), c.firstPixel);
    EXPECT_EQ(image.pixels.back(), c.lastPixel);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BitmapTextAccepts, ::testing::ValuesIn(kGoodCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
  const char* name;
  // Null for the text with a NUL byte, which a C string could not carry past that byte.
  const char* text;
  bool icon;
  const char* line;  // the start of the error message
};

const BadCase kBadCases[] = {
    {"Empty", "", false, "line 1:"},
    {"OnlyComments", "# nothing\n", false, "line 2:"},
    {"SizeWithoutHeight", "4\n", false, "line 1:"},
    {"SizeNotNumbers", "four 4\n", false, "line 1:"},
    {"SizeWithTwoSpaces", "4  4\n", false, "line 1:"},
    {"SizeZero", "0 4\nk 000000\n--\n", false, "line 1:"},
    {"SizeTooLarge", "1025 1\n", false, "line 1:"},
    {"SizeFiveDigits", "00001 1\n", false, "line 1:"},
    {"NegativeSize", "-1 1\n", false, "line 1:"},
    {"PaletteNeverEnds", "1 1\nk 000000\n", false, "line 3:"},
    {"EmptyPalette", "1 1\n--\nk\n", false, "line 2:"},
    {"ColourTooShort", "1 1\nk 00000\n--\nk\n", false, "line 2:"},
    {"ColourNotHex", "1 1\nk 00000G\n--\nk\n", false, "line 2:"},
    {"ColourWithoutSpace", "1 1\nk000000\n--\nk\n", false, "line 2:"},
    {"PaletteCharacterTwice", "1 1\nk 000000\nk FFFFFF\n--\nk\n", false, "line 3:"},
    {"PaletteCharacterSpace", "1 1\n  000000\n--\n \n", false, "line 2:"},
    {"PaletteCharacterNotAscii", "1 1\n\xE9 000000\n--\n\xE9\n", false, "line 2:"},
    {"TransparentInABitmap", "1 1\n. none\n--\n.\n", false, "line 2:"},
    {"RowTooShort", "3 1\nk 000000\n--\nkk\n", false, "line 4:"},
    {"RowTooLong", "3 1\nk 000000\n--\nkkkk\n", false, "line 4:"},
    {"RowWithTrailingSpace", "2 1\nk 000000\n--\nkk \n", false, "line 4:"},
    {"TooFewRows", "1 3\nk 000000\n--\nk\nk\n", false, "line 6:"},
    {"CharacterNotInPalette", "2 1\nk 000000\n--\nkx\n", false, "line 4:"},
    {"TextAfterTheRows", "1 1\nk 000000\n--\nk\nk\n", false, "line 5:"},
    {"CommentInsideTheRows", "1 2\nk 000000\n--\nk\n# no\n", false, "line 5:"},
    {"NulByteInARow", nullptr, false, "line 4:"},
};

class BitmapTextRefuses : public ::testing::TestWithParam<BadCase> {};

TEST_P(BitmapTextRefuses, NamingTheLine) {
  const BadCase& c = GetParam();
  // The explicit length 19 (4 + 9 + 3 + 3 bytes) keeps the NUL inside the string. The row is then
  // two characters long, as the size asks, so its length is not what gets it refused.
  std::string text = c.text != nullptr ? c.text : std::string("2 1\nk 000000\n--\nk\0\n", 19);
  Surface image;
  // A known size and colour, so that any write to the image by a failed parse shows.
  image.Resize(1, 1, 0x123456);
  std::vector<uint8_t> opaque;
  std::string error;
  EXPECT_FALSE(ParseBitmapText(text, c.icon, &image, &opaque, &error));
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(error.rfind(c.line, 0), 0u) << error;
  // A refused text leaves the output as it was.
  EXPECT_EQ(image.width, 1);
  EXPECT_EQ(image.pixels[0], 0x123456u);
}

INSTANTIATE_TEST_SUITE_P(Cases, BitmapTextRefuses, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
