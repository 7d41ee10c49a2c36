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

// Where the parts of an icon's look lie: the look's upper-left corner on the screen, and the
// icon and the caption strip in the look's own coordinates (the strip empty when there is no
// caption).
struct IconLookPlace {
  POINT origin{};
  RECT icon{};
  RECT strip{};
};

// The look's place for an icon at `icon` whose caption strip the platform puts at `title`
// (both screen coordinates; `title` empty for none): as wide as both, from the icon's top.
IconLookPlace PlaceIconLook(const RECT& icon, const RECT& title);

// Composes into `look` the icon (`icon`, the minimized window's surface) and, when `caption`
// (CP932) is not empty, the caption in the system font, white on a dark blue strip, as
// `place` puts them (the text clipped to the strip); the rest is the desktop's gray.
void ComposeIconLook(const Surface& icon, std::string_view caption, const IconLookPlace& place,
                     Surface* look);

}  // namespace qorwin::x11
