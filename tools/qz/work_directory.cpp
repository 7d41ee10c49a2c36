#include "tools/qz/work_directory.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/kernel/host_paths.h"
#include "platform/kernel/kernel.h"
#include "tools/qz/ending_signals.h"
#include "tools/qz/report.h"
#include "tools/qz/stale_work_directories.h"

namespace qz {

namespace {

// Room for a file name of a dozen bytes inside, within OpenFile's 127 (which a reached path
// always leaves).
constexpr size_t kLongestDirectory = qorwin::OFS_MAXPATHNAME - 1 - 16;

// The directory's own name is short ASCII, never aliased.
constexpr size_t kLongestAlias = 12;

}  // namespace

WorkDirectory::~WorkDirectory() {
  if (host_.empty()) return;
  // Removed while still held, so that no other qz sees it unheld with files in it.
  RemoveScratchDirectory(host_);
  ::close(holder_);
}

bool WorkDirectory::MakeIn(const std::string& where) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(where, error);
  if (error) return false;
  const std::string place = absolute.lexically_normal().string();
  RemoveStaleWorkDirectories(place);
  std::string pattern;
  int holder = -1;
  // Made anew where another qz took the new directory away before it was held.
  for (int attempt = 0; attempt < 3 && holder < 0; ++attempt) {
    pattern = (std::filesystem::path(place) / ".qz-XXXXXX").string();
    // Removed, with what is in it, when qz ends on a signal.
    if (!MakeScratchDirectory(&pattern)) return false;
    holder = HoldWorkDirectory(pattern);
    if (holder < 0) RemoveScratchDirectory(pattern);
  }
  if (holder < 0) return false;
  std::string why;
  if (!qorwin::ReachHostPath(pattern, kLongestAlias, &reached_, &why) ||
      reached_.dos_path().size() > kLongestDirectory) {
    reached_.Release();
    RemoveScratchDirectory(pattern);
    ::close(holder);
    return false;
  }
  holder_ = holder;
  host_ = pattern;
  dos_ = reached_.dos_path();
  return true;
}

bool WorkDirectory::MakeForScratch() {
  const char* temporary = std::getenv("TMPDIR");
  std::vector<std::string> places = {temporary != nullptr && *temporary != '\0' ? temporary
                                                                                : "/tmp",
                                     "."};
  for (const std::string& place : places) {
    if (MakeIn(place)) return true;
  }
  Fail("no directory for a temporary file: neither $TMPDIR (or /tmp) nor the working directory "
       "can be written");
  return false;
}

std::string WorkDirectory::HostPath(const std::string& name) const { return host_ + "/" + name; }

std::string WorkDirectory::DosPath(const std::string& name) const { return dos_ + "\\" + name; }

}  // namespace qz
