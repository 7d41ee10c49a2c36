// The colours the suite's dialogs give their controls (the answer to WM_CTLCOLOR).
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace tarvolk {

// The answer to WM_CTLCOLOR for a control of `kind` (the high word of the message's second
// parameter) drawing with `dc`. Message boxes and edit fields get none, so the platform's own
// colours apply. Every other kind gets a transparent background mode, light gray background
// colour and black text on `dc`, and the brush to paint with: PatternBrush for the dialog's own
// surface, the stock light gray brush for list boxes, buttons, scroll bars and static texts.
qorwin::HBRUSH SuiteControlColors(qorwin::HDC dc, qorwin::WORD kind);

}  // namespace tarvolk
