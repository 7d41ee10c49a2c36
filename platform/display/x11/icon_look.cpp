// The icon and its caption strip, drawn with the platform's own system font.
#include "platform/display/x11/icon_look.h"

#include <algorithm>
#include <string>

#include "platform/gdi/gdi.h"

namespace qorwin::x11 {
namespace {

constexpr uint32_t kDesktopPixel = 0x00C0C0C0;
constexpr COLORREF kStripColor = RGB(0, 0, 128);
constexpr COLORREF kTextColor = RGB(255, 255, 255);

int16_t To16(int value) { return static_cast<int16_t>(value); }

}  // namespace

// An icon at (100, 200)-(132, 232) with a title at (80, 234)-(152, 250) gives origin (80, 200),
// icon (20, 0)-(52, 32) and strip (0, 34)-(72, 50). A title without width or height does not move
// the left edge, and the strip stays empty.
IconLookPlace PlaceIconLook(const RECT& icon, const RECT& title) {
  const bool hasTitle = title.right > title.left && title.bottom > title.top;
  const int left = hasTitle ? std::min(icon.left, title.left) : icon.left;
  const int top = icon.top;
  IconLookPlace place;
  place.origin = POINT{To16(left), To16(top)};
  place.icon = RECT{To16(icon.left - left), 0, To16(icon.right - left), To16(icon.bottom - top)};
  if (hasTitle) {
    place.strip = RECT{To16(title.left - left), To16(title.top - top), To16(title.right - left),
                       To16(title.bottom - top)};
  }
  return place;
}

void ComposeIconLook(const Surface& icon, std::string_view caption, const IconLookPlace& place,
                     Surface* look) {
  const std::string text(caption);
  const bool hasStrip = !text.empty() && place.strip.right > place.strip.left;
  // Measured from the icon's real pixels, not from `place.icon`'s right edge, so the copy below
  // stays inside the look. A 32-pixel icon placed at 20 needs 52 columns; a strip ending at 72
  // widens that to 72.
  const int width = std::max<int>(place.icon.left + icon.width, hasStrip ? place.strip.right : 0);
  const int height = std::max<int>(icon.height, hasStrip ? place.strip.bottom : 0);
  *look = Surface{};
  look->Resize(std::max(width, 1), std::max(height, 1), kDesktopPixel);

  for (int y = 0; y < icon.height; ++y) {
    for (int x = 0; x < icon.width; ++x) look->At(place.icon.left + x, y) = icon.At(x, y);
  }
  if (!hasStrip) return;

  const HDC dc = CreateSurfaceDC(look, POINT{0, 0},
                                 RECT{0, 0, static_cast<int16_t>(look->width),
                                      static_cast<int16_t>(look->height)});
  // Without a drawing context the look is still usable: the icon on gray, with no strip.
  if (dc == nullptr) return;
  RECT strip = place.strip;
  const HBRUSH brush = CreateSolidBrush(kStripColor);
  FillRect(dc, &strip, brush);
  DeleteObject(brush);
  // Otherwise the text would paint its own background color over the strip.
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kTextColor);
  RECT textArea{static_cast<int16_t>(strip.left + kIconCaptionPadding), strip.top,
                static_cast<int16_t>(strip.right - kIconCaptionPadding), strip.bottom};
  // DT_VCENTER works only together with DT_SINGLELINE, and DT_NOPREFIX shows an ampersand in the
  // caption as it is instead of underlining the next letter.
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &textArea,
           DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  DeleteSurfaceDC(dc);
}

}  // namespace qorwin::x11
