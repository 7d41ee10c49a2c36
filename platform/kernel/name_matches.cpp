#include "platform/kernel/name_matches.h"

#include <linux/magic.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <utility>

#include "platform/kernel/host_calls.h"
#include "platform/kernel/kernel.h"

namespace qorwin::detail {
namespace {

// A handful: the operations reopen two files, and only names given in another spelling than
// the disk's come here.
constexpr size_t kMostEntries = 16;

// A change after the listing gets a change time from the same coarse clock, cut down to the
// file system's granularity g; it can only get the change time already seen when that lies
// less than g before the listing. The coarsest granularities in use are FAT's two seconds
// and, below a second, exFAT's hundredth: a change time with nanoseconds comes from a file
// system that keeps at least hundredths, one without from one that may keep only seconds.
constexpr int64_t kMarginForSeconds = 2'000'000'000;
constexpr int64_t kMarginForFractions = 20'000'000;

std::optional<std::chrono::nanoseconds>& MarginSetByTest() {
  static std::optional<std::chrono::nanoseconds> margin;
  return margin;
}

// How much older than the listing the directory's last change, at `changed`, must be.
int64_t ChangeTimeMargin(const struct timespec& changed) {
  if (MarginSetByTest()) return MarginSetByTest()->count();
  return changed.tv_nsec != 0 ? kMarginForFractions : kMarginForSeconds;
}

int64_t Nanoseconds(const struct timespec& time) {
  return static_cast<int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

bool KeepsDirectoryChangeTimes(const std::string& directory) {
  host::Result<int64_t> type = host::FileSystemType(directory);
  if (!type.ok()) return false;
  switch (type.value) {
    case EXT4_SUPER_MAGIC:  // ext2 and ext3 as well
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
      return true;
    default:
      return false;
  }
}

bool NameMatches::Find(const std::string& directory, const std::string& name,
                       std::string* found) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto entry = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& candidate) {
    return candidate.name == name && candidate.directory == directory;
  });
  if (entry == entries_.end()) return false;
  host::Result<struct stat> status = host::PathStatus(directory, true);
  if (!status.ok() || status.value.st_dev != entry->device || status.value.st_ino != entry->inode ||
      !SameTime(status.value.st_ctim, entry->changed)) {
    entries_.erase(entry);
    return false;
  }
  *found = entry->found;
  return true;
}

void NameMatches::Remember(const std::string& directory, const std::string& name,
                           const std::string& found, const struct stat& listed,
                           const struct timespec& listingStart) {
  if (Nanoseconds(listed.st_ctim) + ChangeTimeMargin(listed.st_ctim) >= Nanoseconds(listingStart)) {
    return;
  }
  if (!KeepsDirectoryChangeTimes(directory)) return;
  std::lock_guard<std::mutex> lock(mutex_);
  Entry made{directory, name, found, listed.st_dev, listed.st_ino, listed.st_ctim};
  auto entry = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& candidate) {
    return candidate.name == name && candidate.directory == directory;
  });
  if (entry != entries_.end()) {
    *entry = std::move(made);
  } else if (entries_.size() < kMostEntries) {
    entries_.push_back(std::move(made));
  } else {
    entries_[next_] = std::move(made);
    next_ = (next_ + 1) % kMostEntries;
  }
}

void NameMatches::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.clear();
  next_ = 0;
}

size_t NameMatches::Count() {
  std::lock_guard<std::mutex> lock(mutex_);
  return entries_.size();
}

}  // namespace qorwin::detail

namespace qorwin::testing {

std::optional<std::chrono::nanoseconds> SetChangeTimeMargin(
    std::optional<std::chrono::nanoseconds> margin) {
  return std::exchange(detail::MarginSetByTest(), margin);
}

}  // namespace qorwin::testing
