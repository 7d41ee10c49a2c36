// What the program's operations need around them when qz runs them: the program's resources,
// caption and slot table, two locked work blocks, and DOS paths for the host paths typed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel/host_paths.h"
#include "platform/types.h"

namespace qz {

// Sets up what the operations use of the program, once: its resources, the caption and the
// memory prompt, the slot table, on the headless display (boxes answered by their default).
void SetUpProgram();

// The files of one command as the operations reach them: every host path typed, of any length
// and with any bytes in its names, has a DOS path while this object lives (the kernel's
// qorwin::ReachHostPath: a private drive for its directory, an alias for a name that Shift-JIS
// cannot spell or that is too long).
class CommandPaths {
 public:
  // The DOS path of the host path `hostPath` (relative to the working directory, as typed), or
  // false after saying why there is none (an empty path, or every drive letter taken). A name that needs an
  // alias gets the one the compress then records: the name in Shift-JIS, each character that
  // has no Shift-JIS form replaced by '_', cut to the header's name field.
  bool ToDosPath(const std::string& hostPath, std::string* dosPath);

 private:
  std::vector<qorwin::ReachedPath> reached_;
};

// The host path of `hostPath` with every symbolic link resolved, as the system names an open
// file; `hostPath` itself when it cannot be resolved.
std::string ResolvedHostPath(const std::string& hostPath);

// The two work blocks of one command (the program's movable memory), locked while it lives.
class WorkBlocks {
 public:
  WorkBlocks() = default;
  ~WorkBlocks();
  WorkBlocks(const WorkBlocks&) = delete;
  WorkBlocks& operator=(const WorkBlocks&) = delete;

  // Allocates and locks both blocks; false, after saying so, when memory is short.
  bool Take();
  uint8_t* plain() const { return plain_; }
  uint8_t* packed() const { return packed_; }

 private:
  qorwin::HGLOBAL handles_[2] = {0, 0};
  uint8_t* plain_ = nullptr;
  uint8_t* packed_ = nullptr;
};

}  // namespace qz
