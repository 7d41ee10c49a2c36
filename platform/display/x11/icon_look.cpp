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

}  // namespace

void ComposeIconLook(const Surface& icon, std::string_view caption, Surface* look, int* iconLeft) {
  const std::string text(caption);
  const int stripWidth = IconTitleWidth(text.c_str());
  // The look is as wide as the wider of icon and strip, and the narrower one is centred. With an
  // icon 32 wide and a strip 60 wide, the width is 60, the icon starts at x 14 and the strip at 0.
  const int width = std::max(icon.width, stripWidth);
  // Without a caption the gap is left out too, so the look is just as high as the icon.
  const int height =
      icon.height + (text.empty() ? 0 : kIconCaptionGap + kIconCaptionHeight);
  *look = Surface{};
  look->Resize(std::max(width, 1), std::max(height, 1), kDesktopPixel);

  const int left = (width - icon.width) / 2;
  *iconLeft = left;
  for (int y = 0; y < icon.height; ++y) {
    for (int x = 0; x < icon.width; ++x) look->At(left + x, y) = icon.At(x, y);
  }
  if (text.empty()) return;

  const HDC dc = CreateSurfaceDC(look, POINT{0, 0},
                                 RECT{0, 0, static_cast<int16_t>(look->width),
                                      static_cast<int16_t>(look->height)});
  // Without a drawing context the look stays usable: the icon is already copied in, only the strip
  // is missing.
  if (dc == nullptr) return;
  const int stripLeft = (width - stripWidth) / 2;
  RECT strip{static_cast<int16_t>(stripLeft),
             static_cast<int16_t>(icon.height + kIconCaptionGap),
             static_cast<int16_t>(stripLeft + stripWidth), static_cast<int16_t>(height)};
  const HBRUSH brush = CreateSolidBrush(kStripColor);
  FillRect(dc, &strip, brush);
  DeleteObject(brush);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kTextColor);
  RECT textArea{static_cast<int16_t>(strip.left + kIconCaptionPadding), strip.top,
                static_cast<int16_t>(strip.right - kIconCaptionPadding), strip.bottom};
  // DT_NOPREFIX draws an '&' in the caption as itself instead of underlining the next character.
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &textArea,
           DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  DeleteSurfaceDC(dc);
}

}  // namespace qorwin::x11
