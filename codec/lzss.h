// The LZSS coder of the container's code stream: a 4096-byte ring whose unwritten part starts
// out as zero bytes, literals and matches of 3 to 18 bytes named by absolute ring position,
// eight items to a flag byte (bit 0 first, 1 = literal). Pieces are at most kLzssAreaSize bytes.
//
// The coder keeps its ring and match trees in storage of its own that lives as long as the
// program: it allocates nothing, is not reentrant, and an encode or decode must not run while
// another one is in progress. A result never depends on an earlier call.
#pragma once

#include <cstdint>

namespace tarvolk {

// Size of a piece of source and of the decoder's output area, in bytes.
constexpr int32_t kLzssAreaSize = 65520;

// Packs the `inputLength` bytes at `input` into a code stream at `output`, which has room for
// `inputLength` bytes. Gives the stream's length (1 to inputLength), or 0 when `inputLength` is
// not above 0 or when the stream would be longer than the input; after 0, `output` may hold the
// beginning of a stream and is to be ignored. A stream as long as its input is accepted.
int32_t LzssEncode(const uint8_t* input, uint8_t* output, int32_t inputLength);

// Expands the code stream of `inputLength` bytes at `input` into `output`, an area of
// kLzssAreaSize bytes, and gives the number of bytes written. Every byte sequence decodes to
// something: a stream that ends inside a group ends the output there and a match reference cut
// in half is dropped. Decoding stops at the end of the output area; nothing is written past it.
int32_t LzssDecode(const uint8_t* input, uint8_t* output, int32_t inputLength);

// LzssDecode that also tells whether the stream asked for more output than the area holds:
// `*outputFull` becomes true when a byte beyond kLzssAreaSize was asked for (the result is then
// kLzssAreaSize), false otherwise. A stream that decodes to exactly kLzssAreaSize bytes is whole.
int32_t LzssDecode(const uint8_t* input, uint8_t* output, int32_t inputLength, bool* outputFull);

}  // namespace tarvolk
