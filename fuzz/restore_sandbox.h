// The program as a restore fuzz target runs it: drive C: is a fresh directory under /tmp, the
// display headless and silent, the clock UTC, the program's resources, caption and file slots set
// up, and the two work areas of a restore at hand. Made once per process, on first use; at exit
// the directory and what the runs left in it are removed.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "codec/lzss.h"
#include "files/slot_table.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/resources.h"
#include "platform/user/user.h"
#include "program/program_state.h"
#include "program/string_numbers.h"
#include "resources/program_resources.h"
#include "text/text_buffers.h"

namespace tarvolk_fuzz {

struct RestoreSandbox {
  std::string root;  // the host directory of drive C:
  std::vector<uint8_t> plain = std::vector<uint8_t>(tarvolk::kLzssAreaSize);
  std::vector<uint8_t> packed = std::vector<uint8_t>(tarvolk::kLzssAreaSize);
};

// The plain files in `directory`.
inline std::vector<std::string> FilesIn(const std::string& directory) {
  std::vector<std::string> names;
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) return names;
  while (const dirent* entry = readdir(listing)) {
    struct stat status {};
    if (fstatat(dirfd(listing), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISDIR(status.st_mode)) {
      names.push_back(entry->d_name);
    }
  }
  closedir(listing);
  return names;
}

inline void RemoveSandbox(const std::string& root) {
  for (const std::string& name : FilesIn(root)) unlink((root + "/" + name).c_str());
  // The program's windows directory, which its profile lookups may have made.
  rmdir((root + "/windows/system").c_str());
  rmdir((root + "/windows").c_str());
  rmdir(root.c_str());
}

inline RestoreSandbox& TheRestoreSandbox() {
  static RestoreSandbox* sandbox = [] {
    auto* made = new RestoreSandbox;
    char pattern[] = "/tmp/tarvolk-restore-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    made->root = pattern;
    setenv("QORWIN_DRIVES", ("c=" + made->root).c_str(), 1);
    setenv("QORWIN_DISPLAY", "headless", 1);
    setenv("QORWIN_BOX_LOG", "0", 1);
    setenv("TZ", "UTC", 1);
    tzset();
    qorwin::testing::ResetDosNamespace();
    tarvolk::ProgramInstance = qorwin::CreateProgramInstance(tarvolk::ProgramResources());
    qorwin::LoadString(tarvolk::ProgramInstance, tarvolk::kStringShortName, tarvolk::CaptionText,
                       tarvolk::kCaptionTextSize);
    tarvolk::InitSlotTable();
    std::atexit([] { RemoveSandbox(TheRestoreSandbox().root); });
    return made;
  }();
  return *sandbox;
}

}  // namespace tarvolk_fuzz
