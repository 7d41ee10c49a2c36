// A DOS path taken to the host for the calls that make, replace and inspect files. Not a public
// header.
#pragma once

#include <string>

#include "platform/kernel/dos_namespace.h"
#include "platform/types.h"

namespace qorwin::detail {

// Resolves `dosPath` into `resolved` and its host path into `hostPath`. 0, or the DOS error of
// the failure (kDosErrorFileNotFound for a null path).
WORD ResolveToHost(LPCSTR dosPath, ResolvedPath* resolved, std::string* hostPath);

// The directory part of a host path ("/" for a name at the root) and its last name.
std::string HostDirectoryOf(const std::string& hostPath);
std::string HostNameOf(const std::string& hostPath);

}  // namespace qorwin::detail
