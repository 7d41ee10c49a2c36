// The pixels of the standard controls and icons. This file belongs to the painting side of the
// platform; until it is filled in, controls and icons draw nothing of their own.
#include "platform/user/control_paint.h"

namespace qorwin {

void PaintIconPicture(HDC, int, int, const IconPicture&) {}

void PaintStaticControl(const StaticControlPaint&) {}

void PaintButtonControl(const ButtonControlPaint&) {}

}  // namespace qorwin
