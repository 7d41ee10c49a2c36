#include "platform/kernel/file_call_gate.h"

#include <mutex>

namespace qorwin::detail {

namespace {

// Never destroyed: a process may end on a signal while it exits.
std::shared_mutex& Gate() {
  static std::shared_mutex* gate = new std::shared_mutex;
  return *gate;
}

}  // namespace

std::shared_lock<std::shared_mutex> PassFileCallGate() {
  return std::shared_lock<std::shared_mutex>(Gate());
}

void CloseFileCallGate() {
  // Never unlocked: the process ends with it held.
  Gate().lock();
}

}  // namespace qorwin::detail
