// Names that a directory held only in another spelling, remembered so that reopening the same
// file does not read the whole directory again. Not a public header.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>
#include <mutex>
#include <string>
#include <vector>

namespace qorwin::detail {

// Whether the file system that holds `directory` is one known to give a directory a new change
// time whenever a name in it is made, removed or renamed (the usual local ones); others (a
// network or user-space file system) may not, and nothing found on them is remembered.
bool KeepsDirectoryChangeTimes(const std::string& directory);

// Each entry says: directory D (a host path) held no entry spelt exactly `name` and exactly
// one spelt `found` that matches it without regard to case. It holds while D's path still
// leads to the same directory (device and inode) with the same change time: a name made,
// removed or renamed in D changes D's change time, and a D renamed or replaced is another
// inode at that path. One stat of D checks it.
class NameMatches {
 public:
  // The spelling remembered for `name` in `directory`, into `found`, when the entry still
  // holds (one stat of the directory); false without a call to the host when there is no
  // entry, false when the entry no longer holds (it is dropped).
  bool Find(const std::string& directory, const std::string& name, std::string* found);

  // Remembers that the listing of `directory`, which was `listed` (its fstat, taken before
  // the listing) and began at `listingStart` on the coarse clock, held `name` only as `found`.
  // Nothing is remembered when the directory changed too recently: a change time tells two
  // changes apart only when they fall in different ticks of the file system's clock (20 ms
  // for a change time with nanoseconds, else two seconds); nor on a file system that may not
  // keep directories' change times (KeepsDirectoryChangeTimes).
  void Remember(const std::string& directory, const std::string& name, const std::string& found,
                const struct stat& listed, const struct timespec& listingStart);

  // Forgets every entry.
  void Clear();

  // The number of entries held.
  size_t Count();

 private:
  struct Entry {
    std::string directory;
    std::string name;
    std::string found;
    dev_t device = 0;
    ino_t inode = 0;
    struct timespec changed {};
  };

  std::mutex mutex_;
  std::vector<Entry> entries_;
  size_t next_ = 0;  // the entry to replace when all are taken
};

}  // namespace qorwin::detail
