#include "platform/kernel/strings.h"
#include "text/text.h"

namespace tarvolk {

char* RightText(const char* text, int16_t count) {
  static char result[kTextResultSize];
  if (count < 1) {
    result[0] = '\0';
    return result;
  }
  int length = qorwin::lstrlen(text);
  const char* tail = length > count ? text + (length - count) : text;
  // Taken aside first, since the text may be the previous result.
  char taken[kTextResultSize];
  qorwin::lstrcpyn(taken, tail, kTextResultSize);
  qorwin::lstrcpy(result, taken);
  return result;
}

}  // namespace tarvolk
