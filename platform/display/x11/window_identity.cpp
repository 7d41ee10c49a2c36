// The properties that tell a desktop whose window it sees and what it is.
#include "platform/display/x11/window_identity.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "platform/gdi/gdi.h"

namespace qorwin::x11 {
namespace {

// The sizes a panel or a window list asks for: small, the icon's own, large.
constexpr int kIconSizes[] = {16, 32, 48};

// Adds one size as width, height, then rows. Each target pixel takes the source pixel that integer
// division picks: from a 32-pixel image, size 16 reads every second pixel, while size 48 repeats
// some, its last column 47 reading 47 * 32 / 48 = 31. The result stays below the image's width and
// height as long as both are positive, which NetWmIconValues checks first.
void AppendScaled(const Surface& image, const std::vector<uint8_t>& opaque, int size,
                  std::vector<unsigned long>* values) {
  values->push_back(static_cast<unsigned long>(size));
  values->push_back(static_cast<unsigned long>(size));
  for (int y = 0; y < size; ++y) {
    const int fromY = y * image.height / size;
    for (int x = 0; x < size; ++x) {
      const int fromX = x * image.width / size;
      const size_t at = static_cast<size_t>(fromY) * static_cast<size_t>(image.width) +
                        static_cast<size_t>(fromX);
      // Pixels past the end of a short or empty mask count as drawn.
      const bool drawn = at < opaque.size() ? opaque[at] != 0 : true;
      const uint32_t rgb = image.At(fromX, fromY) & 0x00FFFFFF;
      values->push_back(drawn ? (0xFF000000u | rgb) : 0u);
    }
  }
}

}  // namespace

std::string ResourceName() {
  if (const char* name = std::getenv("RESOURCE_NAME"); name != nullptr && *name != '\0') {
    return name;
  }
  // An empty RESOURCE_NAME counts as unset; glibc's short name has no directory part.
  const char* started = program_invocation_short_name;
  return started != nullptr && *started != '\0' ? started : "qorwin";
}

std::string ResourceClass(const std::string& resourceName) {
  std::string name = resourceName;
  // toupper is undefined for negative values, which a plain char above 0x7F may be.
  if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
}

HICON IconStandingFor(HWND window) {
  // The nearest icon up the parent chain wins; a null window goes straight to the top-level
  // search.
  for (HWND w = window; w != nullptr; w = GetParent(w)) {
    if (const HICON icon = GetClassIcon(w)) return icon;
  }
  for (HWND top : TopLevelWindows()) {
    if (const HICON icon = GetClassIcon(top)) return icon;
  }
  return nullptr;
}

// The elements are longs because Xlib reads format 32 data as an array of long, even where a long
// has 64 bits. A usable image gives 258 + 1026 + 2306 = 3590 values; an empty one gives none.
std::vector<unsigned long> NetWmIconValues(const Surface& image,
                                           const std::vector<uint8_t>& opaque) {
  std::vector<unsigned long> values;
  if (image.width <= 0 || image.height <= 0) return values;
  for (int size : kIconSizes) AppendScaled(image, opaque, size, &values);
  return values;
}

void SetWindowIdentity(const Connection& connection, ::Window xWindow, HWND window,
                       ::Window ownerXWindow, WindowRole role) {
  Display* display = connection.display;
  std::string name = ResourceName();
  std::string className = ResourceClass(name);
  // XClassHint points into these two strings, so they must live until XSetClassHint returns.
  XClassHint classHint{name.data(), className.data()};
  XSetClassHint(display, xWindow, &classHint);

  const unsigned long pid = static_cast<unsigned long>(getpid());
  XChangeProperty(display, xWindow, connection.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);

  Surface image;
  std::vector<uint8_t> opaque;
  if (const HICON icon = IconStandingFor(window); icon != nullptr && GetIconImage(icon, &image, &opaque)) {
    const std::vector<unsigned long> values = NetWmIconValues(image, opaque);
    XChangeProperty(display, xWindow, connection.netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values.data()),
                    static_cast<int>(values.size()));
  }

  // A docked icon has its class, process and icon by now; only the type and the owner hint are
  // left out.
  if (role == WindowRole::Docked) return;
  char windowClass[64] = {};
  GetClassName(window, windowClass, sizeof windowClass);
  const bool dialog = std::string(windowClass) == kDialogClassName;
  const Atom type = dialog ? connection.netWmWindowTypeDialog : connection.netWmWindowTypeNormal;
  XChangeProperty(display, xWindow, connection.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&type), 1);
  if (dialog && ownerXWindow != 0) XSetTransientForHint(display, xWindow, ownerXWindow);
}

}  // namespace qorwin::x11
