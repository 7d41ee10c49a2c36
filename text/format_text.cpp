#include "platform/kernel/strings.h"
#include "text/text.h"
#include "text/text_buffers.h"

namespace tarvolk {

// wsprintf may give up to 1023 bytes, more than WorkText holds, so the text is formatted into a
// buffer of that size and then cut to WorkText's 255 bytes.
char* FormatText(const char* format, const char* name) {
  char formatted[qorwin::kWsprintfLimit];
  qorwin::wsprintf(formatted, format, name);
  qorwin::lstrcpyn(WorkText, formatted, kTextBufferSize);
  return WorkText;
}

char* FormatText(const char* format, int32_t number) {
  char formatted[qorwin::kWsprintfLimit];
  // The number travels as the old platform's 16-bit argument.
  qorwin::wsprintf(formatted, format, static_cast<int>(static_cast<int16_t>(number)));
  qorwin::lstrcpyn(WorkText, formatted, kTextBufferSize);
  return WorkText;
}

}  // namespace tarvolk
