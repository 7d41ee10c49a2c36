// The readable reference coder that the fast encoder and decoder are checked against: the code
// stream's encoding and decoding written step by step as the format defines them, one byte at a
// time, with tables of their own and nothing shared with the program's coder. Slow and plain on
// purpose; used only by tests and fuzz targets.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <vector>

namespace tarvolk::testing_support {

// The encoding step by step: byte-by-byte key compares over a ring with its mirrored tail, the
// match trees in plain link tables.
class ReferenceEncoder {
 public:
  // The stream of `input`, or nothing when the stream would grow beyond `capacity` bytes (the
  // input's length unless told otherwise) or the input is empty.
  std::vector<uint8_t> Encode(const std::vector<uint8_t>& input) {
    return Encode(input, input.size());
  }
  std::vector<uint8_t> Encode(const std::vector<uint8_t>& input, size_t capacity) {
    const int n = static_cast<int>(input.size());
    std::vector<uint8_t> out;
    if (n == 0) return out;
    for (int i = 4097; i <= 4352; ++i) right_[i] = kNil;
    for (int i = 0; i < 4096; ++i) parent_[i] = kNil;
    std::fill(std::begin(ring_), std::end(ring_), 0);
    uint8_t group[17] = {0};
    int groupLength = 1;
    unsigned mask = 1;
    int s = 0;
    int r = 4078;
    int in = 0;
    int len = 0;
    while (in < n && len < 18) ring_[r + len++] = input[in++];
    for (int i = 1; i <= 18; ++i) Insert(r - i);
    Insert(r);
    auto emit = [&]() {
      for (int i = 0; i < groupLength; ++i) {
        if (out.size() >= capacity) return false;
        out.push_back(group[i]);
      }
      return true;
    };
    while (len > 0) {
      if (matchLength_ > len) matchLength_ = len;
      if (matchLength_ < 3) {
        matchLength_ = 1;
        group[0] = static_cast<uint8_t>(group[0] | mask);
        group[groupLength++] = ring_[r];
      } else {
        group[groupLength++] = static_cast<uint8_t>(matchPosition_);
        group[groupLength++] =
            static_cast<uint8_t>(((matchPosition_ >> 4) & 0xF0) | (matchLength_ - 3));
      }
      mask = (mask << 1) & 0xFF;
      if (mask == 0) {
        if (!emit()) return {};
        group[0] = 0;
        groupLength = 1;
        mask = 1;
      }
      const int last = matchLength_;
      int i = 0;
      for (; i < last && in < n; ++i) {
        const uint8_t c = input[in++];
        Remove(s);
        ring_[s] = c;
        if (s < 17) ring_[s + 4096] = c;
        s = (s + 1) % 4096;
        r = (r + 1) % 4096;
        Insert(r);
      }
      while (i++ < last) {
        Remove(s);
        s = (s + 1) % 4096;
        r = (r + 1) % 4096;
        if (--len > 0) Insert(r);
      }
    }
    if (groupLength > 1 && !emit()) return {};
    return out;
  }

  // The whole stream, however long.
  std::vector<uint8_t> EncodeWhole(const std::vector<uint8_t>& input) {
    return Encode(input, std::numeric_limits<size_t>::max());
  }

 private:
  static constexpr int kNil = 4096;

  void Insert(int r) {
    int cmp = 1;
    int p = 4097 + ring_[r];
    right_[r] = left_[r] = kNil;
    matchLength_ = 0;
    for (;;) {
      int* child = cmp >= 0 ? &right_[p] : &left_[p];
      if (*child == kNil) {
        *child = r;
        parent_[r] = p;
        return;
      }
      p = *child;
      int i = 1;
      for (; i < 18; ++i) {
        cmp = ring_[r + i] - ring_[p + i];
        if (cmp != 0) break;
      }
      if (i > matchLength_) {
        matchPosition_ = p;
        matchLength_ = i;
        if (i >= 18) break;
      }
    }
    parent_[r] = parent_[p];
    left_[r] = left_[p];
    right_[r] = right_[p];
    parent_[left_[p]] = r;
    parent_[right_[p]] = r;
    if (right_[parent_[p]] == p) {
      right_[parent_[p]] = r;
    } else {
      left_[parent_[p]] = r;
    }
    parent_[p] = kNil;
  }

  void Remove(int p) {
    if (parent_[p] == kNil) return;
    int q;
    if (right_[p] == kNil) {
      q = left_[p];
    } else if (left_[p] == kNil) {
      q = right_[p];
    } else {
      q = left_[p];
      if (right_[q] != kNil) {
        while (right_[q] != kNil) q = right_[q];
        right_[parent_[q]] = left_[q];
        parent_[left_[q]] = parent_[q];
        left_[q] = left_[p];
        parent_[left_[p]] = q;
      }
      right_[q] = right_[p];
      parent_[right_[p]] = q;
    }
    parent_[q] = parent_[p];
    if (right_[parent_[p]] == p) {
      right_[parent_[p]] = q;
    } else {
      left_[parent_[p]] = q;
    }
    parent_[p] = kNil;
  }

  uint8_t ring_[4113] = {};
  int right_[4353] = {};
  int left_[4097] = {};
  int parent_[4097] = {};
  int matchLength_ = 0;
  int matchPosition_ = 0;
};

// What a decode gives: the bytes, and whether the stream asked for more than the output area of
// `areaSize` bytes holds.
struct DecodedPiece {
  std::vector<uint8_t> bytes;
  bool outputFull = false;
};

// The decoding step by step over a 4096-byte ring that starts out all zero, stopping at the end
// of an output area of `areaSize` bytes.
inline DecodedPiece ReferenceDecode(const std::vector<uint8_t>& stream, size_t areaSize) {
  std::vector<uint8_t> ring(4096, 0);
  int r = 4078;
  unsigned flags = 0;
  size_t in = 0;
  DecodedPiece decoded;
  auto put = [&](uint8_t c) {
    if (decoded.bytes.size() >= areaSize) {
      decoded.outputFull = true;
      return false;
    }
    decoded.bytes.push_back(c);
    ring[r] = c;
    r = (r + 1) % 4096;
    return true;
  };
  for (;;) {
    flags >>= 1;
    if ((flags & 0x100) == 0) {
      if (in >= stream.size()) break;
      flags = stream[in++] | 0xFF00u;
    }
    if (flags & 1) {
      if (in >= stream.size()) break;
      if (!put(stream[in++])) break;
    } else {
      if (in >= stream.size()) break;
      const int b1 = stream[in++];
      if (in >= stream.size()) break;
      const int b2 = stream[in++];
      const int position = b1 | ((b2 & 0xF0) << 4);
      const int count = (b2 & 0x0F) + 3;
      bool room = true;
      for (int k = 0; k < count && room; ++k) room = put(ring[(position + k) % 4096]);
      if (!room) break;
    }
  }
  return decoded;
}

}  // namespace tarvolk::testing_support
