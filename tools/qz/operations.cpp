#include "tools/qz/operations.h"

#include "codec/pack_file.h"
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
  // Also on one thread: the program's restore closes and opens both files again around every
  // piece and writes each piece by itself, which costs a third of a restore's time; qz's keeps
  // them open and writes a megabyte at a time, with the same results and messages.
  return UnpackOnThreads(nullptr, containerDos.c_str(), destinationDos.c_str(),
                         threads < 1 ? 1 : threads);
}

}  // namespace qz
