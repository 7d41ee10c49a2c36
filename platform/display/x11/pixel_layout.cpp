// Colours into the pixel values of a TrueColor visual of any channel layout.
#include "platform/display/x11/pixel_layout.h"

#include <bit>

namespace qorwin::x11 {
namespace {

// An 8-bit channel value placed into `mask`.
unsigned long Channel(unsigned value, unsigned long mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  unsigned long scaled;
  if (bits <= 8) {
    scaled = value >> (8 - bits);
  } else {
    // A wider channel repeats the value's bits from the top, so that 0xFF stays full.
    scaled = 0;
    for (int filled = 0; filled < bits; filled += 8) {
      const int room = bits - filled;
      scaled |= room >= 8 ? static_cast<unsigned long>(value) << (room - 8) : value >> (8 - room);
    }
  }
  return (scaled << shift) & mask;
}

}  // namespace

unsigned long ServerPixel(uint32_t rgb, const PixelLayout& layout) {
  return Channel((rgb >> 16) & 0xFF, layout.redMask) | Channel((rgb >> 8) & 0xFF, layout.greenMask) |
         Channel(rgb & 0xFF, layout.blueMask);
}

bool IsPlainLayout(const PixelLayout& layout) {
  return layout.redMask == 0xFF0000 && layout.greenMask == 0x00FF00 && layout.blueMask == 0x0000FF;
}

}  // namespace qorwin::x11
