// A work area of kLzssAreaSize bytes for one piece on its way between threads. Its bytes are
// left as the system gives them until written, so that the areas of pieces never read (a small
// file on many threads) cost no memory.
#pragma once

#include <cstdint>
#include <memory>

#include "codec/lzss.h"

namespace qz {

class WorkArea {
 public:
  WorkArea() : bytes_(new uint8_t[tarvolk::kLzssAreaSize]) {}
  uint8_t* data() { return bytes_.get(); }
  const uint8_t* data() const { return bytes_.get(); }

 private:
  std::unique_ptr<uint8_t[]> bytes_;
};

}  // namespace qz
