// Bytes for one file gathered in memory and written in one write of the system once a
// megabyte of them has come: the system's cost of a write hardly grows with its length up to a
// megabyte, so that a file written a piece of 64 KB at a time costs nearly twice what it costs
// in writes of a megabyte (16 MiB on ext4: about 5.7 ms against 3.3 ms). The bytes come in
// parts, each with a tag of the caller's; a write that falls short tells in which part it
// stopped, so that the caller can report the failure as it reports the short write of that
// part alone.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace tarvolk {

class GatheredWrites {
 public:
  // The bytes gathered before they are written.
  static constexpr int32_t kCapacity = 1 << 20;

  // Takes the memory for the bytes at once.
  GatheredWrites();
  GatheredWrites(const GatheredWrites&) = delete;
  GatheredWrites& operator=(const GatheredWrites&) = delete;

  // The bytes that can still be gathered before a write.
  int32_t room() const { return kCapacity - length_; }
  bool empty() const { return length_ == 0; }

  // Where the next part's bytes go: room() bytes, for a caller that makes them in place.
  uint8_t* next() { return bytes_.get() + length_; }

  // The `count` bytes at next() are the next part, tagged `tag`; at most room().
  void Took(int32_t count, int32_t tag);

  // Copies the `count` bytes at `data` as the next part, tagged `tag`; at most room().
  void Add(const void* data, int32_t count, int32_t tag);

  // Writes every part gathered to the file of `slot` at its position (WriteSlotHuge) and
  // empties the gathering, however the write ends. Gives -1 when every byte was written, else
  // the tag of the first part not wholly written (the file then holds the parts before it and
  // maybe some of its bytes).
  int32_t WriteTo(int16_t slot);

 private:
  struct Part {
    int32_t end;  // after its last byte, in the gathering
    int32_t tag;
  };

  std::unique_ptr<uint8_t[]> bytes_;
  int32_t length_ = 0;
  std::vector<Part> parts_;
};

}  // namespace tarvolk
