// "file:" URIs into host paths.
#include "platform/user/uri_list.h"

#include <cctype>

namespace qorwin {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && StartsWithNoCase(a, b);
}

// The path part with its percent escapes decoded; empty when an escape is malformed, or when
// it holds a NUL byte, as it stands or decoded (no host path holds one).
std::string Decoded(std::string_view path) {
  std::string decoded;
  decoded.reserve(path.size());
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '\0') return {};
    if (path[i] != '%') {
      decoded += path[i];
      continue;
    }
    if (i + 2 >= path.size()) return {};
    const int high = HexValue(path[i + 1]);
    const int low = HexValue(path[i + 2]);
    if (high < 0 || low < 0) return {};
    const char byte = static_cast<char>(high * 16 + low);
    if (byte == '\0') return {};
    decoded += byte;
    i += 2;
  }
  return decoded;
}

std::string LocalPath(std::string_view uri, std::string_view hostName) {
  if (!StartsWithNoCase(uri, "file:")) return {};
  std::string_view rest = uri.substr(5);
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return {};
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && !EqualsNoCase(host, "localhost") && host != hostName) return {};
    rest.remove_prefix(slash);
  }
  if (!rest.starts_with('/')) return {};
  // A query or a fragment belongs to no file's name.
  if (rest.find_first_of("?#") != std::string_view::npos) return {};
  return Decoded(rest);
}

}  // namespace

std::vector<std::string> HostPathsFromUriList(std::string_view list, std::string_view hostName) {
  std::vector<std::string> paths;
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find('\n', start);
    if (end == std::string_view::npos) end = list.size();
    std::string_view line = list.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    start = end + 1;
    if (line.empty() || line.front() == '#') continue;
    paths.push_back(LocalPath(line, hostName));
  }
  return paths;
}

}  // namespace qorwin
