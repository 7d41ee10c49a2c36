#include "tools/qz/work_directory.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/kernel/kernel.h"
#include "tools/qz/ending_signals.h"
#include "tools/qz/report.h"

namespace qz {

namespace {

// Room for a file name of a dozen bytes inside, within OpenFile's 127.
constexpr size_t kLongestDirectory = qorwin::OFS_MAXPATHNAME - 1 - 16;

}  // namespace

WorkDirectory::~WorkDirectory() {
  if (host_.empty()) return;
  RemoveScratchDirectory(host_);
}

bool WorkDirectory::MakeIn(const std::string& where) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(where, error);
  if (error) return false;
  std::string pattern = (absolute.lexically_normal() / ".qz-XXXXXX").string();
  // Removed, with what is in it, when qz ends on a signal.
  if (!MakeScratchDirectory(&pattern)) return false;
  std::string dos;
  if (!qorwin::HostPathToDos(pattern, &dos) || dos.size() > kLongestDirectory) {
    RemoveScratchDirectory(pattern);
    return false;
  }
  host_ = pattern;
  dos_ = dos;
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
       "can be written on a drive of the drive table");
  return false;
}

std::string WorkDirectory::HostPath(const std::string& name) const { return host_ + "/" + name; }

std::string WorkDirectory::DosPath(const std::string& name) const { return dos_ + "\\" + name; }

}  // namespace qz
