// Window classes: the program's own (case-insensitive names, one registration a name) and the
// platform's STATIC, BUTTON and dialog classes.
#include <cstring>

#include "platform/user/window_state.h"

namespace qorwin {
namespace {

// The limit RegisterClass puts on the class bytes and on the window bytes, each by itself: 256 is
// accepted, 257 refuses the class.
constexpr int kMaxExtraBytes = 256;

// The platform's classes stay out of State().classes. UnregisterClass searches only that list, so
// it can never remove one of these.
std::vector<std::shared_ptr<WindowClass>>& PlatformClasses() {
  static std::vector<std::shared_ptr<WindowClass>> classes;
  return classes;
}

std::shared_ptr<WindowClass> MakePlatformClass(const char* name, UINT style, WindowProc procedure,
                                               int windowExtraBytes) {
  auto windowClass = std::make_shared<WindowClass>();
  windowClass->name = name;
  windowClass->style = style;
  windowClass->procedure = procedure;
  windowClass->windowExtraBytes = windowExtraBytes;
  windowClass->cursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass->platformClass = true;
  // Platform classes draw atoms from the same counter as the program's. With the counter still at
  // 0xC000 the three get 0xC000, 0xC001 and 0xC002; if the program has registered classes before
  // the first lookup that needs these, they get later numbers.
  windowClass->atom = State().nextAtom++;
  return windowClass;
}

void FillWndClass(const WindowClass& windowClass, WNDCLASS* out) {
  out->style = windowClass.style;
  out->lpfnWndProc = windowClass.procedure;
  out->cbClsExtra = windowClass.classExtraBytes;
  out->cbWndExtra = windowClass.windowExtraBytes;
  out->hInstance = windowClass.instance;
  out->hIcon = windowClass.icon;
  out->hCursor = windowClass.cursor;
  out->hbrBackground = windowClass.background;
  // The names point into the class record, which lives as long as the class.
  out->lpszMenuName = windowClass.menuName.empty() ? nullptr : windowClass.menuName.c_str();
  out->lpszClassName = windowClass.name.c_str();
}

bool SameName(std::string_view a, std::string_view b) { return SameClassName(a, b); }

}  // namespace

// Unequal lengths end the comparison at once, so a prefix such as "BUTT" never matches "BUTTON".
bool SameClassName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Only a to z are folded, whatever the locale: 'u' (117) becomes 'U' (85). Bytes outside that
    // range must match exactly.
    auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

// Has to run before PlatformClasses is searched. The list is filled in one go, so a non-empty list
// means the work is done and repeated calls add no duplicates.
void EnsurePlatformClasses() {
  auto& classes = PlatformClasses();
  if (!classes.empty()) return;
  classes.push_back(MakePlatformClass("STATIC", CS_PARENTDC, StaticWindowProc, 0));
  classes.push_back(MakePlatformClass("BUTTON", CS_PARENTDC | CS_DBLCLKS, ButtonWindowProc, 0));
  classes.push_back(
      MakePlatformClass(kDialogClassName, CS_SAVEBITS | CS_DBLCLKS, DefDlgProc, DLGWINDOWEXTRA));
}

// Gives a shared pointer to the class record, or null when neither list has the name.
std::shared_ptr<WindowClass> FindClass(LPCSTR name) {
  // An integer in place of a name is not an address, so it must be turned away before the
  // comparisons read it as a string.
  if (name == nullptr || IS_INTRESOURCE(name)) return nullptr;
  // The program's list comes first, so a class the program registers as "Button" hides the
  // platform's BUTTON.
  for (const auto& windowClass : State().classes) {
    if (SameName(windowClass->name, name)) return windowClass;
  }
  EnsurePlatformClasses();
  for (const auto& windowClass : PlatformClasses()) {
    if (SameName(windowClass->name, name)) return windowClass;
  }
  return nullptr;
}

// Gives the new class's atom, or 0 when it is refused, in which case the state is left as it was.
ATOM RegisterClass(const WNDCLASS* wndClass) {
  if (wndClass == nullptr || wndClass->lpfnWndProc == nullptr) return 0;
  if (wndClass->lpszClassName == nullptr || IS_INTRESOURCE(wndClass->lpszClassName) ||
      *wndClass->lpszClassName == '\0') {
    return 0;
  }
  // The sign is checked here because cbClsExtra is cast to size_t below, where a negative count
  // would turn into a huge one.
  if (wndClass->cbClsExtra < 0 || wndClass->cbClsExtra > kMaxExtraBytes ||
      wndClass->cbWndExtra < 0 || wndClass->cbWndExtra > kMaxExtraBytes) {
    return 0;
  }
  UserState& state = State();
  // Only the program's own classes count as duplicates, so a platform class's name may be taken
  // over.
  for (const auto& existing : state.classes) {
    if (SameName(existing->name, wndClass->lpszClassName)) return 0;
  }
  auto windowClass = std::make_shared<WindowClass>();
  // The name is copied, so the caller's string need not outlive this call.
  windowClass->name = wndClass->lpszClassName;
  windowClass->style = wndClass->style;
  windowClass->procedure = wndClass->lpfnWndProc;
  windowClass->classExtraBytes = wndClass->cbClsExtra;
  windowClass->windowExtraBytes = wndClass->cbWndExtra;
  windowClass->instance = wndClass->hInstance;
  windowClass->icon = wndClass->hIcon;
  windowClass->cursor = wndClass->hCursor;
  windowClass->background = wndClass->hbrBackground;
  // Only a menu name that is really a string can be copied; a resource number would be read as an
  // address.
  if (wndClass->lpszMenuName != nullptr && !IS_INTRESOURCE(wndClass->lpszMenuName)) {
    windowClass->menuName = wndClass->lpszMenuName;
  }
  // The class bytes start as zeros, and this length is the bound GetClassWord and GetClassLong
  // check against.
  windowClass->extra.assign(static_cast<size_t>(wndClass->cbClsExtra), 0);
  windowClass->atom = state.nextAtom++;
  // After 0xFFFF the 16-bit counter wraps to 0, which callers read as failure, so it starts again
  // at 0xC000.
  if (state.nextAtom == 0) state.nextAtom = 0xC000;
  state.classes.push_back(windowClass);
  return windowClass->atom;
}

// The instance is not looked at: a class is found by its name alone.
BOOL UnregisterClass(LPCSTR className, HINSTANCE) {
  if (className == nullptr || IS_INTRESOURCE(className)) return FALSE;
  auto& classes = State().classes;
  for (auto it = classes.begin(); it != classes.end(); ++it) {
    if (!SameName((*it)->name, className)) continue;
    // A class whose window count is above zero stays registered.
    if ((*it)->windowCount > 0) return FALSE;
    // Erasing invalidates the iterator, so the loop must end here. RegisterClass keeps names
    // unique, so there is no second match to look for.
    classes.erase(it);
    return TRUE;
  }
  return FALSE;
}

// Looks the name up through FindClass, so platform classes are reported too. The name pointers in
// the result belong to the class record and must not be used after the class is gone.
BOOL GetClassInfo(HINSTANCE, LPCSTR className, WNDCLASS* wndClass) {
  const auto windowClass = FindClass(className);
  if (windowClass == nullptr || wndClass == nullptr) return FALSE;
  FillWndClass(*windowClass, wndClass);
  return TRUE;
}

int GetClassName(HWND window, LPSTR buffer, int size) {
  const Window* record = FindWindowRecord(window);
  if (record == nullptr || buffer == nullptr || size < 1) return 0;
  const std::string& name = record->windowClass->name;
  // One byte is kept for the closing zero: for "BUTTON" and a size of 5, min(6, 4) copies "BUTT"
  // and the result is 4.
  const size_t count = std::min(name.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, name.data(), count);
  buffer[count] = '\0';
  return static_cast<int>(count);
}

HICON GetClassIcon(HWND window) {
  const Window* record = FindWindowRecord(window);
  return record != nullptr ? record->windowClass->icon : nullptr;
}

WORD GetClassWord(HWND window, int index) {
  const Window* record = FindWindowRecord(window);
  if (record == nullptr || index < 0) return 0;
  const auto& extra = record->windowClass->extra;
  // Both bytes must lie inside the class bytes: with 4 of them, index 2 is accepted (2 + 2 = 4)
  // and index 3 gives 0.
  if (static_cast<size_t>(index) + 2 > extra.size()) return 0;
  const auto at = static_cast<size_t>(index);
  // The low byte comes first: 0x34 followed by 0x12 reads as 0x1234.
  return static_cast<WORD>(extra[at] | (extra[at + 1] << 8));
}

LONG GetClassLong(HWND window, int index) {
  const Window* record = FindWindowRecord(window);
  if (record == nullptr || index < 0) return 0;
  const auto& extra = record->windowClass->extra;
  if (static_cast<size_t>(index) + 4 > extra.size()) return 0;
  const auto at = static_cast<size_t>(index);
  // Each byte is widened to DWORD before its shift, since a byte of 0x80 or more shifted by 24
  // would not fit a signed int.
  const DWORD value = static_cast<DWORD>(extra[at]) | (static_cast<DWORD>(extra[at + 1]) << 8) |
                      (static_cast<DWORD>(extra[at + 2]) << 16) |
                      (static_cast<DWORD>(extra[at + 3]) << 24);
  return static_cast<LONG>(value);
}

}  // namespace qorwin
