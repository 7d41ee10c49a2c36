// What the platform's own painting (controls, window frames) shares: the old look's colours,
// a brush that lives for one paint, and a filled block.
#pragma once

#include "platform/gdi/gdi.h"

namespace qorwin::paint {

constexpr COLORREF kFrameColor = RGB(0, 0, 0);
constexpr COLORREF kButtonFace = RGB(192, 192, 192);
constexpr COLORREF kButtonShadow = RGB(128, 128, 128);
constexpr COLORREF kButtonHighlight = RGB(255, 255, 255);

// A solid brush for one paint, deleted with the object.
class SolidBrush {
 public:
  explicit SolidBrush(COLORREF color) : brush_(CreateSolidBrush(color)) {}
  SolidBrush(const SolidBrush&) = delete;
  SolidBrush& operator=(const SolidBrush&) = delete;
  ~SolidBrush() { DeleteObject(brush_); }
  HBRUSH get() const { return brush_; }

 private:
  HBRUSH brush_;
};

// Fills columns left..right-1 of rows top..bottom-1 with `brush`; nothing when empty.
inline void FillBlock(HDC dc, int left, int top, int right, int bottom, HBRUSH brush) {
  if (right <= left || bottom <= top) return;
  RECT block{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
             static_cast<int16_t>(bottom)};
  FillRect(dc, &block, brush);
}

}  // namespace qorwin::paint
