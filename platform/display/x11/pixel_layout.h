// How the X server's visual lays a colour into a pixel value.
#pragma once

#include <cstdint>

namespace qorwin::x11 {

// The visual's channel masks (a TrueColor visual's red_mask, green_mask, blue_mask).
struct PixelLayout {
  unsigned long redMask = 0xFF0000;
  unsigned long greenMask = 0x00FF00;
  unsigned long blueMask = 0x0000FF;
};

// The server's pixel value for the colour 0x00RRGGBB: each 8-bit channel scaled to its mask's
// width (its top bits kept, or repeated to fill a wider channel) and put in the mask's place.
unsigned long ServerPixel(uint32_t rgb, const PixelLayout& layout);

// Whether pixel values are the colours themselves (masks 0xFF0000, 0xFF00, 0xFF).
bool IsPlainLayout(const PixelLayout& layout);

}  // namespace qorwin::x11
