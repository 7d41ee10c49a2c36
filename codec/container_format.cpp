/*
 * Turns container and chunk headers into their little-endian bytes and back, judges header values,
 * and converts between DOS and decimal dates and times. A header starts from NewContainerHeader,
 * has its name and check mark set, and goes out through WriteContainerHeader. On the way in,
 * ReadHeader calls ReadContainerHeader, which accepts whatever the bytes say, then
 * FirstUnsoundField, then FindCheckMark. Apart from two constant texts nothing is kept between
 * calls, so order matters only through the header passed along.
 */
#include "codec/container_format.h"

#include <bit>
#include <cstring>

#include "platform/kernel/strings.h"
#include "text/text.h"

namespace tarvolk {

namespace {

void Put16(uint8_t* out, uint16_t value) {
  out[0] = static_cast<uint8_t>(value);
  out[1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t* out, int32_t value) {
  // Shifting the unsigned copy gives the same bytes for negative values: -2 goes out as FE FF FF
  // FF.
  const auto bits = static_cast<uint32_t>(value);
  out[0] = static_cast<uint8_t>(bits);
  out[1] = static_cast<uint8_t>(bits >> 8);
  out[2] = static_cast<uint8_t>(bits >> 16);
  out[3] = static_cast<uint8_t>(bits >> 24);
}

uint16_t Get16(const uint8_t* in) {
  return static_cast<uint16_t>(in[0] | (in[1] << 8));
}

int32_t Get32(const uint8_t* in) {
  // Each byte is widened to 32 unsigned bits before its shift; as a plain int, a top byte of 0x80
  // or more would be shifted into the sign bit.
  const uint32_t bits = static_cast<uint32_t>(in[0]) | (static_cast<uint32_t>(in[1]) << 8) |
                        (static_cast<uint32_t>(in[2]) << 16) | (static_cast<uint32_t>(in[3]) << 24);
  return static_cast<int32_t>(bits);
}

}  // namespace

// "ファイル %s は、\rTarvolk の圧縮ファイルじゃないわ。"
const char kNotContainerText[] =
    "\x83\x74\x83\x40\x83\x43\x83\x8B %s \x82\xCD\x81\x41\rTarvolk "
    "\x82\xCC\x88\xB3\x8F\x6B\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xB6\x82\xE1\x82\xC8\x82\xA2"
    "\x82\xED\x81\x42";

// "圧縮ファイル %s は、\rこの Tarvolk のバージョンではサポートされてないわ。"
const char kUnsupportedVersionText[] =
    "\x88\xB3\x8F\x6B\x83\x74\x83\x40\x83\x43\x83\x8B %s \x82\xCD\x81\x41\r\x82\xB1\x82\xCC "
    "Tarvolk \x82\xCC\x83\x6F\x81\x5B\x83\x57\x83\x87\x83\x93\x82\xC5\x82\xCD\x83\x54\x83\x7C"
    "\x81\x5B\x83\x67\x82\xB3\x82\xEA\x82\xC4\x82\xC8\x82\xA2\x82\xED\x81\x42";

ContainerHeader NewContainerHeader() {
  ContainerHeader header{};
  header.magic[0] = 'Q';
  header.magic[1] = 'Z';
  header.version = kContainerVersion;
  std::memset(header.sourceName, ' ', kSourceNameSize - 1);
  header.sourceName[kSourceNameSize - 1] = '\0';
  SetCheckMark(header, 0);
  return header;
}

void SetCheckMark(ContainerHeader& header, uint32_t checkValue) {
  std::memcpy(header.signature, kCheckMark, kCheckMarkSize);
  Put32(header.signature + kCheckValueOffset, static_cast<int32_t>(checkValue));
}

bool ReadCheckMark(const ContainerHeader& header, uint32_t* checkValue) {
  // An exact comparison: one flipped bit gives the same false as another writer's field, and
  // `*checkValue` is then left alone. FindCheckMark tells the two cases apart. The pointer must
  // not be null here.
  if (std::memcmp(header.signature, kCheckMark, kCheckMarkSize) != 0) return false;
  *checkValue = static_cast<uint32_t>(Get32(header.signature + kCheckValueOffset));
  return true;
}

CheckMark FindCheckMark(const ContainerHeader& header, uint32_t* checkValue,
                        int32_t* differingBits) {
  int32_t bits = 0;
  for (int32_t i = 0; i < kCheckMarkSize; ++i) {
    // XOR leaves a 1 for each differing bit, so 0x54 against 0x55 adds 1. The outer cast is needed
    // because XOR yields an int and std::popcount takes only unsigned types.
    bits += std::popcount(static_cast<uint8_t>(header.signature[i] ^
                                               static_cast<uint8_t>(kCheckMark[i])));
  }
  // Stored before the verdict, so the count is also there for kDamaged, where ReadHeader reports
  // it, and for kAbsent.
  if (differingBits != nullptr) *differingBits = bits;
  // With the limit at 8, a count of 0 is present, 1 to 8 damaged, 9 or more absent. Bits of the
  // check value itself are not counted.
  if (bits > kMarkDamageBits) return CheckMark::kAbsent;
  if (bits > 0) return CheckMark::kDamaged;
  if (checkValue != nullptr) {
    *checkValue = static_cast<uint32_t>(Get32(header.signature + kCheckValueOffset));
  }
  return CheckMark::kPresent;
}

namespace {

bool IsLeapYear(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool IsDosCalendarDate(int32_t date) {
  const int32_t year = date / 10000;
  const int32_t month = date / 100 % 100;
  const int32_t day = date % 100;
  // Must come before the table lookup: it keeps `month - 1` within 0 to 11. Negative dates fail
  // here too, since their year comes out as 0 or below.
  if (year < 1980 || year > 2107 || month < 1 || month > 12 || day < 1) return false;
  static const int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 20240229 passes because 2024 gives February 29 days; 20230229 and 21000229 are refused.
  const int32_t days = kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
  return day <= days;
}

bool IsClockTime(int32_t time) {
  // The sign test is needed because remainders of negative numbers are negative and would pass the
  // `< 60` tests. Odd seconds are accepted.
  return time >= 0 && time / 10000 < 24 && time / 100 % 100 < 60 && time % 100 < 60;
}

}  // namespace

bool HasSoundValues(const ContainerHeader& header) { return FirstUnsoundField(header) < 0; }

// The results are byte offsets in the file, and ReadHeader switches on them to choose the fault.
// Its default case reports a bad time, so a new offset returned here needs its own case there.
int32_t FirstUnsoundField(const ContainerHeader& header) {
  if (header.payloadTotal < 0) return 4;
  if (header.sourceSize < 0) return 8;
  if (header.containerSize < 0) return 12;
  if (!IsDosCalendarDate(header.sourceDate)) return 32;
  if (!IsClockTime(header.sourceTime)) return 36;
  return -1;
}

// The offsets must stay in step with ReadContainerHeader. They cover the 64 bytes without a gap:
// the name ends at 32, where the date begins, and the signature runs from 40 to 64.
void WriteContainerHeader(const ContainerHeader& header, uint8_t out[kContainerHeaderSize]) {
  out[0] = static_cast<uint8_t>(header.magic[0]);
  out[1] = static_cast<uint8_t>(header.magic[1]);
  Put16(out + 2, header.version);
  Put32(out + 4, header.payloadTotal);
  Put32(out + 8, header.sourceSize);
  Put32(out + 12, header.containerSize);
  std::memcpy(out + 16, header.sourceName, kSourceNameSize);
  Put32(out + 32, header.sourceDate);
  Put32(out + 36, header.sourceTime);
  std::memcpy(out + 40, header.signature, kSignatureSize);
}

ContainerHeader ReadContainerHeader(const uint8_t in[kContainerHeaderSize]) {
  ContainerHeader header{};
  header.magic[0] = static_cast<char>(in[0]);
  header.magic[1] = static_cast<char>(in[1]);
  header.version = Get16(in + 2);
  header.payloadTotal = Get32(in + 4);
  header.sourceSize = Get32(in + 8);
  header.containerSize = Get32(in + 12);
  std::memcpy(header.sourceName, in + 16, kSourceNameSize);
  header.sourceDate = Get32(in + 32);
  header.sourceTime = Get32(in + 36);
  std::memcpy(header.signature, in + 40, kSignatureSize);
  return header;
}

void WriteChunkHeader(const ChunkHeader& chunk, uint8_t out[kChunkHeaderSize]) {
  Put16(out, chunk.method);
  // The length sits at offset 2, directly after the 16-bit method, where a struct copied whole
  // would usually have padding.
  Put32(out + 2, chunk.payloadLength);
  Put32(out + 6, chunk.pieceLength);
}

ChunkHeader ReadChunkHeader(const uint8_t in[kChunkHeaderSize]) {
  ChunkHeader chunk{};
  chunk.method = Get16(in);
  chunk.payloadLength = Get32(in + 2);
  chunk.pieceLength = Get32(in + 6);
  return chunk;
}

void SetSourceName(ContainerHeader& header, const char* sourcePath) {
  // Blanks first, so that the bytes after the name's zero stay blanks and offset 31 is zero.
  qorwin::lstrcpy(header.sourceName, "               ");

  const int32_t pathLength = qorwin::lstrlen(sourcePath);
  const int32_t backslash = FindLastChar(sourcePath, '\\');
  // The sum takes the backslash index as counted from 0, with -1 for none: for "C:\A\B.TXT" it is
  // 10 - (4 + 1) = 5. A path ending in a backslash gives an empty name.
  int32_t nameLength = pathLength - (backslash + 1);
  if (nameLength > kTextResultSize - 1) nameLength = kTextResultSize - 1;
  const char* name = RightText(sourcePath, static_cast<int16_t>(nameLength));

  // The field holds 15 bytes of name and its zero; a longer name is cut at the last whole
  // character that fits.
  const char* end = name;
  // AnsiNext stays put at the terminating zero, which ends the loop for short names. If 14 bytes
  // are taken and a double-byte character follows, `next` would be 16 bytes in, so the name stops
  // at 14.
  for (const char* next = qorwin::AnsiNext(end);
       next != end && next - name <= kSourceNameSize - 1; next = qorwin::AnsiNext(end)) {
    end = next;
  }
  const auto length = static_cast<size_t>(end - name);
  std::memcpy(header.sourceName, name, length);
  // For "A.TXT" the zero lands at index 5, blanks remain at 6 to 14, and index 15 keeps the zero
  // from the fill.
  header.sourceName[length] = '\0';
}

int32_t DosDateToDecimal(qorwin::WORD date) {
  // The word 0x585D holds year 44, month 2, day 29: 440000 + 200 + 29 + 19800000 = 20240229. Seven
  // year bits reach 127, hence the limit of 2107 in IsDosCalendarDate.
  return ((date >> 9) & 0x7F) * 10000 + ((date >> 5) & 0x0F) * 100 + (date & 0x1F) + 19800000;
}

int32_t DosTimeToDecimal(qorwin::WORD time) {
  return ((time >> 11) & 0x1F) * 10000 + ((time >> 5) & 0x3F) * 100 + (time & 0x1F) * 2;
}

// The conversions back work in 64 bits: a damaged header can hold any 32-bit value, and the
// subtractions must not overflow. Divisions truncate toward zero, as they always did.
qorwin::WORD DecimalToDosDate(int32_t date) {
  const int64_t value = date;
  // Each mask keeps its part inside its own bits, so a bad value cannot spill into the
  // neighbouring part. A date of 0 gives -1980 & 0x7F = 68, then month 0 and day 0: the word
  // 0x8800.
  const int64_t year = (value / 10000 - 1980) & 0x7F;
  // Month and day are what remains after the parts before them: 20240229 less 20240000 is 229, so
  // month 2, then day 29.
  const int64_t month = ((value - (year * 10000 + 19800000)) / 100) & 0x0F;
  const int64_t day = (value - year * 10000 - 19800000 - month * 100) & 0x1F;
  return static_cast<qorwin::WORD>((year << 9) | (month << 5) | day);
}

qorwin::WORD DecimalToDosTime(int32_t time) {
  const int64_t value = time;
  const int64_t hour = (value / 10000) & 0x1F;
  const int64_t minute = ((value - hour * 10000) / 100) & 0x3F;
  // The halving drops an odd second: 134559 leaves 59, stored as 29, which reads back as 58.
  const int64_t halfSeconds = ((value - hour * 10000 - minute * 100) / 2) & 0x1F;
  return static_cast<qorwin::WORD>((hour << 11) | (minute << 5) | halfSeconds);
}

}  // namespace tarvolk
