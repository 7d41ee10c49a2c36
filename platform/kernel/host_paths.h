// Host paths as the tools take them from their command line, turned into the DOS paths that
// the program's operations open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qorwin {

// The DOS path under which OpenFile can open the host file `hostPath` (taken against the
// current directory when relative, "." and ".." resolved by name): on a drive of the drive
// table, with a Shift-JIS form, and at most OFS_MAXPATHNAME - 1 bytes long. False with the
// reason, naming the path, in `error` otherwise, so that a name the operations could not open
// is refused before it is sent rather than failing as "not found" there.
bool OpenableDosPath(const std::string& hostPath, std::string* dosPath, std::string* error);

namespace detail {

// One name that a reach holds in the root of a private drive (the drive's serial and the
// host name).
struct ReachHold {
  uint64_t serial = 0;
  std::string hostName;
};

}  // namespace detail

// A host path reached by ReachHostPath. Its DOS path names the file for as long as this object
// lives; what the reach borrowed (a private drive, an alias) goes back when it is destroyed,
// released or given another path.
class ReachedPath {
 public:
  ReachedPath() = default;
  ~ReachedPath();
  ReachedPath(ReachedPath&& other) noexcept;
  ReachedPath& operator=(ReachedPath&& other) noexcept;
  ReachedPath(const ReachedPath&) = delete;
  ReachedPath& operator=(const ReachedPath&) = delete;

  // The DOS path (CP932); empty before a reach and after Release.
  const std::string& dos_path() const { return dos_path_; }

  // Gives back what the reach borrowed.
  void Release();

 private:
  friend bool ReachHostPath(const std::string& hostPath, size_t longestAlias,
                            ReachedPath* reached, std::string* error);

  std::string dos_path_;
  std::vector<detail::ReachHold> holds_;
};

// Makes the host file `hostPath` (taken against the current directory when relative, "." and
// ".." resolved by name) reachable by the program's file calls, whatever its length and
// whatever bytes its names hold, and gives its DOS path in `reached`.
//
// Every DOS path given leaves room for 13 bytes more (a backslash and an 8.3 name), so that a
// file made beside the file, or in it when it is a directory, has a DOS path as well. A path
// that has such a DOS path on a drive of the table (every name with a Shift-JIS form, at most
// OFS_MAXPATHNAME - 14 bytes) keeps it and borrows nothing. Any other path's directory is lent
// a private drive: a letter that no table maps, whose root is that directory, shared by every
// reach of a name there while one holds it. The DOS path is then the drive's root and the
// file's name: the name's Shift-JIS form, or, where it has none or is too long, its alias
// (AliasOfHostName with `longestAlias`, 2 to 100 bytes), which names the file on that drive
// only. Two names that would read alike there (an alias and
// another name the same without regard to ASCII case) get drives of their own. A name that is
// a symbolic link is reached together with the file it finally names, so that a writer that
// follows the link finds a DOS path there too.
//
// False, with the reason (naming the path) in `error` and `reached` released, for an empty
// path and when every drive letter is taken. Not to be called while another thread opens
// files.
bool ReachHostPath(const std::string& hostPath, size_t longestAlias, ReachedPath* reached,
                   std::string* error);

// The alias of the host name `hostName` in at most `longest` bytes (2 or more): its Shift-JIS
// form with every character that has none, every byte that is no UTF-8 character, and every
// backslash replaced by '_', cut after the last whole character that fits.
std::string AliasOfHostName(std::string_view hostName, size_t longest);

}  // namespace qorwin
