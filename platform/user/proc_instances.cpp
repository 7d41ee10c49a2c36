// Callable instances: on this flat platform a procedure is its own instance; the platform only
// counts them, so that tests can see every instance released.
#include <map>

#include "platform/user/window_state.h"

namespace qorwin {
namespace {

std::map<const void*, int>& LiveInstances() {
  static std::map<const void*, int> instances;
  return instances;
}

}  // namespace

namespace detail {

void NoteProcInstanceMade(const void* procedure) { ++LiveInstances()[procedure]; }

void NoteProcInstanceFreed(const void* procedure) {
  auto& instances = LiveInstances();
  const auto found = instances.find(procedure);
  if (found == instances.end()) return;
  if (--found->second == 0) instances.erase(found);
}

}  // namespace detail

namespace testing {

int LiveProcInstances() {
  int count = 0;
  for (const auto& [procedure, instances] : LiveInstances()) count += instances;
  return count;
}

}  // namespace testing

void ResetProcInstances() { LiveInstances().clear(); }

}  // namespace qorwin
