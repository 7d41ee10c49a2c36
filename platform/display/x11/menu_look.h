// The look of a pop-up menu: a window's system-menu items laid out in the system font and
// drawn in the old way (black on white, the chosen item white on dark blue, separators as lines).
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/types.h"

namespace qorwin::x11 {

struct MenuEntry {
  UINT id = 0;
  UINT flags = 0;     // MF_SEPARATOR, MF_GRAYED, MF_DISABLED, MF_CHECKED
  std::string text;   // CP932; "&x" marks the mnemonic, a tab starts the key's name
  RECT box{};         // in the menu's window
};

struct MenuLayout {
  std::vector<MenuEntry> entries;
  int width = 0;
  int height = 0;
};

// The items of `menu` (a system menu), laid out one under another.
MenuLayout LayOutMenu(HMENU menu);

// Draws the menu into `surface` (resized to the menu), entry `highlighted` (-1: none) marked.
void DrawMenu(const MenuLayout& layout, int highlighted, Surface* surface);

// The entry under (x, y) of the menu's window, -1 when none (a separator's place included).
int EntryAt(const MenuLayout& layout, int x, int y);

// Whether the entry can be chosen: an item that is neither grayed nor disabled.
bool IsChoosable(const MenuEntry& entry);

// The next choosable entry from `from` in `step` (+1 or -1), wrapping around; -1 when none.
int NextChoosable(const MenuLayout& layout, int from, int step);

// The choosable entry whose mnemonic ("&x", an ASCII letter or digit, either case) is the
// virtual key `virtualKey`, or -1.
int EntryWithMnemonic(const MenuLayout& layout, UINT virtualKey);

}  // namespace qorwin::x11
