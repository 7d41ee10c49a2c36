#include "tools/qz/operations.h"

#include "codec/pack_file.h"
#include "codec/unpack_file.h"
#include "tools/qz/parallel_pack.h"
#include "tools/qz/parallel_unpack.h"
#include "tools/qz/program_host.h"
#include "tools/qz/worker_pool.h"

namespace qz {

int ThreadsFor(int requested) { return requested > 0 ? requested : AvailableProcessors(); }

int32_t RunPack(const std::string& sourceDos, const std::string& destinationDos, int threads,
                tarvolk::LzssLevel level) {
  if (threads > 1 || level != tarvolk::LzssLevel::kExact) {
    return PackOnThreads(nullptr, sourceDos.c_str(), destinationDos.c_str(), threads, level);
  }
  WorkBlocks blocks;
  if (!blocks.Take()) return -1;
  return tarvolk::PackFile(nullptr, sourceDos.c_str(), destinationDos.c_str(), blocks.plain(),
                           blocks.packed());
}

int32_t RunUnpack(const std::string& containerDos, const std::string& destinationDos,
                  int threads) {
  if (threads > 1) {
    return UnpackOnThreads(nullptr, containerDos.c_str(), destinationDos.c_str(), threads);
  }
  // On one thread, the program's own restore as it runs in the program, closing and opening both
  // files again around every piece. A console tool has no messages to let through meanwhile.
  WorkBlocks blocks;
  if (!blocks.Take()) return -1;
  return tarvolk::UnpackFile(nullptr, containerDos.c_str(), destinationDos.c_str(),
                             blocks.plain(), blocks.packed(), tarvolk::kNothingBetweenPieces);
}

}  // namespace qz
