/*
 * Works out names for packed and restored files by handling strings alone, without looking at any
 * file. NameWithoutSuffix gives an empty string when the path yields no name, and RecordedFileName
 * then offers the name from the header, which BesideFile can put into the container's directory.
 */
#include "tools/qz/default_names.h"

#include <optional>
#include <string_view>

#include "platform/kernel/kernel.h"
#include "tools/qz/shown_text.h"

namespace qz {

namespace {

// Must stay in lower case: HasContainerSuffix lowers the path's letters, not these.
constexpr std::string_view kSuffix = ".qz";

}  // namespace

bool HasContainerSuffix(const std::string& path) {
  if (path.size() < kSuffix.size()) return false;
  for (size_t i = 0; i < kSuffix.size(); ++i) {
    char c = path[path.size() - kSuffix.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kSuffix[i]) return false;
  }
  return true;
}

std::string PackedName(const std::string& source) { return source + std::string(kSuffix); }

std::string NameWithoutSuffix(const std::string& container) {
  if (!HasContainerSuffix(container)) return "";
  const std::string stem = container.substr(0, container.size() - kSuffix.size());
  // ".qz" and "dir/.qz" would leave no base name.
  if (stem.empty() || stem.back() == '/') return "";
  return stem;
}

// Sets `name` on success and `why` on failure, and leaves the other untouched.
bool RecordedFileName(const tarvolk::ContainerHeader& header, std::string* name,
                      std::string* why) {
  std::string recorded;
  for (char c : header.sourceName) {
    if (c == '\0') break;
    recorded.push_back(c);
  }
  const std::string shown = "\"" + ShownCp932(recorded) + "\"";
  if (recorded.empty()) {
    *why = "the container records no file name";
    return false;
  }
  const std::optional<std::string> utf8 = qorwin::Utf8FromCp932(recorded);
  if (!utf8) {
    *why = "the name recorded in it, " + shown + ", has no Shift-JIS reading";
    return false;
  }
  bool plain = *utf8 != "." && *utf8 != "..";
  // The test runs on the UTF-8 text because the second byte of a Shift-JIS character can equal a
  // backslash, while in UTF-8 such values stand for themselves alone.
  for (const char byte : *utf8) {
    // With a signed char, bytes from 0x80 up would be negative and count as control characters.
    const auto c = static_cast<unsigned char>(byte);
    if (c == '/' || c == '\\' || c == ':' || c < 0x20 || c == 0x7F) plain = false;
  }
  if (!plain) {
    *why = "the name recorded in it, " + shown + ", is not a plain file name";
    return false;
  }
  *name = *utf8;
  return true;
}

std::string BesideFile(const std::string& path, const std::string& name) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return name;
  // The slash is kept, so "/a.qz" stays in the root directory.
  return path.substr(0, slash + 1) + name;
}

}  // namespace qz
