/*
 * Checks the QZ container's header and chunk header byte by byte, and the helpers that fill and
 * judge them. A first test builds a complete small file; later ones take the check mark, header
 * values, field offsets, stored names and DOS dates apart, mostly as tables of named cases that
 * one parameterized test runs through. The last tests compare the two message texts with UTF-8
 * text converted to code page 932.
 */
#include "codec/container_format.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "codec/lzss.h"
#include "text/text.h"

namespace {

using namespace tarvolk;

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> bytes;
  for (int value : values) bytes.push_back(static_cast<uint8_t>(value));
  return bytes;
}

void Append(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes) {
  to.insert(to.end(), bytes.begin(), bytes.end());
}

// Packs a date as DOS does: years from 1980 in the top 7 bits, the month in 4, the day in 5. 15
// March 1994 is 14, 3, 15 and gives 0x1C6F.
qorwin::WORD DosDate(int year, int month, int day) {
  return static_cast<qorwin::WORD>(((year - 1980) << 9) | (month << 5) | day);
}

// Hours take 5 bits, minutes 6 and seconds 5, counted in steps of two, so an odd second is rounded
// down. 13:45:30 gives 13, 45, 15, which is 0x6DAF.
qorwin::WORD DosTime(int hour, int minute, int second) {
  return static_cast<qorwin::WORD>((hour << 11) | (minute << 5) | (second / 2));
}

// C:\WORK\NOTE.TXT holding ABABABABAB, last written on 15 March 1994 at 13:45:30.
TEST(Container, TenByteSourceGivesThe79ByteFile) {
  const std::vector<uint8_t> source = {'A', 'B', 'A', 'B', 'A', 'B', 'A', 'B', 'A', 'B'};
  ContainerHeader header = NewContainerHeader();
  SetSourceName(header, "C:\\WORK\\NOTE.TXT");
  header.sourceSize = 10;
  header.sourceDate = DosDateToDecimal(DosDate(1994, 3, 15));
  header.sourceTime = DosTimeToDecimal(DosTime(13, 45, 30));

  std::vector<uint8_t> payload(source.size());
  payload.resize(static_cast<size_t>(LzssEncode(source.data(), payload.data(), 10)));
  const ChunkHeader chunk{kMethodLzss, static_cast<int32_t>(payload.size()), 10};
  header.payloadTotal = chunk.payloadLength;
  header.containerSize = kContainerHeaderSize + kChunkHeaderSize + chunk.payloadLength;

  std::vector<uint8_t> file(kContainerHeaderSize + kChunkHeaderSize);
  WriteContainerHeader(header, file.data());
  WriteChunkHeader(chunk, file.data() + kContainerHeaderSize);
  Append(file, payload);

  // Magic, version 2, payload total 5, source size 10 and container size 0x4F: 64 header bytes, 10
  // of chunk header and 5 of payload make 79.
  std::vector<uint8_t> expected = Bytes({'Q', 'Z', 0x02, 0x00, 0x05, 0x00, 0x00, 0x00,
                                         0x0A, 0x00, 0x00, 0x00, 0x4F, 0x00, 0x00, 0x00});
  Append(expected, Bytes({'N', 'O', 'T', 'E', '.', 'T', 'X', 'T', 0, ' ', ' ', ' ', ' ', ' ', ' ', 0}));
  // Date and time are stored as decimal numbers, not as DOS words: 19940315 is 0x013043DB and
  // 134530 is 0x00020D82, low byte first.
  Append(expected, Bytes({0xDB, 0x43, 0x30, 0x01, 0x82, 0x0D, 0x02, 0x00}));
  // A new header's check mark holds the check value of no bytes, 0.
  Append(expected, std::vector<uint8_t>(kCheckMark, kCheckMark + kCheckMarkSize));
  Append(expected, Bytes({0, 0, 0, 0}));
  Append(expected, Bytes({0x02, 0x00, 0x05, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00}));
  Append(expected, Bytes({0x03, 0x41, 0x42, 0xEE, 0xF5}));
  ASSERT_EQ(expected.size(), 79u);
  EXPECT_EQ(file, expected);
}

TEST(Container, NewHeaderCarriesTheCheckMarkAndTheEmptyCheckValue) {
  const ContainerHeader header = NewContainerHeader();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(header.signature)), "Tarvolk QZ check v1");
  // The string above stops at the first zero, after 19 characters. These five bytes are that zero,
  // which belongs to the mark, and the four of the check value.
  EXPECT_EQ(std::vector<uint8_t>(header.signature + 19, header.signature + kSignatureSize),
            Bytes({0, 0, 0, 0, 0}));
  uint32_t checkValue = 1;
  EXPECT_TRUE(ReadCheckMark(header, &checkValue));
  EXPECT_EQ(checkValue, 0u);
  EXPECT_EQ(header.magic[0], 'Q');
  EXPECT_EQ(header.magic[1], 'Z');
  EXPECT_EQ(header.version, kContainerVersion);
  EXPECT_EQ(header.payloadTotal, 0);
  EXPECT_EQ(header.containerSize, 0);
}

TEST(Container, CheckValueLiesLittleEndianAfterTheMark) {
  ContainerHeader header = NewContainerHeader();
  SetCheckMark(header, 0x11223344);
  uint8_t out[kContainerHeaderSize];
  WriteContainerHeader(header, out);
  // The signature field is the header's last 24 bytes: 20 of mark from offset 40, then the check
  // value from offset 60.
  EXPECT_EQ(std::vector<uint8_t>(out + 40, out + 64),
            [] {
              std::vector<uint8_t> field(kCheckMark, kCheckMark + kCheckMarkSize);
              field.insert(field.end(), {0x44, 0x33, 0x22, 0x11});
              return field;
            }());
  uint32_t checkValue = 0;
  EXPECT_TRUE(ReadCheckMark(ReadContainerHeader(out), &checkValue));
  EXPECT_EQ(checkValue, 0x11223344u);
}

// Fields of other writers, and of builds before the check value, carry no mark.
struct MarkCase {
  const char* name;
  std::vector<uint8_t> field;
};

// ReadCheckMark refuses all four alike; it is FindCheckMark that tells a damaged mark from none,
// as kNearMarkCases shows. The earlier signature's 23 characters and zero fill the field exactly,
// while the last case keeps the mark's 19 characters and loses just its zero.
const MarkCase kUnmarkedFields[] = {
    {"Zeros", std::vector<uint8_t>(24, 0)},
    {"EarlierSignature",
     [] {
       std::vector<uint8_t> field(24, 0);
       const char text[] = "Tarvolk QZ container v2";
       std::memcpy(field.data(), text, sizeof text);
       return field;
     }()},
    {"LaterLayout",
     [] {
       std::vector<uint8_t> field(24, 0);
       const char text[] = "Tarvolk QZ check v2";
       std::memcpy(field.data(), text, sizeof text);
       return field;
     }()},
    {"MarkWithoutItsZero",
     [] {
       std::vector<uint8_t> field(24, 0);
       std::memcpy(field.data(), "Tarvolk QZ check v1", 19);
       field[19] = ' ';
       return field;
     }()},
};

class UnmarkedFields : public testing::TestWithParam<MarkCase> {};

TEST_P(UnmarkedFields, CarryNoCheckValue) {
  ContainerHeader header = NewContainerHeader();
  std::memcpy(header.signature, GetParam().field.data(), kSignatureSize);
  // A value of its own, to show that a refused field leaves the caller's variable untouched.
  uint32_t checkValue = 7;
  EXPECT_FALSE(ReadCheckMark(header, &checkValue));
  EXPECT_EQ(checkValue, 7u);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnmarkedFields, testing::ValuesIn(kUnmarkedFields),
                         [](const auto& info) { return std::string(info.param.name); });

// How each field stands to the mark: other writers' fields far from it are no mark; a field a
// few bits from it is the mark damaged, whatever those bits say.
struct NearMarkCase {
  const char* name;
  std::vector<uint8_t> field;
  CheckMark mark;
  // Counted over the mark's 20 bytes, not the whole field, so the four bytes of the check value do
  // not enter.
  int32_t differingBits;
};

// The length decides whether the literal's own zero is copied: 20 takes "Tarvolk QZ check v1" with
// its zero, while the same text with a blank at its end loses it. It must not pass 24, the field's
// size.
std::vector<uint8_t> FieldWithText(const char* text, size_t length) {
  std::vector<uint8_t> field(24, 0);
  std::memcpy(field.data(), text, length);
  return field;
}

// The counts can be worked out by hand: '1' and '2' are 0x31 and 0x32, two bits apart; a letter's
// case is one bit; against a field of zeros the count is the mark's 68 set bits.
const NearMarkCase kNearMarkCases[] = {
    {"TheMark", FieldWithText("Tarvolk QZ check v1", 20), CheckMark::kPresent, 0},
    {"Zeros", std::vector<uint8_t>(24, 0), CheckMark::kAbsent, 68},
    {"Blanks", std::vector<uint8_t>(24, ' '), CheckMark::kAbsent, 56},
    {"EarlierSignature", FieldWithText("Tarvolk QZ container v2", 24), CheckMark::kAbsent, 24},
    // A later layout that changed only its number cannot be told from damage.
    {"LaterLayoutByItsNumberAlone", FieldWithText("Tarvolk QZ check v2", 20), CheckMark::kDamaged,
     2},
    {"MarkWithABlankForItsZero", FieldWithText("Tarvolk QZ check v1 ", 20), CheckMark::kDamaged,
     1},
    {"OneLetterOfAnotherCase", FieldWithText("Tarvolk QZ Check v1", 20), CheckMark::kDamaged, 1},
};

class NearMarkFields : public testing::TestWithParam<NearMarkCase> {};

TEST_P(NearMarkFields, AreTheMarkDamagedOrNoMark) {
  ContainerHeader header = NewContainerHeader();
  std::memcpy(header.signature, GetParam().field.data(), kSignatureSize);
  // FindCheckMark takes null for an output that is not wanted. The start at -1 makes sure that
  // even an expected 0 was really written.
  int32_t bits = -1;
  EXPECT_EQ(FindCheckMark(header, nullptr, &bits), GetParam().mark);
  EXPECT_EQ(bits, GetParam().differingBits);
}

INSTANTIATE_TEST_SUITE_P(Cases, NearMarkFields, testing::ValuesIn(kNearMarkCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every bit of the mark's 20 bytes, its zero included, flipped alone or with others up to the
// bound, makes a damaged mark; one bit more than the bound is no mark at all.
TEST(Container, AMarkWithUpToEightBitsFlippedIsDamaged) {
  ContainerHeader marked = NewContainerHeader();
  SetCheckMark(marked, 0xCAFEF00D);
  uint32_t checkValue = 0;
  ASSERT_EQ(FindCheckMark(marked, &checkValue, nullptr), CheckMark::kPresent);
  EXPECT_EQ(checkValue, 0xCAFEF00Du);
  for (int32_t bit = 0; bit < kCheckMarkSize * 8; ++bit) {
    // A fresh copy each time, so that exactly one bit differs. Bit 159 is the top bit of byte 19,
    // the mark's zero.
    ContainerHeader header = marked;
    header.signature[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
    int32_t bits = 0;
    EXPECT_EQ(FindCheckMark(header, nullptr, &bits), CheckMark::kDamaged) << "bit " << bit;
    EXPECT_EQ(bits, 1);
  }
  // Bits spread over the mark, one in every other byte.
  ContainerHeader header = marked;
  // Here the flips add up, since `header` is not reset: pass n changes byte 2(n - 1), so with a
  // bound of eight the ninth flip falls in byte 16, still inside the mark.
  for (int32_t flipped = 1; flipped <= kMarkDamageBits + 1; ++flipped) {
    header.signature[(flipped - 1) * 2] ^= 0x04;
    const CheckMark expected = flipped <= kMarkDamageBits ? CheckMark::kDamaged : CheckMark::kAbsent;
    EXPECT_EQ(FindCheckMark(header, nullptr, nullptr), expected) << flipped << " bits";
  }
  // The check value's own bytes are no part of the mark.
  header = marked;
  header.signature[kCheckValueOffset] ^= 0xFF;
  EXPECT_EQ(FindCheckMark(header, nullptr, nullptr), CheckMark::kPresent);
}

// Header values against what a writer can produce.
struct ValuesCase {
  const char* name;
  int32_t sourceSize;
  int32_t payloadTotal;
  int32_t sourceDate;
  int32_t sourceTime;
  bool sound;
};

// Except for NonsenseDates, each unsound row spoils one field and keeps the others valid. The
// century rule is tried with 2000, a leap year, and 2100, a common one, as 1900 lies before the
// DOS years. LatestDos ends in 58 because DOS seconds go in twos.
const ValuesCase kValuesCases[] = {
    {"Example", 10, 5, 19940315, 134530, true},
    {"EarliestDos", 0, 0, 19800101, 0, true},
    {"LatestDos", 0, 0, 21071231, 235958, true},
    {"LeapDay", 0, 0, 20240229, 0, true},
    {"LeapDayOfACentury", 0, 0, 20000229, 0, true},
    {"NegativeSourceSize", -1, 0, 19940315, 134530, false},
    {"NegativePayloadTotal", 10, -5, 19940315, 134530, false},
    {"DateZero", 0, 0, 0, 0, false},
    {"NegativeDate", 0, 0, -19940315, 0, false},
    {"YearBeforeDos", 0, 0, 19791231, 0, false},
    {"YearAfterDos", 0, 0, 21080101, 0, false},
    {"MonthZero", 0, 0, 19940015, 0, false},
    {"MonthThirteen", 0, 0, 19941315, 0, false},
    {"DayZero", 0, 0, 19940300, 0, false},
    {"ThirtyFirstOfApril", 0, 0, 19940431, 0, false},
    {"TwentyNinthOfFebruaryInACommonYear", 0, 0, 19940229, 0, false},
    {"TwentyNinthOfFebruary1900Rule", 0, 0, 21000229, 0, false},
    {"NegativeTime", 0, 0, 19940315, -1, false},
    {"HourTwentyFour", 0, 0, 19940315, 240000, false},
    {"MinuteSixty", 0, 0, 19940315, 136000, false},
    {"SecondSixty", 0, 0, 19940315, 134560, false},
    {"NonsenseDates", 0, 0, 99999999, 999999, false},
};

class HeaderValues : public testing::TestWithParam<ValuesCase> {};

TEST_P(HeaderValues, AreSoundOnlyWhereAWriterCanHaveWrittenThem) {
  const ValuesCase& c = GetParam();
  ContainerHeader header = NewContainerHeader();
  header.sourceSize = c.sourceSize;
  header.payloadTotal = c.payloadTotal;
  // The same for each case and not the true size: the Example row is expected sound although its
  // payload of 5 would make 79, so HasSoundValues does not compare the sizes.
  header.containerSize = 64;
  header.sourceDate = c.sourceDate;
  header.sourceTime = c.sourceTime;
  EXPECT_EQ(HasSoundValues(header), c.sound);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeaderValues, testing::ValuesIn(kValuesCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Container, HeaderFieldsAreLittleEndianAtTheirOffsets) {
  ContainerHeader header = NewContainerHeader();
  // The bytes within each of these values differ, so that a swapped order shows; containerSize is
  // -1 to take a negative number through as well.
  header.version = 0x0102;
  header.payloadTotal = 0x03040506;
  header.sourceSize = 0x0708090A;
  header.containerSize = -1;
  header.sourceDate = 0x11121314;
  header.sourceTime = 0x15161718;
  uint8_t out[kContainerHeaderSize];
  std::memset(out, 0xEE, sizeof out);
  WriteContainerHeader(header, out);
  const std::vector<uint8_t> bytes(out, out + kContainerHeaderSize);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 2, bytes.begin() + 16),
            Bytes({0x02, 0x01, 0x06, 0x05, 0x04, 0x03, 0x0A, 0x09, 0x08, 0x07, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 32, bytes.begin() + 40),
            Bytes({0x14, 0x13, 0x12, 0x11, 0x18, 0x17, 0x16, 0x15}));

  const ContainerHeader back = ReadContainerHeader(out);
  EXPECT_EQ(back.version, 0x0102);
  EXPECT_EQ(back.payloadTotal, 0x03040506);
  EXPECT_EQ(back.sourceSize, 0x0708090A);
  EXPECT_EQ(back.containerSize, -1);
  EXPECT_EQ(back.sourceDate, 0x11121314);
  EXPECT_EQ(back.sourceTime, 0x15161718);
  EXPECT_EQ(std::memcmp(back.sourceName, header.sourceName, kSourceNameSize), 0);
  EXPECT_EQ(std::memcmp(back.signature, header.signature, kSignatureSize), 0);
}

TEST(Container, ChunkFieldsAreLittleEndianAtTheirOffsets) {
  uint8_t out[kChunkHeaderSize];
  WriteChunkHeader({kMethodStored, 0x0000FFF0, 0x01020304}, out);
  EXPECT_EQ(std::vector<uint8_t>(out, out + kChunkHeaderSize),
            Bytes({0x00, 0x00, 0xF0, 0xFF, 0x00, 0x00, 0x04, 0x03, 0x02, 0x01}));
  // Impossible values come back as they lie in the bytes: the reader does not refuse them, so
  // judging them is left to its caller.
  const uint8_t damaged[kChunkHeaderSize] = {0x01, 0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80};
  const ChunkHeader chunk = ReadChunkHeader(damaged);
  EXPECT_EQ(chunk.method, 0x8001);
  EXPECT_EQ(chunk.payloadLength, -1);
  EXPECT_EQ(chunk.pieceLength, INT32_MIN);
}

struct NameCase {
  const char* name;
  const char* path;
  const char* stored;
};

// Only a backslash separates, so neither a bare drive nor a slash is cut off. In code page 932 the
// byte 0x5C can also be the second half of a character, as in \x95\x5C, and then belongs to the
// name. A cut at 15 bytes drops a whole character: the last case keeps 14 bytes rather than half
// of one.
const NameCase kNameCases[] = {
    {"DosPath", "C:\\WORK\\NOTE.TXT", "NOTE.TXT"},
    {"DriveWithoutBackslash", "C:NOTE.TXT", "C:NOTE.TXT"},
    {"BareName", "note.txt", "note.txt"},
    {"EndsInBackslash", "C:\\WORK\\", ""},
    {"DoubleByteNameWithBackslashTrail", "C:\\DIR\\\x95\x5C.TXT", "\x95\x5C.TXT"},
    {"NameIsOneDoubleByteCharacter", "C:\\\x95\x5C", "\x95\x5C"},
    {"ExactlyFifteenBytes", "C:\\ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"},
    {"LongNameIsCut", "/home/user/a-very-long-file-name.txt", "/home/user/a-ve"},
    {"CutDoesNotSplitADoubleByteCharacter", "ABCDEFGHIJKLMN\x95\x5CZ", "ABCDEFGHIJKLMN"},
};

class SourceNames : public testing::TestWithParam<NameCase> {};

TEST_P(SourceNames, FillTheBlankedField) {
  const NameCase& c = GetParam();
  ContainerHeader header = NewContainerHeader();
  std::memset(header.sourceName, 'x', kSourceNameSize);
  SetSourceName(header, c.path);
  // Builds the field as it should be: 15 blanks and a zero, then the name and its zero laid over
  // the front. NOTE.TXT covers 9 bytes and leaves six blanks; a name of 15 covers all 16.
  std::string expected = std::string(15, ' ') + '\0';
  expected.replace(0, std::strlen(c.stored) + 1, std::string(c.stored) + '\0');
  EXPECT_EQ(std::string(header.sourceName, kSourceNameSize), expected);
  EXPECT_EQ(header.sourceName[15], '\0');
}

INSTANTIATE_TEST_SUITE_P(Cases, SourceNames, testing::ValuesIn(kNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct DateCase {
  const char* name;
  qorwin::WORD date;
  qorwin::WORD time;
  int32_t decimalDate;
  int32_t decimalTime;
};

// The last two rows are no real dates, yet convert field by field: all ones gives year 1980 + 127,
// month 15, day 31, and 31 hours, 63 minutes, 62 seconds.
const DateCase kDateCases[] = {
    {"Example", DosDate(1994, 3, 15), DosTime(13, 45, 30), 19940315, 134530},
    {"EarliestDos", DosDate(1980, 1, 1), DosTime(0, 0, 0), 19800101, 0},
    {"LatestDos", DosDate(2107, 12, 31), DosTime(23, 59, 58), 21071231, 235958},
    {"LeapDay", DosDate(2024, 2, 29), DosTime(0, 0, 2), 20240229, 2},
    {"ZeroWords", 0, 0, 19800000, 0},
    {"AllOnes", 0xFFFF, 0xFFFF, 21071531, 316362},
};

class DateConversions : public testing::TestWithParam<DateCase> {};

TEST_P(DateConversions, GoBothWays) {
  const DateCase& c = GetParam();
  EXPECT_EQ(DosDateToDecimal(c.date), c.decimalDate);
  EXPECT_EQ(DosTimeToDecimal(c.time), c.decimalTime);
  EXPECT_EQ(DecimalToDosDate(c.decimalDate), c.date);
  EXPECT_EQ(DecimalToDosTime(c.decimalTime), c.time);
}

INSTANTIATE_TEST_SUITE_P(Cases, DateConversions, testing::ValuesIn(kDateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DateConversions, EveryWordComesBack) {
  // The counter is wider than a WORD, which would wrap at 0xFFFF and never end the loop.
  for (uint32_t word = 0; word <= 0xFFFF; ++word) {
    const auto value = static_cast<qorwin::WORD>(word);
    ASSERT_EQ(DecimalToDosDate(DosDateToDecimal(value)), value) << word;
    ASSERT_EQ(DecimalToDosTime(DosTimeToDecimal(value)), value) << word;
  }
}

// A damaged header can hold anything; the conversion back gives some word without overflow.
TEST(DateConversions, DamagedValuesGiveSomeWord) {
  // Results are dropped, as no particular word is promised. INT32_MIN is there because its
  // negation does not fit in 32 bits.
  for (int32_t value : {INT32_MIN, INT32_MIN + 1, -1, 0, 1, 99999999, INT32_MAX}) {
    (void)DecimalToDosDate(value);
    (void)DecimalToDosTime(value);
  }
  EXPECT_EQ(DecimalToDosDate(19800000), 0);
  EXPECT_EQ(DecimalToDosTime(0), 0);
}

std::string ToCodePage932(const std::string& utf8) {
  iconv_t converter = iconv_open("CP932", "UTF-8");
  EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1));
  std::string in = utf8;
  // Code page 932 needs at most two bytes a character and UTF-8 at least one, so twice the input
  // is room enough. iconv moves the pointers and counts down the room left, from which the written
  // length follows below.
  std::string out(in.size() * 2 + 8, '\0');
  char* from = in.data();
  size_t fromLeft = in.size();
  char* to = out.data();
  size_t toLeft = out.size();
  EXPECT_NE(iconv(converter, &from, &fromLeft, &to, &toLeft), static_cast<size_t>(-1));
  iconv_close(converter);
  out.resize(out.size() - toLeft);
  return out;
}

TEST(ContainerMessages, AreTheQuotedTextsInCodePage932) {
  // The %s and the carriage return are ASCII and pass through the conversion unchanged.
  EXPECT_EQ(std::string(kNotContainerText),
            ToCodePage932("ファイル %s は、\rTarvolk の圧縮ファイルじゃないわ。"));
  EXPECT_EQ(std::string(kUnsupportedVersionText),
            ToCodePage932("圧縮ファイル %s は、\rこの Tarvolk のバージョンではサポートされてないわ。"));
}

TEST(ContainerMessages, TakeTheContainerNameForTheirPlaceholder) {
  const std::string text = FormatText(kNotContainerText, "C:\\WORK\\NOTE.QZ");
  EXPECT_EQ(text, ToCodePage932("ファイル C:\\WORK\\NOTE.QZ は、\rTarvolk の圧縮ファイルじゃないわ。"));
}

}  // namespace
