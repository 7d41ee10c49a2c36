// The list of dropped files as other programs hand it over (the text/uri-list type of the
// desktop's drag and drop): one URI a line, "file:" URIs naming local files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qorwin {

// The items of `list` (lines ended by CR LF or LF; empty lines and lines that begin with '#'
// are no items), each as the absolute host path (UTF-8 bytes, percent escapes decoded) of the
// local file it names: "file:///path", "file:/path", or "file://host/path" where the host is
// empty, "localhost" or `hostName`. An item that names no local file (another scheme, another
// host, a relative or malformed path, a NUL byte as it stands or decoded) gives an empty text
// in its place.
std::vector<std::string> HostPathsFromUriList(std::string_view list, std::string_view hostName);

}  // namespace qorwin
