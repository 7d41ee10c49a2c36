// The main window's and the screen window's procedures.
#pragma once

#include "platform/user/user.h"

namespace tarvolk {

// Command numbers of the main window.
inline constexpr qorwin::WPARAM IDM_ABOUT = 999;
inline constexpr qorwin::WPARAM IDM_EXIT = 199;

// The main window's procedure: an icon that never opens, commands of other programs, the About
// box, geometry and caption kept current.
qorwin::LRESULT WNDPROC(qorwin::HWND window, qorwin::UINT message, qorwin::WPARAM wParam,
                        qorwin::LPARAM lParam);

// The hidden screen window's procedure: it draws nothing and takes the focus for the icon.
qorwin::LRESULT SCREENPROC(qorwin::HWND window, qorwin::UINT message, qorwin::WPARAM wParam,
                           qorwin::LPARAM lParam);

}  // namespace tarvolk
