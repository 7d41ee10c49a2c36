/*
 * Sets up the process-wide state that the program's operations rely on, and holds what one command
 * borrows from the platform. Setup runs once and fills globals; each command then maps its host
 * paths to DOS paths and takes two work blocks. Both steps report a failure through Fail and
 * return false, and the destructor gives the blocks back.
 */
#include "tools/qz/program_host.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "codec/container_format.h"
#include "codec/lzss.h"
#include "files/slot_table.h"
#include "platform/kernel/host_paths.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/resources.h"
#include "platform/user/user.h"
#include "program/program_state.h"
#include "program/string_numbers.h"
#include "resources/program_resources.h"
#include "text/text_buffers.h"
#include "tools/qz/report.h"

namespace qz {

void SetUpProgram() {
  static bool done = false;
  if (done) return;
  done = true;
  // The program's boxes become lines on standard error; qz draws no pictures of them.
  setenv("QORWIN_DISPLAY", "headless", 1);
  unsetenv("QORWIN_SNAPSHOTS");
  // The instance must exist first: both LoadString calls below read their strings through it.
  tarvolk::ProgramInstance = qorwin::CreateProgramInstance(tarvolk::ProgramResources());
  qorwin::LoadString(tarvolk::ProgramInstance, tarvolk::kStringShortName, tarvolk::CaptionText,
                     tarvolk::kCaptionTextSize);
  qorwin::LoadString(tarvolk::ProgramInstance, tarvolk::kStringMemoryPrompt,
                     tarvolk::MemoryPromptText, tarvolk::kTextBufferSize);
  tarvolk::InitSlotTable();
}

bool CommandPaths::ToDosPath(const std::string& hostPath, std::string* dosPath) {
  qorwin::ReachedPath reached;
  std::string error;
  // An alias as long as the name field holds: the compress records the source's base name cut
  // to the field, so that it records the alias whole.
  if (!qorwin::ReachHostPath(hostPath, tarvolk::kSourceNameSize - 1, &reached, &error)) {
    Fail(error);
    return false;
  }
  *dosPath = reached.dos_path();
  // The path is copied out before this move; a failed call leaves `*dosPath` and reached_
  // unchanged.
  reached_.push_back(std::move(reached));
  return true;
}

std::string ResolvedHostPath(const std::string& hostPath) {
  std::error_code error;
  const std::filesystem::path resolved = std::filesystem::canonical(hostPath, error);
  return error ? hostPath : resolved.string();
}

bool WorkBlocks::Take() {
  uint8_t* pointers[2] = {nullptr, nullptr};
  for (int i = 0; i < 2; ++i) {
    handles_[i] = qorwin::GlobalAlloc(qorwin::GMEM_MOVEABLE, tarvolk::kLzssAreaSize);
    if (handles_[i] != 0) pointers[i] = static_cast<uint8_t*>(qorwin::GlobalLock(handles_[i]));
    // On failure plain_ and packed_ stay null, while handles already obtained remain in handles_
    // for the destructor to free.
    if (pointers[i] == nullptr) {
      Fail("out of memory");
      return false;
    }
  }
  plain_ = pointers[0];
  packed_ = pointers[1];
  return true;
}

WorkBlocks::~WorkBlocks() {
  for (qorwin::HGLOBAL handle : handles_) {
    if (handle == 0) continue;
    // GlobalUnlock gives nonzero while locks remain, so the count is run down to zero before the
    // block is freed.
    while (qorwin::GlobalUnlock(handle) != 0) {
    }
    qorwin::GlobalFree(handle);
  }
}

}  // namespace qz
