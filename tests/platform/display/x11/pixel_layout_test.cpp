// Colours into the pixel values of TrueColor visuals of other channel layouts than 0x00RRGGBB.
#include "platform/display/x11/pixel_layout.h"

#include <gtest/gtest.h>

namespace {

using qorwin::x11::PixelLayout;
using qorwin::x11::ServerPixel;

// Converts 0x00RRGGBB colours with ServerPixel for layouts given as red, green and blue masks and
// compares the whole pixel value. Channels narrower than eight bits keep their top bits; wider
// ones are filled up by repeating them.
struct LayoutCase {
  const char* name;
  PixelLayout layout;
  uint32_t rgb;
  unsigned long pixel;
};

const PixelLayout kPlain{0xFF0000, 0x00FF00, 0x0000FF};
const PixelLayout kBgr{0x0000FF, 0x00FF00, 0xFF0000};
const PixelLayout k565{0xF800, 0x07E0, 0x001F};
const PixelLayout k555{0x7C00, 0x03E0, 0x001F};
const PixelLayout kTenBits{0x3FF00000, 0x000FFC00, 0x000003FF};

// For 565, 0x8040C7 splits into 0x80 >> 3 = 0x10, 0x40 >> 2 = 0x10 and 0xC7 >> 3 = 0x18. For ten
// bits, 0x80 becomes 0x80 << 2 | 0x80 >> 6 = 0x202; the same rule takes 0xFF to the full 0x3FF,
// where a plain shift would stop at 0x3FC.
const LayoutCase kLayouts[] = {
    {"PlainIsTheColour", kPlain, 0x123456, 0x123456},
    {"BgrSwapsRedAndBlue", kBgr, 0x123456, 0x563412},
    {"Rgb565White", k565, 0xFFFFFF, 0xFFFF},
    {"Rgb565KeepsTopBits", k565, 0x8040C7, (0x10u << 11) | (0x10u << 5) | 0x18u},
    {"Rgb555Black", k555, 0x000000, 0x0000},
    {"Rgb555Red", k555, 0xFF0000, 0x7C00},
    {"TenBitsWhiteIsFull", kTenBits, 0xFFFFFF, 0x3FFFFFFF},
    {"TenBitsRepeatsTheTopBits", kTenBits, 0x800000, 0x202u << 20},
};

class PixelLayouts : public testing::TestWithParam<LayoutCase> {};

TEST_P(PixelLayouts, ColourBecomesTheServersPixel) {
  EXPECT_EQ(ServerPixel(GetParam().rgb, GetParam().layout), GetParam().pixel);
}

INSTANTIATE_TEST_SUITE_P(Cases, PixelLayouts, testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
