// What a minimized window looks like on the screen: its icon with its caption under it.
#pragma once

#include <string_view>

#include "platform/gdi/surface.h"
#include "platform/user/user.h"

namespace qorwin::x11 {

// The icon's caption strip, as the platform places it (IconTitleRect): its height, its
// padding, the gap above it, the widest it may be.
constexpr int kIconCaptionHeight = kIconTitleHeight;
constexpr int kIconCaptionPadding = kIconTitlePadding;
constexpr int kIconCaptionGap = kIconTitleGap;
constexpr int kIconCaptionMaxWidth = kIconTitleMaxWidth;

// Composes into `look` the icon (`icon`, the minimized window's surface) centred at the top
// and, when `caption` (CP932) is not empty, the caption in the system font, white on a dark
// blue strip below it, as wide as the text (at most kIconCaptionMaxWidth, the text clipped);
// the rest is the desktop's gray. `iconLeft` gets the icon's x in the look.
void ComposeIconLook(const Surface& icon, std::string_view caption, Surface* look, int* iconLeft);

}  // namespace qorwin::x11
