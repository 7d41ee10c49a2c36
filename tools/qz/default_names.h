// The names qz writes when the user names only the source, as gzip users expect: SRC.qz for
// pack; for unpack, SRC without its .qz suffix, or else the name recorded in the container.
#pragma once

#include <string>

#include "codec/container_format.h"

namespace qz {

// The container for the source `source` (as typed): `source` with ".qz" appended.
std::string PackedName(const std::string& source);

// Whether `path` ends in ".qz" (in any case).
bool HasContainerSuffix(const std::string& path);

// The restored file for the container `container` (as typed): `container` without its ".qz"
// suffix (in any case), or empty when it has none or nothing of its base name would be left.
std::string NameWithoutSuffix(const std::string& container);

// The name recorded in `header` (up to its zero) in UTF-8 as a plain file name, into `name`.
// False, with the reason in `why`, for a name that could lead anywhere but into the
// container's own directory, or could not be written as given: an empty name, "." or "..", a
// name holding a slash, a backslash, a drive colon or a control character, or one with no
// Shift-JIS reading.
bool RecordedFileName(const tarvolk::ContainerHeader& header, std::string* name,
                      std::string* why);

// `name` in the directory of the path `path` as typed: "dir/a.qz" and "A.TXT" give
// "dir/A.TXT", "a.qz" gives "A.TXT".
std::string BesideFile(const std::string& path, const std::string& name);

}  // namespace qz
