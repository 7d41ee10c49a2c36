// The pixels of window frames and captions. This file belongs to the painting side of the
// platform; until it is filled in, frames draw nothing.
#include "platform/user/nonclient_paint.h"

namespace qorwin {

void PaintNonClient(const NonClientPaint&) {}

}  // namespace qorwin
