#include "platform/kernel/dos_namespace.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/kernel/host_calls.h"
#include "platform/kernel/kernel.h"

namespace qorwin::detail {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

int DriveIndex(char letter) { return AsciiLower(letter) - 'a'; }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Splits the part of a DOS path after its drive into names by lead-byte rules: a trail byte
// may be 0x5C or 0x2F and never separates. Empty names (doubled separators) are dropped.
std::vector<std::string> SplitDosNames(std::string_view rest) {
  std::vector<std::string> names;
  std::string name;
  for (size_t i = 0; i < rest.size();) {
    char c = rest[i];
    if (IsDBCSLeadByte(static_cast<BYTE>(c)) && i + 1 < rest.size()) {
      name.append(rest.substr(i, 2));
      i += 2;
    } else if (IsSeparator(c)) {
      if (!name.empty()) names.push_back(std::move(name));
      name.clear();
      ++i;
    } else {
      name.push_back(c);
      ++i;
    }
  }
  if (!name.empty()) names.push_back(std::move(name));
  return names;
}

enum class Match { kFound, kMissing, kAmbiguous, kError };

// The host path of `name` in host directory `directory`.
std::string ChildHostPath(const std::string& directory, const std::string& name) {
  return directory == "/" ? "/" + name : directory + "/" + name;
}

// Finds `name` in host directory `directory`: exactly, or else by one scan of the directory
// without regard to ASCII case, refusing several matches; a single match in another spelling
// is remembered in `matches`, and what they remember is taken first. Only "no such name"
// counts as missing: when the system cannot tell (an I/O error, no memory, a directory that
// may not be listed) the name may well exist, so that is an error, with its errno in `error`.
Match FindName(const std::string& directory, const std::string& name, NameMatches& matches,
               std::string* found, int* error) {
  if (matches.Find(directory, name, found)) return Match::kFound;
  host::Result<struct stat> status = host::PathStatus(ChildHostPath(directory, name), false);
  if (status.ok()) {
    *found = name;
    return Match::kFound;
  }
  if (status.error != ENOENT) {
    *error = status.error;
    return Match::kError;
  }
  const struct timespec listingStart = host::CoarseClock();
  struct stat listed {};
  host::Result<std::vector<std::string>> entries = host::ListDirectory(directory, &listed);
  if (!entries.ok()) {
    *error = entries.error;
    return Match::kError;
  }
  int count = 0;
  for (const std::string& entry : entries.value) {
    if (SameNameIgnoringCase(entry, name)) {
      ++count;
      *found = entry;
    }
  }
  if (count == 0) return Match::kMissing;
  if (count > 1) return Match::kAmbiguous;
  if (*found != name) matches.Remember(directory, name, *found, listed, listingStart);
  return Match::kFound;
}

// Whether `path` names a directory (or a link to one), the one call that answers for a name
// on the way that is there as spelt.
bool IsDirectory(const std::string& path) {
  host::Result<struct stat> status = host::PathStatus(path, true);
  return status.ok() && S_ISDIR(status.value.st_mode);
}

// The root of a drive as given in the table: its real path when it exists, so that the host's
// working directory (always a real path) is found on it.
std::string CanonicalRoot(const std::string& path) {
  if (std::optional<std::string> real = host::RealPath(path)) return *real;
  std::optional<std::vector<std::string>> names = SplitHostPath(path);
  if (!names) return path;
  return JoinHostPath("/", *names, names->size());
}

std::vector<std::string> RootNames(const std::string& root) {
  return SplitHostPath(root).value_or(std::vector<std::string>{});
}

bool StartsWith(const std::vector<std::string>& names, const std::vector<std::string>& prefix) {
  if (prefix.size() > names.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (names[i] != prefix[i]) return false;
  }
  return true;
}

// The Windows directory as a DOS path: upper-case drive letter, backslashes, no doubled or
// trailing separator. Nothing when `text` is not an absolute path with a drive.
std::optional<std::string> NormalWindowsDirectory(std::string_view text) {
  if (text.size() < 3 || !IsAsciiLetter(text[0]) || text[1] != ':' || !IsSeparator(text[2])) {
    return std::nullopt;
  }
  std::string result;
  result.push_back(static_cast<char>(AsciiLower(text[0]) - 'a' + 'A'));
  result.push_back(':');
  for (const std::string& name : SplitDosNames(text.substr(2))) {
    result.push_back('\\');
    result.append(name);
  }
  if (result.size() == 2) result.push_back('\\');
  return result;
}

}  // namespace

// Host names are compared in UTF-8, where every byte of a multibyte character is 0x80 or above:
// folding ASCII letters there never touches a double-byte character, as the DOS rule wants.
bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

const ReachedName* Drive::AliasOfHost(std::string_view hostName) const {
  for (const ReachedName& name : reached) {
    if (name.alias && name.hostName == hostName) return &name;
  }
  return nullptr;
}

const ReachedName* Drive::AliasOfDos(std::string_view dosUtf8) const {
  for (const ReachedName& name : reached) {
    if (name.alias && SameNameIgnoringCase(name.dosUtf8, dosUtf8)) return &name;
  }
  return nullptr;
}

bool IsBareDosName(std::string_view dosPath) {
  if (dosPath.size() >= 2 && dosPath[1] == ':') return false;
  for (size_t i = 0; i < dosPath.size(); ++i) {
    if (IsDBCSLeadByte(static_cast<BYTE>(dosPath[i])) && i + 1 < dosPath.size()) {
      ++i;
    } else if (IsSeparator(dosPath[i])) {
      return false;
    }
  }
  return true;
}

std::optional<std::string> DosNameOfHost(std::string_view hostName) {
  if (hostName.find('\\') != std::string_view::npos) return std::nullopt;
  return Cp932FromUtf8(hostName);
}

std::optional<std::vector<std::string>> SplitHostPath(std::string_view hostPath) {
  if (hostPath.empty() || hostPath[0] != '/') return std::nullopt;
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= hostPath.size()) {
    size_t end = hostPath.find('/', start);
    if (end == std::string_view::npos) end = hostPath.size();
    std::string_view name = hostPath.substr(start, end - start);
    if (name == "..") {
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != ".") {
      names.emplace_back(name);
    }
    start = end + 1;
  }
  return names;
}

std::string JoinHostPath(const std::string& root, const std::vector<std::string>& names,
                         size_t count) {
  std::string path = root;
  for (size_t i = 0; i < count && i < names.size(); ++i) {
    if (path.empty() || path.back() != '/') path.push_back('/');
    path.append(names[i]);
  }
  return path.empty() ? "/" : path;
}

DosNamespace& DosNamespace::Get() {
  static DosNamespace* instance = [] {
    auto* created = new DosNamespace;
    created->Load();
    return created;
  }();
  return *instance;
}

void DosNamespace::Load() {
  name_matches_.Clear();
  LoadDrives();
  LoadWindowsDirectory();
  LoadStartState();
}

void DosNamespace::LoadDrives() {
  drives_ = {};
  const char* table = std::getenv("QORWIN_DRIVES");
  default_table_ = table == nullptr;
  if (default_table_) {
    drives_[25] = Drive{true, "/", {}, 0, {}};
    std::string dataHome;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
      dataHome = xdg;
    } else if (std::optional<std::string> home = host::HomeDirectory()) {
      dataHome = *home + "/.local/share";
    }
    if (!dataHome.empty()) {
      // The default drive C is ours to make, parents included.
      std::string path;
      for (const std::string& name : RootNames(dataHome + "/qorwin/drive_c")) {
        path += "/" + name;
        host::MakeDirectory(path, 0755);
      }
      drives_[2] = Drive{true, CanonicalRoot(path), {}, 0, {}};
    }
    return;
  }
  std::string_view entries(table);
  while (!entries.empty()) {
    size_t end = entries.find(';');
    std::string_view entry = entries.substr(0, end);
    entries = end == std::string_view::npos ? std::string_view() : entries.substr(end + 1);
    if (entry.empty()) continue;
    // "c=/path" or "c:=/path".
    size_t equals = entry.find('=');
    std::string_view letter = entry.substr(0, equals);
    if (!letter.empty() && letter.back() == ':') letter.remove_suffix(1);
    if (equals == std::string_view::npos || letter.size() != 1 || !IsAsciiLetter(letter[0]) ||
        entry.size() <= equals + 1 || entry[equals + 1] != '/') {
      std::fprintf(stderr, "qorwin: QORWIN_DRIVES: ignoring \"%.*s\" (want letter=/absolute/path)\n",
                   static_cast<int>(entry.size()), entry.data());
      continue;
    }
    drives_[static_cast<size_t>(DriveIndex(letter[0]))] =
        Drive{true, CanonicalRoot(std::string(entry.substr(equals + 1))), {}, 0, {}};
  }
}

void DosNamespace::LoadWindowsDirectory() {
  windows_directory_ = "C:\\WINDOWS";
  const char* setting = std::getenv("QORWIN_WINDIR");
  if (setting != nullptr && setting[0] != '\0') {
    if (std::optional<std::string> normal = NormalWindowsDirectory(setting)) {
      windows_directory_ = *normal;
    } else {
      std::fprintf(stderr, "qorwin: QORWIN_WINDIR: ignoring \"%s\" (want a DOS path such as C:\\WINDOWS)\n",
                   setting);
    }
  }
  MakeDirectoryIfMissing(windows_directory_);
  MakeDirectoryIfMissing(system_directory());
}

// Made in lower case, as a Linux user would name them; lookups ignore the case anyway.
void DosNamespace::MakeDirectoryIfMissing(const std::string& dosPath) const {
  ResolvedPath resolved;
  if (Resolve(dosPath, &resolved) != ResolveStatus::kResolved || resolved.exists) return;
  if (!drive(resolved.drive).mapped) return;
  for (char& c : resolved.names.back()) c = AsciiLower(c);
  host::MakeDirectory(HostPath(resolved), 0755);
}

void DosNamespace::LoadStartState() {
  current_drive_ = drives_[2].mapped ? 2 : 0;
  if (!drives_[2].mapped) {
    for (int i = 0; i < kDriveCount; ++i) {
      if (drives_[static_cast<size_t>(i)].mapped) {
        current_drive_ = i;
        break;
      }
    }
  }
  std::optional<std::string> cwd = host::WorkingDirectory();
  if (!cwd) return;
  std::optional<std::vector<std::string>> names = SplitHostPath(*cwd);
  if (!names) return;
  int best = -1;
  size_t bestLength = 0;
  for (int i = 0; i < kDriveCount; ++i) {
    const Drive& candidate = drives_[static_cast<size_t>(i)];
    if (!candidate.mapped) continue;
    std::vector<std::string> root = RootNames(candidate.root);
    if (!StartsWith(*names, root)) continue;
    if (best < 0 || root.size() > bestLength) {
      best = i;
      bestLength = root.size();
    }
  }
  if (best < 0) return;
  current_drive_ = best;
  // The deepest directory the DOS form can name: a name without an exact CP932 form ends it.
  Drive& start = drives_[static_cast<size_t>(best)];
  for (size_t i = bestLength; i < names->size(); ++i) {
    if (!DosNameOfHost((*names)[i])) break;
    start.current.push_back((*names)[i]);
  }
}

ResolveStatus DosNamespace::Resolve(std::string_view dosPath, ResolvedPath* resolved,
                                   int* hostError, NameLookup lookup) const {
  int scratch = 0;
  if (hostError == nullptr) hostError = &scratch;
  *hostError = 0;
  if (dosPath.empty()) return ResolveStatus::kFileNotFound;
  int driveIndex = current_drive_;
  std::string_view rest = dosPath;
  if (dosPath.size() >= 2 && IsAsciiLetter(dosPath[0]) && dosPath[1] == ':') {
    driveIndex = DriveIndex(dosPath[0]);
    rest = dosPath.substr(2);
  }
  const Drive& target = drive(driveIndex);
  if (!target.mapped) return ResolveStatus::kPathNotFound;

  ResolvedPath result;
  result.drive = driveIndex;
  if (rest.empty() || !IsSeparator(rest[0])) result.names = target.current;
  std::vector<std::string> names = SplitDosNames(rest);
  for (size_t i = 0; i < names.size(); ++i) {
    bool last = i + 1 == names.size();
    ResolveStatus notFound = last ? ResolveStatus::kFileNotFound : ResolveStatus::kPathNotFound;
    const std::string& name = names[i];
    result.exists = true;
    if (name == ".") continue;
    if (name == "..") {
      if (!result.names.empty()) result.names.pop_back();
      continue;
    }
    std::optional<std::string> hostName = Utf8FromCp932(name);
    if (!hostName) return notFound;
    // In the root of a private drive, an alias stands for the host name it was made for, and
    // for nothing else.
    if (const ReachedName* alias = result.names.empty() ? target.AliasOfDos(*hostName) : nullptr) {
      result.names.push_back(alias->hostName);
      if (lookup == NameLookup::kAsSpelt) continue;
      host::Result<struct stat> status = host::PathStatus(HostPath(result), !last);
      if (status.ok()) {
        if (!last && !S_ISDIR(status.value.st_mode)) return ResolveStatus::kPathNotFound;
        continue;
      }
      if (status.error != ENOENT && status.error != ENOTDIR && status.error != ELOOP) {
        *hostError = status.error;
        return ResolveStatus::kError;
      }
      if (!last) return ResolveStatus::kPathNotFound;
      result.exists = false;
      continue;
    }
    const std::string directory = HostPath(result);
    std::string found;
    if (lookup == NameLookup::kAsSpelt) {
      result.names.push_back(name_matches_.Find(directory, *hostName, &found) ? std::move(found)
                                                                              : std::move(*hostName));
      continue;
    }
    // A directory on the way that is there as spelt needs one call; anything else is looked
    // at closely below.
    if (!last && IsDirectory(ChildHostPath(directory, *hostName))) {
      result.names.push_back(std::move(*hostName));
      continue;
    }
    switch (FindName(directory, *hostName, name_matches_, &found, hostError)) {
      case Match::kFound:
        result.names.push_back(std::move(found));
        if (!last) {
          host::Result<struct stat> status = host::PathStatus(HostPath(result), true);
          if (!status.ok() && status.error != ENOENT && status.error != ENOTDIR &&
              status.error != ELOOP) {
            *hostError = status.error;
            return ResolveStatus::kError;
          }
          if (!status.ok() || !S_ISDIR(status.value.st_mode)) return ResolveStatus::kPathNotFound;
        }
        break;
      case Match::kError:
        return ResolveStatus::kError;
      case Match::kAmbiguous:
        return notFound;
      case Match::kMissing:
        if (!last) return ResolveStatus::kPathNotFound;
        result.names.push_back(std::move(*hostName));
        result.exists = false;
        break;
    }
  }
  *resolved = std::move(result);
  return ResolveStatus::kResolved;
}

std::string DosNamespace::HostPath(const ResolvedPath& path) const {
  return JoinHostPath(drive(path.drive).root, path.names, path.names.size());
}

std::string DosNamespace::DosPath(const ResolvedPath& path) const {
  std::string result;
  result.push_back(static_cast<char>('A' + path.drive));
  result.push_back(':');
  for (size_t i = 0; i < path.names.size(); ++i) {
    result.push_back('\\');
    const ReachedName* alias = i == 0 ? drive(path.drive).AliasOfHost(path.names[i]) : nullptr;
    // Every other name here came from a DOS name or passed DosNameOfHost, so it converts.
    result.append(alias != nullptr ? alias->dosName : DosNameOfHost(path.names[i]).value_or("?"));
  }
  if (path.names.empty()) result.push_back('\\');
  return result;
}

std::optional<std::string> DosNamespace::DosPathOfNormalHost(const std::vector<std::string>& names,
                                                             DriveChoice choice) const {
  // The drives whose roots hold the path, the longest root first (and of equal ones, the
  // lowest letter); the first that can name every name below its root in a path a file call
  // takes names the path, else the first that can name them at all.
  std::vector<std::pair<size_t, int>> candidates;
  for (int i = 0; i < kDriveCount; ++i) {
    const Drive& candidate = drive(i);
    if (!candidate.mapped || (choice == DriveChoice::kTable && candidate.serial != 0)) continue;
    std::vector<std::string> root = RootNames(candidate.root);
    if (StartsWith(names, root)) candidates.emplace_back(root.size(), i);
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::optional<std::string> tooLong;
  for (const auto& [rootLength, index] : candidates) {
    const Drive& candidate = drive(index);
    ResolvedPath path;
    path.drive = index;
    bool named = true;
    for (size_t i = rootLength; i < names.size() && named; ++i) {
      if (i == rootLength && candidate.AliasOfHost(names[i]) != nullptr) {
        path.names.push_back(names[i]);
        continue;
      }
      std::optional<std::string> dosName = DosNameOfHost(names[i]);
      // In a private drive's root, a name that an alias spells stands for the alias's file.
      named = dosName && !(i == rootLength && candidate.AliasOfDos(names[i]) != nullptr);
      path.names.push_back(names[i]);
    }
    if (!named) continue;
    std::string dosPath = DosPath(path);
    if (dosPath.size() < OFS_MAXPATHNAME) return dosPath;
    if (!tooLong) tooLong = std::move(dosPath);
  }
  return tooLong;
}

std::optional<std::string> DosNamespace::DosPathOfHost(const std::string& hostPath,
                                                      DriveChoice choice) const {
  std::optional<std::vector<std::string>> names = SplitHostPath(hostPath);
  if (!names) return std::nullopt;
  if (std::optional<std::string> dos = DosPathOfNormalHost(*names, choice)) return dos;
  std::optional<std::string> real = host::RealPath(hostPath);
  if (!real) return std::nullopt;
  names = SplitHostPath(*real);
  if (!names) return std::nullopt;
  return DosPathOfNormalHost(*names, choice);
}

}  // namespace qorwin::detail

namespace qorwin {

using detail::DosNamespace;
using detail::ResolvedPath;
using detail::ResolveStatus;

bool DosPathToHost(LPCSTR dosPath, std::string* hostPath) {
  if (dosPath == nullptr || hostPath == nullptr) return false;
  const DosNamespace& dos = DosNamespace::Get();
  ResolvedPath resolved;
  if (dos.Resolve(dosPath, &resolved) != ResolveStatus::kResolved) return false;
  *hostPath = dos.HostPath(resolved);
  return true;
}

bool FullDosPath(LPCSTR dosPath, std::string* fullPath) {
  if (dosPath == nullptr || fullPath == nullptr) return false;
  const DosNamespace& dos = DosNamespace::Get();
  ResolvedPath resolved;
  if (dos.Resolve(dosPath, &resolved) != ResolveStatus::kResolved) return false;
  *fullPath = dos.DosPath(resolved);
  return true;
}

bool HostPathToDos(const std::string& hostPath, std::string* dosPath) {
  if (dosPath == nullptr) return false;
  std::optional<std::string> dos = DosNamespace::Get().DosPathOfHost(hostPath);
  if (!dos) return false;
  *dosPath = std::move(*dos);
  return true;
}

namespace testing {

void ResetDosNamespace() { DosNamespace::Get().Load(); }

int RememberedNameMatches() {
  return static_cast<int>(DosNamespace::Get().name_matches().Count());
}

}  // namespace testing

}  // namespace qorwin
