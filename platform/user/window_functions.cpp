// Questions about windows and their words: parents, ids, window longs and words, texts, and
// finding a window by class and title.
#include <cstring>

#include "platform/user/window_state.h"

namespace qorwin {
namespace {

// The finder is empty until SetRemoteWindowFinder sets one; FindWindow tests for that before
// calling it.
RemoteWindowFinder& RemoteFinder() {
  static RemoteWindowFinder finder;
  return finder;
}

// The index is tested for its sign before the cast. With 4 extra bytes a size of 4 fits at index 0
// only, a size of 2 at indexes 0 to 2.
bool ExtraFits(const Window& window, int index, int size) {
  return index >= 0 && static_cast<size_t>(index) + static_cast<size_t>(size) <= window.extra.size();
}

// Goes from the last byte down, so the first byte ends up lowest: bytes 0x78, 0x56 give 0x56, then
// 0x5678. The caller must have checked the range with ExtraFits.
DWORD ReadExtra(const Window& window, int index, int size) {
  DWORD value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | window.extra[static_cast<size_t>(index + i)];
  return value;
}

// Stores the lowest byte first, matching ReadExtra: 0x1234 with size 2 is written as 0x34, 0x12.
// The range must have been checked here too.
void WriteExtra(Window& window, int index, int size, DWORD value) {
  for (int i = 0; i < size; ++i) window.extra[static_cast<size_t>(index + i)] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

BOOL IsWindow(HWND window) { return FindWindowRecord(window) != nullptr ? TRUE : FALSE; }

HWND GetParent(HWND window) {
  const Window* record = FindWindowRecord(window);
  if (record == nullptr) return nullptr;
  // A top-level window answers with its owner. A handle of 0, for no parent or owner, becomes a
  // null HWND.
  return ToHwnd(IsChildWindow(*record) ? record->parent : record->owner);
}

HWND GetDlgItem(HWND dialog, int id) {
  const Window* record = FindWindowRecord(dialog);
  if (record == nullptr) return nullptr;
  // Looks at direct children only, topmost first, so when two share an id the upper one is given.
  for (WORD child : record->children) {
    const Window* item = FindWindowRecord(child);
    // Ids are 16 bits wide, so the argument is cut to match: -1 finds an item whose id is 0xFFFF.
    if (item != nullptr && item->id == static_cast<WORD>(id)) return ToHwnd(child);
  }
  return nullptr;
}

int GetDlgCtrlID(HWND window) {
  const Window* record = FindWindowRecord(window);
  return record == nullptr ? 0 : record->id;
}

LONG_PTR GetWindowLong(HWND window, int index) {
  const Window* record = FindWindowRecord(window);
  if (record == nullptr) return 0;
  switch (index) {
    case GWL_WNDPROC:
      // The procedure is returned at full pointer width, which is why the result is a LONG_PTR.
      return reinterpret_cast<LONG_PTR>(record->procedure);
    case GWL_STYLE:
      return static_cast<LONG>(record->style);
    case GWL_EXSTYLE:
      return static_cast<LONG>(record->exStyle);
    case GWL_ID:
      return record->id;
    default:
      // Any other index is an offset into the window's extra bytes; one that is negative or too
      // near the end gives 0.
      if (!ExtraFits(*record, index, 4)) return 0;
      return static_cast<LONG>(ReadExtra(*record, index, 4));
  }
}

// Gives the value that was replaced. A result of 0 is ambiguous: the call may have failed, or the
// old value may have been 0.
LONG_PTR SetWindowLong(HWND window, int index, LONG_PTR value) {
  Window* record = FindWindowRecord(window);
  if (record == nullptr) return 0;
  LONG_PTR old = 0;
  switch (index) {
    case GWL_WNDPROC: {
      // A window always has a procedure: a null one is refused.
      if (value == 0) return 0;
      // The old procedure is handed back so that a caller replacing it can pass messages on
      // through CallWindowProc.
      old = reinterpret_cast<LONG_PTR>(record->procedure);
      record->procedure = reinterpret_cast<WindowProc>(value);
      return old;
    }
    case GWL_STYLE:
      old = static_cast<LONG>(record->style);
      record->style = static_cast<DWORD>(value);
      // Only the frame is marked for repainting. Sizing the surface and telling the display about
      // a change of visibility are SetVisibility's work.
      InvalidateFrame(*record);
      return old;
    case GWL_EXSTYLE:
      old = static_cast<LONG>(record->exStyle);
      record->exStyle = static_cast<DWORD>(value);
      return old;
    case GWL_ID:
      old = record->id;
      // Only the low 16 bits are kept: 0x12345 is stored as 0x2345.
      record->id = static_cast<WORD>(value);
      return old;
    default:
      if (!ExtraFits(*record, index, 4)) return 0;
      old = static_cast<LONG>(ReadExtra(*record, index, 4));
      WriteExtra(*record, index, 4, static_cast<DWORD>(value));
      return old;
  }
}

WORD GetWindowWord(HWND window, int index) {
  const Window* record = FindWindowRecord(window);
  if (record == nullptr) return 0;
  switch (index) {
    case GWW_ID:
      return record->id;
    case GWW_HWNDPARENT:
      // Handles are 16-bit words inside this layer, so the parent or owner fits the result without
      // loss.
      return IsChildWindow(*record) ? record->parent : record->owner;
    case GWW_HINSTANCE:
      return 0;  // instances are pointers here: GetWindowLong has no index for them either
    default:
      if (!ExtraFits(*record, index, 2)) return 0;
      return static_cast<WORD>(ReadExtra(*record, index, 2));
  }
}

WORD SetWindowWord(HWND window, int index, WORD value) {
  Window* record = FindWindowRecord(window);
  if (record == nullptr) return 0;
  if (index == GWW_ID) {
    const WORD old = record->id;
    record->id = value;
    return old;
  }
  // Only the id and the extra bytes can be set here; the other named indexes are negative, so they
  // fail this test and give 0.
  if (!ExtraFits(*record, index, 2)) return 0;
  const WORD old = static_cast<WORD>(ReadExtra(*record, index, 2));
  WriteExtra(*record, index, 2, value);
  return old;
}

LRESULT CallWindowProc(WindowProc procedure, HWND window, UINT message, WPARAM wParam,
                       LPARAM lParam) {
  if (procedure == nullptr) return 0;
  return procedure(window, message, wParam, lParam);
}

void SetWindowText(HWND window, LPCSTR text) {
  // The text goes through the window's procedure, which decides what is done with it; the record
  // is not written directly.
  SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

int GetWindowText(HWND window, LPSTR buffer, int size) {
  if (buffer == nullptr || size < 1 || !IsWindow(window)) return 0;
  // The size passed on is capped at 16 bits: 100000 becomes 65535.
  const WPARAM limit = static_cast<WPARAM>(size > 0xFFFF ? 0xFFFF : size);
  // Ended before the message is sent, so a procedure that ignores WM_GETTEXT leaves an empty
  // string and not the buffer's old contents.
  buffer[0] = '\0';
  return static_cast<int>(SendMessage(window, WM_GETTEXT, limit, reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND window) {
  return static_cast<int>(SendMessage(window, WM_GETTEXTLENGTH, 0, 0));
}

// A null class or title matches anything. Titles must match exactly, case included, while class
// names ignore ASCII case. The topmost match wins.
HWND FindWindow(LPCSTR className, LPCSTR title) {
  if (className != nullptr && IS_INTRESOURCE(className)) return nullptr;
  for (WORD handle : State().topLevels) {
    const Window* window = FindWindowRecord(handle);
    // A window being destroyed may still be listed, but it must not be handed out.
    if (window == nullptr || window->destroying) continue;
    if (className != nullptr && !SameClassName(window->windowClass->name, className)) continue;
    if (title != nullptr && window->text != title) continue;
    return ToHwnd(handle);
  }
  // The remote finder is asked only after every local window has failed to match.
  if (RemoteFinder()) return RemoteFinder()(className, title);
  return nullptr;
}

// Replaces any earlier finder; an empty one limits FindWindow to local windows again.
void SetRemoteWindowFinder(RemoteWindowFinder finder) { RemoteFinder() = std::move(finder); }

std::vector<HWND> TopLevelWindows() {
  // The caller gets a copy, so it may create, destroy or reorder windows while walking it, though
  // a handle in it can by then be dead.
  std::vector<HWND> windows;
  for (WORD handle : State().topLevels) windows.push_back(ToHwnd(handle));
  return windows;
}

}  // namespace qorwin
