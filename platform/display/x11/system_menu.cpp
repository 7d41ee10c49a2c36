// The open system menu: an override-redirect window that holds the pointer and the keyboard
// while it is up, so that a click anywhere else closes it.
#include "platform/display/x11/system_menu.h"


#include <algorithm>
#include <optional>
#include <string>

#include "platform/display/x11/connection.h"
#include "platform/display/x11/image.h"
#include "platform/display/x11/keys.h"
#include "platform/display/x11/window_identity.h"
#include "platform/user/user.h"

namespace qorwin::x11 {
namespace {

// Runs the one system menu that can be up at a time, kept in the optional that Open() returns.
// OpenSystemMenu lays out the items, places and maps the window, takes the grabs and then stores
// the record. HandleSystemMenuEvent steers it from there: motion and arrow keys move the
// highlight, while a release, Enter or a mnemonic goes to Choose, which closes the menu before
// sending the command. Closing empties the optional, so nothing taken from the record may be used
// after Choose or CloseSystemMenu.
struct OpenMenu {
  HWND owner = nullptr;
  ::Window window = 0;
  MenuLayout layout;
  int highlighted = -1;
  Surface look;
};

// An empty optional means that no menu is up.
std::optional<OpenMenu>& Open() {
  static std::optional<OpenMenu> open;
  return open;
}

void Redraw(OpenMenu& menu) {
  Connection* connection = Live();
  if (connection == nullptr) return;
  DrawMenu(menu.layout, menu.highlighted, &menu.look);
  PutSurface(*connection, menu.window, menu.look,
             RECT{0, 0, static_cast<int16_t>(menu.look.width),
                  static_cast<int16_t>(menu.look.height)},
             0, 0);
}

void Highlight(OpenMenu& menu, int entry) {
  // Motion events come in numbers; the menu is drawn again only when the entry under the pointer
  // changes.
  if (menu.highlighted == entry) return;
  menu.highlighted = entry;
  Redraw(menu);
}

// Closes the menu and sends the owner the command of `entry`, when it can be chosen.
void Choose(int entry) {
  auto& open = Open();
  // The lookups give -1 when nothing matches, so their results can be passed here untested.
  if (!open || entry < 0 || entry >= static_cast<int>(open->layout.entries.size())) return;
  // Copied, as is the owner below, because CloseSystemMenu destroys the layout that holds the
  // entry.
  const MenuEntry chosen = open->layout.entries[static_cast<size_t>(entry)];
  if (!IsChoosable(chosen)) return;
  const HWND owner = open->owner;
  CloseSystemMenu();
  input::ChooseSystemMenuItem(owner, chosen.id);
}

// Under the pointer grab, coordinates are relative to the menu's window and may be negative or
// past its size. The far edges are outside: width 100 takes x from 0 to 99.
bool Inside(const OpenMenu& menu, int x, int y) {
  return x >= 0 && y >= 0 && x < menu.layout.width && y < menu.layout.height;
}

// Needs an open menu, which HandleSystemMenuEvent has checked before calling.
void HandleKey(const XKeyEvent& key) {
  auto& open = Open();
  // Index 0 gives the unshifted symbol, so Shift makes no difference to a mnemonic.
  const KeySym keysym = XLookupKeysym(const_cast<XKeyEvent*>(&key), 0);
  switch (keysym) {
    case XK_Escape:
      CloseSystemMenu();
      return;
    case XK_Up:
    case XK_KP_Up:
      Highlight(*open, NextChoosable(open->layout, open->highlighted, -1));
      return;
    case XK_Down:
    case XK_KP_Down:
      Highlight(*open, NextChoosable(open->layout, open->highlighted, +1));
      return;
    case XK_Return:
    case XK_KP_Enter:
      Choose(open->highlighted);
      return;
    default:
      break;
  }
  const UINT virtualKey = VirtualKeyFromKeysym(keysym);
  // A mnemonic chooses at once, without Enter; a key that matches no entry leaves the menu open.
  if (virtualKey != 0) Choose(EntryWithMnemonic(open->layout, virtualKey));
}

}  // namespace

void OpenSystemMenu(HWND window, const XRectangle& anchor, MenuSide side) {
  CloseSystemMenu();
  Connection* connection = Live();
  if (connection == nullptr) return;
  // The menu's items enabled and grayed for the window's state, as it opens.
  const HMENU menu = input::OpenSystemMenu(window);
  // The connection is tested again because it may have ended during the call above.
  if (menu == nullptr || Live() == nullptr) return;
  OpenMenu opened;
  opened.owner = window;
  opened.layout = LayOutMenu(menu);
  if (opened.layout.entries.empty()) return;
  const int width = opened.layout.width;
  const int height = opened.layout.height;
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  // The inner max keeps the upper bound from falling below 0, which std::clamp requires, when the
  // menu is wider than the screen. On a 640 pixel screen, a 150 pixel menu anchored at 600 opens
  // at 490.
  int x = std::clamp<int>(anchor.x, 0, std::max(0, screenWidth - width));
  const int above = anchor.y - height;
  const int below = anchor.y + anchor.height;
  int y = 0;
  if (side == MenuSide::Upward) {
    // With a 120 pixel menu, an anchor at 400 puts it at 280; an anchor at 50 would give -70, so
    // it opens below instead.
    y = above >= 0 ? above : below;
  } else {
    // On a 480 pixel screen, a 120 pixel menu below 420 would end at 540, so it goes above the
    // anchor, but never higher than 0.
    y = below + height <= screenHeight ? below : std::max(0, above);
  }

  Display* display = connection->display;
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.save_under = True;
  attributes.background_pixmap = None;
  // Border pixel and colormap are given explicitly because creating a window whose depth or visual
  // differs from its parent's fails with BadMatch without them.
  attributes.border_pixel = 0;
  attributes.colormap = connection->colormap;
  attributes.event_mask =
      ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask;
  opened.window = XCreateWindow(
      display, connection->root, x, y, static_cast<unsigned>(width),
      static_cast<unsigned>(height), 0, connection->depth, InputOutput, connection->visual,
      CWOverrideRedirect | CWSaveUnder | CWBackPixmap | CWBorderPixel | CWColormap | CWEventMask,
      &attributes);
  // The program's class, as on every window of it.
  std::string name = ResourceName();
  std::string className = ResourceClass(name);
  XClassHint classHint{name.data(), className.data()};
  XSetClassHint(display, opened.window, &classHint);
  // Mapping comes before the grabs, since the server refuses a grab on a window that is not
  // viewable. Override-redirect lets it map without waiting for a window manager.
  XMapRaised(display, opened.window);
  // Held pointer and keyboard: a click on another program's window, or on the bare screen,
  // comes here (outside the menu) and closes it; clicks on this program's windows go to them.
  XGrabPointer(display, opened.window, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
               GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
  XGrabKeyboard(display, opened.window, True, GrabModeAsync, GrabModeAsync, CurrentTime);
  Open() = std::move(opened);
  Redraw(*Open());
  FlushRequests();
}

void CloseSystemMenu() {
  auto& open = Open();
  if (!open) return;
  // Without a live connection there is nothing to release on the server, but the record must still
  // be emptied.
  if (Connection* connection = Live()) {
    XUngrabPointer(connection->display, CurrentTime);
    XUngrabKeyboard(connection->display, CurrentTime);
    XDestroyWindow(connection->display, open->window);
    FlushRequests();
  }
  open.reset();
}

HWND SystemMenuOwner() { return Open() ? Open()->owner : nullptr; }
::Window SystemMenuWindow() { return Open() ? Open()->window : 0; }
// The pointer leads into the open record and is good only until the menu closes.
const MenuLayout* SystemMenuLayout() { return Open() ? &Open()->layout : nullptr; }

bool HandleSystemMenuEvent(const XEvent& event) {
  auto& open = Open();
  if (!open) return false;
  // Keys are taken before the window is compared, because the keyboard grab reports with owner
  // events and a key may name another of the program's windows.
  if (event.type == KeyPress) {
    HandleKey(event.xkey);
    return true;
  }
  if (event.xany.window != open->window) return false;
  switch (event.type) {
    case Expose:
      Redraw(*open);
      break;
    case MotionNotify:
      Highlight(*open, EntryAt(open->layout, event.xmotion.x, event.xmotion.y));
      break;
    case ButtonPress:
      // The pointer grab brings presses from outside here too; such a press closes the menu and is
      // used up by that.
      if (!Inside(*open, event.xbutton.x, event.xbutton.y)) {
        CloseSystemMenu();
      } else {
        Highlight(*open, EntryAt(open->layout, event.xbutton.x, event.xbutton.y));
      }
      break;
    case ButtonRelease:
      // The choice falls on release, so a pressed pointer can still move to another entry; a
      // release outside changes nothing.
      if (Inside(*open, event.xbutton.x, event.xbutton.y)) {
        Choose(EntryAt(open->layout, event.xbutton.x, event.xbutton.y));
      }
      break;
    default:
      break;
  }
  return true;
}

}  // namespace qorwin::x11
