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

// The directory the path `chosen` names, spelt so that its last component is that directory's
// own name: repeated slashes made one, "." components and trailing slashes left out ("/a/./b//"
// names "/a/b"). A link named with a trailing slash or "/." would otherwise be followed by the
// system and judged as its target. Gives false with a message in `error` when `chosen` is not
// absolute or has a ".." component (which, after a link, names the link target's parent, not
// what the text reads as).
bool NormaliseDirectoryPath(const std::string& chosen, std::string* normalised,
                            std::string* error);

// The channel's directory as ChooseRuntimeDirectory chooses it, normalised; nothing is touched.
// False with a message in `error` as NormaliseDirectoryPath.
bool RuntimeDirectoryPath(std::string* path, std::string* error);

// Checks that `path` (normalised) is a real directory (not a symbolic link) owned by this user
// with no access for group or others. Gives false with a message naming the fault in `error`
// otherwise.
bool CheckPrivateDirectory(const std::string& path, std::string* error);

// Gives the channel's directory (RuntimeDirectoryPath) in `path`, creating it (mode 0700, its
// parent must exist) when missing, and checks it as CheckPrivateDirectory does. `created`, when
// given, tells whether this call made it. Gives false with a message in `error` when it cannot
// be made or is not private; an unsafe directory is refused, never repaired. For the program
// that serves the channel.
bool OpenRuntimeDirectory(std::string* path, std::string* error, bool* created = nullptr);

enum class RuntimeDirectoryState {
  kReady,     // it exists and is private
  kMissing,   // nothing there: no program has made it, so none runs
  kUnusable,  // it cannot be used: `error` says why
};

// For senders, which never make the directory: gives the channel's directory in `path` when it
// exists and passes CheckPrivateDirectory.
RuntimeDirectoryState FindRuntimeDirectory(std::string* path, std::string* error);

}  // namespace qorwin::channel
