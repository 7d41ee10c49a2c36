// The LZSS coder of the container's code stream: a 4096-byte ring whose unwritten part starts
// out as zero bytes, literals and matches of 3 to 18 bytes named by absolute ring position,
// eight items to a flag byte (bit 0 first, 1 = literal). Pieces are at most kLzssAreaSize bytes.
//
// The encoder works in a workspace (its ring and match trees) that it alone uses while it runs.
// The program has one workspace of its own that lives as long as it does; LzssEncode without a
// workspace uses that one, so it is not reentrant and allocates nothing. A host that encodes
// pieces on several threads gives each thread a workspace of its own. The decoder needs no
// workspace: it reads the ring's history out of its own output. A result never depends on an
// earlier call.
#pragma once

#include <cstdint>
#include <memory>

namespace tarvolk {

class LzssWorkspace;
namespace lzss_detail {
struct Storage;
Storage& StorageOf(LzssWorkspace& workspace);  // for the coder's own files
}  // namespace lzss_detail

// Size of a piece of source and of the decoder's output area, in bytes.
constexpr int32_t kLzssAreaSize = 65520;

// Which encoder writes a piece's stream. kExact is the program's own coder: binary trees with
// their exact tie rules, the stream every container of the program holds. The numbered levels
// write other streams of the same format, which every decoder restores alike: level 1 the
// fastest (one candidate per hash, greedy, skipping ahead over bytes that do not repeat), the
// middle levels lazy matching over deeper hash chains, level 9 the shortest stream the format
// can hold for the piece. A level is not recorded in a container.
enum class LzssLevel : int8_t {
  kExact = 0,
  kLevel1 = 1,
  kLevel2,
  kLevel3,
  kLevel4,
  kLevel5,
  kLevel6,
  kLevel7,
  kLevel8,
  kLevel9,
};

inline constexpr LzssLevel kFastestLevel = LzssLevel::kLevel1;
inline constexpr LzssLevel kSmallestLevel = LzssLevel::kLevel9;

// The level of the number 1 to 9.
constexpr LzssLevel LevelNumbered(int number) { return static_cast<LzssLevel>(number); }

namespace lzss_detail {
struct LevelStorage;
LevelStorage& LevelStorageOf(LzssWorkspace& workspace);  // for the level encoders' own files
}  // namespace lzss_detail

// The encoder's working storage for one level, allocated when the workspace is made and never
// while coding: about 30 KB for kExact, at most about 1.1 MB for a numbered level. An encode uses
// it alone until it returns: encodes in different workspaces may run at the same time on
// different threads, two in one workspace may not. What a workspace held before has no effect on
// a result.
class LzssWorkspace {
 public:
  explicit LzssWorkspace(LzssLevel level = LzssLevel::kExact);
  ~LzssWorkspace();
  LzssWorkspace(const LzssWorkspace&) = delete;
  LzssWorkspace& operator=(const LzssWorkspace&) = delete;

  LzssLevel level() const { return level_; }

 private:
  friend lzss_detail::Storage& lzss_detail::StorageOf(LzssWorkspace& workspace);
  friend lzss_detail::LevelStorage& lzss_detail::LevelStorageOf(LzssWorkspace& workspace);
  LzssLevel level_;
  std::unique_ptr<lzss_detail::Storage> storage_;            // kExact only
  std::unique_ptr<lzss_detail::LevelStorage> levelStorage_;  // the numbered levels only
};

// Packs the `inputLength` bytes at `input` into a code stream at `output`, which has room for
// `inputLength` bytes, working in `workspace` at the workspace's level. Gives the stream's
// length (1 to inputLength), or 0 when `inputLength` is not above 0 or when the stream would be
// longer than the input; after 0, `output` may hold the beginning of a stream and is to be
// ignored. A stream as long as its input is accepted. The stream depends on the level and the
// input alone, never on the workspace or an earlier call. Every level's stream reads only ring
// positions that hold the zero fill (0 to 4077) or bytes already written in this piece.
int32_t LzssEncode(LzssWorkspace& workspace, const uint8_t* input, uint8_t* output,
                   int32_t inputLength);

// Where a piece to be coded in `workspace` may be read beforehand: kLzssAreaSize bytes, which
// an encode whose `input` is this area codes where they lie, without first copying them, and
// leaves as they are (an encode of other input in the workspace writes over them). Null for
// the exact level, whose coder reads its input where it is anyway.
uint8_t* LzssInputArea(LzssWorkspace& workspace);

// LzssEncode in the program's own workspace: one encode at a time in the whole program.
int32_t LzssEncode(const uint8_t* input, uint8_t* output, int32_t inputLength);

// Expands the code stream of `inputLength` bytes at `input` into `output`, an area of
// kLzssAreaSize bytes, and gives the number of bytes written. Every byte sequence decodes to
// something: a stream that ends inside a group ends the output there and a match reference cut
// in half is dropped. Decoding stops at the end of the output area; nothing is written past it,
// and nothing is read past the input's end. Bytes of `output` beyond the result may be changed.
// Uses no storage but its arguments: decodes may run at the same time on different threads.
int32_t LzssDecode(const uint8_t* input, uint8_t* output, int32_t inputLength);

// LzssDecode that also tells whether the stream asked for more output than the area holds:
// `*outputFull` becomes true when a byte beyond kLzssAreaSize was asked for (the result is then
// kLzssAreaSize), false otherwise. A stream that decodes to exactly kLzssAreaSize bytes is whole.
int32_t LzssDecode(const uint8_t* input, uint8_t* output, int32_t inputLength, bool* outputFull);

}  // namespace tarvolk
