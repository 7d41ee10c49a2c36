// Icons from resources and the built-in icons of message boxes, drawn on real surfaces.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/kernel/resources.h"
#include "tests/platform/gdi/pixel_art.h"

namespace {

using namespace qorwin;
using qorwin_test::SurfaceWithDC;
using Picture = std::vector<std::string>;

// The text gives the size, then one letter per colour, then "--" and the rows. The letter defined
// as "none" marks pixels that drawing must skip.
constexpr char kTile[] =
    "# a small tile with a see-through corner\n"
    "3 2\n"
    ". none\n"
    "w FFFFFF\n"
    "g 808080\n"
    "--\n"
    ".ww\n"
    "wgg\n";

// Promises two rows but holds one, so it must be refused.
constexpr char kBroken[] = "3 2\n. none\n--\n...\n";

// The entries and the instance are static, so every call returns the same handle. The check that
// an icon is loaded only once depends on this.
HINSTANCE TestInstance() {
  static const ResourceEntry entries[] = {
      {"ICON", "TILE", reinterpret_cast<const unsigned char*>(kTile), std::strlen(kTile)},
      {"ICON", "BROKEN", reinterpret_cast<const unsigned char*>(kBroken), std::strlen(kBroken)},
      {"BITMAP", "NOT_AN_ICON", reinterpret_cast<const unsigned char*>(kTile),
       std::strlen(kTile)},
  };
  static HINSTANCE instance = CreateProgramInstance(entries);
  return instance;
}

// Carries a number in the pointer value itself, as Windows resource names may. There is no string
// behind it to read.
LPCSTR Numbered(WORD id) { return reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(id)); }

// Drawn at (1, 1), the tile's top row ".ww" covers columns 1 to 3 of row 1. Column 1 keeps the
// light gray beneath, giving "..ww.".
TEST(Icons, ResourceIconDrawnWithItsTransparentPixelsLeftAlone) {
  HICON icon = LoadIconResource(TestInstance(), "tile");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(LoadIconResource(TestInstance(), "TILE"), icon);  // loaded once
  SurfaceWithDC canvas(5, 4);
  EXPECT_TRUE(DrawIcon(canvas.dc, 1, 1, icon));
  EXPECT_EQ(canvas.Picture(), (Picture{".....", "..ww.", ".wgg.", "....."}));
}

// With the icon at (-1, -1), canvas pixel (0, 0) shows tile pixel (1, 1). Only the "gg" of the
// tile's second row fits on the 2 by 1 canvas.
TEST(Icons, ClippedAtTheEdges) {
  HICON icon = LoadIconResource(TestInstance(), "TILE");
  SurfaceWithDC canvas(2, 1);
  EXPECT_TRUE(DrawIcon(canvas.dc, -1, -1, icon));
  EXPECT_EQ(canvas.Picture(), (Picture{"gg"}));
}

// NOT_AN_ICON holds the same valid bytes as TILE but is listed as a BITMAP, so the lookup must
// respect the type. Drawing must also refuse a non-null pointer that is no icon.
TEST(Icons, MissingOrMalformedGivesNone) {
  EXPECT_EQ(LoadIconResource(TestInstance(), "BROKEN"), nullptr);
  EXPECT_EQ(LoadIconResource(TestInstance(), "NOT_AN_ICON"), nullptr);
  EXPECT_EQ(LoadIconResource(TestInstance(), nullptr), nullptr);
  EXPECT_EQ(LoadIconResource(nullptr, Numbered(1)), nullptr);
  SurfaceWithDC canvas(2, 2);
  EXPECT_FALSE(DrawIcon(canvas.dc, 0, 0, nullptr));
  EXPECT_FALSE(DrawIcon(canvas.dc, 0, 0, reinterpret_cast<HICON>(&canvas)));
}

struct BuiltinCase {
  const char* name;
  WORD id;
  uint32_t faceColour;  // the colour of most of the sign
};

const BuiltinCase kBuiltins[] = {
    {"Hand", kIconIdHand, 0xFF0000},
    {"Question", kIconIdQuestion, 0x008000},
    {"Exclamation", kIconIdExclamation, 0xFFFF00},
    {"Asterisk", kIconIdAsterisk, 0x0000FF},
    {"Application", kIconIdApplication, 0xFFFFFF},
};

class BuiltinIcon : public ::testing::TestWithParam<BuiltinCase> {};

TEST_P(BuiltinIcon, ThirtyTwoSquareWithItsFaceAndSeeThroughCorners) {
  const BuiltinCase& c = GetParam();
  HICON icon = LoadIconResource(nullptr, Numbered(c.id));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(LoadIconResource(TestInstance(), Numbered(c.id)), icon);  // any instance
  Surface image;
  std::vector<uint8_t> opaque;
  ASSERT_TRUE(GetIconImage(icon, &image, &opaque));
  EXPECT_EQ(image.width, 32);
  EXPECT_EQ(image.height, 32);

  SurfaceWithDC canvas(32, 32);
  ASSERT_TRUE(DrawIcon(canvas.dc, 0, 0, icon));
  EXPECT_EQ(canvas.surface.At(0, 0), 0xC0C0C0u);    // corners show what was beneath
  EXPECT_EQ(canvas.surface.At(31, 31), 0xC0C0C0u);
  EXPECT_EQ(canvas.surface.At(31, 0), 0xC0C0C0u);
  int face = 0;
  int rim = 0;
  // Face and rim are counted over all 1024 pixels by exact colour. No face colour is black and the
  // canvas starts light gray, so neither count picks up the other's pixels or the background.
  for (uint32_t pixel : canvas.surface.pixels) {
    face += pixel == c.faceColour ? 1 : 0;
    rim += pixel == 0 ? 1 : 0;
  }
  EXPECT_GT(face, 200);
  EXPECT_GT(rim, 40);  // a black outline all round
}

INSTANTIATE_TEST_SUITE_P(Cases, BuiltinIcon, ::testing::ValuesIn(kBuiltins),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
