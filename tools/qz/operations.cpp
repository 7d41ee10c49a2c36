#include "tools/qz/operations.h"

#include "codec/pack_file.h"
#include "codec/unpack_file.h"
#include "tools/qz/program_host.h"

namespace qz {

int32_t RunPack(const std::string& sourceDos, const std::string& destinationDos) {
  WorkBlocks blocks;
  if (!blocks.Take()) return -1;
  return tarvolk::PackFile(nullptr, sourceDos.c_str(), destinationDos.c_str(), blocks.plain(),
                           blocks.packed());
}

int32_t RunUnpack(const std::string& containerDos, const std::string& destinationDos) {
  WorkBlocks blocks;
  if (!blocks.Take()) return -1;
  return tarvolk::UnpackFile(nullptr, containerDos.c_str(), destinationDos.c_str(),
                             blocks.plain(), blocks.packed());
}

}  // namespace qz
