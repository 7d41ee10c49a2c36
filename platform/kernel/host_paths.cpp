#include "platform/kernel/host_paths.h"

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/kernel/dos_namespace.h"
#include "platform/kernel/host_calls.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/printable_text.h"

namespace qorwin {

using detail::DosNamespace;

namespace {

constexpr size_t kLongestDosPath = OFS_MAXPATHNAME - 1;

// What a reached path leaves room for: a backslash and a name of 8 + 3 characters, so that a
// file made beside it (the operations' temporary files) or in it (a directory of work files)
// has a DOS path too.
constexpr size_t kRoomLeft = 13;
constexpr size_t kLongestReachedPath = kLongestDosPath - kRoomLeft;

// As many links as the host itself follows before it gives up with ELOOP.
constexpr int kMostLinks = 40;

// `hostPath` made absolute against the current directory, "." and ".." resolved by name, no
// trailing slash; false with the reason in `error`.
bool NormalHostPath(const std::string& hostPath, std::string* normal, std::string* error) {
  if (hostPath.empty()) {
    *error = "an empty file name names no file";
    return false;
  }
  std::error_code failure;
  const std::filesystem::path absolute = std::filesystem::absolute(hostPath, failure);
  if (failure) {
    *error = "cannot make " + EscapeControlCharacters(hostPath) + " absolute: " + failure.message();
    return false;
  }
  *normal = absolute.lexically_normal().string();
  while (normal->size() > 1 && normal->back() == '/') normal->pop_back();
  return true;
}

// The DOS path of the absolute, normal `hostPath` on a drive of the table, when it has one that
// OpenFile takes. (A private drive lent to another reach could name it too, but only while that
// reach lasts.)
std::optional<std::string> OpenableOnTheTable(const std::string& hostPath) {
  std::optional<std::string> dos =
      DosNamespace::Get().DosPathOfHost(hostPath, detail::DriveChoice::kTable);
  if (!dos || dos->size() > kLongestReachedPath) return std::nullopt;
  return dos;
}

std::string DirectoryOf(const std::string& hostPath) {
  const size_t slash = hostPath.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : hostPath.substr(0, slash);
}

std::string NameOf(const std::string& hostPath) {
  const size_t slash = hostPath.rfind('/');
  return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

// The file that the symbolic link `hostPath` finally names, its directory as the system names
// it, as a writer that follows the link reaches it; nothing when `hostPath` is no link or the
// links cannot be followed (a writer then fails on them with its own message).
std::optional<std::string> FinalLinkTarget(const std::string& hostPath) {
  std::string path = hostPath;
  for (int links = 0;; ++links) {
    host::Result<struct stat> status = host::PathStatus(path, false);
    if (!status.ok() || !S_ISLNK(status.value.st_mode)) break;
    if (links == kMostLinks) return std::nullopt;
    host::Result<std::string> text = host::ReadLink(path);
    if (!text.ok() || text.value.empty()) return std::nullopt;
    path = text.value[0] == '/' ? text.value : DirectoryOf(path) + "/" + text.value;
  }
  if (path == hostPath) return std::nullopt;
  std::optional<std::string> directory = host::RealPath(DirectoryOf(path));
  const std::string name = NameOf(path);
  if (!directory || name.empty() || name == "." || name == "..") return std::nullopt;
  return *directory == "/" ? "/" + name : *directory + "/" + name;
}

// The length of the UTF-8 character at the start of `text` (its lead byte and continuation
// bytes, not yet checked for overlong forms), or 0 when it does not begin with one.
size_t Utf8CharacterLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  size_t length = 0;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
  else return 0;
  if (text.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

// Reaches the absolute, normal `hostPath` itself: its DOS path into `dosPath`, and what it
// borrows added to `holds`.
bool ReachOne(const std::string& hostPath, size_t longestAlias, std::string* dosPath,
              std::vector<detail::ReachHold>* holds, std::string* error) {
  // A name that is not there as it is spelt would be matched, by the namespace, to another that
  // differs from it in letter case ("C.qz" to "c.qz"): that file is not the one named, and is
  // reached under an alias of its own instead, which nothing else on its drive can match.
  bool spelledElsewhere = false;
  if (std::optional<std::string> dos = OpenableOnTheTable(hostPath)) {
    std::string resolved;
    if (!DosPathToHost(dos->c_str(), &resolved) || resolved == hostPath) {
      *dosPath = std::move(*dos);
      return true;
    }
    spelledElsewhere = true;
  }
  const std::optional<std::vector<std::string>> names = detail::SplitHostPath(hostPath);
  if (!names || names->empty()) {
    *error = "the host's root directory is on no drive of the drive table (QORWIN_DRIVES)";
    return false;
  }
  const std::string directory = detail::JoinHostPath("/", *names, names->size() - 1);
  const std::string root = host::RealPath(directory).value_or(directory);
  const std::string& name = names->back();
  // The drive's root and a backslash come before the name.
  std::optional<std::string> dosName = detail::DosNameOfHost(name);
  const bool alias = spelledElsewhere || !dosName || 3 + dosName->size() > kLongestReachedPath;
  if (alias) dosName = AliasOfHostName(name, longestAlias);

  detail::ReachHold hold;
  const std::optional<int> drive =
      DosNamespace::Get().HoldPrivateName(root, name, *dosName, alias, &hold);
  if (!drive) {
    *error = "no drive letter is free to reach " + EscapeControlCharacters(hostPath) +
             ": every one of the 26 is mapped or lent";
    return false;
  }
  holds->push_back(std::move(hold));
  *dosPath = std::string(1, static_cast<char>('A' + *drive)) + ":\\" + *dosName;
  return true;
}

}  // namespace

bool OpenableDosPath(const std::string& hostPath, std::string* dosPath, std::string* error) {
  const std::string shown = EscapeControlCharacters(hostPath);
  std::string normal;
  if (!NormalHostPath(hostPath, &normal, error)) return false;
  std::string dos;
  if (!HostPathToDos(normal, &dos)) {
    *error = EscapeControlCharacters(normal) +
             " has no DOS path: it is not on a drive of the drive table (QORWIN_DRIVES), or a "
             "name in it has no Shift-JIS form";
    return false;
  }
  if (dos.size() > kLongestDosPath) {
    const std::string dosShown = EscapeControlCharacters(Utf8FromCp932(dos).value_or(dos));
    *error = shown + " is " + std::to_string(dos.size()) + " bytes long as a DOS path (" +
             dosShown + "); files are opened by paths of at most " +
             std::to_string(kLongestDosPath) + " bytes";
    return false;
  }
  *dosPath = std::move(dos);
  return true;
}

ReachedPath::~ReachedPath() { Release(); }

ReachedPath::ReachedPath(ReachedPath&& other) noexcept
    : dos_path_(std::exchange(other.dos_path_, {})), holds_(std::exchange(other.holds_, {})) {}

ReachedPath& ReachedPath::operator=(ReachedPath&& other) noexcept {
  if (this != &other) {
    Release();
    dos_path_ = std::exchange(other.dos_path_, {});
    holds_ = std::exchange(other.holds_, {});
  }
  return *this;
}

void ReachedPath::Release() {
  for (const detail::ReachHold& hold : holds_) DosNamespace::Get().Release(hold);
  holds_.clear();
  dos_path_.clear();
}

bool ReachHostPath(const std::string& hostPath, size_t longestAlias, ReachedPath* reached,
                   std::string* error) {
  reached->Release();
  std::string normal;
  if (!NormalHostPath(hostPath, &normal, error)) return false;
  ReachedPath made;
  if (!ReachOne(normal, longestAlias, &made.dos_path_, &made.holds_, error)) return false;
  // A writer that follows the link writes beside the file it names, by that file's DOS path.
  if (std::optional<std::string> target = FinalLinkTarget(normal)) {
    std::string targetDos;
    if (!ReachOne(*target, longestAlias, &targetDos, &made.holds_, error)) return false;
  }
  *reached = std::move(made);
  return true;
}

std::string AliasOfHostName(std::string_view hostName, size_t longest) {
  std::string alias;
  while (!hostName.empty()) {
    const size_t length = Utf8CharacterLength(hostName);
    std::optional<std::string> converted;
    if (length > 0 && hostName[0] != '\\') converted = Cp932FromUtf8(hostName.substr(0, length));
    const std::string character = converted ? *converted : "_";
    if (alias.size() + character.size() > longest) break;
    alias += character;
    hostName.remove_prefix(length > 0 ? length : 1);
  }
  // A name of dots cut short must not read as the directory or its parent.
  if (alias == "." || alias == "..") alias.back() = '_';
  return alias;
}

}  // namespace qorwin
