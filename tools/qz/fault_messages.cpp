#include "tools/qz/fault_messages.h"

#include <optional>

#include "codec/container_format.h"
#include "codec/operation_steps.h"
#include "platform/kernel/kernel.h"
#include "shell/messages.h"
#include "tools/qz/message_lines.h"
#include "tools/qz/report.h"

namespace qz {

void ShowFault(const Fault& fault, const std::string& typed) {
  // The message names the container by a CP932 text; one the typed path has no form in is
  // replaced by the typed path in the line.
  const std::optional<std::string> cp932 = qorwin::Cp932FromUtf8(typed);
  const std::string name = cp932 ? *cp932 : "?";
  if (!cp932) ShowNameAs(name, typed);
  switch (fault.kind) {
    case FaultKind::kNone:
      return;
    case FaultKind::kNotContainer:
      tarvolk::ShowTextMessage(nullptr, tarvolk::kNotContainerText, name.c_str());
      return;
    case FaultKind::kUnsupportedVersion:
      tarvolk::ShowTextMessage(nullptr, tarvolk::kUnsupportedVersionText, name.c_str());
      return;
    case FaultKind::kReadFailed:
      tarvolk::ShowOperationMessage(nullptr, tarvolk::kMessageReadFailed, name.c_str());
      return;
    case FaultKind::kIncomplete:
      tarvolk::ShowOperationMessage(nullptr, tarvolk::kMessageReadCompletely, name.c_str());
      return;
    case FaultKind::kWriteFailed:
      Fail("stdout: " + fault.what);
      return;
  }
}

}  // namespace qz
