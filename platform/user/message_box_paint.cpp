// The look of message boxes: sized to their text as the old platform sized them. The text is
// measured in the system font and wrapped at five eighths of the screen's width, or less
// where the screen leaves less room beside the icon; the icon sits at the upper left with the
// text beside it (centred on the icon when it is shorter), the icon and text together are
// centred in the box, and the buttons, all of one width, are centred in a row below, wide
// enough for the longest label the platform gives them. The box is wide enough for its
// caption as well, but never wider than the screen: a long text makes it taller instead.
#include "platform/user/message_box_paint.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace qorwin {

namespace {

constexpr int kMargin = 16;       // around everything, two character widths
constexpr int kIconGap = 16;      // between the icon and the text
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 96;  // 48 by 14 dialog units: room for a five-character label
constexpr int kButtonHeight = 28;
constexpr int kButtonGap = 16;
constexpr int kBottomMargin = 12;
constexpr int kSmallestTextWidth = 8 * 8;

RECT MakeRect(int left, int top, int right, int bottom) {
  return RECT{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
              static_cast<int16_t>(bottom)};
}

}  // namespace

void LayoutMessageBox(MessageBoxLayout& layout) {
  const HDC measure = CreateCompatibleDC(nullptr);
  const char* text = layout.text != nullptr ? layout.text : "";
  const bool hasIcon = (layout.style & MB_ICONMASK) != 0;
  const int iconPart = hasIcon ? kIconSize + kIconGap : 0;
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  // The widest client area a box may have: the screen less the box's frame.
  const int widestClient = std::max(0, screenWidth - 2 * GetSystemMetrics(SM_CXDLGFRAME));
  const int wrapWidth = std::max(
      kSmallestTextWidth, std::min(screenWidth * 5 / 8, widestClient - 2 * kMargin - iconPart));
  RECT measured = MakeRect(0, 0, wrapWidth, 0);
  DrawText(measure, text, -1, &measured,
           DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_LEFT);
  const int textWidth = measured.right - measured.left;
  const int textHeight = measured.bottom - measured.top;
  // The caption needs its title, the system-menu box and a little air on either side.
  const char* caption = layout.caption != nullptr ? layout.caption : "";
  const int captionWidth =
      LOWORD(GetTextExtent(measure, caption, static_cast<int>(std::strlen(caption)))) +
      2 * GetSystemMetrics(SM_CYCAPTION) + kMargin;
  DeleteDC(measure);

  const int buttons = std::clamp(layout.buttonCount, 0, kMaxMessageBoxButtons);
  // Buttons keep a wider size when one was proposed.
  int buttonWidth = kButtonWidth;
  for (int i = 0; i < buttons; ++i) {
    buttonWidth = std::max(buttonWidth, layout.buttons[i].right - layout.buttons[i].left);
  }
  const int blockWidth = iconPart + textWidth;
  const int contentHeight = std::max(textHeight, hasIcon ? kIconSize : 0);
  const int buttonsWidth = buttons > 0 ? buttons * buttonWidth + (buttons - 1) * kButtonGap : 0;

  // A caption too long for the screen is cut by the frame rather than widening the box.
  layout.clientWidth = std::max(
      {blockWidth + 2 * kMargin, buttonsWidth + 2 * kMargin, std::min(captionWidth, widestClient)});
  const int buttonsTop = kMargin + contentHeight + kMargin;
  layout.clientHeight = buttons > 0 ? buttonsTop + kButtonHeight + kBottomMargin
                                    : kMargin + contentHeight + kMargin;

  const int blockLeft = (layout.clientWidth - blockWidth) / 2;
  if (hasIcon) {
    const int iconTop = kMargin + (contentHeight - kIconSize) / 2;
    layout.icon = MakeRect(blockLeft, iconTop, blockLeft + kIconSize, iconTop + kIconSize);
  } else {
    layout.icon = RECT{0, 0, 0, 0};
  }
  const int textLeft = blockLeft + (hasIcon ? kIconSize + kIconGap : 0);
  const int textTop = kMargin + (contentHeight - textHeight) / 2;
  layout.textRect = MakeRect(textLeft, textTop, textLeft + textWidth, textTop + textHeight);

  const int buttonsLeft = (layout.clientWidth - buttonsWidth) / 2;
  for (int i = 0; i < kMaxMessageBoxButtons; ++i) {
    if (i >= buttons) {
      layout.buttons[i] = RECT{0, 0, 0, 0};
      continue;
    }
    const int left = buttonsLeft + i * (buttonWidth + kButtonGap);
    layout.buttons[i] = MakeRect(left, buttonsTop, left + buttonWidth, buttonsTop + kButtonHeight);
  }
}

// The box draws nothing of its own: its background is erased in the window colour and its
// icon, text and buttons are controls that paint themselves.
void PaintMessageBox(HWND, HDC, const RECT&) {}

}  // namespace qorwin
