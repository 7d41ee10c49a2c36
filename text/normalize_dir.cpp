#include "platform/kernel/strings.h"
#include "text/text.h"

namespace tarvolk {

char* NormalizeDir(char* path) {
  char* end = path + qorwin::lstrlen(path);
  // The last character, stepping back by whole characters; at the zero for the empty path.
  char* last = qorwin::AnsiPrev(path, end);
  if (last == end || *last != '\\') {
    end[0] = '\\';
    end[1] = '\0';
  }
  qorwin::AnsiLower(path);
  return path;
}

}  // namespace tarvolk
