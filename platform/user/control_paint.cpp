// The pixels of the standard controls. This file belongs to the painting side of the
// platform; until it is filled in, controls draw nothing of their own.
#include "platform/user/control_paint.h"

namespace qorwin {

void PaintStaticControl(const StaticControlPaint&) {}

void PaintButtonControl(const ButtonControlPaint&) {}

}  // namespace qorwin
