// Cursors and icons: the platform's standard cursors, and icons through the gdi.
#include "platform/gdi/gdi.h"
#include "platform/user/window_state.h"

namespace qorwin {

// Cursors have no picture on this platform: a standard cursor's handle is its number.
HCURSOR LoadCursor(HINSTANCE, LPCSTR name) {
  if (name == nullptr || !IS_INTRESOURCE(name)) return nullptr;
  const auto id = reinterpret_cast<uintptr_t>(name);
  if (id < 32512 || id > 32515) return nullptr;  // IDC_ARROW, IDC_IBEAM, IDC_WAIT, IDC_CROSS
  return reinterpret_cast<HCURSOR>(id);
}

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
  if (name == nullptr) return nullptr;
  return LoadIconResource(instance, name);
}

}  // namespace qorwin
