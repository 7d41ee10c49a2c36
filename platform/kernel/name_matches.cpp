#include "platform/kernel/name_matches.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <utility>

#include "platform/kernel/host_calls.h"
#include "platform/kernel/kernel.h"

namespace qorwin::detail {
namespace {

// A handful: the operations reopen two files, and only names given in another spelling than
// the disk's come here.
constexpr size_t kMostEntries = 16;

// How much older than the listing a directory's last change must be before the listing is
// remembered. A change after the listing gets a change time from the same coarse clock, cut
// down to the file system's granularity; two seconds covers the coarsest in use (FAT's), so
// that such a change can never get the time already seen.
std::chrono::nanoseconds& ChangeTimeMargin() {
  static std::chrono::nanoseconds margin = std::chrono::seconds(2);
  return margin;
}

int64_t Nanoseconds(const struct timespec& time) {
  return static_cast<int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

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
  if (Nanoseconds(listed.st_ctim) + ChangeTimeMargin().count() >= Nanoseconds(listingStart)) {
    return;
  }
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

std::chrono::nanoseconds SetChangeTimeMargin(std::chrono::nanoseconds margin) {
  return std::exchange(detail::ChangeTimeMargin(), margin);
}

}  // namespace qorwin::testing
