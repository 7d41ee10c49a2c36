/*
 * Hands both paths unchanged to the platform's own host-file comparison.
 */
#include "codec/same_file.h"

#include "platform/kernel/kernel.h"

namespace tarvolk {

bool IsSameFile(const char* first, const char* second) {
  return qorwin::IsSameHostFile(first, second);
}

}  // namespace tarvolk
