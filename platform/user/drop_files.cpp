// Files dropped on a window: each drop is a handle of its own, holding the files' DOS paths as
// the program opens them, until the window finishes with it.
#include <map>

#include "platform/kernel/host_paths.h"
#include "platform/kernel/kernel.h"
#include "platform/user/window_state.h"

namespace qorwin {
namespace {

struct DroppedFile {
  std::string dosPath;  // empty when the file has none
  std::string shown;    // the host name in CP932, '?' for what has no form
};

// The point is kept even when it lies outside the client area; inClient tells the two cases apart.
struct Drop {
  std::vector<DroppedFile> files;
  POINT point{};  // client coordinates of the window that got it
  bool inClient = false;
};

// Keys run from 1 to 0xFFFF. Zero is never given out, because FindDrop treats it as no drop.
struct Drops {
  std::map<WORD, Drop> live;
  WORD next = 1;
};

Drops& AllDrops() {
  static Drops drops;
  return drops;
}

// The range is checked before the cast to WORD; otherwise 0x10001 would be cut to 1 and find
// another drop. The pointer stays valid while other drops come and go, but not after DragFinish or
// ResetDrops removes this one.
Drop* FindDrop(HDROP drop) {
  const auto value = reinterpret_cast<uintptr_t>(drop);
  if (value == 0 || value > 0xFFFF) return nullptr;
  auto& live = AllDrops().live;
  const auto found = live.find(static_cast<WORD>(value));
  return found == live.end() ? nullptr : &found->second;
}

// Searches onward from the last handle given out, so a finished handle is not reused at once.
// After 0xFFFF the counter goes back to 1, and handles still live are passed over. Nothing is
// reserved: the caller has to store the drop under the result.
WORD NewDropHandle() {
  Drops& drops = AllDrops();
  for (;;) {
    const WORD handle = drops.next;
    drops.next = static_cast<WORD>(drops.next == 0xFFFF ? 1 : drops.next + 1);
    if (!drops.live.contains(handle)) return handle;
  }
}

// The last name of a host path as a message can show it.
std::string ShownName(const std::string& hostPath) {
  const size_t slash = hostPath.find_last_of('/');
  const std::string name = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
  std::string shown;
  // Character by character, so that one without a Shift-JIS form becomes one '?'.
  size_t at = 0;
  // The lead byte gives the length of the UTF-8 sequence. In a name that starts with E3 81 82,
  // those three bytes are converted together and add one character or one '?', not three.
  while (at < name.size()) {
    size_t length = 1;
    const auto lead = static_cast<unsigned char>(name[at]);
    if (lead >= 0xF0) {
      length = 4;
    } else if (lead >= 0xE0) {
      length = 3;
    } else if (lead >= 0xC0) {
      length = 2;
    }
    // A sequence cut short by the end of the name takes just the bytes that are left.
    if (at + length > name.size()) length = name.size() - at;
    const std::optional<std::string> converted = Cp932FromUtf8(name.substr(at, length));
    // Control characters become '?' even where the conversion accepts them.
    const bool printable = lead >= 0x20 && lead != 0x7F;
    shown += converted && printable ? *converted : std::string("?");
    at += length;
  }
  return shown;
}

// A null buffer asks for the length, which leaves out the terminating zero. A buffer of size 0
// gets nothing, not even the terminator.
UINT CopyOut(const std::string& text, LPSTR buffer, UINT size) {
  if (buffer == nullptr) return static_cast<UINT>(text.size());
  if (size < 1) return 0;
  return static_cast<UINT>(CopyTextOut(text, buffer, size));
}

}  // namespace

void DragAcceptFiles(HWND window, BOOL accept) {
  Window* record = FindWindowRecord(window);
  if (record == nullptr) return;
  if (accept) {
    record->exStyle |= WS_EX_ACCEPTFILES;
  } else {
    record->exStyle &= ~WS_EX_ACCEPTFILES;
  }
}

UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size) {
  // Emptied first, so that an unknown handle or an index out of range leaves the caller an empty
  // string instead of old contents.
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
  const Drop* found = FindDrop(drop);
  if (found == nullptr) return 0;
  // The index 0xFFFF asks for the number of files, so it has to be tested before the range check,
  // which would otherwise turn it away. Files without a DOS path are counted too.
  if (index == 0xFFFF) return static_cast<UINT>(found->files.size());
  if (index >= found->files.size()) return 0;
  return CopyOut(found->files[index].dosPath, buffer, size);
}

// Unlike DragQueryFile, this has no special index for the count: 0xFFFF is looked up like any
// other.
UINT DragQueryFileName(HDROP drop, UINT index, LPSTR buffer, UINT size) {
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
  const Drop* found = FindDrop(drop);
  if (found == nullptr || index >= found->files.size()) return 0;
  return CopyOut(found->files[index].shown, buffer, size);
}

// FALSE has two meanings: for an unknown handle the point is left untouched, while for a drop
// outside the client area it is still filled in.
BOOL DragQueryPoint(HDROP drop, POINT* point) {
  const Drop* found = FindDrop(drop);
  if (found == nullptr) return FALSE;
  if (point != nullptr) *point = found->point;
  return found->inClient ? TRUE : FALSE;
}

// Frees the paths held for the drop. A handle that is not live, such as one already finished,
// changes nothing.
void DragFinish(HDROP drop) {
  const auto value = reinterpret_cast<uintptr_t>(drop);
  if (value == 0 || value > 0xFFFF) return;
  AllDrops().live.erase(static_cast<WORD>(value));
}

namespace input {

bool TakesDroppedFiles(HWND window) {
  const Window* record = FindWindowRecord(window);
  return record != nullptr && !IsChildWindow(*record) && (record->exStyle & WS_EX_ACCEPTFILES) &&
         (record->style & WS_VISIBLE) && !(record->style & WS_DISABLED) && !record->destroying;
}

bool DropFiles(HWND window, POINT point, const std::vector<std::string>& hostPaths) {
  if (!TakesDroppedFiles(window)) return false;
  Drop drop;
  for (const std::string& hostPath : hostPaths) {
    DroppedFile file;
    std::string error;
    // A file that cannot be opened by a DOS path keeps its place in the list with an empty
    // dosPath, so indexes still match hostPaths and DragQueryFileName can still name it.
    if (!hostPath.empty() && !OpenableDosPath(hostPath, &file.dosPath, &error)) {
      file.dosPath.clear();
    }
    file.shown = ShownName(hostPath);
    drop.files.push_back(std::move(file));
  }
  drop.point = point;
  // The point arrives in screen coordinates and is converted in place before the test against the
  // client rectangle.
  ScreenToClient(window, &drop.point);
  RECT client;
  GetClientRect(window, &client);
  // Right and bottom are exclusive: in a client area 200 wide, x = 199 is inside and x = 200 is
  // not.
  drop.inClient = drop.point.x >= 0 && drop.point.y >= 0 && drop.point.x < client.right &&
                  drop.point.y < client.bottom;
  const WORD handle = NewDropHandle();
  // Stored before the message is posted, since WM_DROPFILES carries the handle alone and the
  // receiver looks the files up by it.
  AllDrops().live[handle] = std::move(drop);
  PostMessage(window, WM_DROPFILES, handle, 0);
  return true;
}

}  // namespace input

// Drops every live entry and starts numbering at 1 again, so a handle kept from before may later
// name a different drop.
void ResetDrops() { AllDrops() = Drops{}; }

}  // namespace qorwin
