// The pixels of window frames and captions, in the old look: a caption bar in dark blue with a
// white title while the window is active (white with a black title otherwise), the system-menu
// box at its left with its bar, the minimize and maximize boxes at its right, and around it all
// a frame: one black line, a sizing band with notches, or the dialog's double frame (two black
// lines with the caption colour between them).
#include "platform/user/nonclient_paint.h"

#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/user/paint_tools.h"
#include "platform/user/user.h"

namespace qorwin {

namespace {

using namespace paint;

constexpr COLORREF kActiveCaption = RGB(0, 0, 128);
constexpr COLORREF kInactiveCaption = RGB(255, 255, 255);
constexpr COLORREF kActiveTitle = RGB(255, 255, 255);
constexpr COLORREF kInactiveTitle = RGB(0, 0, 0);
constexpr COLORREF kBorderBand = RGB(192, 192, 192);


void FrameBlock(HDC dc, int left, int top, int right, int bottom, HBRUSH brush) {
  if (right <= left || bottom <= top) return;
  RECT block{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
             static_cast<int16_t>(bottom)};
  FrameRect(dc, &block, brush);
}

// The frame around the window, `width` by `height` pixels deep.
void PaintFrame(const NonClientPaint& paint, HBRUSH black) {
  const HDC dc = paint.dc;
  const RECT& all = paint.bounds;
  switch (paint.frame) {
    case FrameKind::None:
      return;
    case FrameKind::Border:
      FrameBlock(dc, all.left, all.top, all.right, all.bottom, black);
      return;
    case FrameKind::Dialog: {
      // Outer and inner black lines, the band between them in the caption's colour.
      SolidBrush band(paint.active ? kActiveCaption : kInactiveCaption);
      const int w = paint.frameWidth;
      const int h = paint.frameHeight;
      FillBlock(dc, all.left, all.top, all.right, all.top + h, band.get());          // Top band
      FillBlock(dc, all.left, all.bottom - h, all.right, all.bottom, band.get());    // Bottom band
      FillBlock(dc, all.left, all.top, all.left + w, all.bottom, band.get());        // Left band
      FillBlock(dc, all.right - w, all.top, all.right, all.bottom, band.get());      // Right band
      FrameBlock(dc, all.left, all.top, all.right, all.bottom, black);               // Outer line
      FrameBlock(dc, all.left + w - 1, all.top + h - 1, all.right - w + 1, all.bottom - h + 1,
                 black);                                                             // Inner line
      return;
    }
    case FrameKind::Thick: {
      SolidBrush band(kBorderBand);
      const int w = paint.frameWidth;
      const int h = paint.frameHeight;
      FillBlock(dc, all.left, all.top, all.right, all.top + h, band.get());
      FillBlock(dc, all.left, all.bottom - h, all.right, all.bottom, band.get());
      FillBlock(dc, all.left, all.top, all.left + w, all.bottom, band.get());
      FillBlock(dc, all.right - w, all.top, all.right, all.bottom, band.get());
      FrameBlock(dc, all.left, all.top, all.right, all.bottom, black);
      FrameBlock(dc, all.left + w - 1, all.top + h - 1, all.right - w + 1, all.bottom - h + 1,
                 black);
      // Notches across the band where the corner handles begin, a caption's height in.
      const int notch = GetSystemMetrics(SM_CYCAPTION) + h;
      FillBlock(dc, all.left + notch, all.top, all.left + notch + 1, all.top + h, black);
      FillBlock(dc, all.right - notch - 1, all.top, all.right - notch, all.top + h, black);
      FillBlock(dc, all.left + notch, all.bottom - h, all.left + notch + 1, all.bottom, black);
      FillBlock(dc, all.right - notch - 1, all.bottom - h, all.right - notch, all.bottom, black);
      FillBlock(dc, all.left, all.top + notch, all.left + w, all.top + notch + 1, black);
      FillBlock(dc, all.right - w, all.top + notch, all.right, all.top + notch + 1, black);
      FillBlock(dc, all.left, all.bottom - notch - 1, all.left + w, all.bottom - notch, black);
      FillBlock(dc, all.right - w, all.bottom - notch - 1, all.right, all.bottom - notch, black);
      return;
    }
  }
}

// The system-menu box: a light gray square with a bar across its middle, white with a black
// outline and a gray shadow below and right.
void PaintSystemMenuBox(HDC dc, int left, int top, int size, HBRUSH black) {
  SolidBrush face(kButtonFace);
  SolidBrush white(kButtonHighlight);
  SolidBrush shadow(kButtonShadow);
  FillBlock(dc, left, top, left + size, top + size, face.get());
  const int barWidth = std::max(5, size * 11 / 19);
  const int barLeft = left + (size - barWidth) / 2;
  const int barTop = top + size / 2 - 2;
  FillBlock(dc, barLeft + 1, barTop + 1, barLeft + barWidth + 1, barTop + 4, shadow.get());  // Shadow
  FrameBlock(dc, barLeft, barTop, barLeft + barWidth, barTop + 3, black);                    // Bar outline
  FillBlock(dc, barLeft + 1, barTop + 1, barLeft + barWidth - 1, barTop + 2, white.get());  // Bar
}

// A minimize or maximize box: a raised light gray plate with a black arrow.
void PaintSizeBox(HDC dc, int left, int top, int size, bool up, bool restoreArrows,
                  HBRUSH black) {
  SolidBrush face(kButtonFace);
  SolidBrush white(kButtonHighlight);
  SolidBrush shadow(kButtonShadow);
  FillBlock(dc, left, top, left + size, top + size, face.get());
  FillBlock(dc, left, top, left + size - 1, top + 1, white.get());                // Light, top
  FillBlock(dc, left, top, left + 1, top + size - 1, white.get());                // Light, left
  FillBlock(dc, left + size - 1, top, left + size, top + size, shadow.get());     // Shadow, right
  FillBlock(dc, left, top + size - 1, left + size, top + size, shadow.get());     // Shadow, bottom
  FillBlock(dc, left + size - 2, top + 1, left + size - 1, top + size, shadow.get());
  FillBlock(dc, left + 1, top + size - 2, left + size, top + size - 1, shadow.get());
  auto arrow = [&](int centreY, bool pointsUp) {
    const int centreX = left + (size - 1) / 2;
    for (int row = 0; row < 4; ++row) {
      const int y = pointsUp ? centreY - 2 + row : centreY + 1 - row;
      FillBlock(dc, centreX - row, y, centreX + row + 1, y + 1, black);
    }
  };
  const int middle = top + (size - 1) / 2;
  if (restoreArrows) {
    arrow(middle - 3, true);
    arrow(middle + 3, false);
  } else {
    arrow(middle, up);
  }
}

}  // namespace

void PaintNonClient(const NonClientPaint& paint) {
  if (paint.dc == nullptr) return;
  const HDC dc = paint.dc;
  SolidBrush black(kFrameColor);
  PaintFrame(paint, black.get());

  const RECT& caption = paint.caption;
  if (caption.right <= caption.left || caption.bottom <= caption.top) return;
  // The caption's last row is the black line above the client area.
  const int top = caption.top;
  const int bottom = caption.bottom - 1;
  FillBlock(dc, caption.left, bottom, caption.right, caption.bottom, black.get());
  const int size = bottom - top;  // the boxes are square, as high as the bar
  if (size <= 0) return;
  SolidBrush bar(paint.active ? kActiveCaption : kInactiveCaption);
  FillBlock(dc, caption.left, top, caption.right, bottom, bar.get());

  int titleLeft = caption.left;
  int titleRight = caption.right;
  if (paint.systemMenu) {
    PaintSystemMenuBox(dc, caption.left, top, size, black.get());
    FillBlock(dc, caption.left + size, top, caption.left + size + 1, bottom, black.get());
    titleLeft = caption.left + size + 1;
  }
  if (paint.maximizeBox) {
    titleRight -= size + 1;
    FillBlock(dc, titleRight, top, titleRight + 1, bottom, black.get());
    PaintSizeBox(dc, titleRight + 1, top, size, true, paint.maximized, black.get());
  }
  if (paint.minimizeBox) {
    titleRight -= size + 1;
    FillBlock(dc, titleRight, top, titleRight + 1, bottom, black.get());
    PaintSizeBox(dc, titleRight + 1, top, size, false, false, black.get());
  }

  // The title, centred in what is left of the bar and cut where it does not fit.
  if (paint.title != nullptr && *paint.title != '\0' && titleRight > titleLeft) {
    const int savedMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF savedColor = SetTextColor(dc, paint.active ? kActiveTitle : kInactiveTitle);
    RECT area{static_cast<int16_t>(titleLeft), static_cast<int16_t>(top),
              static_cast<int16_t>(titleRight), static_cast<int16_t>(bottom)};
    DrawText(dc, paint.title, -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SetTextColor(dc, savedColor);
    SetBkMode(dc, savedMode);
  }
}

}  // namespace qorwin
