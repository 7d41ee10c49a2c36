// Surfaces with a device context for drawing tests, and pixels written as letters so that an
// expected picture reads as a picture:
//   . light gray C0C0C0 (the colour a fresh surface starts with)   w white   k black
//   g gray 808080   d dark gray 404040   r red   G green 00FF00   b blue   y yellow   ? other
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

namespace qorwin_test {

inline char LetterOf(uint32_t pixel) {
  switch (pixel) {
    case 0xC0C0C0: return '.';
    case 0xFFFFFF: return 'w';
    case 0x000000: return 'k';
    case 0x808080: return 'g';
    case 0x404040: return 'd';
    case 0xFF0000: return 'r';
    case 0x00FF00: return 'G';
    case 0x0000FF: return 'b';
    case 0xFFFF00: return 'y';
    default: return '?';
  }
}

inline std::vector<std::string> Art(const qorwin::Surface& surface) {
  std::vector<std::string> rows;
  for (int y = 0; y < surface.height; ++y) {
    std::string row;
    for (int x = 0; x < surface.width; ++x) row += LetterOf(surface.At(x, y));
    rows.push_back(row);
  }
  return rows;
}

// A light gray surface of `width` by `height` and a context that covers all of it.
class SurfaceWithDC {
 public:
  SurfaceWithDC(int width, int height, qorwin::POINT origin = {0, 0}) {
    surface.Resize(width, height);
    dc = qorwin::CreateSurfaceDC(
        &surface, origin,
        qorwin::RECT{0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height)});
  }
  SurfaceWithDC(const SurfaceWithDC&) = delete;
  SurfaceWithDC& operator=(const SurfaceWithDC&) = delete;
  ~SurfaceWithDC() { qorwin::DeleteSurfaceDC(dc); }

  std::vector<std::string> Picture() const { return Art(surface); }

  qorwin::Surface surface;
  qorwin::HDC dc;
};

}  // namespace qorwin_test
