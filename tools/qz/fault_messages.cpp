#include "tools/qz/fault_messages.h"

#include <optional>

#include "platform/kernel/kernel.h"
#include "tools/qz/message_lines.h"

namespace qz {

std::string FaultText(const tarvolk::ReadFault& fault) {
  char text[tarvolk::kFaultDescriptionSize];
  tarvolk::DescribeReadFault(fault, text, sizeof(text));
  return text;
}

void ShowFault(const tarvolk::ReadFault& fault, const std::string& typed) {
  // The message names the container by a CP932 text; one the typed path has no form in is
  // replaced by the typed path in the line.
  const std::optional<std::string> cp932 = qorwin::Cp932FromUtf8(typed);
  const std::string name = cp932 ? *cp932 : "?";
  if (!cp932) ShowNameAs(name, typed);
  tarvolk::ShowReadFault(nullptr, fault, name.c_str(), name.c_str());
}

}  // namespace qz
