// The container file: a 64-byte header, then one chunk per piece of the source, each a 10-byte
// chunk header and its payload. Every integer is little-endian; the records are read and written
// field by field, never through the host's layout.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace tarvolk {

constexpr int32_t kContainerHeaderSize = 64;
constexpr int32_t kChunkHeaderSize = 10;
constexpr uint16_t kMethodStored = 0;  // the payload is the piece, unchanged
constexpr uint16_t kMethodLzss = 2;    // the payload is the piece's LZSS code stream
constexpr uint16_t kContainerVersion = 2;
constexpr int32_t kSourceNameSize = 16;
constexpr int32_t kSignatureSize = 24;

// The signature field (bytes 40 to 63) is the writer's to fill. This writer puts its mark and
// the check value of the original bytes there:
//
//   offset 40, 20 bytes: the mark, the text "Tarvolk QZ check v1" and a zero byte; the number
//                        is the version of this layout (see below for how a later one differs)
//   offset 60, 32 bits:  the CRC-32C of all the original bytes, in the order of the pieces
//                        (codec/check_value.h), little-endian like every other field
//
// A reader that finds the mark verifies the restored bytes against the check value, and that
// each chunk gives as many bytes as its pieceLength says. A field without the mark (another
// writer, or an older build of this one, which wrote "Tarvolk QZ container v2") is not read at
// all, and its container restores as it always did. A field that is nearly the mark (at most
// kMarkDamageBits of its 160 bits differ) is the mark damaged: read as "no mark", a single
// flipped bit would turn off every check of the container's bytes. So a later layout of this
// field takes a mark more than kMarkDamageBits bits away from this one (a new text, not only a
// new number), or readers of this one refuse its containers as damaged.
constexpr int32_t kCheckMarkSize = 20;
constexpr int32_t kCheckValueOffset = kCheckMarkSize;  // within the signature field
constexpr char kCheckMark[kCheckMarkSize] = "Tarvolk QZ check v1";
static_assert(sizeof("Tarvolk QZ check v1") == kCheckMarkSize);
static_assert(kCheckValueOffset + 4 == kSignatureSize);

// The header at offset 0 of a container.
struct ContainerHeader {
  char magic[2];          // offset 0: "QZ", no terminating zero
  uint16_t version;       // offset 2: 2
  int32_t payloadTotal;   // offset 4: sum of the chunks' payload lengths
  int32_t sourceSize;     // offset 8: the source's size in bytes
  int32_t containerSize;  // offset 12: the whole file's size in bytes
  char sourceName[kSourceNameSize];  // offset 16: base name, zero-terminated, blank-filled
  int32_t sourceDate;     // offset 32: YYYYMMDD
  int32_t sourceTime;     // offset 36: HHMMSS, even seconds
  uint8_t signature[kSignatureSize];  // offset 40: the writer's; here the check mark and value
};

// The header in front of each chunk's payload.
struct ChunkHeader {
  uint16_t method;        // offset 0: kMethodStored or kMethodLzss
  int32_t payloadLength;  // offset 2: payload bytes after this header
  int32_t pieceLength;    // offset 6: source bytes the chunk holds
};

// A header with the magic, the version, the check mark (with the check value of no bytes) and
// a blank name field; sizes, date and time are 0 until the writer fills them in.
ContainerHeader NewContainerHeader();

// Puts this writer's mark and `checkValue` into the header's signature field.
void SetCheckMark(ContainerHeader& header, uint32_t checkValue);

// True when the header's signature field holds this writer's mark, with its check value in
// `checkValue`; false for any other field (nothing is then known about the bytes).
bool ReadCheckMark(const ContainerHeader& header, uint32_t* checkValue);

// The most bits of the 20 bytes of the mark (its zero included) in which a field may differ
// from it and still be taken for it, damaged. The fields of other writers lie far beyond: the
// older builds' "Tarvolk QZ container v2" differs in 24 bits, a field of zeros in 68, one of
// blanks in 56, and a field of random bytes comes within 8 bits with a chance below 2^-116.
inline constexpr int32_t kMarkDamageBits = 8;

// What a header's signature field holds.
enum class CheckMark {
  kPresent,  // this writer's mark, exactly: the check value after it is to be verified
  kDamaged,  // within kMarkDamageBits bits of the mark, but not the mark: the header is damaged
  kAbsent,   // anything else (another writer's field): nothing is known about the bytes
};

// How the signature field of `header` stands to this writer's mark. Sets `*checkValue` to the
// recorded check value for kPresent, and `*differingBits` to the number of the mark's bits
// that differ (0 for kPresent). Either pointer may be null.
CheckMark FindCheckMark(const ContainerHeader& header, uint32_t* checkValue,
                        int32_t* differingBits);

// True when the header's values are ones a writer can have produced: sizes that are not
// negative, a sourceDate that is a calendar date from 1980-01-01 to 2107-12-31 (what a DOS
// date can hold) and a sourceTime from 000000 to 235959. Magic, version and sizes against the
// file are the reader's other checks.
bool HasSoundValues(const ContainerHeader& header);

// The offset of the first field of `header` whose value no writer produces, taken in this
// order: payloadTotal (4), sourceSize (8) and containerSize (12) below 0, a sourceDate (32)
// that is no calendar date a DOS date holds, a sourceTime (36) that is no time of day. -1 when
// every value is sound (HasSoundValues).
int32_t FirstUnsoundField(const ContainerHeader& header);

// Writes `header` as the 64 bytes of a container's header.
void WriteContainerHeader(const ContainerHeader& header, uint8_t out[kContainerHeaderSize]);

// Reads the 64 bytes of a container's header as they stand; checking them is the caller's part.
ContainerHeader ReadContainerHeader(const uint8_t in[kContainerHeaderSize]);

// Writes `chunk` as the 10 bytes of a chunk header.
void WriteChunkHeader(const ChunkHeader& chunk, uint8_t out[kChunkHeaderSize]);

// Reads the 10 bytes of a chunk header as they stand.
ChunkHeader ReadChunkHeader(const uint8_t in[kChunkHeaderSize]);

// Fills `sourceName` from the source path as the command gave it: first 15 blanks and a zero,
// then the part after the path's last backslash (found by whole characters, so a trail byte
// 0x5C does not count), or the whole path when it has none, with its zero. A name longer than
// 15 bytes is cut to its first 15 bytes (never inside a double-byte character) so that offset
// 31 stays zero.
void SetSourceName(ContainerHeader& header, const char* sourcePath);

// The DOS date word (bits 9-15 year - 1980, 5-8 month, 0-4 day) as the decimal YYYYMMDD.
int32_t DosDateToDecimal(qorwin::WORD date);

// The DOS time word (bits 11-15 hour, 5-10 minute, 0-4 seconds / 2) as the decimal HHMMSS.
int32_t DosTimeToDecimal(qorwin::WORD time);

// A decimal YYYYMMDD back into a DOS date word; gives back the word that DosDateToDecimal
// started from. Any value, even a damaged one, gives some word.
qorwin::WORD DecimalToDosDate(int32_t date);

// A decimal HHMMSS back into a DOS time word; gives back the word that DosTimeToDecimal
// started from. Any value, even a damaged one, gives some word.
qorwin::WORD DecimalToDosTime(int32_t time);

// The two texts that the reader shows about a container, in code page 932; each takes the
// container's name for its %s.
// "ファイル %s は、\rTarvolk の圧縮ファイルじゃないわ。"
extern const char kNotContainerText[];
// "圧縮ファイル %s は、\rこの Tarvolk のバージョンではサポートされてないわ。"
extern const char kUnsupportedVersionText[];

}  // namespace tarvolk
