#include "codec/lzss_ring.h"

namespace tarvolk {

// Value-initialized, so that no byte of a new workspace is undefined; every encode sets what it
// reads anyway.
LzssWorkspace::LzssWorkspace() : storage_(new lzss_detail::Storage()) {}

LzssWorkspace::~LzssWorkspace() = default;

namespace lzss_detail {

Storage& StorageOf(LzssWorkspace& workspace) { return *workspace.storage_; }

namespace {

// Made while the program starts, so that no encode ever allocates it.
LzssWorkspace programWorkspace;

}  // namespace

LzssWorkspace& ProgramWorkspace() { return programWorkspace; }

}  // namespace lzss_detail

}  // namespace tarvolk
