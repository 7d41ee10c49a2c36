// A stream written in two parts while a piece is coded, its items' bytes in one area and their
// flag bits in another, and joined into groups at the end: for the fastest level, whose items
// come as a run of literals and a reference. No item asks where its group begins or whether
// the output has room for it; a run of literals is copied sixteen bytes at a time and its flag
// bits set at once. Used only by the lzss_*.cpp files.
//
// The items' bytes never outgrow the piece (a literal is one byte of it, a reference two bytes
// for at least three), so the areas in the level's storage always hold them, and the stream is
// tested against the output's bound only once, when it is joined.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "codec/lzss_levels.h"

namespace tarvolk::lzss_detail {

// The bytes of a whole group's items, by its flag byte: 8, and one more for every reference (a
// table, since not every processor counts bits in one instruction).
struct GroupItemBytes {
  uint8_t bytes[256];
  constexpr GroupItemBytes() : bytes() {
    for (int flags = 0; flags < 256; ++flags) {
      int references = 0;
      for (int bit = 0; bit < 8; ++bit) references += ((flags >> bit) & 1) == 0 ? 1 : 0;
      bytes[flags] = static_cast<uint8_t>(8 + references);
    }
  }
};
inline constexpr GroupItemBytes kGroupItemBytes{};

class SplitStream {
 public:
  // A stream whose items go to `items` and whose flag bits go to `flags` (the level's storage:
  // kSplitItemsSize and kSplitFlagsSize bytes).
  SplitStream(uint8_t* items, uint8_t* flags)
      : items_(items), flags_(flags), itemsEnd_(items), flagsEnd_(flags) {}

  // Appends the `count` bytes at `bytes` (0 or more, with 16 bytes readable after them) as
  // literals and then a reference to window index `from` of `length` bytes.
  inline void LiteralsAndReference(const uint8_t* bytes, int32_t count, int32_t from,
                                   int32_t length) {
    if (count <= 16) {
      // Sixteen bytes, those after the run written over by what follows.
      std::memcpy(itemsEnd_, bytes, 16);
      itemsEnd_ += count;
      pending_ |= ((uint64_t{1} << count) - 1) << bits_;
      bits_ += count;
    } else {
      LongLiterals(bytes, count);
    }
    PutReference(from, length);
  }

  // Appends the `count` bytes at `bytes` as literals, exactly (no byte read past them).
  inline void Literals(const uint8_t* bytes, int32_t count) {
    std::memcpy(itemsEnd_, bytes, static_cast<size_t>(count));
    itemsEnd_ += count;
    SetLiteralBits(count);
    Spill();
  }

  // Appends a reference to window index `from` of `length` bytes.
  inline void Reference(int32_t from, int32_t length) { PutReference(from, length); }

  // Joins the groups into `output`, which has room for `capacity` bytes: gives the stream's
  // length, or 0 when it is longer than that (then nothing is written).
  int32_t Join(uint8_t* output, int32_t capacity) {
    const auto itemCount = static_cast<int32_t>((flagsEnd_ - flags_) * 8 + bits_);
    StoreFlagWord(flagsEnd_, static_cast<uint32_t>(pending_));
    const int32_t groups = (itemCount + 7) >> 3;
    const auto length = static_cast<int32_t>(itemsEnd_ - items_) + groups;
    if (length > capacity) return 0;
    const uint8_t* from = items_;
    uint8_t* to = output;
    uint8_t* const end = output + length;
    const int32_t wholeGroups = itemCount >> 3;
    for (int32_t group = 0; group < wholeGroups; ++group) {
      const uint8_t flags = flags_[group];
      const int32_t itemBytes = kGroupItemBytes.bytes[flags];
      *to++ = flags;
      if (end - to >= 16) {
        std::memcpy(to, from, 16);
      } else {
        std::memcpy(to, from, static_cast<size_t>(itemBytes));
      }
      to += itemBytes;
      from += itemBytes;
    }
    if (wholeGroups != groups) {
      // The last group's missing items have flag bits of 0.
      *to++ = flags_[wholeGroups];
      std::memcpy(to, from, static_cast<size_t>(end - to));
    }
    return length;
  }

 private:
  // A run of more than 16 literals, with 16 bytes readable after it: out of the way of the
  // short runs.
  __attribute__((noinline)) void LongLiterals(const uint8_t* bytes, int32_t count) {
    for (int32_t done = 0; done < count; done += 16) {
      std::memcpy(itemsEnd_ + done, bytes + done, 16);
    }
    itemsEnd_ += count;
    SetLiteralBits(count);
  }

  // The flag bits of `count` literals: 1 each.
  inline void SetLiteralBits(int32_t count) {
    while (count >= 32) {
      pending_ |= uint64_t{0xFFFFFFFF} << bits_;
      bits_ += 32;
      Spill();
      count -= 32;
    }
    pending_ |= ((uint64_t{1} << count) - 1) << bits_;
    bits_ += count;
  }
  inline void PutReference(int32_t from, int32_t length) {
    ++bits_;  // its flag bit is 0
    Spill();
    const int32_t position = RingPositionOf(from);
    itemsEnd_[0] = static_cast<uint8_t>(position);
    itemsEnd_[1] = static_cast<uint8_t>(((position >> 4) & 0xF0) | (length - kShortestMatch));
    itemsEnd_ += 2;
  }
  // Stores the pending bits' first 32 and, when there are that many, moves past them.
  inline void Spill() {
    StoreFlagWord(flagsEnd_, static_cast<uint32_t>(pending_));
    const int32_t whole = bits_ >> 5;  // 0 or 1
    flagsEnd_ += 4 * whole;
    pending_ >>= 32 * whole;
    bits_ -= 32 * whole;
  }
  // The flag bits of 32 items, the first item's in bit 0 of the first byte.
  static inline void StoreFlagWord(uint8_t* to, uint32_t word) {
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(to, &word, sizeof word);
    } else {
      for (int k = 0; k < 4; ++k) to[k] = static_cast<uint8_t>(word >> (8 * k));
    }
  }

  uint8_t* items_;
  uint8_t* flags_;
  uint8_t* itemsEnd_;     // after the items' bytes so far
  uint8_t* flagsEnd_;     // after the bytes of flag bits stored for good
  uint64_t pending_ = 0;  // the flag bits after them, `bits_` of them (at most 31 between items)
  int32_t bits_ = 0;
};

}  // namespace tarvolk::lzss_detail
