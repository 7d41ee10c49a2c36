// Device contexts inside the gdi: the selected objects and attributes of a context, and the
// canvas through which every drawing operation reaches pixels (logical to surface
// coordinates, clipped).
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/gdi/objects.h"

namespace qorwin::gdi {

// A block of pixels, right and bottom exclusive.
struct Box {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  bool Empty() const { return right <= left || bottom <= top; }
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  Box Intersect(const Box& other) const {
    return Box{std::max(left, other.left), std::max(top, other.top),
               std::min(right, other.right), std::min(bottom, other.bottom)};
  }
};

// The handle (HDC) is the context's address; HDC__ itself is never defined.
struct DeviceContext {
  // Either a surface context (surface set) or a memory context (bitmap set).
  Surface* surface = nullptr;
  BitmapObject* bitmap = nullptr;
  int originX = 0;  // surface coordinates of logical (0, 0)
  int originY = 0;
  Box surfaceClip;                    // surface coordinates, from CreateSurfaceDC
  std::optional<Box> narrowedClip;    // logical coordinates, from IntersectClipRect

  PenObject* pen = nullptr;
  BrushObject* brush = nullptr;
  FontObject* font = nullptr;

  COLORREF backgroundColor = RGB(255, 255, 255);
  COLORREF textColor = RGB(0, 0, 0);
  int backgroundMode = OPAQUE;
  int polyFillMode = ALTERNATE;
  int positionX = 0;
  int positionY = 0;
  int brushOriginX = 0;
  int brushOriginY = 0;

  Surface* Target() const { return bitmap != nullptr ? &bitmap->pixels : surface; }
  // The clip rectangle in logical coordinates.
  Box LogicalClip() const;
};

// The live context behind `dc`, or null.
DeviceContext* FindDC(HDC dc);

// A point as the interface packs it into a DWORD: x in the low word, y in the high word
// (each cut to 16 bits).
inline DWORD PackedPoint(int x, int y) {
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y)));
}
inline HDC HandleOf(DeviceContext* context) { return reinterpret_cast<HDC>(context); }

// Pixels of one context as one drawing operation sees them.
class Canvas {
 public:
  explicit Canvas(const DeviceContext& context);
  // Further narrows the clip to `box` (logical coordinates).
  void Narrow(const Box& box) { clip_ = clip_.Intersect(box); }

  const Box& Clip() const { return clip_; }
  bool Visible(int x, int y) const { return clip_.Contains(x, y); }

  uint32_t Get(int x, int y) const { return surface_->At(x + originX_, y + originY_); }
  void Put(int x, int y, uint32_t pixel) {
    if (clip_.Contains(x, y)) surface_->At(x + originX_, y + originY_) = pixel;
  }
  // Fills columns x0..x1-1 of row y with the context's brush (or `brush`), clipped.
  void FillSpan(int y, int x0, int x1, const BrushObject& brush);
  // Fills the block with `brush`, clipped.
  void FillBox(const Box& box, const BrushObject& brush);

 private:
  Surface* surface_;
  int originX_;
  int originY_;
  int brushOriginX_;
  int brushOriginY_;
  Box clip_;  // logical coordinates, always inside the surface
};

}  // namespace qorwin::gdi
