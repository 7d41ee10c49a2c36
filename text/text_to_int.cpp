#include <cstdint>

#include "text/text.h"

namespace tarvolk {

int16_t TextToInt(const char* text) {
  const char* at = text;
  while (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\v' || *at == '\f' || *at == '\r') {
    ++at;
  }
  bool negative = false;
  if (*at == '+' || *at == '-') {
    negative = *at == '-';
    ++at;
  }
  // The magnitude stops growing once it is past the 32-bit range; it is clamped below.
  int64_t magnitude = 0;
  while (*at >= '0' && *at <= '9') {
    if (magnitude <= INT64_C(0x80000000)) magnitude = magnitude * 10 + (*at - '0');
    ++at;
  }
  int64_t value = negative ? -magnitude : magnitude;
  if (value > INT32_MAX) value = INT32_MAX;
  if (value < INT32_MIN) value = INT32_MIN;
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(value)));
}

}  // namespace tarvolk
