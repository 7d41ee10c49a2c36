// The title strip under an icon: where it lies, so that dialogs can keep clear of it, and how
// wide it is, so that the displays draw it there.
#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/user/window_state.h"

namespace qorwin {

int IconTitleWidth(LPCSTR text) {
  if (text == nullptr || *text == '\0') return 0;
  const HDC measure = CreateCompatibleDC(nullptr);
  if (measure == nullptr) return 0;
  const int textWidth =
      LOWORD(GetTextExtent(measure, text, static_cast<int>(std::strlen(text))));
  DeleteDC(measure);
  return std::min(textWidth + 2 * kIconTitlePadding, kIconTitleMaxWidth);
}

RECT IconTitleRect(HWND window) {
  const Window* record = FindWindowRecord(window);
  if (record == nullptr || IsChildWindow(*record) || !(record->style & WS_MINIMIZE)) return RECT{};
  const int width = IconTitleWidth(record->text.c_str());
  if (width == 0) return RECT{};
  RECT icon;
  GetWindowRect(window, &icon);
  // Centred under the icon, then moved along (and at last cut) to stay in the work area.
  const RECT work = MonitorAreaOf(icon).work;
  const int shown = std::min(width, work.right - work.left);
  int left = (icon.left + icon.right - shown) / 2;
  left = std::max<int>(work.left, std::min<int>(left, work.right - shown));
  const int top = icon.bottom + kIconTitleGap;
  return RECT{static_cast<int16_t>(left), static_cast<int16_t>(top),
              static_cast<int16_t>(left + shown), static_cast<int16_t>(top + kIconTitleHeight)};
}

}  // namespace qorwin
