/*
 * Steps back from the terminating zero with AnsiPrev, and the first match met is the last one in
 * the text.
 */
#include "platform/kernel/strings.h"
#include "text/text.h"

namespace tarvolk {

int16_t FindLastChar(const char* text, char character) {
  if (text[0] == '\0') return -1;
  const char* at = qorwin::AnsiPrev(text, text + qorwin::lstrlen(text));
  for (;;) {
    if (*at == character) return static_cast<int16_t>(at - text);
    if (at == text) return -1;
    at = qorwin::AnsiPrev(text, at);
  }
}

}  // namespace tarvolk
