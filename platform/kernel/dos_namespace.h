// The DOS namespace's state and path resolution, shared by the kernel layer's files, drive
// services and profile reader. Not a public header: the program reaches it through kernel.h.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/host_paths.h"
#include "platform/kernel/name_matches.h"
#include "platform/types.h"

namespace qorwin::detail {

constexpr int kDriveCount = 26;

// A name in the root of a private drive that a reach holds (private_drives.cpp).
struct ReachedName {
  std::string hostName;
  std::string dosName;  // CP932: the host name's own DOS form, or an alias for it
  std::string dosUtf8;  // the same in UTF-8, as names are compared
  bool alias = false;   // dosName stands for a host name spelt otherwise
  int holders = 0;
};

struct Drive {
  bool mapped = false;
  std::string root;                  // host directory, no trailing slash ("/" for the host's root)
  std::vector<std::string> current;  // the current directory: host names below the root
  // A private drive, made for one host directory while a reach holds a name in it: its serial
  // (0 for a drive of the table), and the names held.
  uint64_t serial = 0;
  std::vector<ReachedName> reached;

  // The alias in the root that stands for the host name `hostName`, or for the DOS name whose
  // UTF-8 form is `dosUtf8` (compared without regard to ASCII case); null when there is none.
  const ReachedName* AliasOfHost(std::string_view hostName) const;
  const ReachedName* AliasOfDos(std::string_view dosUtf8) const;
};

// A DOS path resolved to the host: a drive and the host names below its root.
struct ResolvedPath {
  int drive = 0;                   // 0 is A
  std::vector<std::string> names;  // host (UTF-8) names, each with an exact CP932 form or an alias
  bool exists = true;              // false when the last name was not found and is kept as given
};

// kError: the system could not tell whether a name exists (an I/O error, no memory, a
// directory that may not be searched or listed); never to be taken for "not found".
enum class ResolveStatus { kResolved, kFileNotFound, kPathNotFound, kError };

// How the names of a path are looked for on the host.
enum class NameLookup {
  // Each name as the directory holds it: spelt exactly so, or else in the one other spelling
  // that matches it without regard to case.
  kEveryName,
  // Each name as spelt, or as remembered in another spelling (NameMatches), without asking the
  // host whether it is there. Right exactly when the host then opens the path: every name was
  // there. An open that fails must look again with kEveryName.
  kAsSpelt,
};

// Which drives may name a host path: any mapped one, or only those of the table (no private
// drive).
enum class DriveChoice { kAny, kTable };

class DosNamespace {
 public:
  // The one namespace of the process, read from the settings and the host's working
  // directory at its first use.
  static DosNamespace& Get();

  // Reads the drive table, the Windows directory and the start state again, and makes the
  // Windows and system directories when they are missing.
  void Load();

  // Resolves `dosPath` (CP932). kPathNotFound: no drive, or a directory on the way is missing,
  // ambiguous or unconvertible; kFileNotFound: the same of the last name; kError: the host
  // failed otherwise, its errno in `hostError` when given. With NameLookup::kAsSpelt only the
  // drive and the conversion of names can fail, and every name counts as existing.
  ResolveStatus Resolve(std::string_view dosPath, ResolvedPath* resolved,
                        int* hostError = nullptr,
                        NameLookup lookup = NameLookup::kEveryName) const;

  std::string HostPath(const ResolvedPath& path) const;

  // "C:\NAME\NAME" (or "C:\" at the root) in CP932.
  std::string DosPath(const ResolvedPath& path) const;

  // The DOS path of an absolute host path, or nothing (see HostPathToDos); with
  // DriveChoice::kTable, on a drive of the table only.
  std::optional<std::string> DosPathOfHost(const std::string& hostPath,
                                           DriveChoice choice = DriveChoice::kAny) const;

  // A private drive for the host directory `root` (a real path) holding `hostName` in its root
  // under `dosName` (CP932; an alias when `alias`): a drive already made for `root` where the
  // name means nothing else, or else a drive letter that is not mapped. Gives the drive's
  // index and fills `hold`, or nothing when every letter is taken.
  std::optional<int> HoldPrivateName(const std::string& root, const std::string& hostName,
                                     const std::string& dosName, bool alias, ReachHold* hold);

  // Lets go of `hold`; a private drive that holds no name any more is unmapped. Harmless for a
  // hold whose drive is gone (the namespace was loaded again).
  void Release(const ReachHold& hold);

  int current_drive() const { return current_drive_; }
  void set_current_drive(int drive) { current_drive_ = drive; }
  Drive& drive(int index) { return drives_[static_cast<size_t>(index)]; }
  const Drive& drive(int index) const { return drives_[static_cast<size_t>(index)]; }

  // The Windows directory in its DOS form, as configured ("C:\WINDOWS").
  const std::string& windows_directory() const { return windows_directory_; }

  NameMatches& name_matches() const { return name_matches_; }
  std::string system_directory() const { return windows_directory_ + "\\SYSTEM"; }

 private:
  void LoadDrives();
  void LoadWindowsDirectory();
  void LoadStartState();
  void MakeDirectoryIfMissing(const std::string& dosPath) const;
  std::optional<std::string> DosPathOfNormalHost(const std::vector<std::string>& names,
                                                 DriveChoice choice) const;

  std::array<Drive, kDriveCount> drives_;
  int current_drive_ = 2;
  bool default_table_ = true;
  std::string windows_directory_;
  // Resolving a path does not change the namespace; what it learns of the host's directories
  // is kept aside.
  mutable NameMatches name_matches_;
  uint64_t next_serial_ = 1;
};

// True when `dosPath` is a bare name: no drive and no separator outside double-byte characters.
bool IsBareDosName(std::string_view dosPath);

// The CP932 form of a host name when it has an exact one and reads as one name in a DOS path
// (no backslash).
std::optional<std::string> DosNameOfHost(std::string_view hostName);

// Whether two names in UTF-8 are the same without regard to ASCII case, as DOS names match.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// Splits an absolute host path into its names, resolving "." and ".." by name; nothing when
// the path is not absolute.
std::optional<std::vector<std::string>> SplitHostPath(std::string_view hostPath);

// The host path of `root` (no trailing slash) and `names` below it.
std::string JoinHostPath(const std::string& root, const std::vector<std::string>& names,
                         size_t count);

}  // namespace qorwin::detail
