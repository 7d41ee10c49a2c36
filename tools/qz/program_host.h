// What the program's operations need around them when qz runs them: the program's resources,
// caption and slot table, two locked work blocks, and DOS paths for the host paths typed.
#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"

namespace qz {

// Sets up what the operations use of the program, once: its resources, the caption and the
// memory prompt, the slot table, on the headless display (boxes answered by their default).
void SetUpProgram();

// The DOS path of the host path `hostPath` (relative to the working directory, as typed), or
// false after saying why there is none: not on a drive of the drive table, no Shift-JIS form,
// or longer than the 127 bytes OpenFile takes.
bool ToDosPath(const std::string& hostPath, std::string* dosPath);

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
