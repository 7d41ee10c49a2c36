// The pixels of the standard controls, in the old look: statics are text or an icon on the
// brush their parent chose; push buttons are light gray plates with a black outline whose
// corner pixels are left out, a raised bevel two pixels deep, a second black line for the
// default button and a dotted rectangle around the text of the focused one.
#include "platform/user/control_paint.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/user/paint_tools.h"
#include "platform/user/user.h"

namespace qorwin {

namespace {

using namespace paint;

constexpr COLORREF kWindowColor = RGB(255, 255, 255);
constexpr COLORREF kTextColor = RGB(0, 0, 0);
constexpr COLORREF kGrayTextColor = RGB(128, 128, 128);


UINT StaticTextFormat(DWORD style) {
  UINT format = 0;
  switch (style & 0x0F) {
    case SS_CENTER:
      format = DT_CENTER | DT_WORDBREAK | DT_EXPANDTABS;
      break;
    case SS_RIGHT:
      format = DT_RIGHT | DT_WORDBREAK | DT_EXPANDTABS;
      break;
    case SS_SIMPLE:
      format = DT_LEFT | DT_SINGLELINE;
      break;
    case SS_LEFTNOWORDWRAP:
      format = DT_LEFT | DT_EXPANDTABS;
      break;
    default:
      format = DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS;
      break;
  }
  if ((style & SS_NOPREFIX) != 0) format |= DT_NOPREFIX;
  return format;
}

// The rectangle kinds of statics: a filled block or a one-pixel frame in a system colour.
bool PaintStaticShape(const StaticControlPaint& paint) {
  COLORREF color;
  bool frame;
  switch (paint.style & 0x0F) {
    case SS_BLACKRECT: color = kFrameColor; frame = false; break;
    case SS_GRAYRECT: color = kButtonShadow; frame = false; break;
    case SS_WHITERECT: color = kWindowColor; frame = false; break;
    case SS_BLACKFRAME: color = kFrameColor; frame = true; break;
    case SS_GRAYFRAME: color = kButtonShadow; frame = true; break;
    case SS_WHITEFRAME: color = kWindowColor; frame = true; break;
    default: return false;
  }
  SolidBrush brush(color);
  if (frame) {
    FrameRect(paint.dc, &paint.client, brush.get());
  } else {
    FillRect(paint.dc, &paint.client, brush.get());
  }
  return true;
}

}  // namespace

void PaintStaticControl(const StaticControlPaint& paint) {
  if (paint.dc == nullptr) return;
  if (PaintStaticShape(paint)) return;

  // Background: the parent's brush, or the window colour with black text when it gave none.
  if (paint.background != nullptr) {
    FillRect(paint.dc, &paint.client, paint.background);
  } else {
    SolidBrush window(kWindowColor);
    FillRect(paint.dc, &paint.client, window.get());
    SetBkColor(paint.dc, kWindowColor);
    SetTextColor(paint.dc, kTextColor);
  }

  if ((paint.style & 0x0F) == SS_ICON) {
    if (paint.icon != nullptr) DrawIcon(paint.dc, paint.client.left, paint.client.top, paint.icon);
    return;
  }
  if (paint.text == nullptr || *paint.text == '\0') return;
  if (!paint.enabled) SetTextColor(paint.dc, kGrayTextColor);
  RECT area = paint.client;
  DrawText(paint.dc, paint.text, -1, &area, StaticTextFormat(paint.style));
}

void PaintButtonControl(const ButtonControlPaint& paint) {
  if (paint.dc == nullptr) return;
  const HDC dc = paint.dc;
  const int left = paint.client.left;
  const int top = paint.client.top;
  const int right = paint.client.right;
  const int bottom = paint.client.bottom;
  if (right - left < 4 || bottom - top < 4) return;

  SolidBrush face(kButtonFace);
  SolidBrush shadow(kButtonShadow);
  SolidBrush highlight(kButtonHighlight);
  SolidBrush frame(kFrameColor);

  // What shows through at the cut corners: the parent's brush, else the window colour.
  if (paint.background != nullptr) {
    FillRect(dc, &paint.client, paint.background);
  } else {
    SolidBrush window(kWindowColor);
    FillRect(dc, &paint.client, window.get());
  }

  // Outline: black, the four corner pixels left out so the plate looks rounded.
  FillBlock(dc, left + 1, top, right - 1, top + 1, frame.get());         // Top edge
  FillBlock(dc, left + 1, bottom - 1, right - 1, bottom, frame.get());   // Bottom edge
  FillBlock(dc, left, top + 1, left + 1, bottom - 1, frame.get());       // Left edge
  FillBlock(dc, right - 1, top + 1, right, bottom - 1, frame.get());     // Right edge
  int l = left + 1;
  int t = top + 1;
  int r = right - 1;
  int b = bottom - 1;

  // Default button: a second black line inside the first.
  if (paint.isDefault && r - l > 4 && b - t > 4) {
    RECT inner{static_cast<int16_t>(l), static_cast<int16_t>(t), static_cast<int16_t>(r),
               static_cast<int16_t>(b)};
    FrameRect(dc, &inner, frame.get());
    ++l;
    ++t;
    --r;
    --b;
  }

  FillBlock(dc, l, t, r, b, face.get());
  int shift = 0;
  if (paint.pushed) {
    // Pushed: the plate sinks, a one-pixel shadow along the top and left, the text moves.
    FillBlock(dc, l, t, r, t + 1, shadow.get());  // Inner shadow, top
    FillBlock(dc, l, t, l + 1, b, shadow.get());  // Inner shadow, left
    shift = 1;
  } else {
    // Shadow two pixels deep along the right and bottom, then the light edge, two pixels deep
    // along the top and left, its inner line one pixel shorter so the corners mitre.
    FillBlock(dc, r - 1, t, r, b, shadow.get());          // Outer shadow, right
    FillBlock(dc, l, b - 1, r, b, shadow.get());          // Outer shadow, bottom
    FillBlock(dc, r - 2, t + 1, r - 1, b, shadow.get());  // Inner shadow, right
    FillBlock(dc, l + 1, b - 2, r, b - 1, shadow.get());  // Inner shadow, bottom
    FillBlock(dc, l, t, r - 1, t + 1, highlight.get());       // Outer light, top
    FillBlock(dc, l, t, l + 1, b - 1, highlight.get());       // Outer light, left
    FillBlock(dc, l + 1, t + 1, r - 2, t + 2, highlight.get());  // Inner light, top
    FillBlock(dc, l + 1, t + 1, l + 2, b - 2, highlight.get());  // Inner light, left
  }

  // The text, centred on the plate.
  const char* text = paint.text != nullptr ? paint.text : "";
  RECT plate{static_cast<int16_t>(l + 2 + shift), static_cast<int16_t>(t + 2 + shift),
             static_cast<int16_t>(r - 2 + shift), static_cast<int16_t>(b - 2 + shift)};
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, paint.enabled ? kTextColor : kGrayTextColor);
  RECT label = plate;
  DrawText(dc, text, -1, &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);

  // Focus: a dotted rectangle one pixel around the text, kept on the plate.
  if (paint.focused && *text != '\0') {
    RECT measured{0, 0, 0, 0};
    DrawText(dc, text, -1, &measured, DT_SINGLELINE | DT_CALCRECT);
    const int width = measured.right - measured.left;
    const int height = measured.bottom - measured.top;
    const int textLeft = plate.left + (plate.right - plate.left - width) / 2;
    const int textTop = plate.top + (plate.bottom - plate.top - height) / 2;
    RECT focus{static_cast<int16_t>(std::max<int>(textLeft - 2, l + 2)),
               static_cast<int16_t>(std::max<int>(textTop - 1, t + 2)),
               static_cast<int16_t>(std::min<int>(textLeft + width + 2, r - 2)),
               static_cast<int16_t>(std::min<int>(textTop + height + 1, b - 2))};
    DrawFocusRect(dc, &focus);
  }
}

}  // namespace qorwin
