#include "codec/gathered_writes.h"

#include <cassert>
#include <cstring>

#include "files/slot_table.h"

namespace tarvolk {

namespace {

// Parts a megabyte of whole pieces and their chunk headers makes, with room to spare.
constexpr size_t kUsualParts = 256;

}  // namespace

GatheredWrites::GatheredWrites() : bytes_(new uint8_t[kCapacity]) { parts_.reserve(kUsualParts); }

void GatheredWrites::Took(int32_t count, int32_t tag) {
  assert(count >= 0 && count <= room());
  length_ += count;
  parts_.push_back({length_, tag});
}

void GatheredWrites::Add(const void* data, int32_t count, int32_t tag) {
  assert(count >= 0 && count <= room());
  std::memcpy(next(), data, static_cast<size_t>(count));
  Took(count, tag);
}

int32_t GatheredWrites::WriteTo(int16_t slot) {
  const int32_t written = length_ == 0 ? 0 : WriteSlotHuge(slot, bytes_.get(), length_);
  int32_t stopped = -1;
  if (written != length_) {
    // The first part that ends after the last byte written.
    const int32_t reached = written < 0 ? 0 : written;
    for (const Part& part : parts_) {
      if (part.end > reached) {
        stopped = part.tag;
        break;
      }
    }
  }
  length_ = 0;
  parts_.clear();
  return stopped;
}

}  // namespace tarvolk
