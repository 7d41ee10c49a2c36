// Laying out and drawing a pop-up menu with the platform's gdi.
#include "platform/display/x11/menu_look.h"

#include <algorithm>
#include <cctype>

#include "platform/gdi/gdi.h"
#include "platform/kernel/strings.h"
#include "platform/user/user.h"

namespace qorwin::x11 {
namespace {

constexpr int kBorder = 1;
constexpr int kItemHeight = 20;
constexpr int kSeparatorHeight = 8;
constexpr int kLeftMargin = 16;   // room for a check mark
constexpr int kRightMargin = 16;
constexpr int kKeyNameGap = 24;   // between an item's text and its key's name

constexpr COLORREF kMenuColor = RGB(255, 255, 255);
constexpr COLORREF kTextColor = RGB(0, 0, 0);
constexpr COLORREF kGrayedColor = RGB(128, 128, 128);
constexpr COLORREF kHighlightColor = RGB(0, 0, 128);
constexpr COLORREF kHighlightTextColor = RGB(255, 255, 255);

struct Parts {
  std::string label;    // before the tab
  std::string keyName;  // after it
};

// Only the first tab divides the text: "Close\tAlt+F4" gives "Close" and "Alt+F4". Without a tab
// the key name is empty.
Parts Split(const std::string& text) {
  const size_t tab = text.find('\t');  // a tab is never the second byte of a CP932 character
  if (tab == std::string::npos) return Parts{text, {}};
  return Parts{text.substr(0, tab), text.substr(tab + 1)};
}

// The width of `text` as DrawText lays it out on one line.
int Measure(HDC dc, const std::string& text, UINT format) {
  // LayOutMenu relies on this 0 to tell that no item has a key name.
  if (text.empty()) return 0;
  RECT rect{0, 0, 0, 0};
  // DT_CALCRECT draws nothing; it writes the needed size into `rect`.
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &rect,
           format | DT_CALCRECT | DT_SINGLELINE);
  return rect.right - rect.left;
}

// Lends `use` a drawing context on a one-pixel surface, because text must be measured before the
// menu's own surface can be sized. If no context can be made, `use` is never called and the widths
// in LayOutMenu stay 0.
void WithScratchDC(const auto& use) {
  Surface scratch;
  scratch.Resize(1, 1);
  const HDC dc = CreateSurfaceDC(&scratch, POINT{0, 0}, RECT{0, 0, 1, 1});
  if (dc == nullptr) return;
  use(dc);
  DeleteSurfaceDC(dc);
}

}  // namespace

// Works in three passes: collect the entries, measure their texts for the common width, then stack
// the boxes from top to bottom. A menu without items gives a layout with no entries, just borders
// and margins.
MenuLayout LayOutMenu(HMENU menu) {
  MenuLayout layout;
  const int count = GetMenuItemCount(menu);
  for (int position = 0; position < count; ++position) {
    MenuEntry entry;
    entry.flags = GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION);
    // A position without a state is left out, so an index into `entries` need not be the menu's
    // own position. The stored id still tells which item it is.
    if (entry.flags == 0xFFFF) continue;
    if (!(entry.flags & MF_SEPARATOR)) {
      entry.id = GetMenuItemID(menu, position);
      // Starts zeroed, so an item that yields no text gets an empty string.
      char text[256] = {};
      GetMenuString(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
      entry.text = text;
    }
    layout.entries.push_back(entry);
  }
  int labelWidth = 0;
  int keyNameWidth = 0;
  WithScratchDC([&](HDC dc) {
    for (const MenuEntry& entry : layout.entries) {
      const Parts parts = Split(entry.text);
      // The label is measured with '&' as a mnemonic mark and the key name with it as plain text,
      // just as DrawMenu draws them; otherwise the widths would not match.
      labelWidth = std::max(labelWidth, Measure(dc, parts.label, 0));
      keyNameWidth = std::max(keyNameWidth, Measure(dc, parts.keyName, DT_NOPREFIX));
    }
  });
  // The key name column takes room only when some item has one. With labels up to 60 wide and key
  // names up to 40, the width is 2 + 16 + 60 + 24 + 40 + 16 = 158; without key names it is 94.
  layout.width = 2 * kBorder + kLeftMargin + labelWidth +
                 (keyNameWidth > 0 ? kKeyNameGap + keyNameWidth : 0) + kRightMargin;
  // Boxes touch without gaps. An item, a separator and an item take y 1 to 21, 21 to 29 and 29 to
  // 49, and the bottom border makes the height 50.
  int y = kBorder;
  for (MenuEntry& entry : layout.entries) {
    const int height = (entry.flags & MF_SEPARATOR) ? kSeparatorHeight : kItemHeight;
    entry.box = RECT{static_cast<int16_t>(kBorder), static_cast<int16_t>(y),
                     static_cast<int16_t>(layout.width - kBorder),
                     static_cast<int16_t>(y + height)};
    y += height;
  }
  layout.height = y + kBorder;
  return layout;
}

// `highlighted` is an index into the entries; -1 matches none, so nothing is highlighted. The
// surface's earlier contents are discarded.
void DrawMenu(const MenuLayout& layout, int highlighted, Surface* surface) {
  *surface = Surface{};
  surface->Resize(std::max(layout.width, 1), std::max(layout.height, 1));
  const RECT all{0, 0, static_cast<int16_t>(surface->width),
                 static_cast<int16_t>(surface->height)};
  const HDC dc = CreateSurfaceDC(surface, POINT{0, 0}, all);
  if (dc == nullptr) return;
  const HBRUSH menuBrush = CreateSolidBrush(kMenuColor);
  const HBRUSH highlightBrush = CreateSolidBrush(kHighlightColor);
  const HBRUSH borderBrush = CreateSolidBrush(kTextColor);
  // Border
  FillRect(dc, &all, menuBrush);
  // Has to follow the fill, which would otherwise paint over the border.
  FrameRect(dc, &all, borderBrush);
  SetBkMode(dc, TRANSPARENT);
  for (size_t index = 0; index < layout.entries.size(); ++index) {
    const MenuEntry& entry = layout.entries[index];
    if (entry.flags & MF_SEPARATOR) {
      const int middle = (entry.box.top + entry.box.bottom) / 2;
      MoveTo(dc, entry.box.left, middle);
      LineTo(dc, entry.box.right, middle);
      continue;
    }
    const bool marked = static_cast<int>(index) == highlighted;
    if (marked) FillRect(dc, &entry.box, highlightBrush);
    // Being unavailable wins over being highlighted: such an item keeps its gray text even on the
    // highlight bar.
    SetTextColor(dc, !IsChoosable(entry) ? kGrayedColor
                     : marked            ? kHighlightTextColor
                                         : kTextColor);
    const Parts parts = Split(entry.text);
    // Label and key name share this rectangle, one drawn from the left and the other from the
    // right. LayOutMenu's width keeps at least kKeyNameGap between them.
    RECT text{static_cast<int16_t>(entry.box.left + kLeftMargin), entry.box.top,
              static_cast<int16_t>(entry.box.right - kRightMargin), entry.box.bottom};
    DrawText(dc, parts.label.c_str(), static_cast<int>(parts.label.size()), &text,
             DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (!parts.keyName.empty()) {
      DrawText(dc, parts.keyName.c_str(), static_cast<int>(parts.keyName.size()), &text,
               DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    // The mark is centred in the left margin, where the label never starts.
    if (entry.flags & MF_CHECKED) {
      RECT mark{entry.box.left, entry.box.top, static_cast<int16_t>(entry.box.left + kLeftMargin),
                entry.box.bottom};
      DrawText(dc, "\x81\xe3", 2, &mark, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
  }
  DeleteObject(menuBrush);
  DeleteObject(highlightBrush);
  DeleteObject(borderBrush);
  DeleteSurfaceDC(dc);
}

// Right and bottom edges are exclusive, so a point on the line where two boxes meet belongs to the
// lower one. Separators and the border give -1, but a grayed item still gives its index, so
// IsChoosable has to be asked separately.
int EntryAt(const MenuLayout& layout, int x, int y) {
  for (size_t index = 0; index < layout.entries.size(); ++index) {
    const RECT& box = layout.entries[index].box;
    if (x >= box.left && x < box.right && y >= box.top && y < box.bottom) {
      return (layout.entries[index].flags & MF_SEPARATOR) ? -1 : static_cast<int>(index);
    }
  }
  return -1;
}

bool IsChoosable(const MenuEntry& entry) {
  return !(entry.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED));
}

// Walks in the direction of `step` (1 or -1), wrapping at the ends. A negative `from` starts at
// the first entry going down, or the last going up.
int NextChoosable(const MenuLayout& layout, int from, int step) {
  const int count = static_cast<int>(layout.entries.size());
  if (count == 0) return -1;
  int index = from;
  for (int tries = 0; tries < count; ++tries) {
    // Adding `count` keeps the remainder from going negative: of 4 entries, 0 with step -1 gives
    // 3, and 3 with step 1 gives 0. After `count` tries `from` itself has been looked at too, so a
    // lone choosable entry is found again.
    index = index < 0 ? (step > 0 ? 0 : count - 1) : (index + step + count) % count;
    if (IsChoosable(layout.entries[static_cast<size_t>(index)])) return index;
  }
  return -1;
}

// Finds the first choosable entry whose marked character is `virtualKey`, given as a capital
// letter or digit. "Save && E&xit" answers to 'X'.
int EntryWithMnemonic(const MenuLayout& layout, UINT virtualKey) {
  for (size_t index = 0; index < layout.entries.size(); ++index) {
    const MenuEntry& entry = layout.entries[index];
    if (!IsChoosable(entry)) continue;
    const std::string& text = entry.text;
    for (size_t at = 0; at < text.size(); ++at) {
      const auto byte = static_cast<unsigned char>(text[at]);
      // What follows is the key's name, where an '&' marks nothing.
      if (byte == '\t') break;
      // A second byte can itself lie in the lead byte range; looked at alone, it would swallow the
      // byte after it, perhaps the '&' being sought.
      if (IsDBCSLeadByte(byte)) {
        ++at;  // the second byte of the character
        continue;
      }
      if (byte != '&' || at + 1 >= text.size()) continue;
      const auto marked = static_cast<unsigned char>(text[at + 1]);
      if (marked == '&') {
        ++at;  // "&&" is an ampersand
        continue;
      }
      if (std::isalnum(marked) && static_cast<UINT>(std::toupper(marked)) == virtualKey) {
        return static_cast<int>(index);
      }
      // The first single '&' decides for the entry; later ones are not considered.
      break;
    }
  }
  return -1;
}

}  // namespace qorwin::x11
