/*
 * Picks the background brush for a control by its kind and sets matching colours on its device
 * context.
 */
#include "controls/control_colors.h"

#include "controls/control_classes.h"

namespace tarvolk {

using namespace qorwin;

HBRUSH SuiteControlColors(HDC dc, WORD kind) {
  // Returns before the device context is touched, so these two kinds keep the colours they had.
  if (kind == CTLCOLOR_MSGBOX || kind == CTLCOLOR_EDIT) return nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetBkColor(dc, RGB(192, 192, 192));
  SetTextColor(dc, RGB(0, 0, 0));
  if (kind == CTLCOLOR_DLG) return PatternBrush;
  return static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
}

}  // namespace tarvolk
