// The text of a compress or restore command: the source's and the destination's DOS paths,
// quoted where the program's tokenizer would otherwise split them.
#pragma once

#include <string>
#include <string_view>

namespace qorsend {

// The longest path the program holds (its path texts are 144 characters and a zero).
constexpr size_t kMaxCommandName = 144;

// `dosPath` as one token of a command text: in double quotes when it holds a blank, a tab or a
// comma, as it is otherwise. False with a message in `error` when it is empty, holds a double
// quote (which no token can carry), or is longer than kMaxCommandName bytes.
bool QuoteCommandName(std::string_view dosPath, std::string* token, std::string* error);

// The DOS path of the host path `hostPath`, made absolute against the current directory first.
// False with a message in `error` when it has none that the program could open (it lies on no
// mapped drive, a name has no Shift-JIS form, or it is longer than OpenFile takes); see
// qorwin::OpenableDosPath.
bool DosPathOfHostPath(const std::string& hostPath, std::string* dosPath, std::string* error);

// The command text "SOURCE DESTINATION" for the host paths `source` and `destination`. False
// with a message in `error` under the conditions of DosPathOfHostPath and QuoteCommandName.
bool BuildCommandText(const std::string& source, const std::string& destination,
                      std::string* text, std::string* error);

}  // namespace qorsend
