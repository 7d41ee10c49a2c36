// X key symbols and modifier state as the platform's virtual keys and modifiers.
#pragma once

#include "platform/display/x11/xlib.h"

#include "platform/types.h"
#include "platform/user/user.h"

namespace qorwin::x11 {

// The virtual key of a key whose unshifted symbol is `keysym`: function keys F1 to F16, Enter
// (either), Esc, Tab, Backspace, space, the arrows and the editing keys (the keypad's too),
// letters (as 'A' to 'Z'), digits ('0' to '9') and keypad digits. 0 for any other key,
// modifier keys themselves included, which reach the program only as the state of the keys
// they go with.
UINT VirtualKeyFromKeysym(KeySym keysym);

// The Shift, Ctrl and Alt (Mod1) bits of an X event's modifier state.
input::Modifiers ModifiersFromState(unsigned state);

}  // namespace qorwin::x11
