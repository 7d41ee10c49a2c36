#include "tools/qz/fault_messages.h"

#include <optional>

#include "codec/container_format.h"
#include "codec/operation_steps.h"
#include "platform/kernel/kernel.h"
#include "program/messages.h"
#include "tools/qz/message_lines.h"
#include "tools/qz/report.h"

namespace qz {

bool ShowRestoreMessage(qorwin::HWND window, const Fault& fault, const char* containerName) {
  switch (fault.kind) {
    case FaultKind::kNone:
    case FaultKind::kWriteFailed:
      return false;
    case FaultKind::kNotContainer:
      tarvolk::ShowTextMessage(window, tarvolk::kNotContainerText, containerName);
      return true;
    case FaultKind::kUnsupportedVersion:
      tarvolk::ShowTextMessage(window, tarvolk::kUnsupportedVersionText, containerName);
      return true;
    case FaultKind::kReadFailed:
      tarvolk::ShowOperationMessage(window, tarvolk::kMessageReadFailed, containerName);
      return true;
    case FaultKind::kIncomplete:
      tarvolk::ShowOperationMessage(window, tarvolk::kMessageReadCompletely, containerName);
      return true;
  }
  return false;
}

void ShowFault(const Fault& fault, const std::string& typed) {
  // The message names the container by a CP932 text; one the typed path has no form in is
  // replaced by the typed path in the line.
  const std::optional<std::string> cp932 = qorwin::Cp932FromUtf8(typed);
  const std::string name = cp932 ? *cp932 : "?";
  if (!cp932) ShowNameAs(name, typed);
  if (fault.kind == FaultKind::kWriteFailed) {
    Fail("stdout: " + fault.what);
    return;
  }
  ShowRestoreMessage(nullptr, fault, name.c_str());
}

}  // namespace qz
