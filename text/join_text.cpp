#include "platform/kernel/strings.h"
#include "text/text.h"

namespace tarvolk {

char* JoinText(const char* first, const char* second) {
  static char result[kTextResultSize];
  // Built aside first, since either text may be the previous result.
  char joined[kTextResultSize];
  qorwin::lstrcpyn(joined, first, kTextResultSize);
  int used = qorwin::lstrlen(joined);
  qorwin::lstrcpyn(joined + used, second, kTextResultSize - used);
  qorwin::lstrcpy(result, joined);
  return result;
}

}  // namespace tarvolk
