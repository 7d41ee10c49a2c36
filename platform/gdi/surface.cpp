#include "platform/gdi/surface.h"

#include <algorithm>

namespace qorwin {

// The pixels both sizes share keep their place; new pixels take `fill`. A negative size counts
// as 0.
void Surface::Resize(int newWidth, int newHeight, uint32_t fill) {
  newWidth = std::max(newWidth, 0);
  newHeight = std::max(newHeight, 0);
  std::vector<uint32_t> resized(static_cast<size_t>(newWidth) * static_cast<size_t>(newHeight), fill);
  int keepWidth = std::min(width, newWidth);
  int keepHeight = std::min(height, newHeight);
  for (int y = 0; y < keepHeight; ++y) {
    std::copy_n(pixels.begin() + static_cast<ptrdiff_t>(y) * width, keepWidth,
                resized.begin() + static_cast<ptrdiff_t>(y) * newWidth);
  }
  width = newWidth;
  height = newHeight;
  pixels = std::move(resized);
}

}  // namespace qorwin
