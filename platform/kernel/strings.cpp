/*
 * Byte-text helpers built on one lead-byte test, plus a printf-style formatter. Case folding,
 * stepping and the caseless comparison move by whole characters, while copying, length and the
 * plain comparison work on single bytes. The formatter parses one field at a time into flags,
 * width and precision, takes its argument, and sends the padded result through a sink that does
 * the cutting.
 */
#include "platform/kernel/strings.h"

#include <cstdint>

namespace qorwin {

namespace {

bool IsLead(char value) { return IsDBCSLeadByte(static_cast<BYTE>(value)) != FALSE; }

// Length in bytes of the character at `text`: 2 for a lead byte with a non-zero byte after it.
int CharLength(LPCSTR text) { return (IsLead(text[0]) && text[1] != '\0') ? 2 : 1; }

char FoldLower(char value) {
  return (value >= 'A' && value <= 'Z') ? static_cast<char>(value - 'A' + 'a') : value;
}

char FoldUpper(char value) {
  return (value >= 'a' && value <= 'z') ? static_cast<char>(value - 'a' + 'A') : value;
}

// Shared walk of AnsiLower and AnsiUpper: `fold` is applied to single-byte characters only.
LPSTR FoldText(LPSTR text, char (*fold)(char)) {
  if (text == nullptr) return text;
  char* at = text;
  while (*at != '\0') {
    // A lead byte right before the zero is handled as a single byte, so the step of two cannot
    // jump over the terminator.
    if (IsLead(*at) && at[1] != '\0') {
      at += 2;
    } else {
      *at = fold(*at);
      ++at;
    }
  }
  return text;
}

// Output of wvsprintf, cut at the limit: bytes beyond kWsprintfLimit - 1 are dropped.
class Sink {
 public:
  explicit Sink(char* buffer) : buffer_(buffer) {}
  void Put(char value) {
    // The count stops at 1023, which always leaves a place for the zero that Finish writes.
    if (count_ < kWsprintfLimit - 1) buffer_[count_++] = value;
  }
  void Repeat(char value, int times) {
    for (int i = 0; i < times; ++i) Put(value);
  }
  int Finish() {
    buffer_[count_] = '\0';
    return count_;
  }

 private:
  char* buffer_;
  int count_ = 0;
};

// A precision of -1 differs from 0: "%s" writes the whole text, "%.0s" writes none of it.
struct FieldFormat {
  bool leftJustify = false;
  bool zeroPad = false;
  int width = 0;
  int precision = -1;  // none given
};

// Writes `body` (`length` bytes) padded to the field's width. `sign` (0 for none) precedes the
// zeros of zero padding.
void PutField(Sink& sink, const FieldFormat& field, char sign, const char* body, int length) {
  // The sign takes up width: -42 under "%05d" has a total of 3 and a padding of 2, giving "-0042",
  // while "%5d" puts the two blanks before the sign.
  int total = length + (sign != '\0' ? 1 : 0);
  int padding = field.width > total ? field.width - total : 0;
  // Tested before zero padding, so "-" wins when both flags are given.
  if (field.leftJustify) {
    if (sign != '\0') sink.Put(sign);
    for (int i = 0; i < length; ++i) sink.Put(body[i]);
    sink.Repeat(' ', padding);
    return;
  }
  if (field.zeroPad) {
    if (sign != '\0') sink.Put(sign);
    sink.Repeat('0', padding);
  } else {
    sink.Repeat(' ', padding);
    if (sign != '\0') sink.Put(sign);
  }
  for (int i = 0; i < length; ++i) sink.Put(body[i]);
}

void PutNumber(Sink& sink, FieldFormat field, bool negative, uint32_t magnitude, unsigned base, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  // A 32-bit value has at most ten decimal digits and the precision fill stops at 15, so 16 places
  // are enough.
  char reversed[16];
  int length = 0;
  // The body runs once even for zero, so 0 prints as "0", also with a precision of 0.
  do {
    reversed[length++] = digits[magnitude % base];
    magnitude /= base;
  } while (magnitude != 0);
  // A precision asks for at least that many digits (capped by the field we can hold).
  int minimum = field.precision > 15 ? 15 : field.precision;
  while (length < minimum) reversed[length++] = '0';
  char body[16];
  for (int i = 0; i < length; ++i) body[i] = reversed[length - 1 - i];
  // A given precision turns zero padding off: 7 under "%06.3d" becomes three blanks and "007".
  if (field.precision >= 0) field.zeroPad = false;
  PutField(sink, field, negative ? '-' : '\0', body, length);
}

}  // namespace

BOOL IsDBCSLeadByte(BYTE value) {
  return ((value >= 0x81 && value <= 0x9F) || (value >= 0xE0 && value <= 0xFC)) ? TRUE : FALSE;
}

LPSTR AnsiNext(LPCSTR current) {
  if (*current == '\0') return const_cast<LPSTR>(current);
  return const_cast<LPSTR>(current + CharLength(current));
}

LPSTR AnsiPrev(LPCSTR start, LPCSTR current) {
  if (current <= start) return const_cast<LPSTR>(start);
  LPCSTR previous = start;
  LPCSTR at = start;
  while (at < current) {
    // For the bytes 83 5C 41 and `current` at the 41, the first step covers two bytes and the
    // result is the 83, not the 5C.
    previous = at;
    // A lead byte right before `current` still starts a character of its own here.
    at += (IsLead(at[0]) && at + 1 < current && at[1] != '\0') ? 2 : 1;
  }
  return const_cast<LPSTR>(previous);
}

LPSTR AnsiLower(LPSTR text) { return FoldText(text, FoldLower); }

LPSTR AnsiUpper(LPSTR text) { return FoldText(text, FoldUpper); }

LPSTR lstrcpy(LPSTR destination, LPCSTR source) {
  char* to = destination;
  while ((*to++ = *source++) != '\0') {
  }
  return destination;
}

LPSTR lstrcpyn(LPSTR destination, LPCSTR source, int count) {
  if (count < 1) return destination;
  int i = 0;
  // The count is tested before the source is read, so at most `count` - 1 source bytes are looked
  // at and the source needs no zero within them.
  for (; i < count - 1 && source[i] != '\0'; ++i) destination[i] = source[i];
  destination[i] = '\0';
  return destination;
}

LPSTR lstrcat(LPSTR destination, LPCSTR source) {
  // The copy starts on the old terminating zero; `destination` must have room for both texts and
  // the new zero.
  lstrcpy(destination + lstrlen(destination), source);
  return destination;
}

int lstrlen(LPCSTR text) {
  if (text == nullptr) return 0;
  int length = 0;
  while (text[length] != '\0') ++length;
  return length;
}

int lstrcmp(LPCSTR first, LPCSTR second) {
  const auto* a = reinterpret_cast<const unsigned char*>(first);
  const auto* b = reinterpret_cast<const unsigned char*>(second);
  while (*a != 0 && *a == *b) {
    ++a;
    ++b;
  }
  return (*a > *b) - (*a < *b);
}

int lstrcmpi(LPCSTR first, LPCSTR second) {
  // Up to the first difference both texts hold the same bytes, so one trail flag serves both.
  bool trail = false;
  for (;; ++first, ++second) {
    unsigned char a = static_cast<unsigned char>(trail ? *first : FoldLower(*first));
    unsigned char b = static_cast<unsigned char>(trail ? *second : FoldLower(*second));
    if (a != b || a == 0) return (a > b) - (a < b);
    // A byte after a lead byte is a trail and cannot be a lead itself. Thus 83 41 and 83 61
    // differ, although 41 and 61 alone would match.
    trail = !trail && IsLead(*first);
  }
}

int wvsprintf(LPSTR buffer, LPCSTR format, va_list arguments) {
  Sink sink(buffer);
  const char* at = format;
  while (*at != '\0') {
    // '%' (0x25) lies below the trail bytes, so the format can be walked byte by byte.
    if (*at != '%') {
      sink.Put(*at++);
      continue;
    }
    ++at;
    FieldFormat field;
    // Leading zeros are taken here as flags, before the width is read: "%08x" is the zero flag and
    // a width of 8.
    for (;; ++at) {
      if (*at == '-') {
        field.leftJustify = true;
      } else if (*at == '0') {
        field.zeroPad = true;
      } else {
        break;
      }
    }
    while (*at >= '0' && *at <= '9') {
      // Digits stop counting once the width reaches the limit, which keeps it below 10240 and the
      // multiplication from overflowing.
      if (field.width < kWsprintfLimit) field.width = field.width * 10 + (*at - '0');
      ++at;
    }
    if (*at == '.') {
      ++at;
      field.precision = 0;
      while (*at >= '0' && *at <= '9') {
        if (field.precision < kWsprintfLimit) field.precision = field.precision * 10 + (*at - '0');
        ++at;
      }
    }
    bool wide = false;
    if (*at == 'l' || *at == 'L') {
      wide = true;
      ++at;
    }
    char conversion = *at;
    // A format that ends inside a field writes nothing for it and takes no argument.
    if (conversion == '\0') break;
    ++at;
    switch (conversion) {
      case 's': {
        const char* text = va_arg(arguments, const char*);
        if (text == nullptr) text = "(null)";
        int length = 0;
        while (text[length] != '\0' && (field.precision < 0 || length < field.precision)) ++length;
        field.zeroPad = false;
        PutField(sink, field, '\0', text, length);
        break;
      }
      case 'c': {
        char value = static_cast<char>(va_arg(arguments, int));
        field.zeroPad = false;
        PutField(sink, field, '\0', &value, 1);
        break;
      }
      case 'd':
      case 'i': {
        // Both forms take one int from the list. Without the "l" only the low 16 bits count, so
        // 40000 prints as -25536.
        int32_t value = wide ? static_cast<int32_t>(va_arg(arguments, int))
                             : static_cast<int16_t>(va_arg(arguments, int));
        bool negative = value < 0;
        // Negating as unsigned also works for -2147483648, whose magnitude does not fit in
        // int32_t.
        uint32_t magnitude = negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
        PutNumber(sink, field, negative, magnitude, 10, false);
        break;
      }
      case 'u':
      case 'x':
      case 'X': {
        uint32_t value = wide ? static_cast<uint32_t>(va_arg(arguments, int))
                              : static_cast<uint16_t>(va_arg(arguments, int));
        // No sign is ever passed here: -1 under "%x" gives "ffff" and under "%lx" gives
        // "ffffffff".
        PutNumber(sink, field, false, value, conversion == 'u' ? 10 : 16, conversion == 'X');
        break;
      }
      default:
        // "%%" and anything unknown: the character itself.
        sink.Put(conversion);
        break;
    }
  }
  return sink.Finish();
}

int wsprintf(LPSTR buffer, LPCSTR format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int count = wvsprintf(buffer, format, arguments);
  va_end(arguments);
  return count;
}

}  // namespace qorwin
