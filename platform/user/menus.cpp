// Menus: the system menu of a window, which the program may append items to, and the item
// questions TranslateAccelerator and tests ask.
#include <optional>

#include "platform/kernel/kernel.h"
#include "platform/user/window_state.h"

namespace qorwin {
namespace {

// Keeps menus as records in State().menus, keyed by 16-bit handles, and gives a window its system
// menu on the first GetSystemMenu call. The public functions resolve a handle with FindMenu and an
// item with IndexOf, then read or change the stored list in place. Graying by window state happens
// when the menu is built, reverted or passed to UpdateSystemMenuStates, so it can lag behind the
// window between those calls. FreeWindowMenus must run for a window that goes away, or its menu
// stays in the map.
struct StandardItem {
  WPARAM id;
  const char* utf8;  // the Japanese system's own texts
};

// In these texts & marks the access key, and a tab separates the shortcut shown beside the item.
const StandardItem kRestore{SC_RESTORE, "元のサイズに戻す(&R)"};
const StandardItem kMove{SC_MOVE, "移動(&M)"};
const StandardItem kSize{SC_SIZE, "サイズ変更(&S)"};
const StandardItem kMinimize{SC_MINIMIZE, "アイコン化(&N)"};
const StandardItem kMaximize{SC_MAXIMIZE, "最大化(&X)"};
const StandardItem kClose{SC_CLOSE, "閉じる(&C)\tAlt+F4"};
const StandardItem kSwitchTo{SC_TASKLIST, "タスク切り替え(&W)...\tCtrl+Esc"};

// If the text has no CP932 form, the UTF-8 bytes are used as they are, so the item still exists.
MenuItem ItemFor(const StandardItem& item) {
  const std::optional<std::string> text = Cp932FromUtf8(item.utf8);
  return MenuItem{MF_STRING, item.id, text ? *text : std::string(item.utf8)};
}

MenuItem Separator() { return MenuItem{MF_SEPARATOR, 0, {}}; }

// The standard system menu for the window's style: a window without the minimize box has no
// Minimize (and so on); dialogs keep Move and Close.
std::vector<MenuItem> StandardItems(const Window& window) {
  std::vector<MenuItem> items;
  // A child's minimize and maximize box bits are ignored, because the same bits mean WS_GROUP and
  // WS_TABSTOP there.
  const bool child = IsChildWindow(window);
  const bool minimizeBox = !child && (window.style & WS_MINIMIZEBOX);
  const bool maximizeBox = !child && (window.style & WS_MAXIMIZEBOX);
  if (minimizeBox || maximizeBox) items.push_back(ItemFor(kRestore));
  items.push_back(ItemFor(kMove));
  if (window.style & WS_THICKFRAME) items.push_back(ItemFor(kSize));
  if (minimizeBox) items.push_back(ItemFor(kMinimize));
  if (maximizeBox) items.push_back(ItemFor(kMaximize));
  // Move alone gets no separator, so a plain dialog has just Move and Close. An overlapped window
  // with both boxes and a sizing frame gets nine entries, with separators at positions 5 and 7.
  if (items.size() > 1) items.push_back(Separator());
  items.push_back(ItemFor(kClose));
  // WS_OVERLAPPED is zero, so an overlapped window is recognized by having neither WS_POPUP nor
  // WS_CHILD.
  if (!child && (window.style & (WS_POPUP | WS_CHILD)) == 0) {
    items.push_back(Separator());
    items.push_back(ItemFor(kSwitchTo));
  }
  return items;
}

// The map keeps ownership; the pointer is good until the menu is erased. An unknown handle gives
// null.
Menu* FindMenu(HMENU menu) {
  auto& menus = State().menus;
  const auto found = menus.find(FromHmenu(menu));
  return found == menus.end() ? nullptr : found->second.get();
}

// Returns the next handle not in use, wrapping from 0xFFFF to 0x0100. The handle is not reserved
// until the caller stores a menu under it.
WORD NewMenuHandle() {
  UserState& state = State();
  for (;;) {
    const WORD handle = state.nextMenuHandle;
    state.nextMenuHandle =
        static_cast<WORD>(state.nextMenuHandle == 0xFFFF ? 0x0100 : state.nextMenuHandle + 1);
    if (!state.menus.contains(handle)) return handle;
  }
}

// The index of `item` (an id or a position, as `flags` says), or -1.
int IndexOf(const Menu& menu, UINT item, UINT flags) {
  // Positions count separators, and one past the end gives -1.
  if (flags & MF_BYPOSITION) return item < menu.items.size() ? static_cast<int>(item) : -1;
  for (size_t i = 0; i < menu.items.size(); ++i) {
    // Separators have id 0 and would otherwise match a search for 0. Among duplicate ids the first
    // wins.
    if (!(menu.items[i].flags & MF_SEPARATOR) && menu.items[i].id == item) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Grays or enables the standard item `id` of the menu, when it has one.
void SetItemGrayed(Menu& menu, UINT id, bool grayed) {
  const int index = IndexOf(menu, id, MF_BYCOMMAND);
  // The program may have deleted the item, in which case there is nothing to gray.
  if (index < 0) return;
  MenuItem& item = menu.items[static_cast<size_t>(index)];
  item.flags = (item.flags & ~(MF_GRAYED | MF_DISABLED)) | (grayed ? MF_GRAYED : 0);
}

// What the window can do in its state, as the platform's standard menu has always shown it:
// an icon can be restored, moved, maximized and closed, but neither sized nor minimized; a
// maximized window can be restored, minimized and closed; a normal one has nothing to restore.
void ApplyStates(const Window& window, Menu& menu) {
  const bool iconic = (window.style & WS_MINIMIZE) != 0;
  const bool maximized = (window.style & WS_MAXIMIZE) != 0;
  // These six calls overwrite whatever EnableMenuItem set on the same ids. Items the program added
  // under other ids are untouched.
  SetItemGrayed(menu, SC_RESTORE, !iconic && !maximized);
  SetItemGrayed(menu, SC_MOVE, maximized);
  SetItemGrayed(menu, SC_SIZE, iconic || maximized);
  SetItemGrayed(menu, SC_MINIMIZE, iconic);
  SetItemGrayed(menu, SC_MAXIMIZE, maximized);
  // Close depends on the window class, not on whether the window is iconic or maximized.
  SetItemGrayed(menu, SC_CLOSE, (window.windowClass->style & CS_NOCLOSE) != 0);
}

}  // namespace

void UpdateSystemMenuStates(HWND window) {
  const Window* record = FindWindowRecord(window);
  if (record == nullptr) return;
  if (Menu* menu = FindMenu(ToHmenu(record->systemMenu))) ApplyStates(*record, *menu);
}

// Judges by the flags as last applied, without refreshing them. A missing menu or an unlisted id
// counts as choosable, and either MF_GRAYED or MF_DISABLED blocks the choice.
bool SystemMenuItemChoosable(HWND window, UINT id) {
  Menu* menu = FindMenu(GetSystemMenu(window, FALSE));
  if (menu == nullptr) return true;
  const int index = IndexOf(*menu, id, MF_BYCOMMAND);
  return index < 0 || !(menu->items[static_cast<size_t>(index)].flags & (MF_GRAYED | MF_DISABLED));
}

HMENU GetSystemMenu(HWND window, BOOL revert) {
  Window* record = FindWindowRecord(window);
  if (record == nullptr || !(record->style & WS_SYSMENU)) return nullptr;
  UserState& state = State();
  if (revert) {
    if (Menu* menu = FindMenu(ToHmenu(record->systemMenu))) {
      // Reverting refills the same record, so handles the program already holds stay valid. A menu
      // not built yet needs no reset.
      menu->items = StandardItems(*record);
      ApplyStates(*record, *menu);
    }
    return nullptr;
  }
  // Built once and then kept with the program's changes. A later change of window style does not
  // alter the item list until a revert.
  if (record->systemMenu == 0) {
    auto menu = std::make_shared<Menu>();
    menu->handle = NewMenuHandle();
    menu->items = StandardItems(*record);
    ApplyStates(*record, *menu);
    state.menus[menu->handle] = menu;
    record->systemMenu = menu->handle;
  }
  return ToHmenu(record->systemMenu);
}

bool SystemMenuHasItem(HWND window, UINT id) {
  const HMENU menu = GetSystemMenu(window, FALSE);
  const Menu* record = FindMenu(menu);
  return record != nullptr && IndexOf(*record, id, MF_BYCOMMAND) >= 0;
}

void FreeWindowMenus(Window& window) {
  if (window.systemMenu != 0) State().menus.erase(window.systemMenu);
  // Clearing the handle makes a later GetSystemMenu build a new menu instead of returning an
  // erased one.
  window.systemMenu = 0;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT id, LPCSTR text) {
  Menu* record = FindMenu(menu);
  if (record == nullptr) return FALSE;
  if (flags & MF_SEPARATOR) {
    // A separator ignores the given id and text.
    record->items.push_back(MenuItem{flags, 0, {}});
    return TRUE;
  }
  if (text == nullptr) return FALSE;
  record->items.push_back(MenuItem{flags, id, text});
  return TRUE;
}

// Later items move up one place: deleting position 5 makes the old position 6 the new 5.
// Separators can be deleted by position only, since IndexOf skips them when searching by id.
BOOL DeleteMenu(HMENU menu, UINT item, UINT flags) {
  Menu* record = FindMenu(menu);
  if (record == nullptr) return FALSE;
  const int index = IndexOf(*record, item, flags);
  if (index < 0) return FALSE;
  record->items.erase(record->items.begin() + index);
  return TRUE;
}

// Uses flags twice: MF_BYPOSITION says how to find the item, and the gray and disable bits are its
// new state. Returns the old bits, 0 for an enabled item, or -1 if nothing was found.
int EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  Menu* record = FindMenu(menu);
  if (record == nullptr) return -1;
  const int index = IndexOf(*record, item, flags);
  if (index < 0) return -1;
  MenuItem& entry = record->items[static_cast<size_t>(index)];
  const int old = static_cast<int>(entry.flags & (MF_GRAYED | MF_DISABLED));
  entry.flags = (entry.flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return old;
}

int GetMenuItemCount(HMENU menu) {
  const Menu* record = FindMenu(menu);
  return record == nullptr ? -1 : static_cast<int>(record->items.size());
}

// A separator gives 0, while a bad menu or position gives 0xFFFF.
UINT GetMenuItemID(HMENU menu, int position) {
  const Menu* record = FindMenu(menu);
  if (record == nullptr || position < 0 || static_cast<size_t>(position) >= record->items.size()) {
    return 0xFFFF;
  }
  const MenuItem& item = record->items[static_cast<size_t>(position)];
  return (item.flags & MF_SEPARATOR) ? 0 : item.id;
}

int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
  const Menu* record = FindMenu(menu);
  if (record == nullptr) return 0;
  const int index = IndexOf(*record, item, flags);
  if (index < 0) {
    // A missing item empties the buffer, but a missing menu leaves it untouched.
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
    return 0;
  }
  return CopyTextOut(record->items[static_cast<size_t>(index)].text, buffer, size);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  const Menu* record = FindMenu(menu);
  if (record == nullptr) return 0xFFFF;
  const int index = IndexOf(*record, item, flags);
  if (index < 0) return 0xFFFF;
  return record->items[static_cast<size_t>(index)].flags;
}

}  // namespace qorwin
