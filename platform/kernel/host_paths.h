// Host paths as the tools take them from their command line, turned into the DOS paths that
// the program's operations open.
#pragma once

#include <string>

namespace qorwin {

// The DOS path under which OpenFile can open the host file `hostPath` (taken against the
// current directory when relative, "." and ".." resolved by name): on a drive of the drive
// table, with a Shift-JIS form, and at most OFS_MAXPATHNAME - 1 bytes long. False with the
// reason, naming the path, in `error` otherwise, so that a name the operations could not open
// is refused before it is sent rather than failing as "not found" there.
bool OpenableDosPath(const std::string& hostPath, std::string* dosPath, std::string* error);

}  // namespace qorwin
