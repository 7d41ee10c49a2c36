// qz's work directories (".qz-XXXXXX") each held by a lock of their maker for as long as they
// live, so that one left by a qz killed outright (SIGKILL, where nothing of qz's can run) can be
// told from one in use, and taken away by the next qz that makes a work directory there.
#pragma once

#include <string>

namespace qz {

// Opens the work directory at the host path `path` and locks it for this process: the
// descriptor that holds the lock (to be closed only once the directory is removed), or -1 when
// it cannot be opened or was taken away, as one left behind, before the lock was had.
int HoldWorkDirectory(const std::string& path);

// Takes away, in the host directory `where`, every work directory that no process holds, that
// is this user's with the access qz makes it with (0700), and that holds nothing but the files
// qz puts in one (its container, a forced command's fresh file, temporary files): what a
// killed qz left. Anything else of that name, a user's directory or a link, stays.
void RemoveStaleWorkDirectories(const std::string& where);

}  // namespace qz
