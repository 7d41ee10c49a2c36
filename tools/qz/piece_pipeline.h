// The pack pipeline of qz, over any source of pieces and any writer of chunks: a file slot and
// the container's temporary file (tools/qz/parallel_pack.h), or standard input and a container
// whose header is written last (tools/qz/stream_pack.h). Pieces are independent (each starts
// from a cleared ring and empty trees), so while one thread reads the pieces ahead in order and
// the calling thread writes their chunks in order, the pieces between them are packed on the
// others. The chunks and the check value are the same for every number of threads.
#pragma once

#include <cstdint>
#include <functional>

#include "codec/check_value.h"
#include "codec/lzss.h"

namespace qz {

// Reads the next piece into `input` (kLzssAreaSize bytes): gives its length, 0 once every piece
// has been read, -1 when it cannot be read (the source says why, when asked after the end). It
// is called on one thread at a time, in the pieces' order, and not again after 0 or -1.
using PieceSource = std::function<int32_t(uint8_t* input)>;

// Writes the chunk of one piece: the `pieceLength` bytes at `piece`, packed into the
// `packedLength` bytes at `packed` (0: the encoder refused the piece, which is stored as it
// stands). False when it could not be written. Called on the calling thread, in the pieces'
// order.
using ChunkWriter = std::function<bool(const uint8_t* piece, int32_t pieceLength,
                                       const uint8_t* packed, int32_t packedLength)>;

// Where the calling thread may code the next piece's stream when it packs every piece itself
// (kLzssAreaSize bytes, which stay the writer's until it has written that piece's chunk), so
// that the writer need not copy it; null when there is none to give, which ends the pieces as
// a chunk that could not be written.
using CodeArea = std::function<uint8_t*()>;

// How the pieces ended.
enum class PiecesEnd {
  kAllWritten,   // the source gave 0 after the last piece, and every chunk was written
  kReadFailed,   // the source gave -1; every piece before that one was written
  kWriteFailed,  // a chunk could not be written; nothing after it was
};

struct PackedPieces {
  PiecesEnd end = PiecesEnd::kAllWritten;
  uint32_t checkValue = tarvolk::kEmptyCheckValue;  // of the pieces written, in their order
};

// Reads every piece of `source`, packs it at `level` and gives it to `writer` in its turn. With
// `threads` above 1, the reading runs on a thread of its own ahead of the writing, at most a few
// pieces per thread in memory, and `threads` threads pack (each with a workspace of its own);
// with 1 (or where the system gives no thread), the calling thread reads, packs and writes each
// piece in turn, reading it where the encoder works (tarvolk::LzssInputArea) and coding it into
// `codeArea`'s area when one is given. Returns once the source and the writer are no longer in
// use: after the last piece, or at the first piece that could not be read or written.
PackedPieces PackPieces(const PieceSource& source, const ChunkWriter& writer, int threads,
                        tarvolk::LzssLevel level, const CodeArea& codeArea = nullptr);

}  // namespace qz
