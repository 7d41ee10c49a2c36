// Pixels that drawing lands on: a top-level window's framebuffer (owned by the user layer) or
// a memory bitmap. The gdi draws into a Surface through a device context made for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace qorwin {

// 32-bit pixels 0x00RRGGBB, rows from the top, `width` pixels a row.
struct Surface {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  void Resize(int newWidth, int newHeight, uint32_t fill = 0x00C0C0C0);
  uint32_t& At(int x, int y) { return pixels[Index(x, y)]; }
  uint32_t At(int x, int y) const { return pixels[Index(x, y)]; }
  size_t Index(int x, int y) const {
    return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
  }
};

// A device context that draws into `surface`: logical (0, 0) lands on `origin` (surface
// coordinates) and nothing outside `clip` (surface coordinates, right and bottom exclusive) is
// touched. It starts with the stock black pen, white brush, system font, opaque background,
// white background colour and black text. The caller deletes it with DeleteSurfaceDC.
HDC CreateSurfaceDC(Surface* surface, POINT origin, RECT clip);
void DeleteSurfaceDC(HDC dc);

}  // namespace qorwin
