// The private per-user directory where every running program keeps its channel socket and where
// senders look for them.
#pragma once

#include <string>

namespace qorwin::channel {

// The directory the channel uses, chosen from the environment without touching it:
// QORWIN_RUNTIME_DIR when set and not empty; else "$XDG_RUNTIME_DIR/qorwin" when
// XDG_RUNTIME_DIR is absolute and a real directory owned by this user that neither group nor
// others may write; else "${TMPDIR:-/tmp}/qorwin-UID" (TMPDIR only when absolute).
std::string ChooseRuntimeDirectory();

// Checks that `path` is a real directory (not a symbolic link) owned by this user with no access
// for group or others. Gives false with a message naming the fault in `error` otherwise.
bool CheckPrivateDirectory(const std::string& path, std::string* error);

// Gives the channel's directory in `path`, creating it (mode 0700, its parent must exist) when
// missing, and checks it as CheckPrivateDirectory does. Gives false with a message in `error`
// when it cannot be made or is not private; an unsafe directory is refused, never repaired.
bool OpenRuntimeDirectory(std::string* path, std::string* error);

}  // namespace qorwin::channel
