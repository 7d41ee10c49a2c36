#include "codec/lzss_levels.h"
#include "codec/lzss_ring.h"

namespace tarvolk {

// The exact coder's storage is value-initialized, so that no byte of a new workspace is
// undefined; every encode sets what it reads anyway. A level's is left as the system gives it:
// each level touches only the tables it uses, writing every entry before it reads it, so that
// the pages of the others (most of a megabyte at the fast levels) are never taken.
LzssWorkspace::LzssWorkspace(LzssLevel level) : level_(level) {
  if (level == LzssLevel::kExact) {
    storage_.reset(new lzss_detail::Storage());
  } else {
    levelStorage_.reset(new lzss_detail::LevelStorage);
  }
}

LzssWorkspace::~LzssWorkspace() = default;

uint8_t* LzssInputArea(LzssWorkspace& workspace) {
  if (workspace.level() == LzssLevel::kExact) return nullptr;
  return lzss_detail::LevelStorageOf(workspace).window + lzss_detail::kZeroLead;
}

namespace lzss_detail {

Storage& StorageOf(LzssWorkspace& workspace) { return *workspace.storage_; }

LevelStorage& LevelStorageOf(LzssWorkspace& workspace) { return *workspace.levelStorage_; }

namespace {

// Made while the program starts, so that no encode ever allocates it.
LzssWorkspace programWorkspace;

}  // namespace

LzssWorkspace& ProgramWorkspace() { return programWorkspace; }

}  // namespace lzss_detail

}  // namespace tarvolk
